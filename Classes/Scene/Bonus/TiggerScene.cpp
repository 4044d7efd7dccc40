/*
 * Runs the card slot machine as a small state machine polled every frame. The buttons end in
 * ScollToolCallBack, whose start, change and collect send a request and set state_;
 * listenServerCallBack then picks the poll that waits for that answer. A start or change turns the
 * reels and passes to state 3, where pollReels waits for them to rest and shows the result;
 * collect pays out and reset readies the next game. inGame_ spans the whole game from accepted
 * start to paid collect, so state 0 means "may start" outside it and "may change or collect"
 * inside it. Screen parts are found by tag.
 */
#include "Scene/Bonus/TiggerScene.h"

#include <string>
#include <vector>

#include "Scene/Bonus/ScollView.h"
#include "Scene/Bonus/TiggerHelp.h"
#include "Scene/Bonus/WinEffect.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Shop/FastBuy.h"
#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/RunningChild.h"

namespace {

constexpr const char* kFont = "Thonburi";
constexpr const char* kSheet = "Tigger/tigger.plist";
constexpr const char* kSheetPicture = "Tigger/tigger.png";
constexpr const char* kReelSound = "Sound/slot_run.ogg";
const eng::Color3B kYellow(255, 255, 5);
constexpr float kPointerX = 58;
constexpr float kReelY = 273;
// The reels are placed at this pitch around the middle one: k = 0 lies 192 points left of it, k =
// 4 192 points right. With reels 70 wide this leaves gaps of 26.
constexpr float kReelPitch = 96;
// Recharge offered for too little gold: price 10 at pay point 2.
constexpr int kRechargePrice = 10;
constexpr int kRechargePoint = 2;
// Numbers for Sound::playGameEffect, played when a collect ends without and with a win.
constexpr int kLoseEffect = 27;
constexpr int kWinEffect = 29;
// The card backs' tags, 28 on, cover the reels in this order.
constexpr int kCardBackReels[5] = {1, 0, 2, 3, 4};

// Gives the shared packet for an action, whose status and response the polls read and the retry
// tests in start, change and collect look at.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

int intIn(const Json::Value& object, const char* key) {
    return JsonRead::looseInt(JsonRead::member(object, key));
}

void toast(const std::string& text) {
    showToast(text, 1);
}

// Falls back to an empty sprite, so the caller still gets a node to place and tag when the sheet
// lacks the frame.
eng::Sprite* frameSprite(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

}  // namespace

TiggerScene::~TiggerScene() = default;

eng::Scene* TiggerScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (TiggerScene* layer = TiggerScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

TiggerScene* TiggerScene::find() {
    return runningChild<TiggerScene>(kTag);
}

bool TiggerScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    KazModel* model = KazModel::getInstance();
    // The limits are copied once, so a later change in the model does not reach a machine already
    // open.
    minMoney_ = model->soltMinMoney;
    maxBet_ = model->soltMaxBet;
    betStep_ = model->soltPerModify;
    minBet_ = model->soltMinBet;
    bet_ = minBet_;
    inGame_ = false;
    // Must come before buildScreen, which names frames of this sheet for most of its buttons and
    // for the card backs.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet, kSheetPicture);

    buildScreen();
    // The cast picks the overload with an int from the two updateMyMoney methods. onExit takes
    // this registration back.
    model->setSelector(
        this, eng::selector(static_cast<void (TiggerScene::*)(int)>(&TiggerScene::updateMyMoney)));

    schedule(&TiggerScene::listenServerCallBack);
    changesLeft_ = kChanges;
    // Comes after buildScreen, since setState looks up the lamps by tag.
    setState(0);
    return true;
}

void TiggerScene::buildScreen() {
    KazModel* model = KazModel::getInstance();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The machine's middle lies 11 points right of the screen's: on a screen 800 wide that is 411,
    // with the reels at 219, 315, 411, 507 and 603.
    const float mid = win.width / 2 + 11;
    // Accepts null and passes it on, so a picture that fails to load is simply left out and the
    // caller can still test the result.
    auto addAt = [this](eng::Node* node, float x, float y, int tag = -1, int z = 0) {
        if (!node) {
            return node;
        }
        node->setPosition(x, y);
        addChild(node, z, tag);
        return node;
    };
    // With `files` the three names are picture files, otherwise frames of the sheet. The tag
    // decides what a press does in ScollToolCallBack.
    auto button = [this, &addAt](float w, float h, int tag, float x, float y, const char* normal,
                                 const char* pressed, const char* disabled, bool files = false) {
        MyButton* b = MyButton::create(eng::Size(w, h));
        if (!b) {
            return b;
        }
        if (files) {
            b->setItemByFile(normal, pressed, disabled);
        } else {
            b->setItem(normal, pressed, disabled);
        }
        b->setSelector(this, eng::selector(&TiggerScene::ScollToolCallBack));
        addAt(b, x, y, tag);
        return b;
    };
    auto label = [&addAt](const std::string& text, float size, float x, float y, int tag) {
        eng::LabelTTF* l = eng::LabelTTF::create(text, kFont, size);
        if (l) {
            l->setColor(kYellow);
            addAt(l, x, y, tag);
        }
        return l;
    };

    addAt(eng::Sprite::create(model->red_packet_open != 0 ? "Tigger/tigger-bg-spring.jpg"
                                                          : "Tigger/tigger-bg.jpg"),
          win.width / 2, win.height / 2, -1, -1);
    addAt(eng::Sprite::create("Common/common-money.png"), 312, 451);
    if (eng::LabelTTF* gold = label("", 26, 345, 451, kGoldTag)) {
        // Held at its left edge, so a longer balance grows to the right, away from the coin
        // picture.
        gold->setAnchorPoint(eng::Point(0, 0.5f));
    }
    updateMyMoney(0);

    for (int k = 0; k < 5; ++k) {
        // The reels are shared through the global array, which pollStart, pollChange and pollReels
        // use; an entry may be null and is tested there.
        all[k] = ScollView::create();
        addAt(all[k], mid + kReelPitch * static_cast<float>(k - 2), kReelY);
    }
    // Behind the reels, which turn in front of its lamps.
    addAt(eng::Sprite::create("Tigger/tigger-light01.png"), mid, 250, kLightTag, -1);
    for (int t = 0; t < 5; ++t) {
        // Tag and reel differ for the first two: t = 0 covers reel 1, 96 points left of the
        // middle, and t = 1 covers reel 0. Added after the reels at the same depth, the backs hide
        // them until the first start.
        const int reel = kCardBackReels[t];
        addAt(frameSprite("card-bg.png"), mid + kReelPitch * static_cast<float>(reel - 2), kReelY,
              kFirstCardBackTag + t);
    }

    button(112, 52, kStartTag, 700, 41, "tigger-begin01.png", "tigger-begin02.png",
           "tigger-begin03.png");
    // Lies exactly on the start button, so just one of the two may be visible; resultCallBack and
    // reset swap them.
    if (MyButton* collect = button(112, 52, kCollectTag, 700, 41, "tigger-end01.png",
                                   "tigger-end02.png", "tigger-end03.png")) {
        collect->setVisible(false);
    }
    for (int k = 0; k < 5; ++k) {
        if (MyButton* changeButton =
                button(96, 40, kFirstChangeTag + k, mid + kReelPitch * static_cast<float>(k - 2),
                       163, "tigger-change-card01.png", "tigger-change-card02.png",
                       "tigger-change-card03.png")) {
            changeButton->setEnabled(false);
        }
    }
    if (eng::LabelTTF* note = label(KazModel::getStr("tigger_other_tip"), 18, mid, 124, -1)) {
        note->setAnchorPoint(eng::Point(0.5f, 0.5f));
    }
    button(152, 56, kBuyGoldTag, 722, 450, "Common/common-horn01.png", "Common/common-horn02.png",
           "Common/common-horn02.png", true);
    // These two stay empty until a start is answered, when showFrame gives them their pictures.
    addAt(eng::Sprite::create(), 752, 338, kLuckyColourTag);
    addAt(eng::Sprite::create(), 773, 292, kChangesLeftTag);
    button(56, 56, kHelpTag, 752, 203, "tigger-help01.png", "tigger-help02.png",
           "tigger-help02.png");
    button(112, 52, kMaxBetTag, 98, 41, "tigger-max01.png", "tigger-max02.png", "tigger-max03.png");
    button(68, 48, kRaiseTag, 262, 41, "tigger-add01.png", "tigger-add02.png", "tigger-add03.png");
    button(68, 48, kLowerTag, 536, 41, "tigger-sub01.png", "tigger-sub02.png", "tigger-sub03.png");
    addAt(eng::Sprite::create("Common/common-money.png"), 333, 41);
    label("", 26, 400, 41, kBetTag);
    updateTouChu();
    // Parked far above the screen until there is a win to point at.
    addAt(frameSprite("tigger-result-tip.png"), kPointerX, 1341, kPointerTag);

    model->marqueeMode = 2;
    addAt(Marquee::create(), win.width / 2, win.height - 98, kMarqueeTag);

    if (eng::Node* winBackground = addAt(eng::Sprite::create("Tigger/tigger-win-bg.png"), mid,
                                         kReelY, kWinBackgroundTag)) {
        winBackground->setVisible(false);
    }
    if (eng::Node* result = addAt(eng::Sprite::create(), mid, kReelY, kResultPictureTag)) {
        result->setVisible(false);
    }
    if (MyButton* back =
            button(100, 54, kReturnTag, 50, win.height - 30, "Common/public_return01.png",
                   "Common/public_return02.png", "Common/public_return02.png", true)) {
        back->isClose = 1;
    }
}

void TiggerScene::onExit() {
    setKeypadEnabled(false);
    stopReelSound();
    KazModel* model = KazModel::getInstance();
    // Another screen may have registered its own callback by now, and clearing that would cut it
    // off; only this scene's own is removed.
    if (model->selectorTarget == this) {
        model->setSelector(nullptr, nullptr);
    }
    eng::Layer::onExit();
}

MyButton* TiggerScene::getButton(int tag) const {
    return dynamic_cast<MyButton*>(getChildByTag(tag));
}

void TiggerScene::ScollToolCallBack(int tag) {
    switch (tag) {
        case kReturnTag:
            keyBackClicked();
            break;
        case kBuyGoldTag:
            KazModel::getInstance()->paySource = kBuyGoldSource;
            hideMarquee();
            if (FastBuy* buy = FastBuy::startFastBuy(50, 0)) {
                // This callback takes no argument, so the cast picks the other updateMyMoney
                // overload.
                buy->setSelector(this, eng::selector(static_cast<void (TiggerScene::*)()>(
                                           &TiggerScene::updateMyMoney)));
            }
            break;
        case kFirstChangeTag:
        case kFirstChangeTag + 1:
        case kFirstChangeTag + 2:
            change(tag - kFirstChangeTag);
            break;
        case kHelpTag:
            hideMarquee();
            if (TiggerHelp* help = TiggerHelp::startFastBuy(50, 0)) {
                help->setSelector(this, eng::selector(&TiggerScene::showMarquee));
            }
            break;
        case kStartTag:
            start();
            break;
        case kCollectTag:
            collect();
            break;
        case kMaxBetTag:
            // The bet buttons may leave the limits for a moment; updateTouChu pulls the bet back.
            // With a bet of 900, a step of 300 and a maximum of 1000, raising gives 1200 and then
            // 1000.
            bet_ = maxBet_;
            updateTouChu();
            break;
        case kRaiseTag:
            bet_ += betStep_;
            updateTouChu();
            break;
        case kLowerTag:
            bet_ -= betStep_;
            updateTouChu();
            break;
        default:
            // 19 and 20 (the two right reels) change nothing.
            break;
    }
}

void TiggerScene::start() {
    // Never a second, charged start: only from idle outside a game, or again
    // after the start was lost in transport.
    const bool retry = state_ == 1 && slot(kStartAction).status == 1;
    if (!(state_ == 0 && !inGame_) && !retry) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    if (model->soltOpen == 0) {
        toast(KazModel::getStr("tigger_tip3"));
        return;
    }
    model->paySource = kRechargeSource;
    // Two separate conditions: the least gold for playing at all, then the gold for this bet. If
    // either check returns true, no request is sent and the state stays as it was.
    if (model->checkNoMoney(minMoney_, kRechargePrice, kRechargePoint, true)) {
        return;
    }
    model->paySource = kRechargeSource;
    if (model->checkNoMoney(bet_, kRechargePrice, kRechargePoint, true)) {
        return;
    }
    setState(1);
    HttpAgent::getInstance()->doTiggerMachineStart(bet_);
    if (MyButton* last = getButton(kFirstChangeTag + 4)) {
        last->setEnabled(false);
    }
}

void TiggerScene::change(int reel) {
    const bool retry = state_ == 2 && slot(kChangeAction).status == 1;
    if (!(state_ == 0 && inGame_) && !retry) {
        return;
    }
    if (changesLeft_ <= 0) {
        toast(KazModel::getStr("tigger_tip4"));
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->paySource = kRechargeSource;
    // Half the bet for each change still left, cut to a whole number: a bet of 100 with 3 left
    // needs 150, with 2 left 100. This only decides whether to ask; the new balance comes with the
    // answer.
    const int need = static_cast<int>(bet_ * changesLeft_ * 0.5);
    if (model->checkNoMoney(need, kRechargePrice, kRechargePoint, true)) {
        return;
    }
    HttpAgent::getInstance()->doTiggerMachineChange(reel);
    setState(2);
    // pollChange turns this reel, so it must outlast the wait. With the buttons off no second
    // change can overwrite it until the packet leaves status 0.
    changingReel_ = reel;
    setChangeButtons(false);
}

void TiggerScene::collect() {
    // Again after a lost collect, and in place of a change that was lost.
    const bool retry = (state_ == 4 && slot(kEndAction).status == 1) ||
                       (state_ == 2 && slot(kChangeAction).status == 1);
    if (!(state_ == 0 && inGame_) && !retry) {
        return;
    }
    HttpAgent::getInstance()->doTiggerMachineEnd();
    // When this replaces a lost change, leaving state 2 also ends the polling for that change.
    setState(4);
    setChangeButtons(false);
}

// States: 0 idle, 1 waiting for the start, 2 waiting for a change, 3 reels turning, 4 waiting for
// the collect.
void TiggerScene::listenServerCallBack(float) {
    switch (state_) {
        case 1:
            pollStart();
            break;
        case 2:
            pollChange();
            break;
        case 3:
            pollReels();
            break;
        case 4:
            pollCollect();
            break;
        default:
            break;
    }
}

void TiggerScene::takeGold(const Json::Value& data) {
    // An answer without the balance leaves the one shown.
    const Json::Value& money = JsonRead::member(data, "cur_money");
    if (money.isNull()) {
        return;
    }
    goldAfter_ = JsonRead::looseInt(money);
    KazModel::getInstance()->money = goldAfter_;
    updateMyMoney(0);
}

void TiggerScene::pollStart() {
    const HttpPacket& answer = slot(kStartAction);
    // Any other status leaves state 1 in place; with status 1 the start button then works as a
    // retry.
    if (answer.status != 3) {
        return;
    }
    if (intIn(answer.response, "ret") != 0) {
        toast(KazModel::getStr("tigger_tip1"));
        if (MyButton* startButton = getButton(kStartTag)) {
            startButton->setEnabled(true);
        }
        // Back to idle with inGame_ still false, so a new start is allowed and the bet can still
        // be changed.
        setState(0);
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    resultId_ = intIn(data, "id");
    const Json::Value& cards = JsonRead::member(data, "card");
    for (int k = 0; k < 5; ++k) {
        cards_[k] = JsonRead::looseInt(JsonRead::element(cards, k));
    }
    luckyColour_ = intIn(data, "luck_color");
    changesLeft_ = kChanges;
    // The reels set off one after the other, the last three together, by delays in seconds.
    const float delays[5] = {0, 0.05f, 0.1f, 0.1f, 0.1f};
    for (int k = 0; k < 5; ++k) {
        if (all[k]) {
            all[k]->callRun(delays[k]);
            // callStop takes the card value less one, so a card of value 18 is passed as 17. Each
            // reel is given its left neighbour and brakes only after it, which makes them stop
            // from left to right; the first waits for none.
            all[k]->callStop(1.0f, cards_[k] - 1, k > 0 ? all[k - 1] : nullptr);
        }
    }
    setState(3);
    takeGold(data);
    for (const int tag : {kLuckyColourTag, kChangesLeftTag}) {
        if (eng::Node* sprite = getChildByTag(tag)) {
            sprite->setVisible(true);
        }
    }
    for (int t = 0; t < 5; ++t) {
        if (eng::Node* back = getChildByTag(kFirstCardBackTag + t)) {
            back->setVisible(false);
        }
    }
    showFrame(kLuckyColourTag, "tigger-luckycolor%02d.png", luckyColour_);
    showFrame(kChangesLeftTag, "tigger-times%d.png", changesLeft_);
    // The bet is locked until reset, as the need for a change is worked out from it.
    setBetButtons(false);
    // From here on start refuses, change and collect are allowed once the state is 0 again, and
    // the back key asks first.
    inGame_ = true;
    playReelSound();
}

void TiggerScene::pollChange() {
    const HttpPacket& answer = slot(kChangeAction);
    // Also true for a lost request, so the player can press a change button again while the state
    // is still 2. A successful answer turns the buttons off once more further down.
    if (answer.status != 0) {
        setChangeButtons(true);
    }
    if (answer.status != 3) {
        return;
    }
    const int ret = intIn(answer.response, "ret");
    if (ret != 0) {
        // 102 has its own text, 101 is passed over silently, and any other refusal shows the
        // server's description. In each case the game goes on with the old cards and result.
        if (ret == 102) {
            toast(KazModel::getStr("tigger_tip2"));
        } else if (ret != 101) {
            toast(JsonRead::looseText(JsonRead::member(answer.response, "desc")));
        }
        setState(0);
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    const Json::Value& cards = JsonRead::member(data, "card");
    for (int k = 0; k < 5; ++k) {
        cards_[k] = JsonRead::looseInt(JsonRead::element(cards, k));
    }
    changesLeft_ = intIn(data, "count");
    resultId_ = intIn(data, "id");
    // Only the changed reel turns; the others are at rest, so it needs no neighbour to wait for.
    // It runs 3 seconds before slowing, against 1 second at the start.
    if (ScollView* reel = all[changingReel_]) {
        reel->callRun(0);
        reel->callStop(3.0f, cards_[changingReel_] - 1, nullptr);
    }
    if (MyButton* collectButton = getButton(kCollectTag)) {
        // Off while the reel turns; resultCallBack turns it on again.
        collectButton->setEnabled(false);
    }
    setChangeButtons(false);
    takeGold(data);
    setState(3);
    showFrame(kChangesLeftTag, "tigger-times%d.png", changesLeft_);
    playReelSound();
}

void TiggerScene::pollReels() {
    eng::Node* pointer = getChildByTag(kPointerTag);
    if (pointer) {
        // Keeps the pointer out of sight while the reels turn, so the result before a change is
        // not still marked.
        pointer->setPosition(kPointerX, 10000);
    }
    // Leaves at the first reel still moving and tries again next frame; everything below runs
    // once, when all are at rest.
    for (ScollView* reel : all) {
        if (reel && !reel->isStop()) {
            return;
        }
    }
    stopReelSound();
    if (resultId_ == kNothingWon) {
        if (pointer) {
            pointer->setPosition(kPointerX, 10365 - 24 * kNothingWon);
        }
        resultCallBack();
    } else {
        if (pointer) {
            // The results are rows 24 points apart, counted down from 365: result 3 puts the
            // pointer at 293.
            pointer->setPosition(kPointerX, 365 - 24 * static_cast<float>(resultId_));
        }
        if (eng::Node* winBackground = getChildByTag(kWinBackgroundTag)) {
            winBackground->stopAllActions();
            winBackground->setVisible(true);
            winBackground->setScale(0);
            // Each Spawn lasts as long as its longest part, so this takes 3 + 0.3 seconds. Its
            // last step is what brings up the collect button after a win, and it hides both
            // pictures.
            winBackground->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::ScaleTo::create(0.5f, 1), eng::RotateBy::create(3, 360)),
                eng::Spawn::create(eng::ScaleTo::create(0.3f, 0.5f),
                                   eng::RotateBy::create(0.3f, 36)),
                eng::CallFunc::create(this, eng::selector(&TiggerScene::resultCallBack))));
        }
        if (eng::Node* result = getChildByTag(kResultPictureTag)) {
            showFrame(kResultPictureTag, "tigger-result%02d.png", resultId_);
            result->stopAllActions();
            result->setVisible(true);
            result->setScale(0);
            result->runAction(eng::Sequence::create(eng::ScaleTo::create(1, 1),
                                                    eng::DelayTime::create(2.5f),
                                                    eng::ScaleTo::create(0.3f, 0.3f)));
        }
        AchievementModel::getInstance()->checkTiggerGetCard(resultId_);
    }
    // Leaving state 3 keeps the same result from being handled again on the next frame, and stops
    // the lamps.
    setState(0);
}

void TiggerScene::pollCollect() {
    const HttpPacket& answer = slot(kEndAction);
    if (answer.status != 3) {
        return;
    }
    if (intIn(answer.response, "ret") != 0) {
        // Nothing paid: the gold stays and the collect can be asked again.
        toast(JsonRead::looseText(JsonRead::member(answer.response, "desc")));
        setState(0);
        if (MyButton* collectButton = getButton(kCollectTag)) {
            collectButton->setEnabled(true);
        }
        // inGame_ stays true here, so the remaining changes are offered again too.
        setChangeButtons(changesLeft_ > 0);
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    winAmount_ = intIn(data, "add_money");
    takeGold(data);
    if (MyButton* collectButton = getButton(kCollectTag)) {
        collectButton->setEnabled(false);
    }
    // Without a win the machine is ready at once. After one, reset waits for showPartical to
    // finish, and the start button stays hidden until then.
    if (resultId_ == kNothingWon) {
        reset();
        Sound::getInstance()->playGameEffect(kLoseEffect, 0);
    } else {
        showEffect();
        Sound::getInstance()->playGameEffect(kWinEffect, 0);
    }
    setState(0);
    inGame_ = false;
}

// Ends a spin: the start button gives way to collect, and cards can be changed while changes are
// left. The start button is enabled although hidden, ready for reset to show it.
void TiggerScene::resultCallBack() {
    for (const int tag : {kWinBackgroundTag, kResultPictureTag}) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(false);
        }
    }
    if (MyButton* startButton = getButton(kStartTag)) {
        startButton->setVisible(false);
        startButton->setEnabled(true);
    }
    if (MyButton* collectButton = getButton(kCollectTag)) {
        collectButton->setVisible(true);
        collectButton->setEnabled(true);
    }
    setChangeButtons(changesLeft_ > 0);
}

void TiggerScene::reset() {
    if (MyButton* startButton = getButton(kStartTag)) {
        startButton->setVisible(true);
        startButton->setEnabled(true);
    }
    if (MyButton* collectButton = getButton(kCollectTag)) {
        collectButton->setVisible(false);
        collectButton->setEnabled(false);
    }
    setChangeButtons(false);
    for (const int tag : {kLuckyColourTag, kChangesLeftTag}) {
        if (eng::Node* sprite = getChildByTag(tag)) {
            sprite->setVisible(false);
        }
    }
    if (eng::Node* pointer = getChildByTag(kPointerTag)) {
        // The row's place for the result raised by 10000, hence off the screen: 10293 for result
        // 3.
        pointer->setPosition(kPointerX, 10365 - 24 * static_cast<float>(resultId_));
    }
    setBetButtons(true);
}

void TiggerScene::setState(int state) {
    state_ = state;
    eng::Node* light = getChildByTag(kLightTag);
    // The state is already stored, so the game runs on even if the lamp picture is missing.
    if (!light) {
        return;
    }
    // Ends the endless blinking of an earlier spin, so that two animations never run on the lamps
    // together.
    light->stopAllActions();
    if (state != 3) {
        return;
    }
    std::vector<eng::SpriteFrame*> frames;
    // Pictures that fail to load are left out. With all four at 0.2 seconds each, one round takes
    // 0.8 seconds.
    for (int k = 1; k <= 4; ++k) {
        const std::string file = TextFormat::format("Tigger/tigger-light%02d.png", {k});
        if (eng::Sprite* picture = eng::Sprite::create(file)) {
            frames.push_back(picture->displayFrame());
        }
    }
    if (eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.2f)) {
        light->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    }
}

void TiggerScene::showEffect() {
    // Must be zero before the first tick, as showPartical tells the first burst by it.
    bursts_ = 0;
    schedule(&TiggerScene::showPartical, WinEffect::kInterval);
    updateMyMoney(0);
}

void TiggerScene::showPartical(float) {
    // Read before the tick, which is handed the counter itself; the amount won is thus shown with
    // the first burst only.
    const int before = bursts_;
    if (!WinEffect::tick(this, bursts_)) {
        unschedule(&TiggerScene::showPartical);
        reset();
        return;
    }
    if (before == 0) {
        KazModel::getInstance()->showSomeAdd(2, winAmount_, 0);
    }
}

// The number passed in is ignored: the balance is always read from the model, so money must be
// stored there before the call.
void TiggerScene::updateMyMoney(int) {
    if (auto* gold = dynamic_cast<eng::LabelTTF*>(getChildByTag(kGoldTag))) {
        gold->setString(Utils::parseNums(KazModel::getInstance()->money));
    }
}

void TiggerScene::updateMyMoney() {
    updateMyMoney(0);
}

// Keeps the bet within its limits and shows it; every change of bet_ by a button has to be
// followed by this call.
void TiggerScene::updateTouChu() {
    if (bet_ < minBet_) {
        bet_ = minBet_;
    } else if (bet_ > maxBet_) {
        bet_ = maxBet_;
    }
    if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kBetTag))) {
        label->setString(Utils::parseNums(bet_));
    }
}

void TiggerScene::showMarquee() {
    if (auto* bar = dynamic_cast<Marquee*>(getChildByTag(kMarqueeTag))) {
        bar->showEditBox();
    }
}

void TiggerScene::hideMarquee() {
    if (auto* bar = dynamic_cast<Marquee*>(getChildByTag(kMarqueeTag))) {
        bar->hideEditBox();
    }
}

void TiggerScene::keyBackClicked() {
    // The return button comes here as well. During a game the player is asked, and only answer 1
    // in quitCallback leaves.
    if (inGame_) {
        if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
            dialog->setString(KazModel::getStr("tigger_exit_ask"));
            dialog->setSelector(this, eng::selector(&TiggerScene::quitCallback));
        }
        return;
    }
    leave();
}

void TiggerScene::quitCallback(int answer) {
    if (answer == 1) {
        leave();
    }
}

void TiggerScene::leave() {
    // Set once and never cleared: a second press during the slide to the hall would otherwise
    // replace the scene again.
    if (leaving_) {
        return;
    }
    leaving_ = true;
    stopReelSound();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}

void TiggerScene::setChangeButtons(bool enabled) {
    for (int k = 0; k < 5; ++k) {
        if (MyButton* b = getButton(kFirstChangeTag + k)) {
            b->setEnabled(enabled);
        }
    }
}

void TiggerScene::setBetButtons(bool enabled) {
    for (const int tag : {kMaxBetTag, kRaiseTag, kLowerTag}) {
        if (MyButton* b = getButton(tag)) {
            b->setEnabled(enabled);
        }
    }
}

// Fills the number into the pattern: 3 in "tigger-result%02d.png" gives "tigger-result03.png". If
// the sheet has no such frame, the sprite keeps the picture it had.
void TiggerScene::showFrame(int tag, const char* pattern, int value) {
    auto* sprite = dynamic_cast<eng::Sprite*>(getChildByTag(tag));
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName(
        TextFormat::format(pattern, {value}));
    if (sprite && frame) {
        sprite->setDisplayFrame(frame);
    }
}

void TiggerScene::playReelSound() {
    // Only one sound id is kept, so a sound still playing has to be stopped before its id is
    // overwritten.
    stopReelSound();
    reelSound_ = Sound::getInstance()->playEffect(kReelSound, false);
}

void TiggerScene::stopReelSound() {
    // 0 stands for no sound, which makes repeated calls from pollReels, leave and onExit harmless.
    if (reelSound_ != 0) {
        eng::AudioEngine::getInstance().stopEffect(reelSound_);
        reelSound_ = 0;
    }
}
