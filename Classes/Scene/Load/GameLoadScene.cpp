/*
 * Takes the app from start to the hall through a numbered state machine. setState enters a state,
 * sends the requests it needs and moves the progress bar; loading runs on each tick, polls the
 * HTTP slot that state waits for and picks the next state. The usual path is 0 version check, 1
 * account choice, 2 sign-in or 3 registration, 4 rooms, 5 config, 8 hall, with 9 and 10 for
 * failures. Replies are unpacked into the shared KazModel, which later states and the hall read,
 * so the order of states matters. Dialog answers come back through the callbacks at the end.
 */
#include "Scene/Load/GameLoadScene.h"

#include <algorithm>

#include "Scene/Hall/AnnLayer.h"
#include "Scene/Hall/Bonus.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Load/LoginIntake.h"
#include "Scene/Login/FormParts.h"
#include "Scene/Login/Login.h"
#include "app/AppSettings.h"
#include "app/PasswordVault.h"
#include "app/Sound.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "globally/GlobalService.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "net/JPacket.h"
#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"

// Written by accountStep, as 2 for sign-in or 3 for registration, just before that state is
// entered.
int GameLoadScene::nextState = 0;

namespace {

// Action numbers double as slot addresses: slotOf subtracts HttpAgent::kFirstAction to find where
// the reply lands.
constexpr int kUpdateAction = 1022;
constexpr int kLoginAction = 1010;
constexpr int kRegisterAction = 1001;
constexpr int kVenueAction = 1024;
constexpr int kConfigAction = 1034;

// Returns the live slot, not a copy, so a poll that sets status to 0 marks the reply as consumed
// for later ticks. There is no range check; the action must lie within the agent's packets.
HttpPacket& slotOf(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

// Set 1 is the backup; anything else stored counts as the primary set.
int storedServerIndex() {
    return eng::UserDefault::getInstance().getIntegerForKey("serverindex", 0) == 1 ? 1 : 0;
}

// The settings' hosts are base URLs ending in "/".
std::string withoutClosingSlash(std::string url) {
    // Drops one slash at most: "a/b/" becomes "a/b", and an empty string stays empty.
    if (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// Points the agent at set 0 or 1. Each list is checked on its own, so one that is too short leaves
// the agent's earlier address for that purpose in place. The lists in KazModel must be filled
// first, as init does.
void useServerSet(int index) {
    KazModel* model = KazModel::getInstance();
    HttpAgent* agent = HttpAgent::getInstance();
    const size_t i = static_cast<size_t>(index);
    if (i < model->apiUrls.size()) {
        agent->setUrl(model->apiUrls[i]);
    }
    if (i < model->uploadUrls.size()) {
        agent->setImageUploadUrl(model->uploadUrls[i]);
    }
    if (i < model->imageUrls.size()) {
        agent->setImageDownloadUrl(model->imageUrls[i]);
    }
}

// Pads a short list with empty text, so index 0 or 1 means the same server set in all three lists.
std::string hostAt(const std::vector<std::string>& hosts, size_t i) {
    return i < hosts.size() ? hosts[i] : std::string();
}

// Only the integer 1 opens the announcements; a JSON true, the text "1" or a missing member counts
// as closed.
bool announcementsOpen() {
    const Json::Value& an = KazModel::getInstance()->an;
    const Json::Value& open = JsonRead::member(an, "open");
    return open.isInt() && !open.isBool() && open.asInt() == 1;
}

// The answer callback gets an int telling which choice was made. When no dialog can be made,
// nothing is shown and the callback is not set.
void openDialog(int kind, const std::string& text, eng::Ref* target, eng::SEL_CallFuncI answer) {
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, kind)) {
        dialog->setSelector(target, answer);
        dialog->setString(text);
    }
}

void exitApp() {
    eng::Director::getInstance()->end();
    toExitGame();
}

}  // namespace

GameLoadScene::~GameLoadScene() = default;

eng::Scene* GameLoadScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameLoadScene* layer = GameLoadScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool GameLoadScene::init() {
    KazModel* model = KazModel::getInstance();
    // Set ahead of the base init, so it holds even when that fails.
    model->inHallOrTable = 0;
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);

    eng::UserDefault& store = eng::UserDefault::getInstance();
    model->bgMusic = store.getDoubleForKey("bgMusic", 0.0);
    model->sound = store.getDoubleForKey("sound", 0.0);
    // On the first run both volumes start at 0.5 and are stored along with the isFirst mark. Later
    // runs then keep the stored values, including a volume turned down to 0.
    if (store.getIntegerForKey("isFirst", 0) == 0) {
        model->bgMusic = 0.5;
        model->sound = 0.5;
        store.setIntegerForKey("isFirst", 1);
        store.setDoubleForKey("bgMusic", model->bgMusic);
        store.setDoubleForKey("sound", model->sound);
        store.flush();
    }
    model->quiet = store.getIntegerForKey("quiet", 0);
    model->soundon = store.getIntegerForKey("soundon", 1);
    model->musicon = store.getIntegerForKey("musicon", 1);
    model->vibrate = store.getIntegerForKey("vibrate", 0);
    model->lottery_shake_buy = store.getIntegerForKey("lottery_shake_buy", 0);
    eng::AudioEngine::getInstance().setBackgroundMusicVolume(Sound::engineVolume(model->bgMusic));
    const int serverIndex = storedServerIndex();

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* back = eng::Sprite::create("Login/loading01.png")) {
        back->setPosition(win.width / 2, win.height / 2);
        addChild(back, 0);
    }
    if (eng::Sprite* frame = eng::Sprite::create("Login/loading_bg.png")) {
        frame->setAnchorPoint(eng::Point(0, 0.5f));
        frame->setPosition(win.width / 2 - frame->getContentSize().width / 2, 80);
        addChild(frame, 0);
    }
    float barWidth = 0;
    if (eng::Sprite* bar = eng::Sprite::create("Login/loading_fg.png")) {
        barWidth = bar->getContentSize().width;
        // Anchored at the middle of its left edge, so raising scaleX makes the bar grow to the
        // right while its start stays put. In a window 800 wide, a bar of 400 starts at x 200.
        // barWidth is the unscaled width, so the label, at 580 in that case, sits near the full
        // bar's end.
        bar->setAnchorPoint(eng::Point(0, 0.5f));
        bar->setPosition(win.width / 2 - barWidth / 2, 82);
        bar->setScaleX(0.05f);
        addChild(bar, 0, kBarTag);
    }
    if (eng::LabelTTF* label = eng::LabelTTF::create("5%", "Arial", 16)) {
        label->setColor(eng::Color3B(255, 234, 53));
        label->setPosition(win.width / 2 + barWidth / 2 - 20, 82);
        addChild(label, 0, kLabelTag);
    }

    AppSettings& settings = AppSettings::getInstance();
    const std::vector<std::string> api = settings.apiHosts();
    const std::vector<std::string> photo = settings.photoHosts();
    const std::vector<std::string> image = settings.imageHosts();
    // Cleared first because init runs again on each retry; otherwise the lists would grow and
    // indices 0 and 1 would still name the old entries.
    model->apiUrls.clear();
    model->uploadUrls.clear();
    model->imageUrls.clear();
    for (size_t i = 0; i < 2; ++i) {
        model->apiUrls.push_back(hostAt(api, i) + "api.php?");
        model->uploadUrls.push_back(hostAt(photo, i) + "api.php?action=ModifyImage");
        model->imageUrls.push_back(withoutClosingSlash(hostAt(image, i)));
    }
    // Must follow the filling of the lists above, which it reads.
    useServerSet(serverIndex);

    schedule(&GameLoadScene::gotoLoading, 1.0f);
    return true;
}

void GameLoadScene::gotoLoading(float) {
    // Removes itself, so the one-second delay happens once, then hands over to the repeating poll.
    unschedule(eng::selector(&GameLoadScene::gotoLoading));
    schedule(&GameLoadScene::loading);
    setState(0);
}

// Does the work of entering a state and then updates bar and label. The new scale is built on the
// bar's current one: 0.1 for state 0, about 0.4 after 2 or 3, 0.7 after 4 and 1.0 after 5. Without
// a bar sprite each call starts from 0.05 instead.
void GameLoadScene::setState(int state) {
    state_ = state;
    auto* bar = dynamic_cast<eng::Sprite*>(getChildByTag(kBarTag));
    float value = bar ? bar->getScaleX() : 0.05f;
    switch (state) {
        case 0:
            value = 0.1f;
            HttpAgent::getInstance()->doUpdate();
            break;
        case 1:
            // Enters 2 or 3, which advance the bar once for the account step.
            accountStep();
            // Returns early because the nested setState has already updated bar and label; going
            // on would write back the older value read above.
            return;
        case 2:
        case 3:
        case 5:
            value += 0.3f;
            break;
        case 4: {
            value += 0.3f;
            HttpAgent* agent = HttpAgent::getInstance();
            // Both requests go out together, but the replies are taken in turn: state 4 waits for
            // the venues, state 5 for the config. A config reply that comes first stays in its
            // slot until then.
            agent->doVenueList();
            agent->doGameConfig();
            KazModel* model = KazModel::getInstance();
            // These two file names need no download. The picture's arrival is not waited for, so
            // it can't hold up loading.
            if (model->avatar != "gg.png" && model->avatar != "mm.png") {
                agent->doGetImageByUri(0, model->uid, geAvatarShortPath(model->uid));
            }
            break;
        }
        case 8:
            // Pushes the value past the end on purpose; the min below brings it to exactly 1.0.
            value += 1.0f;
            KazModel::getInstance()->toLoginFromLoading = 0;
            break;
        case 9:
            failure(true);
            break;
        case 10:
            failure(false);
            break;
        default:
            break;
    }
    value = std::min(value, 1.0f);
    if (bar) {
        bar->setScaleX(value);
    }
    if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kLabelTag))) {
        label->setString(TextFormat::format("%d％", {static_cast<int>(value * 100)}));
    }
}

// Chooses between signing in and registering. The vault comes first, and the ".tamo" file is read
// only when the vault gives neither user nor password. If either is still empty after that, a new
// account is requested from the device's details.
void GameLoadScene::accountStep() {
    PasswordVault::Account saved = PasswordVault::load();
    std::string user = saved.user;
    std::string password = saved.password;
    if (user.empty() && password.empty()) {
        const std::string tamo = getContentFromSDCard(".tamo");
        const size_t cut = tamo.find("/n");
        // The text is split at the first "/n", two ordinary characters, hence cut + 2: "ab/ncd"
        // gives "ab" and "cd", which xorfunc then changes in place.
        if (!tamo.empty() && cut != std::string::npos) {
            user = tamo.substr(0, cut);
            password = tamo.substr(cut + 2);
            xorfunc(user);
            xorfunc(password);
        }
    }
    if (!user.empty() && !password.empty()) {
        HttpAgent::getInstance()->doLogin(user.c_str(), password.c_str());
        formparts::saveAccount(user, password);
        nextState = 2;
    } else {
        HttpAgent::getInstance()->doAutoRegister(
            getPhoneDeviceType().c_str(), getPhoneMAC().c_str(), getPhoneIMEI().c_str(),
            getPhoneIMSI().c_str(), getPhoneOSVersion().c_str(), getAppInterMetaInt("CHANNEL"),
            getMMChannel().c_str());
        nextState = 3;
    }
    setState(nextState);
}

// Both kinds of failure offer a retry; only a link error also changes the server set. With 0
// stored, the switch selects set 1 and stores 1. A retry builds a new scene whose init reads that
// value, so the change must be stored as well as applied to the agent.
void GameLoadScene::failure(bool switchServers) {
    openDialog(2, KazModel::getStr("common_network_abnormal"), this,
               eng::selector(&GameLoadScene::quitCallback));
    checkNetWork();
    if (!switchServers) {
        return;
    }
    // Anything but 1 stored counts as set 0, so the switch goes to 1.
    const int next = storedServerIndex() == 1 ? 0 : 1;
    useServerSet(next);
    eng::UserDefault::getInstance().setIntegerForKey("serverindex", next);
    eng::UserDefault::getInstance().flush();
}

// One step of polling. States 1, 9 and 10 have no case here: 1 moves on at once inside setState,
// while 9 and 10 wait for the player's answer.
void GameLoadScene::loading(float) {
    switch (state_) {
        case 0:
            pollVersion();
            break;
        case 2:
            pollSignIn(kLoginAction);
            break;
        case 3:
            pollSignIn(kRegisterAction);
            break;
        case 4:
        case 5: {
            HttpPacket& slot = slotOf(state_ == 4 ? kVenueAction : kConfigAction);
            // Slot status is 0 while waiting, 1 for a link error, 2 for bad data and 3 for a
            // usable reply.
            if (slot.status == 0) {
                return;
            }
            if (slot.status != 3) {
                setState(slot.status == 1 ? 9 : 10);
                return;
            }
            slot.status = 0;
            KazModel* model = KazModel::getInstance();
            const Json::Value& data = JsonRead::member(slot.response, "data");
            if (state_ == 4) {
                LoginIntake::takeRooms(data, *model);
                setState(5);
                return;
            }
            LoginIntake::takeConfig(data, *model, *MyTcpClient::getInstance());
            // Comes after takeConfig so that these zeros have the last word over the config. With
            // lotteryOpen at 0, enterHall also skips the lottery connection.
            if (model->cmgame_mode == 1) {
                model->lotteryOpen = 0;
                model->bigHornOpen = 0;
                model->broadcast_room = 0;
                model->duwangchangopen = 0;
                model->duwangchangopen2 = 0;
            }
            // The hall is not opened here but on the next tick, when state 8 is polled.
            setState(8);
            break;
        }
        case 8:
            enterHall();
            break;
        default:
            break;
    }
}

// Handles the version reply and either moves to state 1 or stops behind a dialog. No state change
// is needed to stop: with status back at 0, later ticks leave at the first check.
void GameLoadScene::pollVersion() {
    HttpPacket& slot = slotOf(kUpdateAction);
    KazModel* model = KazModel::getInstance();
    if (slot.status == 0) {
        return;
    }
    if (slot.status == 1 || slot.status == 2) {
        TCEvent("update",
                TextFormat::format(slot.status == 1 ? "update: uid=%d, status=1, link error"
                                                    : "update: uid=%d, status=2, data error",
                                   {model->uid}));
        setState(slot.status == 1 ? 9 : 10);
        return;
    }
    const Json::Value& data = JsonRead::member(slot.response, "data");
    const int appStatus = JsonRead::looseInt(JsonRead::member(data, "app_status"));
    // Clears only the status. The response stays in the slot, and updateCallBack reads the
    // download address from it later.
    slot.status = 0;
    if (appStatus == 1 || appStatus == 2) {
        const std::string desc = JsonRead::looseText(JsonRead::member(data, "app_desc"));
        TCEvent("update",
                TextFormat::format(appStatus == 1 ? "update: uid=%d, status=3, ret=1, app_desc=%s"
                                                  : "update: uid=%d, status=3, ret=2, app_desc=%s",
                                   {model->uid, desc}));
        // Status 1 ends the app whatever the answer; status 2 lets the player open the download
        // page first.
        if (appStatus == 1) {
            openDialog(3, desc, this, eng::selector(&GameLoadScene::exitAnswer));
        } else {
            openDialog(2, desc, this, eng::selector(&GameLoadScene::updateCallBack));
        }
        return;
    }
    model->hasUpdate = 0;
    // With updateVal at 11, a verCode of 12 marks an update and 11 does not. A forced update stops
    // loading here, while an optional one is only noted in the model and loading goes on.
    if (JsonRead::looseInt(JsonRead::member(data, "verCode")) > model->updateVal) {
        model->hasUpdate = 1;
        model->isForce = JsonRead::looseInt(JsonRead::member(data, "isForce"));
        if (model->isForce == 1) {
            model->alertUpdate();
            return;
        }
    }
    setState(1);
}

// Shared by sign-in and registration, whose replies have the same shape. The result codes 100, 110
// and 105 end loading for good, so each unschedules the poll before its dialog or scene change;
// any other nonzero code goes to the retry dialog without switching servers.
void GameLoadScene::pollSignIn(int action) {
    HttpPacket& slot = slotOf(action);
    if (slot.status == 0) {
        return;
    }
    if (slot.status != 3) {
        setState(slot.status == 1 ? 9 : 10);
        return;
    }
    slot.status = 0;
    KazModel* model = KazModel::getInstance();
    const int ret = JsonRead::looseInt(JsonRead::member(slot.response, "ret"));
    const std::string desc = JsonRead::looseText(JsonRead::member(slot.response, "desc"));
    eng::Director* director = eng::Director::getInstance();
    if (ret == 100) {
        unschedule(eng::selector(&GameLoadScene::loading));
        openDialog(3, desc, this, eng::selector(&GameLoadScene::exitAnswer));
        return;
    }
    if (ret == 110) {
        unschedule(eng::selector(&GameLoadScene::loading));
        openDialog(2, desc, this, eng::selector(&GameLoadScene::fenghaocallback));
        return;
    }
    if (ret == 105) {
        unschedule(eng::selector(&GameLoadScene::loading));
        model->toLoginFromLoading = 1;
        // loginType is 0 on this direct route to the login page and 1 when the player gets there
        // through fenghaocallback.
        model->loginType = 0;
        director->replaceScene(eng::TransitionSlideInR::create(kSlideSeconds, Login::scene()));
        return;
    }
    if (ret != 0) {
        setState(10);
        return;
    }
    const Json::Value& data = JsonRead::member(slot.response, "data");
    // A new account's name and password come from the server, so they are saved here for the next
    // start to sign in with. For a sign-in, accountStep has already saved them.
    if (action == kRegisterAction) {
        formparts::saveAccount(JsonRead::looseText(JsonRead::member(data, "user")),
                               JsonRead::looseText(JsonRead::member(data, "password")));
    }
    // The profile must be taken first: the lines below pass on its uid and skey, and the requests
    // sent on entering state 4 come after the agent has them.
    LoginIntake::takeProfile(data, *model);
    HttpAgent::getInstance()->setUidAndSkey(model->uid, model->skey);
    GTSetAccount(model->uid, model->name, KazModel::getLevel(model->exp), model->sex);
    setState(4);
}

void GameLoadScene::enterHall() {
    // Stops the poll first, since state_ stays at 8 and another tick would enter the hall again.
    unschedule(eng::selector(&GameLoadScene::loading));
    KazModel* model = KazModel::getInstance();
    eng::Scene* hall = GameHall::scene();
    eng::Director::getInstance()->replaceScene(hall);
    model->startHeartBeat();
    showToast(KazModel::getStr("loadGame_login_succ"), 1);
    if (model->musicon == 1) {
        Sound::getInstance()->PlayBgSound("Sound/lob_bg.mp3");
    }
    // The daily bonus and the announcements are not opened together. When a bonus is due, the
    // announcements wait for bonusCallBack. Both are added to `hall` itself, so it doesn't matter
    // when the director makes the switch.
    if (model->is_get == 0 && model->login_days > 0) {
        if (Bonus* bonus = Bonus::startBonus(50, 0)) {
            bonus->setSelector(this, eng::selector(&GameLoadScene::bonusCallBack));
            hall->addChild(bonus);
        }
    } else if (announcementsOpen()) {
        if (AnnLayer* ann = AnnLayer::create()) {
            hall->addChild(ann);
        }
    }
    AchievementModel::getInstance()->checkwinRankNums(0);
    AchievementModel::getInstance()->checkrmbRankNums(0);
    if (model->lotteryOpen == 1) {
        // The address has to be set before connect uses it.
        LotteryTcpClient::getInstance()->set_host_port(model->lotteryIp, model->lotteryPort);
        LotteryTcpClient::getInstance()->connect();
        g_pGlobalService->startUpdateSocketData();
        g_pGlobalService->startUpdateDownTime();
    }
    HttpAgent::getInstance()->doGoodsList();
    HttpAgent::getInstance()->doGetImageByUrl(kCodeSlot, 0, model->code_url);
}

// Answer to the network failure dialog. 1 starts loading over with a fresh scene, but only while
// the state is still 9 or 10; any other value ends the app.
void GameLoadScene::quitCallback(int value) {
    if (value == 1) {
        if (state_ == 9 || state_ == 10) {
            eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
        }
        return;
    }
    exitApp();
}

void GameLoadScene::exitCallBack() {
    exitApp();
}

// Fits exitCallBack to the dialog's one-int callback; the answer is ignored because each choice
// ends the app.
void GameLoadScene::exitAnswer(int) {
    exitCallBack();
}

// The app ends on either answer; 1 opens the download address first.
void GameLoadScene::updateCallBack(int value) {
    if (value == 1) {
        showToast(KazModel::getStr("loadGame_show_intall"), 1);
        openURL(JsonRead::looseText(
            JsonRead::member(JsonRead::member(slotOf(kUpdateAction).response, "data"), "url")));
    }
    exitApp();
}

// 0 ends the app, and any other answer leads to the login page.
void GameLoadScene::fenghaocallback(int value) {
    if (value == 0) {
        exitApp();
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->toLoginFromLoading = 1;
    model->loginType = 1;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kSlideSeconds, Login::scene()));
}

void GameLoadScene::bonusCallBack() {
    if (!announcementsOpen()) {
        return;
    }
    // The hall pointer was local to enterHall, so the announcements go on whatever scene is
    // running when the bonus closes, or nowhere if there is none.
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (running) {
        if (AnnLayer* ann = AnnLayer::create()) {
            running->addChild(ann);
        }
    }
}

void GameLoadScene::keyBackClicked() {
    alertDialog(KazModel::getStr("common_enquire_exit"), 200);
}
