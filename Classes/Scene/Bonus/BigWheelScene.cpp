/*
 * Builds the wheel's screen and carries one spin at a time from the button to the shown gain.
 * spin() checks the conditions, clears the answer slot and sends the request; from then on
 * listenServerCallBack() polls that slot and the wheel each frame and moves state_ from 1 to 3 and
 * back to 0. Balances live in KazModel, and the labels are only refreshed from it, found by tag.
 * The new balances reach the model while the wheel still turns, but this path shows them only once
 * it rests, when showEffect() starts the bursts and the gain.
 */
#include "Scene/Bonus/BigWheelScene.h"

#include <string>

#include "Scene/Bonus/WheelView.h"
#include "Scene/Bonus/WinEffect.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Shop/FastBuy.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;
const eng::Color3B kBalanceColour(255, 255, 5);

// Packets are stored by action number less kFirstAction. The reference matters: spin() clears the
// status in place and listenServerCallBack() later reads the answer from the same slot.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

std::string decimal(int value) {
    return TextFormat::format("%d", {value});
}

// A picture that can't be loaded gives null and adds nothing, so the screen is built without it. A
// caller that uses the result has to check it.
eng::Sprite* addPicture(eng::Node* parent, const char* file, const eng::Point& at,
                        const eng::Point& anchor, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(at);
        parent->addChild(sprite, z);
    }
    return sprite;
}

// The frame is looked up by name among the loaded sheets, so init() has to load the wheel's sheet
// before the first call.
eng::Sprite* addFrame(eng::Node* parent, const char* frame, const eng::Point& at,
                      const eng::Point& anchor, int tag = -1) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(at);
        parent->addChild(sprite, 0, tag);
    }
    return sprite;
}

}  // namespace

BigWheelScene::~BigWheelScene() = default;

// If the layer can't be created, the scene is still returned, just without a child under kTag.
eng::Scene* BigWheelScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (BigWheelScene* layer = BigWheelScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool BigWheelScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    eng::Director* director = eng::Director::getInstance();
    // This has to come before the visible origin and size are read. With no border, part of the
    // design space can fall outside the screen, and those two values tell which part shows; the
    // layout below is measured from them.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::NoBorder);
    const eng::Point o = director->getVisibleOrigin();
    const eng::Size v = director->getVisibleSize();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("BigWheel/bigwheel.plist",
                                                                 "BigWheel/bigwheel.png");
    KazModel* model = KazModel::getInstance();

    addPicture(this, model->red_packet_open ? "Common/spring-bg.jpg" : "BigWheel/wheel-bg.jpg", o,
               eng::Point(0, 0), -1);
    eng::Sprite* top =
        addPicture(this, "BigWheel/wheel-top-bg.png", eng::Point(o.x + v.width / 2, o.y + v.height),
                   eng::Point(0.5f, 1), -1);
    // Without the top picture the height counts as 0, and the marquee then hangs from the screen's
    // upper edge instead of from the picture's lower one.
    const float topHeight = top ? top->getContentSize().height : 0;
    addPicture(this, "BigWheel/wheel-fg.png", o, eng::Point(0, 0));

    // With a visible width of 800 and an origin of 0, the three icons are centred at x 160, 280
    // and 360.
    const float goldX = o.x + v.width / 2 - 240;
    const float balanceY = o.y + v.height - 29;
    addBalance("Common/common-money.png", goldX, balanceY, kGoldTag);
    addBalance("Common/common-rmb.png", goldX + 120, balanceY, kDiamondTag);
    addBalance("Common/common-jiangquan.png", goldX + 200, balanceY, kVoucherTag);

    // Closed, the panel shows only its first kHandleWidth units at the right edge, the same strip
    // the handle covers. movePanel() slides both to the left together.
    addFrame(this, "wheel-rank-bg.png",
             eng::Point(o.x + v.width - kHandleWidth, o.y + v.height / 2), eng::Point(0, 0.5f),
             kPanelTag);
    if (MyButton* handle = MyButton::create(eng::Size(kHandleWidth, 228))) {
        handle->setItem("wheel-help-open.png", "wheel-help-open.png", "wheel-help-close.png");
        handle->setAnchorPoint(eng::Point(1, 0.5f));
        handle->setPosition(o.x + v.width, o.y + v.height / 2);
        handle->setSelector(this, eng::selector(&BigWheelScene::ScollToolCallBack));
        addChild(handle, 0, kHandleTag);
    }
    // This button gets no picture. It covers the area of the opened panel, so a tap there closes
    // it, and it stays hidden while the panel is closed so that it doesn't take taps meant for the
    // wheel.
    if (MyButton* closer = MyButton::create(eng::Size(kPanelWidth, 228))) {
        closer->setAnchorPoint(eng::Point(1, 0.5f));
        closer->setPosition(o.x + v.width, o.y + v.height / 2);
        closer->setVisible(false);
        closer->setSelector(this, eng::selector(&BigWheelScene::ScollToolCallBack));
        addChild(closer, 0, kCloserTag);
    }

    model->marqueeMode = 1;
    if (Marquee* bar = Marquee::create()) {
        bar->setAnchorPoint(eng::Point(0.5f, 1));
        bar->setPosition(o.x + v.width / 2, o.y + v.height - topHeight + 3);
        addChild(bar, 10, kMarqueeTag);
    }
    // The model keeps this layer as its callback target, so onExit() has to take it out again
    // before the layer goes.
    model->setSelector(this, eng::selector(&BigWheelScene::updateMyMoney));

    if (WheelView* wheel = WheelView::create()) {
        wheel->setPosition(o.x + v.width / 2, o.y + v.height / 2);
        addChild(wheel, -1);
        // Stays null when the wheel can't be created; the spin logic checks for that and then ends
        // a spin without waiting for a wheel.
        wheel_ = wheel;
    }
    addFrame(this, "wheel-pointer.png",
             eng::Point(o.x + WheelView::kCentreX, o.y + WheelView::kCentreY), eng::Point(0.5f, 0));

    struct Press {
        int tag;
        eng::Size size;
        const char* normal;
        const char* pressed;
        const char* disabled;
        bool byFile;
        eng::Point at;
    };
    // byFile tells the two ways of loading apart: the spin button's pictures are frames of the
    // wheel's sheet, while the other two name separate files. The tag becomes the child tag and is
    // what ScollToolCallBack() switches on.
    const Press presses[] = {
        {kSpinTag, eng::Size(130, 130), "wheel-start01.png", "wheel-start02.png",
         "wheel-start03.png", false,
         eng::Point(o.x + WheelView::kCentreX, o.y + WheelView::kPointerY)},
        {kReturnTag, eng::Size(100, 100), "Common/public_return01.png",
         "Common/public_return02.png", "Common/public_return02.png", true,
         eng::Point(o.x + 50, o.y + v.height - 30)},
        {kBuyGoldTag, eng::Size(152, 56), "Common/common-horn01.png", "Common/common-horn02.png",
         "Common/common-horn02.png", true, eng::Point(o.x + v.width - 80, o.y + v.height - 30)},
    };
    for (const Press& p : presses) {
        MyButton* b = MyButton::create(p.size);
        if (!b) {
            continue;
        }
        if (p.byFile) {
            b->setItemByFile(p.normal, p.pressed, p.disabled);
        } else {
            b->setItem(p.normal, p.pressed, p.disabled);
        }
        b->setPosition(p.at);
        b->setSelector(this, eng::selector(&BigWheelScene::ScollToolCallBack));
        b->isClose = p.tag == kReturnTag ? 1 : 0;
        addChild(b, 0, p.tag);
    }

    addFrame(this, "wheel-x-title.png", eng::Point(o.x + v.width - 201, o.y + 55),
             eng::Point(0.5f, 0));
    if (eng::LabelTTF* caption =
            eng::LabelTTF::create(KazModel::getStr("bigWheel_multiple"), "Arial", 18)) {
        caption->setColor(eng::Color3B(255, 255, 255));
        caption->setPosition(o.x + v.width - 201, o.y + 74);
        addChild(caption);
    }
    if (Tab* tabs = Tab::create(eng::Size(v.width, 58))) {
        tabs->setAnchorPoint(eng::Point(0.5f, 0));
        tabs->setPosition(o.x + v.width / 2, o.y);
        const struct {
            int multiplier;
            const char* normal;
            const char* current;
            float x;
        } items[] = {
            {10, "wheel-x1001.png", "wheel-x1002.png", v.width - 60},
            {5, "wheel-x501.png", "wheel-x502.png", v.width - 156},
            {2, "wheel-x201.png", "wheel-x202.png", v.width - 245},
            {1, "wheel-x101.png", "wheel-x102.png", v.width - 342},
        };
        // The multiplier itself is each item's tag, so tabCallback() gets 10, 5, 2 or 1 and needs
        // no table to translate it.
        for (const auto& item : items) {
            tabs->addItem(item.normal, item.current, item.current, eng::Point(item.x, 29),
                          item.multiplier);
        }
        tabs->setSelector(this, eng::selector(&BigWheelScene::tabCallback));
        addChild(tabs, 0, kTabsTag);
        tabs->setCur(1);
    }

    // addBalance() left the labels empty, so this first fill has to come after the three calls to
    // it.
    updateMyMoney(0);
    multiplier_ = 1;
    schedule(&BigWheelScene::listenServerCallBack);
    state_ = 0;
    return true;
}

// The icon is centred on x and the label starts two units right of its edge: an icon 40 wide at x
// 160 puts the text at 182. If the icon is missing the text starts at x + 2. The tag is how
// updateMyMoney() finds the label later.
eng::LabelTTF* BigWheelScene::addBalance(const char* icon, float x, float y, int tag) {
    float right = x;
    if (eng::Sprite* picture = eng::Sprite::create(icon)) {
        picture->setPosition(x, y);
        addChild(picture);
        right = x + picture->getContentSize().width / 2;
    }
    eng::LabelTTF* label = eng::LabelTTF::create("", "Thonburi", 18);
    if (label) {
        label->setColor(kBalanceColour);
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(right + 2, y);
        addChild(label, 0, tag);
    }
    return label;
}

void BigWheelScene::onExit() {
    setKeypadEnabled(false);
    // Every way out, a re-login too, leaves the app stretched as before.
    eng::Director::getInstance()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                          eng::ResolutionPolicy::ExactFit);
    KazModel* model = KazModel::getInstance();
    // If another object has registered itself in the meantime, its callback is left in place;
    // clearing without this test would cut it off.
    if (model->selectorTarget == this) {
        model->setSelector(nullptr, nullptr);
    }
    eng::Layer::onExit();
}

// Gives null both for a missing child and for one of another type, so each caller tests the result
// before using it.
MyButton* BigWheelScene::button(int tag) const {
    return dynamic_cast<MyButton*>(getChildByTag(tag));
}

// The return button comes here too, so it asks the same question as the back key. The question
// doesn't touch state_: the spin goes on behind the dialog, and any answer but 1 simply lets it
// finish.
void BigWheelScene::keyBackClicked() {
    if (state_ != 0) {
        if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
            dialog->setSelector(this, eng::selector(&BigWheelScene::quitCallback));
            dialog->setString(KazModel::getStr("bigWheel_quitLabel"));
        }
        return;
    }
    leave();
}

void BigWheelScene::quitCallback(int answer) {
    if (answer == 1) {
        leave();
    }
}

void BigWheelScene::leave() {
    eng::Director* director = eng::Director::getInstance();
    // The stretched space is put back before GameHall::scene() is called, so the hall is built
    // against the resolution it will be shown in. onExit() sets it again for the exits that don't
    // pass through here.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);
    director->replaceScene(GameHall::scene());
}

// During a spin the choice is refused and the strip is set back to multiplier_, so that the marked
// tab and the value the next spin will use stay the same.
void BigWheelScene::tabCallback(int multiplier) {
    if (state_ != 0) {
        if (auto* tabs = dynamic_cast<Tab*>(getChildByTag(kTabsTag))) {
            tabs->setCur(multiplier_);
        }
        return;
    }
    multiplier_ = multiplier;
}

void BigWheelScene::ScollToolCallBack(int tag) {
    switch (tag) {
        case kReturnTag:
            keyBackClicked();
            break;
        case kSpinTag:
            spin();
            break;
        case kHandleTag:
            movePanel(true);
            break;
        case kCloserTag:
            movePanel(false);
            break;
        case kBuyGoldTag:
            KazModel::getInstance()->paySource = kPaySource;
            if (FastBuy* popup = FastBuy::startFastBuy(50, 0)) {
                popup->setSelector(this, eng::selector(&BigWheelScene::fastBuyClosed));
            }
            break;
        default:
            break;
    }
}

// With a visible width of 800 and an origin of 0, opening moves the panel's left edge from 764 to
// 438 and the handle's right edge from 800 to 474, so the handle stays on the panel's left strip.
// Running moves are stopped first, so a quick change of direction starts from the present position
// with no second move pulling against it. The handle is disabled while open, which leaves closing
// to the closer.
void BigWheelScene::movePanel(bool open) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Point o = director->getVisibleOrigin();
    const eng::Size v = director->getVisibleSize();
    if (MyButton* handle = button(kHandleTag)) {
        handle->setEnabled(!open);
        handle->stopAllActions();
        handle->runAction(eng::MoveTo::create(
            kPanelSeconds, eng::Point(o.x + v.width - (open ? kPanelWidth - kHandleWidth : 0),
                                      handle->getPositionY())));
    }
    if (eng::Node* closer = getChildByTag(kCloserTag)) {
        closer->setVisible(open);
    }
    if (eng::Node* panel = getChildByTag(kPanelTag)) {
        panel->stopAllActions();
        panel->runAction(eng::MoveTo::create(
            kPanelSeconds, eng::Point(o.x + v.width - (open ? kPanelWidth : kHandleWidth),
                                      panel->getPositionY())));
    }
}

void BigWheelScene::fastBuyClosed() {
    updateMyMoney(0);
}

// The checks run before anything changes, so a refused spin leaves state_ at 0 and the button
// usable. Once sent, the button stays disabled until listenServerCallBack() sees a failure or the
// wheel at rest.
void BigWheelScene::spin() {
    if (state_ != 0) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    if (model->rouletteOpen == 0) {
        showToast(KazModel::getStr("common_without_opening"), 1);
        return;
    }
    model->paySource = kSpinPaySource;
    if (model->checkNoMoney(model->rouletteMinBet * multiplier_, kRechargePrice, kRechargePoint,
                            true)) {
        return;
    }
    if (MyButton* start = button(kSpinTag)) {
        start->setEnabled(false);
    }
    state_ = 1;
    // The gain is worked out after the wheel stops, so it uses this copy of the multiplier that
    // was sent.
    spinMultiplier_ = multiplier_;
    // The slot may still hold the answer to the previous spin. Without this reset, the next frame
    // would take that one for the new result.
    slot(kSpinAction).status = 0;
    HttpAgent::getInstance()->doBigWheelStart(multiplier_);
}

// Status 0 means still waiting, and only 3 together with a ret of 0 counts as a spin. Anything
// else goes back to idle with the button enabled, so the player can try again. A ret of 100 does
// so without a message.
void BigWheelScene::listenServerCallBack(float) {
    if (state_ == 1) {
        const HttpPacket& answer = slot(kSpinAction);
        if (answer.status == 0) {
            return;
        }
        const int ret = JsonRead::looseInt(JsonRead::member(answer.response, "ret"));
        if (answer.status != 3 || ret != 0) {
            // Nothing was spun: the spin is there again.
            if (answer.status != 3) {
                showToast(KazModel::getStr("common_retry_Network"), 1);
            } else if (ret != 100) {
                const std::string desc =
                    JsonRead::looseText(JsonRead::member(answer.response, "desc"));
                showToast(desc.empty() ? KazModel::getStr("common_retry_Network") : desc, 1);
            }
            if (MyButton* start = button(kSpinTag)) {
                start->setEnabled(true);
            }
            state_ = 0;
            return;
        }
        const Json::Value& data = JsonRead::member(answer.response, "data");
        KazModel* model = KazModel::getInstance();
        // The model still holds the balance from before the spin here, so the label can show the
        // stake leaving at once: 80000 at x5 becomes 30000. This must stay above the assignments
        // to the model below.
        if (auto* gold = dynamic_cast<eng::LabelTTF*>(getChildByTag(kGoldTag))) {
            gold->setString(decimal(model->money - kShownStake * spinMultiplier_));
        }
        resultId_ = JsonRead::looseInt(JsonRead::member(data, "id"));
        if (wheel_) {
            wheel_->callRun(0);
            wheel_->callStop(kStopDelay, resultId_);
        }
        model->money = JsonRead::looseInt(JsonRead::member(data, "cur_money"));
        model->rmb = JsonRead::looseInt(JsonRead::member(data, "cur_rmb"));
        model->coin = JsonRead::looseInt(JsonRead::member(data, "cur_coin"));
        model->double_card = JsonRead::looseInt(JsonRead::member(data, "double_card"));
        model->forbidden_card = JsonRead::looseInt(JsonRead::member(data, "forbidden_card"));
        model->change_card = JsonRead::looseInt(JsonRead::member(data, "change_card"));
        state_ = 3;
        return;
    }
    // Without a wheel there is nothing to wait for, and the spin ends on the next frame.
    if (state_ == 3 && (!wheel_ || wheel_->isStop())) {
        if (MyButton* start = button(kSpinTag)) {
            start->setEnabled(true);
        }
        state_ = 0;
        showEffect();
    }
}

void BigWheelScene::updateMyMoney(int) {
    KazModel* model = KazModel::getInstance();
    const struct {
        int tag;
        int value;
    } labels[] = {{kGoldTag, model->money}, {kDiamondTag, model->rmb}, {kVoucherTag, model->coin}};
    for (const auto& l : labels) {
        if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(l.tag))) {
            label->setString(decimal(l.value));
        }
    }
}

// The counter has to be 0 before the timer starts, because showPartical() shows the gain only on a
// tick that begins at 0.
void BigWheelScene::showEffect() {
    bursts_ = 0;
    schedule(&BigWheelScene::showPartical, WinEffect::kInterval);
    updateMyMoney(0);
}

void BigWheelScene::showPartical(float) {
    // Read before the tick is handed bursts_, so the gain appears once, with the first burst, and
    // not again with the later ones.
    const int before = bursts_;
    if (!WinEffect::tick(this, bursts_)) {
        unschedule(&BigWheelScene::showPartical);
        return;
    }
    if (before != 0) {
        return;
    }
    // A result id that belongs to no sector gives a negative index. The bursts then go on, but no
    // gain is shown.
    const int sector = WheelView::sectorOf(resultId_);
    if (sector < 0) {
        return;
    }
    const Json::Value& prize = JsonRead::element(WheelView::prizes(), sector);
    // The table holds the prize for x1, so a property of 2000 spun at x5 is shown as 10000.
    KazModel::getInstance()->showSomeAdd(
        JsonRead::looseInt(JsonRead::member(prize, "type")),
        JsonRead::looseInt(JsonRead::member(prize, "property")) * spinMultiplier_, 0);
}
