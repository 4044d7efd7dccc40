/*
 * Shows one activity in a popup and carries out its single action. initContent turns the tapped
 * row into a position in the cached activity list and lays out the panel; okCallBack reads the
 * activity again through that position. A claim is asynchronous: okCallBack sends it and schedules
 * update, which polls the claim's packet until it is answered, then changes the gold and the
 * cached entry and starts the reward. The end of the reward, or an earlier close, reports to the
 * owner once, so setSelector has to be called before either can happen.
 */
#include "Scene/Hall/EventDialog.h"

#include <ctime>

#include "Scene/Hall/Event.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Room/LoadTable.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "Scene/Shop/Shop.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"

namespace {
// Values of an activity's "a_type". A value outside these three reaches the default branch of
// okCallBack, which only closes the dialog.
constexpr int kPlayChallenge = 1;
constexpr int kDiamondBuy = 2;
constexpr int kShop = 3;
constexpr int kDimOpacity = 100;
// The table shortcut tries the richest room first.
constexpr int kShortcutRooms[] = {5, 4, 3, 2, 1};

// The packets are indexed from kFirstAction, so the action number is reduced to an offset. The
// reference lets update see the packet's live status.
HttpPacket& claimSlot() {
    return HttpAgent::getInstance()->packets[EventDialog::kClaimAction - HttpAgent::kFirstAction];
}

// Looks the activity up afresh on each call; without a cached list the result is the JSON null
// value, never a dangling reference.
const Json::Value& activityAt(int index) {
    const Json::Value* list = Event::activities();
    return list ? JsonRead::element(*list, index) : Json::Value::nullSingleton();
}

// Wins still missing for a play challenge; 0 once the goal is reached.
int winsLeft(const Json::Value& activity) {
    // With a goal of 10 and 7 wins this gives 3; 12 wins give -2, which is returned as 0.
    const int left = JsonRead::intOf(activity, "goal_win") - JsonRead::intOf(activity, "cur_win");
    return left < 1 ? 0 : left;
}

// Returns null when the label cannot be created, so a caller that styles the result has to test it
// first.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& anchor, const eng::Point& position) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, "Thonburi-Bold", size);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(position);
        parent->addChild(label);
    }
    return label;
}
}  // namespace

EventDialog::~EventDialog() = default;

// Builds no content, because the row is unknown until the page calls initContent.
bool EventDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

std::string EventDialog::validityText(int tType, long long endTime) {
    if (tType != 0) {
        return TextFormat::format(KazModel::getStr("eventDialog_overTime_forever"));
    }
    // A time the calendar cannot hold shows nothing rather than garbage.
    const std::time_t when = static_cast<std::time_t>(endTime);
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        return "";
    }
    char text[256];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // string is built from the length: an overlong text becomes an empty one.
    const size_t length =
        std::strftime(text, sizeof text, KazModel::getStr("eventDialog_overTime"), &local);
    return std::string(text, length);
}

void EventDialog::initContent(int row) {
    Level::getInstance()->openPopup(this, kLevel, kDimOpacity);
    // Rows count only the shown activities, so the row is converted at once. If the first of three
    // is hidden, row 0 becomes index 1. Hiding an activity later marks its entry without removing
    // it, so the index stays right.
    index_ = Event::activityIndex(row);
    const Json::Value& activity = activityAt(index_);
    const int type = JsonRead::intOf(activity, "a_type");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* panel = eng::Sprite::create("Common/event-bg.png");
    // Texts and buttons are all children of the panel. Without it isTouchInside is false
    // everywhere, and a tap anywhere closes the dialog.
    if (!panel) {
        return;
    }
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);
    const eng::Size size = panel->getContentSize();

    addLabel(panel, JsonRead::looseText(JsonRead::member(activity, "name")), 26,
             eng::Point(0, 0.5f), eng::Point(31, 250));

    std::string description = JsonRead::looseText(JsonRead::member(activity, "info"));
    bool reached = false;
    if (type == kPlayChallenge) {
        // Computed once for both uses: the text names the wins so far and those left (3 of 10
        // gives 3 and 7), and 0 left switches the button to its claim pictures.
        const int left = winsLeft(activity);
        reached = left == 0;
        description += TextFormat::format(KazModel::getStr("eventDialog_currentSuccessNumber"),
                                          {JsonRead::intOf(activity, "cur_win"), left});
    }
    if (eng::LabelTTF* info =
            eng::LabelTTF::create(description, "Thonburi-Bold", 18, eng::Size(432, 140),
                                  eng::TextAlignment::Left, eng::VerticalTextAlignment::Top)) {
        // Anchored at its top left corner, the 432 by 140 box hangs down from y 211 however short
        // the text is.
        info->setAnchorPoint(eng::Point(0, 1));
        info->setPosition(31, 211);
        panel->addChild(info);
    }

    if (eng::LabelTTF* validity = addLabel(
            panel,
            validityText(JsonRead::intOf(activity, "t_type"), JsonRead::intOf(activity, "endtime")),
            20, eng::Point(0, 0), eng::Point(31, 80))) {
        validity->setColor(eng::Color3B(255, 255, 5));
    }

    if (MyButton* action = MyButton::create(eng::Size(92, 92))) {
        // The name joins type and state: an open challenge (type 1) uses 0101 and, pressed, 0102;
        // a reached one uses 0103 and 0104. The other types keep to 01 and 02.
        const char* normal = reached ? "event-type%02d03.png" : "event-type%02d01.png";
        const char* pressed = reached ? "event-type%02d04.png" : "event-type%02d02.png";
        action->setItem(TextFormat::format(normal, {type}), TextFormat::format(pressed, {type}));
        action->setSelector(this, eng::selector(&EventDialog::okCallBack));
        action->setPosition(size.width / 2, 46);
        panel->addChild(action, 0, kActionTag);
    }
    if (MyButton* close = MyButton::create(eng::Size(92, 92))) {
        close->setItem("common-close01.png", "common-close02.png");
        close->isClose = 1;
        close->setSelector(this, eng::selector(&EventDialog::closeCallBack));
        close->setPosition(size.width - 10, size.height - 10);
        panel->addChild(close, 0, kCloseTag);
    }
}

void EventDialog::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    // A bare pointer: the target has to outlive the dialog, which may call it as late as its own
    // removal.
    target_ = target;
    callback_ = callback;
}

void EventDialog::okCallBack() {
    const Json::Value& activity = activityAt(index_);
    KazModel* model = KazModel::getInstance();
    switch (JsonRead::intOf(activity, "a_type")) {
        case kPlayChallenge:
            if (winsLeft(activity) == 0) {
                // The loading display stays up until update sees the answer and takes it down.
                Loading::startLoading(this);
                scheduleUpdate();
                HttpAgent::getInstance()->doEventExchang();
            } else {
                enterTable();
            }
            return;
        case kDiamondBuy:
            model->paySource = kDiamondPaySource;
            RMBFastBuy::startFastBuy(50, 0);
            return;
        case kShop:
            // The dialog may be destroyed by removeSelf, so the lines after it use only the local
            // model pointer and static members.
            removeSelf();
            model->shopPage = 0;
            eng::Director::getInstance()->replaceScene(
                eng::TransitionSlideInR::create(kShopSeconds, Shop::scene()));
            return;
        default:
            removeSelf();
            return;
    }
}

// Takes the first open room, from 5 down to 1, whose minimum the player can pay. With 5000 gold
// and minimums of 20000 for room 5 and 3000 for room 4, it is room 4.
void EventDialog::enterTable() {
    KazModel* model = KazModel::getInstance();
    eng::Director* director = eng::Director::getInstance();
    for (int id : kShortcutRooms) {
        const auto room = model->rooms.find(id);
        if (room == model->rooms.end()) {
            continue;
        }
        if (room->second.status == 1 && model->money >= room->second.min_money) {
            model->roomId = room->second.id;
            director->replaceScene(LoadTable::scene());
            return;
        }
    }
    // No room was open and affordable: the player goes to the hall and a recharge of 10 is
    // requested, with its pay source set beforehand.
    director->replaceScene(GameHall::scene());
    model->paySource = kTablePaySource;
    model->requestCZ(1, -1, 10, 2, true);
}

void EventDialog::update(float) {
    HttpPacket& slot = claimSlot();
    if (slot.status == 0) {
        return;
    }
    // Polling stops before the answer is handled; nothing here resets the packet's status, so the
    // next frame would process the same reply again.
    unscheduleUpdate();
    Loading::stopLoading(this);
    const int ret = JsonRead::intOf(slot.response, "ret");
    // Only status 3 with a "ret" of 0 is a granted claim. The two known refusals get a toast,
    // other failures stay silent, and the dialog remains open so the button can be tapped again.
    if (slot.status != 3 || ret != 0) {
        if (slot.status == 3 && ret == kOver) {
            showToast(KazModel::getStr("eventDialog_over"), 1);
        } else if (slot.status == 3 && ret == kClaimed) {
            showToast(KazModel::getStr("eventDialog_hasGet"), 1);
        }
        return;
    }
    const Json::Value& data = JsonRead::member(slot.response, "data");
    // A balance that is not a number is no balance: the heartbeat brings the
    // real one rather than the gold dropping to 0.
    const Json::Value& balance = JsonRead::member(data, "cur_money");
    if (balance.isIntegral()) {
        KazModel::getInstance()->money = JsonRead::toInt(balance);
    }
    if (Json::Value* list = Event::activities()) {
        // The list may have changed since the request, so the index is checked again. Writing
        // through operator[] would grow the array for an index past its end and fail on an entry
        // that is not an object.
        if (index_ >= 0 && index_ < JsonRead::sizeOf(*list) && (*list)[index_].isObject()) {
            (*list)[index_]["a_type"] = Event::kHidden;
        }
    }
    // Has to be set before showReward, which can remove the dialog before it returns.
    claimed_ = true;
    showReward(JsonRead::intOf(data, "add_money"));
}

void EventDialog::showReward(int amount) {
    eng::Director* director = eng::Director::getInstance();
    // The ':' follows '9' in character order, so with '0' as the first glyph it selects glyph 10,
    // drawn ahead of the digits.
    eng::LabelAtlas* number = eng::LabelAtlas::create(TextFormat::format(":%d", {amount}),
                                                      "Common/nums.png", 38, 46, '0');
    eng::Sprite* coin = eng::Sprite::create("Common/jinbi.png");
    if (!coin) {
        // Nothing to wait for: the claim is done all the same.
        actionOver(nullptr);
        return;
    }
    const eng::Point origin = director->getVisibleOrigin();
    const float numberWidth = number ? number->getContentSize().width : 0;
    // Centres number and coin as one group. With a visible width of 800 from x 0, a number 152
    // wide and a coin 48 wide, the group starts at 300 and the coin at 452.
    const float left = origin.x + director->getVisibleSize().width / 2 -
                       (numberWidth + coin->getContentSize().width) / 2;
    const float y = origin.y + 50;
    // Builds new actions on each call, since one action instance cannot drive two nodes. The final
    // action fires after 1.5 + 0.5 = 2 seconds.
    auto rise = [](eng::FiniteTimeAction* last) {
        return eng::Sequence::create(
            eng::MoveBy::create(kRiseSeconds, eng::Point(0, kRise)),
            eng::Spawn::create(eng::MoveBy::create(kFadeSeconds, eng::Point(0, kFadeRise)),
                               eng::FadeOut::create(kFadeSeconds)),
            last);
    };
    if (number) {
        number->setAnchorPoint(eng::Point(0, 0.5f));
        number->setPosition(left, y);
        addChild(number, kRewardZ);
        number->runAction(
            rise(eng::CallFuncN::create(this, eng::selector(&EventDialog::removeSprite))));
    }
    coin->setAnchorPoint(eng::Point(0, 0.5f));
    coin->setPosition(left + numberWidth, y);
    addChild(coin, kRewardZ);
    // Only the coin ends the dialog; the number just removes itself, so the finish runs once.
    coin->runAction(rise(eng::CallFuncN::create(this, eng::selector(&EventDialog::actionOver))));
}

void EventDialog::removeSprite(eng::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

// The owner is called before the removal, after which the dialog may no longer exist. The second
// callBack inside removeSelf is stopped by calledBack_.
void EventDialog::actionOver(eng::Node* node) {
    removeSprite(node);
    callBack();
    removeSelf();
}

void EventDialog::callBack() {
    if (calledBack_ || !target_ || !callback_) {
        return;
    }
    // Set before the call, so an owner that closes the dialog from its callback does not get
    // called a second time.
    calledBack_ = true;
    (target_->*callback_)();
}

void EventDialog::onEnter() {
    // Behind its own buttons, at the level current when it is attached.
    setTouchPriority(-Level::getInstance()->getLevel());
    eng::Layer::onEnter();
}

void EventDialog::onExit() {
    eng::Layer::onExit();
    setKeypadEnabled(false);
}

// A touch outside the panel closes the dialog as soon as the finger goes down. The touch is
// claimed in both cases, and no member is used after removeSelf.
bool EventDialog::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!isTouchInside(touch)) {
        removeSelf();
    }
    return true;
}

void EventDialog::ccTouchMoved(eng::Touch*, eng::Event*) {}

void EventDialog::ccTouchEnded(eng::Touch*, eng::Event*) {}

void EventDialog::keyBackClicked() {
    removeSelf();
}

void EventDialog::closeCallBack() {
    removeSelf();
}

// The back key, the close button, an outside tap and the end of the reward all leave through here.
void EventDialog::removeSelf() {
    // Closed while the reward was still rising: the page rebuilds its rows
    // all the same, or they would no longer match the activities they open.
    if (claimed_) {
        callBack();
    }
    removeFromParentAndCleanup(true);
}

bool EventDialog::isTouchInside(eng::Touch* touch) const {
    const eng::Node* panel = getChildByTag(kPanelTag);
    return panel && panel->containsTouch(touch);
}
