/*
 * Holds the client's central state in one object, which the scenes, the network handlers and
 * AchievementModel read and write. startHeartBeat() schedules three callbacks: doHeartbeat() sends
 * the HTTP beat, upate() takes its answer, and getData() passes events of the hall connection to
 * handler_cmd(). The subsidy and red packet requests are sent first and then polled by a listener
 * that unschedules itself once the answer slot's status leaves 0. Payments store their details in
 * the pay fields before startPay() reads them, and the server's recharge message later updates the
 * balances. relogin() hands its scene change to the main thread.
 */
#include "model/KazModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Scene/Bonus/RedPacket.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Load/GameLoadScene.h"
#include "Scene/User/UserInfo.h"
#include "Scene/User/UserInfoScene.h"
#include "app/AppSettings.h"
#include "app/PauseTimer.h"
#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "net/HttpAgent.h"
#include "net/JPacket.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"

namespace {

constexpr const char* kDefaultRankTip =
    "每天充值榜冠，亚，季军可以获得充值数100%，50％，20%的奖励，次日发放！";
// A return check this many seconds after the background entry, or more, starts
// again from the loading scene.
constexpr int kLongAbsence = 600;
constexpr int kUpdateAction = 1022;

KazModel* s_instance = nullptr;

int nowSeconds() {
    return static_cast<int>(std::floor(eng::Clock::now()));
}

// A member of a JSON object, or null when the value is not an object.
const Json::Value& member(const Json::Value& value, const char* key) {
    static const Json::Value null;
    if (!value.isObject()) {
        return null;
    }
    // The const operator[] gives null for a missing key and adds nothing, but it fails on a string
    // or an array, hence the test above.
    return value[key];
}

// A JSON value as text, read leniently: numbers and booleans as written,
// anything else but text as "".
std::string textOf(const Json::Value& value) {
    // asString() fails on arrays and objects, so just the kinds it can convert reach it.
    if (value.isString() || value.isNumeric() || value.isBool()) {
        return value.asString();
    }
    return std::string();
}

const HttpPacket& updateAnswer() {
    return HttpAgent::getInstance()->packets[kUpdateAction - HttpAgent::kFirstAction];
}

}  // namespace

// Raised by relogin() on the calling thread and taken back by the task that runs on the main
// thread.
std::atomic<bool> KazModel::reloginRequested_{false};

KazModel* KazModel::getInstance() {
    if (!s_instance) {
        // The pointer is stored before init() runs, so code called from init() that asks for the
        // model gets this object and does not recurse.
        s_instance = new KazModel();  // the one reference, kept for the whole run
        s_instance->init();
    }
    return s_instance;
}

KazModel::KazModel() = default;

KazModel::~KazModel() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

int KazModel::init() {
    players.clear();
    // The map was emptied above, and indexing it creates one fresh player per seat. reset() later
    // walks these entries, so they have to exist from here on.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        players[seat].seatid = seat;
    }
    rooms.clear();
    tableVal1 = tableVal2 = tableVal3 = 0;

    uid = 0;
    user.clear();
    name.clear();
    sex = 0;
    avatar.clear();
    money = rmb = coin = match_stake = 0;
    skey = AppSettings::getInstance().loginKeyPlaceholder();
    ps.clear();
    login_days = is_get = total_board = total_win = exp = 0;
    vtime = vlevel = vmoney = totalCount = bigHornOpen = 0;

    rankLoaded = shopLoaded = shopDirty = userInfoChanged = 0;
    achievementRefresh = 1;
    inHallOrTable = hasUpdate = isForce = 0;

    musicPaused = 0;
    backgroundTime = 0;
    bgMusic = 0.5;
    sound = 0.5;
    quiet = vibrate = soundon = musicon = 0;

    seatid = state = cur_round = cur_seat = cur_bet = betTimes = betting_time = 0;
    tableVal10 = total_bet = tableVal3b = tableVal20 = bet_ratio = 0;
    for (int& chip : raiseChips) {
        chip = 0;
    }

    httpAgent = HttpAgent::getInstance();
    lastFaceTime = lastUserInfoAction = 0;

    bigHornIp.clear();
    bigHornPort = 0;
    lotteryIp.clear();
    lotteryPort = 0;
    soltOpen = soltMinMoney = soltMaxBet = soltMinBet = soltPerModify = 0;
    rouletteOpen = rouletteMinBet = 0;

    roomId = 0;
    helpIndex = 1;
    cur_time = registerFrom = 0;
    for (float& x : hallListX) {
        x = -1.0f;
    }
    signKey = AppSettings::getInstance().signKey();
    version = "1.1.0";
    updateVal = 3;
    index = 1;
    auto_register = toLoginFromLoading = 0;

    for (HornRecord& record : hornRing) {
        record = HornRecord();
    }
    marqueeRead = hornCount = marqueeTicks = 0;
    inTable = 0;
    brokeMoney = broke_num = marqueeMode = hornPrice = 0;

    czFlag = 0;
    payProduct.clear();
    payPrice = 0;
    payGoodsId = payPoint = paySource = payKind = 0;
    otherUid = -1;
    otherPrice = 0;

    // With both halves of the pair null, the message handlers skip the callback.
    selectorTarget = nullptr;
    selectorFunc = nullptr;
    // The same number as the thresholds in kLevelExp; the code does not tie the two together, so
    // they have to be changed together.
    maxLevel = 100;
    lastMoney = lastRmb = lastCoin = 0;
    backFromBackground = 0;
    chatFlag = tableReconnects = hallReconnects = channel_id = 0;
    mm_channel_id.clear();
    heartbeatSentMs = 0;
    lastShakeTime = heartbeatDelay = 0;
    matchMode = propsMode = modeFlag3 = 0;
    niuniu_open = tableClearFlag = 0;
    // The highest id that getAchievementName() and the getters beside it accept. AchievementModel
    // reads taskDefs directly and is not bound by it.
    achievementCount = 52;
    hallListKind = 0;
    matchInfo = MatchInfo();
    lotteryOpen = lotteryAutoBuy = lottery_shake_buy = shakeReady = shopPage = 0;
    weixin_url.clear();
    weixin_title.clear();
    weixin_content.clear();
    tel.clear();
    forbidden_card = double_card = change_card = 0;
    safeKeysShown = keys_card = tax_card = 0;
    cardIds.clear();
    cardRmb.clear();
    cardNewOpen.clear();
    pay = an = roulette_free = daily_reward = Json::Value();
    rewardTab = rewardFlag2 = online_reward_open = 0;
    taskDefs = Json::Value();
    apiUrls.clear();
    uploadUrls.clear();
    imageUrls.clear();
    worldcupOpen = 1;
    matchopen = championopen = luckyopen = 0;
    for (int& v : worldcupReserved) {
        v = 0;
    }
    worldcupDays = luckyMarker = payOpen = hidePayOpen = hidePayOpen2 = hasNewMsg = 0;
    heartBeat = goodsRequested = installFlag = chestSent = 0;
    code_url.clear();
    giftOpen = giftPrice = giftValuation = giftRmb = giftReserved = spree = 0;
    rank_tip = kDefaultRankTip;
    loginType = broadcast_room = 0;
    millionFlag = 0;
    lastUpTableRequest = 0;
    millionVal = agent_pay = broadcast_btn = 0;
    total_factor_min = total_factor_max = bet_factor_min = bet_factor_max = 0;
    result_factor_1 = result_factor_2 = result_factor_3 = result_factor_4 = result_factor_5 = 0;
    new_libao_open = hasGetFreeGift = jubao_money = duwangchangopen = duwangchangopen2 = 0;
    bisai_open = multi_num = multi_flag = hide_exchange = 0;
    redPacketAddress = red_packet_open = 0;
    for (int& count : redPacketCounts) {
        count = 0;
    }
    safes_open = safes_money_min = 0;
    safes_start_keys = 1;
    for (int& max : safes_money_max) {
        max = 0;
    }
    safes_lock = 1;
    safes_rate = 0.05;
    safes_verifyqq = 0;
    verifyqq.clear();
    verifyqqFlag = safeMoney = 0;
    safe_id.clear();
    safePassword.clear();
    cmgame_mode = banker_uid = 0;
    bankerName.clear();
    card_type = tip_min_money = tip_single_money = tips = 0;
    chatRecord.clear();
    return 0;
}

// Clears what belongs to one table and leaves the account, balances and settings alone. The
// players are reset in place, so the seats made by init() stay in the map.
void KazModel::reset() {
    for (auto& [seat, player] : players) {
        (void)seat;
        player.reset();
    }
    tableVal1 = tableVal2 = tableVal3 = 0;
    seatid = 0;
    state = 0;
    total_bet = 0;
    tableVal3b = 0;
    bet_ratio = 0;
    raiseChips[0] = 0;
    multi_num = 0;
    lastShakeTime = 0;
    shakeReady = 1;
}

// --- text tables ---

const char* KazModel::getStr(const char* key) {
    return getInstance()->stringTable.get(key);
}

const char* KazModel::getConfigStr(const char* key) {
    return getInstance()->configTable.get(key);
}

const char* KazModel::getRoomChatStr(int n) {
    // n = 3 looks up "roomChat_3". The longest int takes 11 characters, so the key fits the buffer
    // with room to spare.
    char key[32];
    std::snprintf(key, sizeof key, "roomChat_%d", n);
    return getConfigStr(key);
}

const char* KazModel::getRoomTipStr(int n) {
    char key[32];
    std::snprintf(key, sizeof key, "roomTip_%d", n);
    return getConfigStr(key);
}

const char* KazModel::getLevelString(int level) {
    char key[32];
    std::snprintf(key, sizeof key, "level_%d", level);
    return getConfigStr(key);
}

void KazModel::loadTaskDefs(const eng::PlistValue& table) {
    // Starting from a new array drops the definitions of an earlier load.
    taskDefs = Json::Value(Json::arrayValue);
    taskDefs.resize(kTaskCount + 1);  // every id 1..400 can be read; missing ones are null
    for (int id = 1; id <= kTaskCount; ++id) {
        const eng::PlistValue& entry = table[std::to_string(id)];
        if (!entry.isArray()) {
            // A missing row leaves its element null, which the readers take as "no definition".
            continue;
        }
        const auto& items = entry.items();
        auto text = [&items](size_t i) -> std::string {
            // A row with fewer than seven columns reads as empty text from where it ends, so a
            // short row cannot index past its end.
            return i < items.size() ? items[i].asString() : std::string();
        };
        Json::Value def(Json::objectValue);
        def["id"] = id;
        def["name"] = text(0);
        def["desc"] = text(1);
        def["type"] = Utils::parseInt(text(2));
        def["needNums"] = Utils::parseInt(text(3));
        def["rewardType"] = Utils::parseInt(text(4));
        // Kept as text, unlike the other numbers; getAchievementRewardNums() parses it when it is
        // asked for.
        def["rewardNums"] = text(5);
        def["tag"] = Utils::parseInt(text(6));
        def["startTime"] = -1;
        def["endTime"] = -1;
        taskDefs[id] = def;
    }
}

// --- result callback ---

void KazModel::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    // There is one slot for the whole model, so a new caller replaces the one before.
    // handler_cmd() and handler_server_recharge_uc() report their results through it.
    selectorTarget = target;
    selectorFunc = callback;
}

// --- gain effect ---

const char* KazModel::gainIcon(int type) {
    switch (type) {
        case 1:
            return "Common/zuanshi.png";
        case 2:
            return "Common/jinbi.png";
        case 3:
            return "Common/duijiangquan.png";
        case 5:
            return "Common/jinbika.png";
        case 6:
            return "Common/huanpaika.png";
        case 7:
            return "Common/sibeika.png";
        // Type 4 lands here too; showSomeAdd() shows nothing for a type without a picture.
        default:
            return nullptr;
    }
}

// The icon and the number are two nodes of the running scene that get the same timing and path, so
// they move as one line.
void KazModel::showSomeAdd(int type, int amount, float delay) {
    // The digits picture holds "0" to "9" and ":" (the plus sign); a negative
    // amount would need a glyph it does not have, and is no gain to show.
    if (amount <= 0) {
        return;
    }
    const char* icon = gainIcon(type);
    if (!icon) {
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    if (!running) {
        return;
    }
    char text[32];
    // ':' follows '9' in ASCII, so a picture strip that starts at '0' finds it as the eleventh
    // glyph; ":500" is drawn as +500.
    std::snprintf(text, sizeof text, ":%d", amount);
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, "Common/nums.png", 38, 46, '0');
    eng::Sprite* picture = eng::Sprite::create(icon);
    if (!label || !picture) {
        return;
    }
    // A delay that is negative, infinite or not a number becomes 0, so the action sequence gets a
    // usable time.
    const float wait = std::isfinite(delay) && delay > 0 ? delay : 0.0f;
    const eng::Point origin = director->getVisibleOrigin();
    const float visibleWidth = director->getVisibleSize().width;
    const float iconWidth = picture->getContentSize().width;
    // For a number 152 wide, an icon 48 wide and a view 960 wide, half is 100, so the icon starts
    // at 380 and the number at 428, both shifted by the origin.
    const float half = (label->getContentSize().width + iconWidth) / 2;
    const float left = visibleWidth / 2 - half + origin.x;

    picture->setAnchorPoint(eng::Point(0, 0.5f));
    label->setAnchorPoint(eng::Point(0, 0.5f));
    picture->setPosition(left, origin.y + 50);
    label->setPosition(left + iconWidth, origin.y + 50);
    for (eng::Node* node : {static_cast<eng::Node*>(picture), static_cast<eng::Node*>(label)}) {
        // Hidden until the wait is over; otherwise several gains with growing delays would stand
        // on top of each other before they move.
        node->setVisible(false);
        running->addChild(node, 1000);
        // After the wait the node rises 150 in 1.5 s, then 50 more in 0.5 s while it fades, and is
        // removed last. It is on screen for 2 s in all.
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(wait), eng::Show::create(),
            eng::MoveBy::create(1.5f, eng::Point(0, 150)),
            eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(0, 50)),
                               eng::FadeOut::create(0.5f)),
            eng::CallFuncN::create(this, eng::selector(&KazModel::removeSprite))));
    }
    Sound::getInstance()->playGameEffect(32, 0);
}

void KazModel::removeSprite(eng::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

void KazModel::recordChat(std::string line) {
    chatRecord.push_back(std::move(line));
    // The newest four lines stay: a fifth one pushes the oldest out at the front.
    while (chatRecord.size() > 4) {
        chatRecord.pop_front();
    }
}

// --- life cycle ---

void KazModel::GameResum() {
    // Puts the return check off by one second. It repeats until listnerGameResum() unschedules
    // itself, which it does before anything else, so it runs once per return.
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&KazModel::listnerGameResum), this, 1.0f, false);
}

void KazModel::listnerGameResum(float dt) {
    (void)dt;
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->unscheduleSelector(eng::selector(&KazModel::listnerGameResum), this);
    PauseTimer::getInstance()->startScheduler();

    const int now = nowSeconds();
    // The comparison is strict: an absence of 600 s takes the short path and one of 601 s starts
    // again from the loading scene.
    if (now - backgroundTime > kLongAbsence) {
        // Moved to now, so another check before the next background entry does not measure the
        // same absence again.
        backgroundTime = now;
        showToast(getStr("kazmodel_relogin_over_time"), 1);
        inTable = 0;
        // No table is left to clear it, and while it is set no effect plays.
        backFromBackground = 0;
        // Both table clients: the million table's too, else it stays
        // connected with nobody polling it.
        TcpChannel* const tables[] = {TcpClient::getInstance(),
                                      RoomMillionTcpClient::getInstance()};
        for (TcpChannel* table : tables) {
            table->reset_connect();
            table->reset_response_queue();
        }
        director->replaceScene(GameLoadScene::scene());
    } else if (inTable == 1 && roomId <= 300 && !TcpClient::getInstance()->isConnect()) {
        // A short absence needs this when a table in a room up to 300 has lost its connection.
        // Room 301 uses RoomMillionTcpClient, so the state of TcpClient says nothing about it.
        backFromBackground = 0;  // as above: the hall does not clear it
        director->replaceScene(GameHall::scene());
        showToast(getStr("kazmodel_relogin_room_link_out"), 1);
    }
}

// Touches just the atomic flag and the queue, because it may be called from the Java part's
// thread, where changing the scene is not possible.
void KazModel::relogin() {
    reloginRequested_.store(true);
    // Each request posts a task; the first to run after the requests does the
    // change, the rest find nothing left to do.
    eng::MainThreadQueue::getInstance().post([] {
        // exchange() reads and clears in one step, so a request made at the same moment is either
        // taken by this task or left for the task it posts itself.
        if (reloginRequested_.exchange(false)) {
            KazModel::getInstance()->checkRelogin(0);
        }
    });
}

void KazModel::checkRelogin(float dt) {
    (void)dt;
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->unscheduleSelector(eng::selector(&KazModel::checkRelogin), this);
    director->replaceScene(GameLoadScene::scene());
}

// Takes the answer of the dialog that upate() opens for ret 505: 1 goes back to the loading scene,
// and other answers end the app.
void KazModel::quitCallback(int answer) {
    if (answer == 1) {
        eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
        return;
    }
    eng::Director::getInstance()->end();
    toExitGame();
}

void KazModel::alertUpdate() {
    // The texts come from the answer already lying in the slot of action 1022; no request is sent
    // here. A missing member becomes an empty text in the dialog.
    const Json::Value& data = member(updateAnswer().response, "data");
    const std::string verName = textOf(member(data, "verName"));
    const std::string features = textOf(member(data, "features"));
    AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 4);
    if (!dialog) {
        return;
    }
    dialog->setSelector(this, eng::selector(&KazModel::updateCallback));
    dialog->initUpdateStr(
        TextFormat::format(getStr("kazmodel_update_title"), {verName}),
        TextFormat::format(getStr("kazmodel_update_content"), {features, version}));
}

void KazModel::updateCallback(int answer) {
    if (answer == 1) {
        showToast(getStr("kazmodel_update_download"), 1);
        openURL(textOf(member(member(updateAnswer().response, "data"), "url")));
    }
    // A forced update closes the app whatever the answer was. This comes after the download branch
    // so that the address has been opened before the app ends.
    if (isForce == 1) {
        eng::Director::getInstance()->end();
        toExitGame();
    }
}

int KazModel::checkInstallss(eng::Node* node) {
    // Unless the flag is 1, the Java part is not asked at all and the result is 0. Otherwise the
    // result is checkInstall()'s answer, whether or not a dialog could be shown.
    if (installFlag != 1) {
        return 0;
    }
    const int answer = checkInstall();
    if (answer == 1 && node) {
        // A dialog of this kind is put on the caller's node by the addChild() below, whereas
        // alertUpdate() adds nothing itself. That is why a null node rules it out.
        AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, AlertDialog::kDetachedKind);
        if (dialog) {
            dialog->setSelector(this, eng::selector(&KazModel::installCallback));
            dialog->setString(getStr("kazmodel_update_install"));
            node->addChild(dialog, AlertDialog::kZOrder);
        }
    }
    return answer;
}

void KazModel::installCallback(int answer) {
    if (answer == 1) {
        showInstall();
    }
}

// --- levels and task definitions ---

namespace {

// The experience at which each level begins: level n at kLevelExp[n - 1].
constexpr int32_t kLevelExp[] = {
    0,        25,       61,       112,      185,      290,      440,      655,      963,
    1403,     2033,     2935,     4226,     6074,     8720,     12507,    17927,    25685,
    36790,    48889,    62071,    76433,    92081,    109130,   127705,   147943,   169993,
    194017,   220192,   248710,   279781,   313634,   350518,   390704,   434488,   482191,
    534165,   590792,   652489,   719709,   792947,   872742,   959681,   1054403,  1157605,
    1270047,  1392555,  1526031,  1671456,  1829900,  2002529,  2190613,  2395535,  2618803,
    2862059,  3127093,  3415855,  3730468,  4073247,  4446714,  4853615,  5296945,  5775280,
    6288660,  6837085,  7420555,  8039070,  8692630,  9381235,  10104885, 10863580, 11657320,
    12486105, 13349935, 14248810, 15182730, 16151695, 17155705, 18194760, 19268860, 20378005,
    21522195, 22701430, 23915710, 25165035, 26449405, 27768820, 29123280, 30512785, 31937335,
    33396930, 34891570, 36421255, 37985985, 39585760, 41220580, 42890445, 44595355, 46335310,
    48110310,
};
constexpr int kLevelCount = static_cast<int>(sizeof kLevelExp / sizeof kLevelExp[0]);
// Stops the build when a threshold is added or lost, since the highest level getLevel() can return
// is the length of the table.
static_assert(kLevelCount == 100, "one threshold per level");

// Task getters' defaults for ids outside the accepted range.
constexpr int kDefaultTaskType = 1;
constexpr int kDefaultTaskTag = 1;

// The definition of task `id` when it is an object; otherwise null.
const Json::Value& taskEntry(const Json::Value& defs, int id) {
    static const Json::Value null;
    // The sign is tested before the cast, because a negative id would turn into a huge unsigned
    // index.
    if (!defs.isArray() || id < 0 || static_cast<Json::ArrayIndex>(id) >= defs.size()) {
        return null;
    }
    const Json::Value& entry = defs[static_cast<Json::ArrayIndex>(id)];
    return entry.isObject() ? entry : null;
}

// A member read leniently as an integer: numbers as they are (whole part,
// saturated), texts by their leading digits, anything else 0.
int intOf(const Json::Value& value) {
    if (value.isInt()) {
        return value.asInt();
    }
    if (value.isNumeric()) {
        double v = value.asDouble();
        // Not-a-number is the one value that differs from itself, and converting it to int is
        // undefined.
        if (v != v) {
            return 0;
        }
        // Limited before the conversion, which is undefined outside the int range: 3e9 gives
        // 2147483647, and 7.9 gives 7.
        return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, v)));
    }
    if (value.isString()) {
        return Utils::parseInt(value.asString());
    }
    return 0;
}

}  // namespace

int KazModel::getLevel(int exp) {
    // Searches from the top for the first threshold that exp has reached. For exp = 100 the
    // thresholds down to 112 are too high and 61 fits, so the level is 3.
    for (int level = kLevelCount; level >= 1; --level) {
        if (kLevelExp[level - 1] <= exp) {
            return level;
        }
    }
    // Reached by a negative exp, which lies below the first threshold of 0.
    return 1;
}

float KazModel::getMyExpPercent() {
    int level = getLevel(exp);
    // The top level has no next threshold; reading kLevelExp[level] here would go past the end of
    // the table.
    if (level >= kLevelCount) {
        return 1.0f;
    }
    // For exp = 100 on level 3 the span is 112 - 61 = 51, and with 39 gained on this level the
    // ratio is about 0.76.
    int span = kLevelExp[level] - kLevelExp[level - 1];
    float ratio = static_cast<float>(getCurLvExp()) / static_cast<float>(span);
    // A negative exp gives a negative ratio on level 1, which is raised to 0 for the progress bar.
    return std::max(0.0f, std::min(1.0f, ratio));
}

// The experience gained since the current level began: exp = 100 gives 100 - 61 = 39.
int KazModel::getCurLvExp() {
    return exp - kLevelExp[getLevel(exp) - 1];
}

int KazModel::getCurLvExpMax() {
    int level = getLevel(exp);
    if (level >= kLevelCount) {
        // On the top level the maximum equals the current value, so a bar drawn from the two is
        // full. At exactly 48110310 the value is 0, and 1 keeps a caller from dividing by zero.
        return std::max(getCurLvExp(), 1);
    }
    return kLevelExp[level] - kLevelExp[level - 1];
}

const char* KazModel::getMyExpString() {
    return getLevelString(getLevel(exp));
}

std::string KazModel::getAchievementName(int id) {
    if (id < 1 || id > achievementCount) {
        return std::string();
    }
    return textOf(member(taskEntry(taskDefs, id), "name"));
}

std::string KazModel::getAchievementDesc(int id) {
    if (id < 1 || id > achievementCount) {
        return std::string();
    }
    return textOf(member(taskEntry(taskDefs, id), "desc"));
}

int KazModel::getAchievementType(int id) {
    // An id outside the range gives type 1, while an id in range without a definition gives 0, so
    // the two cases can be told apart.
    if (id < 1 || id > achievementCount) {
        return kDefaultTaskType;
    }
    return intOf(member(taskEntry(taskDefs, id), "type"));
}

int KazModel::getAchievementNeedNums(int id) {
    if (id < 1 || id > achievementCount) {
        return 0;
    }
    return intOf(member(taskEntry(taskDefs, id), "needNums"));
}

int KazModel::getAchievementRewardType(int id) {
    if (id < 1 || id > achievementCount) {
        return 0;
    }
    return intOf(member(taskEntry(taskDefs, id), "rewardType"));
}

int KazModel::getAchievementRewardNums(int id) {
    if (id < 1 || id > achievementCount) {
        return 0;
    }
    // loadTaskDefs() stores this field as text; textOf() also accepts a number, so both forms
    // reach the parser.
    return Utils::parseInt(textOf(member(taskEntry(taskDefs, id), "rewardNums")));
}

int KazModel::getAchievementTagIndex(int id) {
    if (id < 1 || id > achievementCount) {
        return kDefaultTaskTag;
    }
    return intOf(member(taskEntry(taskDefs, id), "tag"));
}

// --- hall broadcast channel, heartbeat and loudspeaker ---

namespace {

constexpr int kVenue = 101;
constexpr int kHallLogin = 1001;
constexpr int kLoudspeaker = 1002;
constexpr int kMoneyRefresh = 1009;
// The first room beyond the ordinary ones; listnerGameResum() draws the same border with roomId <=
// 300.
constexpr int kMillionRoom = 301;

constexpr int kGoodsListAction = 1008;
constexpr int kHeartBeatAction = 1009;
constexpr int kSubsidyAction = 1035;
constexpr int kRedPacketAction = 1058;
constexpr int kSignedElsewhere = 505;
constexpr int kReloginKind = 2;

// Loudspeaker messages at each place, and the recharge a message without
// enough gold offers.
constexpr int kLabaSourceHall = 202;
constexpr int kLabaSourceTable = 602;
constexpr int kLabaSourceProps = 802;
constexpr int kLabaSourceMatch = 902;
constexpr int kLabaRechargePrice = 10;
constexpr int kLabaRechargePoint = 2;

constexpr float kRedPacketSize = 80;
constexpr int kRedPacketZ = 100;

// Hands out the shared slot itself, not a copy: a status or response written through it is what
// later readers of that action see.
HttpPacket& slotOf(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

void sendOn(TcpChannel* client, const Json::Value& message) {
    JPacket packet;
    packet.tojson() = message;
    packet.end();
    client->send_data(packet.tostring());
}

}  // namespace

void KazModel::startHeartBeat() {
    // Stopping first means a second call restarts the three callbacks with the current period and
    // leaves no older schedule behind.
    stopHeartbeat();
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // A period of 0 or less falls back to the default; with 0 the beat would be sent as often as
    // the two polling callbacks below run.
    const float period = static_cast<float>(heartBeat > 0 ? heartBeat : kDefaultHeartBeat);
    scheduler->scheduleSelector(eng::selector(&KazModel::doHeartbeat), this, period, false);
    scheduler->scheduleSelector(eng::selector(&KazModel::upate), this, 0, false);
    scheduler->scheduleSelector(eng::selector(&KazModel::getData), this, 0, false);
}

void KazModel::stopHeartbeat() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->unscheduleSelector(eng::selector(&KazModel::doHeartbeat), this);
    scheduler->unscheduleSelector(eng::selector(&KazModel::upate), this);
    scheduler->unscheduleSelector(eng::selector(&KazModel::getData), this);
}

void KazModel::doHeartbeat(float dt) {
    (void)dt;
    httpAgent->doHeartBeat();
    // Noted as soon as the request has been handed over; upate() subtracts it to get the delay
    // that getCurDelay() rates.
    heartbeatSentMs = eng::Clock::nowMillis();
}

void KazModel::upate(float dt) {
    (void)dt;
    HttpPacket& answer = slotOf(kHeartBeatAction);
    // Status 3 marks an answer that can be read, the same value the subsidy and red packet
    // listeners require. Until then this poll leaves the slot alone.
    if (answer.status != 3) {
        return;
    }
    answer.status = 0;  // handled once
    // Measured when the poll finds the answer, so it includes the wait for the next run of this
    // callback.
    heartbeatDelay = eng::Clock::nowMillis() - heartbeatSentMs;

    const Json::Value& response = answer.response;
    const int ret = JsonRead::intOf(response, "ret");
    if (ret != 0) {
        if (ret == kSignedElsewhere) {
            // The beats stop before the dialog opens; otherwise the next answer with 505 would
            // open a second one on top.
            stopHeartbeat();
            if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, kReloginKind)) {
                dialog->setTitle(getStr("kazmodel_relogin_title"));
                dialog->setString(TextFormat::format(getStr("kazmodel_relogin_content"), {tel}));
                dialog->setSelector(this, eng::selector(&KazModel::quitCallback));
            }
        }
        return;
    }

    const Json::Value& data = JsonRead::member(response, "data");
    // Only a value that moved since the last answer is taken: an unchanged
    // one would undo what the player spent or won since.
    struct Balance {
        const char* key;
        int& last;
        int& balance;
    };
    for (const Balance& b : {Balance{"money", lastMoney, money}, Balance{"rmb", lastRmb, rmb},
                             Balance{"coin", lastCoin, coin}}) {
        const int value = JsonRead::intOf(data, b.key);
        // With lastMoney 1000 and money spent down to 800, another 1000 from the server is
        // ignored, while 900 sets both to 900.
        if (value != b.last) {
            b.last = value;
            b.balance = value;
        }
    }
    cur_time = JsonRead::intOf(data, "cur_time");
    totalCount = JsonRead::intOf(data, "totalCount");
    exp = JsonRead::intOf(data, "exp");
    total_win = JsonRead::intOf(data, "total_win");
    total_board = JsonRead::intOf(data, "total_board");
    hasNewMsg = JsonRead::intOf(data, "hasNewMsg");
    // Has to follow the assignment of exp above, since the level is worked out from it.
    AchievementModel::getInstance()->checkLv();

    redPacketAddress = JsonRead::intOf(data, "red_packet_address");
    eng::Node* running = eng::Director::getInstance()->getRunningScene();
    // The bounds also protect the array index: the first address counts in element 0, and an
    // address outside the range cannot write past the array.
    if (redPacketAddress >= RedPacket::kFirstAddress &&
        redPacketAddress <= RedPacket::kLastAddress) {
        ++redPacketCounts[redPacketAddress - RedPacket::kFirstAddress];
        checkRedPackets(running, redPacketAddress);
    } else if (redPacketAddress == 0) {
        for (int& count : redPacketCounts) {
            count = 0;
        }
        removeRedPackets(running);
    }
}

void KazModel::getData(float dt) {
    (void)dt;
    MyTcpClient* client = MyTcpClient::getInstance();
    // The caller owns the event it gets from the client, and the unique_ptr frees it on every way
    // out. One event is handled per call; the rest wait for the next one.
    std::unique_ptr<TcpResponse> event(client->get());
    if (!event) {
        return;
    }
    switch (event->type) {
        case TcpResponse::kConnected:
            // A new connection begins with the login message, after a reconnect as well.
            sendHallMessage(kHallLogin, nullptr);
            break;
        case TcpResponse::kConnectFailed:
            client->connect();
            break;
        case TcpResponse::kData: {
            // Data shows that the link works, so the limit in hallConnectionLost() applies to
            // losses in a row, not to losses over the whole run.
            hallReconnects = 0;
            JPacket packet;
            // parse() returns 0 on success; a packet it cannot read is dropped without ending the
            // connection.
            if (packet.parse(event->data) == 0) {
                handler_cmd(packet);
            }
            break;
        }
        case TcpResponse::kDisconnected:
            hallConnectionLost();
            break;
        default:
            break;
    }
}

void KazModel::hallConnectionLost() {
    MyTcpClient* client = MyTcpClient::getInstance();
    // At a table the hall link is restored without a limit, so that losing it does not throw the
    // player out of a running game.
    if (inTable == 1) {
        client->connect();
        return;
    }
    // Raised before the comparison, so kHallReconnectLimit losses in a row are retried and the
    // next one gives up and goes to the loading scene.
    if (++hallReconnects <= kHallReconnectLimit) {
        client->connect();
        return;
    }
    hallReconnects = 0;
    showToast(getStr("kazmodel_relogin_room_link_out"), 1);
    eng::Director* director = eng::Director::getInstance();
    // Polling stops before the scene changes; startHeartBeat() is what schedules it again.
    director->getScheduler()->unscheduleSelector(eng::selector(&KazModel::getData), this);
    director->replaceScene(GameLoadScene::scene());
}

void KazModel::sendHallMessage(int cmd, const std::string* text) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    message["uid"] = uid;
    message["vid"] = kVenue;
    message["name"] = name;
    message["skey"] = skey;
    // A null text leaves "str" out of the message, as the login does; an empty string would still
    // be sent as a member.
    if (text) {
        message["str"] = *text;
    }
    sendOn(MyTcpClient::getInstance(), message);
}

int KazModel::handler_cmd(JPacket& packet) {
    // Refers into the packet, so the packet has to outlive the handling of the message.
    const Json::Value& message = packet.tojson();
    switch (packet.sefe_check()) {
        case 4004:
            AchievementModel::getInstance()->checksendLaba(1);
            money = JsonRead::intOf(message, "money");
            // Runs after money has been updated, so the receiver reads the new balance. It gets -1
            // here, where a recharge passes on the result from the server.
            if (selectorTarget && selectorFunc) {
                (selectorTarget->*selectorFunc)(-1);
            }
            break;
        case 4008:
            AchievementModel::getInstance()->checkShareNums(1);
            break;
        case 5000: {
            // The message carries whole balances, so they replace the old ones and are not added.
            // lastMoney, lastRmb and lastCoin stay as they were, so upate() still compares with
            // the last heartbeat.
            money = JsonRead::intOf(message, "money");
            rmb = JsonRead::intOf(message, "rmb");
            coin = JsonRead::intOf(message, "coin");
            forbidden_card = JsonRead::intOf(message, "forbidden_card");
            change_card = JsonRead::intOf(message, "change_card");
            double_card = JsonRead::intOf(message, "double_card");
            const Json::Value& gains = JsonRead::member(message, "addValue");
            for (int i = 0; gains.isArray() && i < static_cast<int>(gains.size()); ++i) {
                const Json::Value& gain = JsonRead::element(gains, i);
                // The delays grow by 0.3 s: three gains start at 0, 0.3 and 0.6 s and rise one
                // after another.
                showSomeAdd(JsonRead::intOf(gain, "type"), JsonRead::intOf(gain, "value"),
                            0.3f * static_cast<float>(i));
            }
            break;
        }
        case 4003: {
            // hornCount is a running total and the remainder picks the slot, so once the ring is
            // full a new message overwrites the oldest. The total is raised after the record has
            // been filled.
            HornRecord& record = hornRing[hornCount % kHornSlots];
            record.name = JsonRead::textOf(message, "name") + ": ";
            record.sex = JsonRead::intOf(message, "sex");
            record.vlevel = JsonRead::intOf(message, "vlevel");
            record.str = JsonRead::textOf(message, "str");
            ++hornCount;
            break;
        }
        case 4006:
            if (bigHornOpen != 0) {
                HornRecord& record = hornRing[hornCount % kHornSlots];
                record.name = getStr("kazmodel_msg_sys_title");
                record.sex = 0;
                record.vlevel = 0;
                record.str = JsonRead::textOf(message, "str");
                ++hornCount;
            }
            break;
        case 4007:
            handler_server_recharge_uc(message);
            break;
        case 4009:
            money = JsonRead::intOf(message, "money");
            showToast(JsonRead::textOf(message, "str"), 1);
            showSomeAdd(2, JsonRead::intOf(message, "safe_money"), 0);
            break;
        default:  // 4001 and anything else
            break;
    }
    return 0;
}

void KazModel::sendLaba(std::string text) {
    // An empty text ends here, before it can lead to a recharge offer or a message.
    if (text.empty()) {
        return;
    }
    if (inTable == 1) {
        // Properties mode is tested first and so wins when both modes are on. paySource has to be
        // set before checkNoMoney() below, which may start a payment that passes it on.
        paySource = propsMode == 1   ? kLabaSourceProps
                    : matchMode == 1 ? kLabaSourceMatch
                                     : kLabaSourceTable;
    } else {
        paySource = kLabaSourceHall;
    }
    // A true result means a payment has been started instead, and the message is not sent.
    if (checkNoMoney(hornPrice, kLabaRechargePrice, kLabaRechargePoint, true)) {
        return;
    }
    // The text was taken by value, so whatever is done to it here does not touch the caller's
    // string.
    Utils::isShield(text);
    sendHallMessage(kLoudspeaker, &text);
}

void KazModel::updateMoneyInRoom() {
    if (inTable != 1) {
        return;
    }
    Json::Value message(Json::objectValue);
    message["cmd"] = kMoneyRefresh;
    message["uid"] = uid;
    message["vid"] = kVenue;
    // The million room has no connection on TcpClient, so that client is left out for it.
    if (roomId != kMillionRoom) {
        sendOn(TcpClient::getInstance(), message);
    }
    sendOn(RoomMillionTcpClient::getInstance(), message);
}

void KazModel::checkAddMoney() {
    // Both conditions must hold: the balance is down to brokeMoney or lower, and at least one
    // subsidy is left. With a limit of 1000, a balance of 1000 qualifies and 1001 does not.
    if (money > brokeMoney || broke_num < 1) {
        return;
    }
    httpAgent->doGiveMoney();
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&KazModel::listenerAddMoney), this, 0, false);
}

void KazModel::listenerAddMoney(float dt) {
    (void)dt;
    const HttpPacket& answer = slotOf(kSubsidyAction);
    // Status 0 is read as "no answer yet", so the listener stays scheduled and looks again.
    if (answer.status == 0) {
        return;
    }
    // Unscheduled before the result is judged, so a failed request ends the polling as well and
    // leaves money and broke_num unchanged.
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&KazModel::listenerAddMoney), this);
    if (answer.status != 3 || JsonRead::intOf(answer.response, "ret") != 0) {
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    const int given = JsonRead::intOf(data, "broke_give_money");
    money = JsonRead::intOf(data, "money");
    // Set before the toast, which shows the number of subsidies left after this one.
    broke_num = JsonRead::intOf(data, "broke_num");
    showToast(TextFormat::format(getStr("kazmodel_broke_content"), {given, broke_num}), 0);
    showSomeAdd(2, given, 0);
    updateMoneyInRoom();
}

void KazModel::getRedPackets() {
    httpAgent->doGetRedPacketReward();
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&KazModel::listenRedPackets), this, 0, false);
}

void KazModel::listenRedPackets(float dt) {
    (void)dt;
    const HttpPacket& answer = slotOf(kRedPacketAction);
    if (answer.status == 0) {
        return;
    }
    // As with the subsidy, polling ends for success and failure alike; on failure the player sees
    // nothing and keeps the old balance.
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&KazModel::listenRedPackets), this);
    if (answer.status != 3 || JsonRead::intOf(answer.response, "ret") != 0) {
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    // cur_money is already the balance with the award in it; award_money below feeds just the
    // effect, and adding it would count the award twice.
    money = JsonRead::intOf(data, "cur_money");
    const std::string desc = JsonRead::textOf(answer.response, "desc");
    if (!desc.empty()) {
        showToast(desc, 0);
    }
    showSomeAdd(2, JsonRead::intOf(data, "award_money"), 0);
    updateMoneyInRoom();
}

void KazModel::checkRedPackets(eng::Node* node, int address) {
    (void)node;
    (void)address;
}

void KazModel::removeRedPackets(eng::Node* node) {
    (void)node;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return;
    }
    // Other scenes put their own layers under the hall's tag; without a hall
    // the packets sit on the profile panel (the profile page's child 1).
    eng::Node* holder = dynamic_cast<GameHall*>(running->getChildByTag(kHallTag));
    if (!holder) {
        if (auto* profile =
                dynamic_cast<UserInfoScene*>(running->getChildByTag(UserInfoScene::kTag))) {
            holder = dynamic_cast<UserInfo*>(profile->getChildByTag(UserInfoScene::kProfilePage));
        }
    }
    if (!holder) {
        return;
    }
    // The packets are collected first, because removing a child while walking the holder's child
    // list would invalidate the loop.
    std::vector<eng::Node*> packets;
    for (eng::Node* child : holder->getChildren()) {
        // The tag alone could belong to another kind of node, so the type is tested as well.
        if (child->getTag() == kRedPacketTag && dynamic_cast<RedPacket*>(child)) {
            packets.push_back(child);
        }
    }
    for (eng::Node* packet : packets) {
        // Comes before the removal, since the parent may hold the last reference and the packet
        // may be gone afterwards.
        packet->stopAllActions();
        packet->removeFromParent();
    }
}

void KazModel::addRedPackets(eng::Node* node, int address) {
    if (!node) {
        return;
    }
    RedPacket* packet = RedPacket::createWithSize(eng::Size(kRedPacketSize, kRedPacketSize));
    if (!packet) {
        return;
    }
    packet->setAddress(address);
    const eng::Size window = eng::Director::getInstance()->getWinSize();
    // Keeps the centre 85.5 from the left and right edges and 132 from the top and bottom: in a
    // 1280 by 720 window x runs from 85.5 to 1194.5 and y from 132 to 588.
    const double x = 85.5 + random() * (window.width - 171);
    const double y = 132 + random() * (window.height - 264);
    packet->setPosition(static_cast<float>(x), static_cast<float>(y));
    node->addChild(packet, kRedPacketZ, kRedPacketTag);
}

std::string KazModel::getCurDelay() const {
    if (heartbeatDelay < 3000) {
        return "优";
    }
    if (heartbeatDelay >= 5000) {
        return "差";
    }
    // What is left is 3000 to 4999 ms, the middle rating.
    return "良";
}

void KazModel::setRandomSource(std::function<double()> source) {
    random_ = std::move(source);
}

// The source of fractions comes first, then the source of integers, and the built-in generator is
// used when neither is set.
double KazModel::random() {
    if (random_) {
        return random_();
    }
    if (randomInt_) {
        // randomInt() gives 0 to 2^31 - 1, so dividing by 2^31 stays below 1; 1073741824 gives
        // 0.5.
        return static_cast<double>(randomInt()) / 2147483648.0;
    }
    // Static, so the generator is seeded once and later calls continue its sequence.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

void KazModel::setRandomIntSource(std::function<long()> source) {
    randomInt_ = std::move(source);
}

long KazModel::randomInt() {
    if (randomInt_) {
        // Kept in range whatever a source gives.
        return randomInt_() & 0x7fffffffL;
    }
    static std::mt19937 generator{std::random_device{}()};
    // Cut to the same 31 bits as the other branch, so callers see one range.
    return static_cast<long>(generator() & 0x7fffffffu);
}

// --- recharge ---

namespace {

// The carrier kinds whose billing the Java part offers on its own.
bool carrierBills(int sp) {
    return sp == 1 || sp == 2;
}

}  // namespace

void KazModel::requestCZ(int kind, int goodsId, float price, int point, bool flag) {
    (void)flag;
    // The details are stored first because startPay() receives just the mode and reads the rest
    // from these fields.
    payKind = kind;
    payGoodsId = goodsId;
    payPrice = price;
    payPoint = point;

    const int sp = getPhoneSpType();
    int mode;
    // In float, the type of the price: 0.01 as a double never equals it.
    if (sp != 1 && price == 0.01f) {
        mode = 0;
    } else if (carrierBills(sp) && point == 1 && price <= 30) {
        mode = 1;
    } else if (hidePayOpen == 1 && carrierBills(sp)) {
        mode = 1;
    } else {
        mode = hidePayOpen2 == 1 ? 0 : -1;
    }
    startPay(mode);
}

bool KazModel::checkNoMoney(int need, int price, int point, bool flag) {
    if (money >= need) {
        return false;
    }
    // Goods id -1 marks an offer that is not from the goods list, so handler_server_recharge_uc()
    // later skips the follow-up. The true result tells the caller to stop what it wanted to pay
    // for.
    requestCZ(1, -1, static_cast<float>(price), point, flag);
    return true;
}

bool KazModel::checkNoRMB(int need, int price, int point, bool flag) {
    if (rmb >= need) {
        return false;
    }
    // Diamonds are short, but the offer is gold, as the server expects.
    requestCZ(1, -1, static_cast<float>(price), point, flag);
    return true;
}

void KazModel::startPay(int mode) {
    // The server and the Java part expect the test-pay callback.
    char query[96];
    // The callback carries the kind, the goods and the other player's id; a gold offer from
    // checkNoMoney() with otherUid still at its initial value gives "1_-1_-1".
    std::snprintf(query, sizeof query, "api.php?action=Testpay&callbackinfo=%d_%d_%d", payKind,
                  payGoodsId, otherUid);
    const std::string callback = AppSettings::getInstance().testPayHost() + query;

    char product[64];
    // The price is printed without decimals: kind 1 with a price of 10 gives "10W金币", another kind
    // gives "10钻石".
    std::snprintf(product, sizeof product, payKind == 1 ? "%.0fW金币" : "%.0f钻石",
                  static_cast<double>(payPrice));
    payProduct = product;
    if (payKind == 2) {
        payProduct = "充值礼包";
    }
    // Tested last, so a price below 1 sets the name even for kind 2. Printed without decimals,
    // 0.01 would have read as 0.
    if (payPrice < 1.0f) {
        payProduct = "幸运牌";
    }

    // Reported before the payment itself starts; GTChargeSuccess() follows when the server's
    // recharge message arrives. The price is cut to a whole number, so 0.01 is reported as 0.
    GTChargeRequest(payProduct, static_cast<int>(payPrice), uid);
    requestPay(callback, payPrice, getStr("kazmodel_pay_title"), payProduct, uid, mm_channel_id,
               payPoint, paySource, mode);
}

void KazModel::handler_server_recharge_uc(const Json::Value& message) {
    const int giftParcel = JsonRead::intOf(message, "gift_parcel");
    money = JsonRead::intOf(message, "money");
    rmb = JsonRead::intOf(message, "rmb");
    vlevel = JsonRead::intOf(message, "vlevel");
    vmoney = JsonRead::intOf(message, "vmoney");
    forbidden_card = JsonRead::intOf(message, "forbidden_card");
    double_card = JsonRead::intOf(message, "double_card");
    change_card = JsonRead::intOf(message, "change_card");
    const int addrmb = JsonRead::intOf(message, "addrmb");
    AchievementModel::getInstance()->checkczRMB(addrmb);
    AchievementModel::getInstance()->checkczTotal(addrmb);
    if (addrmb == 0) {
        luckyMarker = 1;
    }
    // The message names no goods: the last request's entry is meant.
    if (payGoodsId != -1) {
        shopDirty = 0;
        applyGoodsFollowUp(payGoodsId);
    }
    // Runs after the balances and the goods list have been updated, so a screen that redraws
    // itself in the callback reads the new values.
    if (selectorTarget && selectorFunc) {
        (selectorTarget->*selectorFunc)(JsonRead::intOf(message, "result"));
    }
    if (giftParcel != 0) {
        showToast("充值大礼包成功,请注意查收", 1);
        spree = 1;
    } else {
        showToast(getStr("kazmodel_pay_succ"), 1);
    }
    GTChargeSuccess();
}

void KazModel::applyGoodsFollowUp(int goodsId) {
    // Every step is checked on the const value first: a non-const index into
    // a value of the wrong type would throw, and one past an array's end
    // would grow it.
    Json::Value& answer = slotOf(kGoodsListAction).response;
    const Json::Value& data = JsonRead::member(answer, "data");
    const Json::Value& offers = JsonRead::member(data, "g1_list");
    const Json::Value& followUps = JsonRead::member(data, "g3_list");

    // The position is kept, not the entry, because the write at the end needs the index. An offer
    // with limit_num -1 has no limit and is passed over.
    int used = -1;
    for (int i = 0; offers.isArray() && i < static_cast<int>(offers.size()); ++i) {
        const Json::Value& entry = JsonRead::element(offers, i);
        if (entry.isObject() && JsonRead::intOf(entry, "id") == goodsId &&
            JsonRead::intOf(entry, "limit_num") != -1) {
            used = i;
            break;
        }
    }
    if (used < 0) {
        return;
    }
    const Json::Value& offer = JsonRead::element(offers, used);
    // limit_num is still the value from before this purchase: with 3 the offer stays, and with 1
    // this was the last one and the follow-up takes its place.
    if (JsonRead::intOf(offer, "limit_num") > 1) {
        return;
    }
    const int nextId = JsonRead::intOf(offer, "limit_nextid");
    // -1 means no follow-up exists, and the used-up offer stays in the list.
    if (nextId == -1) {
        return;
    }
    const Json::Value* next = nullptr;
    for (int i = 0; followUps.isArray() && i < static_cast<int>(followUps.size()); ++i) {
        const Json::Value& entry = JsonRead::element(followUps, i);
        if (entry.isObject() && JsonRead::intOf(entry, "id") == nextId) {
            next = &entry;
            break;
        }
    }
    if (!next) {
        return;
    }
    // Copied before the write, since next points into the same answer that is changed below.
    const Json::Value copied = *next;
    // The non-const path creates nothing here: the search above has shown that the list and this
    // element exist.
    Json::Value& target = answer["data"]["g1_list"][static_cast<Json::ArrayIndex>(used)];
    // Just these fields are replaced, and other members of the old entry stay. A field the
    // follow-up lacks becomes null, so no value of the old offer is left in it.
    for (const char* key : {"id", "name", "desc", "price", "p_type", "type", "give_money",
                            "give_coin", "limit_num", "limit_nextid"}) {
        target[key] = JsonRead::member(copied, key);
    }
}
