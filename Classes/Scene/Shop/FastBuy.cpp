/*
 * Sells packs of gold from a panel that slides in from above. The packs come from the cached
 * configuration and are read again by index when a button is pressed. If the player's rmb covers
 * the price, the exchange is requested and shopUpdate polls for its answer; otherwise the purchase
 * goes to KazModel::requestCZ. moving_ blocks input while the panel slides, and waiting_ blocks a
 * second purchase while one is pending. Closing slides the panel out, then removeSelf takes the
 * pop-up off the scene and tells the callback.
 */
#include "Scene/Shop/FastBuy.h"

#include <string>
#include <utility>

#include "Scene/Shop/BuyNoticeLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/RunningChild.h"

namespace {

constexpr int kConfigAction = 1034;
constexpr int kExchangeAction = 1006;
// Kind 1 is gold; pay point 2 is a purchase inside the game.
constexpr int kGoldKind = 1;
constexpr int kPayPoint = 2;
const char* const kFont = "Arial";

// The packets are stored by action number, counted from HttpAgent::kFirstAction. The result is a
// reference to the shared slot, so its contents can change when the same action is answered again.
const HttpPacket& slotOf(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

// The packs, read from the cached configuration without changing it.
const Json::Value& packs() {
    const Json::Value& data = JsonRead::member(slotOf(kConfigAction).response, "data");
    return JsonRead::member(JsonRead::member(data, "shopConfig"), "fastbuy");
}

eng::Sprite* addPicture(eng::Node* parent, const char* file, float x, float y, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(x, y);
        parent->addChild(sprite, z);
    }
    return sprite;
}

eng::LabelTTF* addText(eng::Node* parent, const std::string& text, float size, float x, float y,
                       int z = 0) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (label) {
        label->setColor(eng::Color3B::white());
        label->setPosition(x, y);
        parent->addChild(label, z);
    }
    return label;
}

}  // namespace

FastBuy::~FastBuy() = default;

FastBuy* FastBuy::find() {
    return runningChild<FastBuy>(kTag);
}

FastBuy* FastBuy::startFastBuy(int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    // An open pop-up is handed back as it is, so a caller may get one that already has a target
    // and callback; calling setSelector replaces them.
    if (FastBuy* open = find()) {
        return open;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    FastBuy* popup = running ? FastBuy::create() : nullptr;
    if (popup) {
        popup->host_ = running;
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void FastBuy::stopFastBuy() {
    if (FastBuy* open = find()) {
        open->close();
    }
}

bool FastBuy::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Set before the panel starts to move and cleared by downOver. Until then touches outside, the
    // back key, the close button and the pack buttons do nothing.
    moving_ = true;
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    enableTouches(-kLevel, true);
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100))) {
        addChild(dim);
    }

    // The panel is an empty sprite that serves as a container. Background, packs and buttons are
    // its children, so a single move action slides them all together. Other methods use panel_
    // without a test, which is why init fails when it cannot be made.
    panel_ = eng::Sprite::create();
    if (!panel_) {
        return false;
    }
    addChild(panel_, 0, kPanelTag);
    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size size = background->getContentSize();
        // Stretches the picture to 564 by 344; a side of zero keeps the scale 1 instead of
        // dividing by zero.
        background->setScaleX(size.width > 0 ? 564 / size.width : 1);
        background->setScaleY(size.height > 0 ? 344 / size.height : 1);
        // The bounding box includes the scale, unlike the content size. The panel takes its size
        // from it because both the layout and the test for touches outside depend on the panel's
        // size.
        const eng::Rect box = background->boundingBox();
        panel_->setContentSize(box.size);
        background->setPosition(box.size.width / 2, box.size.height / 2);
        panel_->addChild(background, -10);
    } else {
        panel_->setContentSize(eng::Size(564, 344));
    }
    const eng::Size panelSize = panel_->getContentSize();
    addText(panel_, KazModel::getStr("fastBuy_label"), 20, panelSize.width / 2, 310);

    const Json::Value& list = packs();
    for (int i = 0; i < JsonRead::sizeOf(list); ++i) {
        const Json::Value& pack = JsonRead::element(list, i);
        // Two packs per row, filled from left to right and then downwards. Pack 3 gives 3 / 2 = 1
        // and 3 % 2 = 1, so y is 250 - 60 = 190 and x0 is 250, which puts its button at (460,
        // 190).
        const float y = 250.0f - 60.0f * static_cast<float>(i / 2);
        const float x0 = 250.0f * static_cast<float>(i % 2);
        addPicture(panel_, "Common/FastBuy/hall-buy-line.png", panelSize.width / 2, y + 30);
        addPicture(panel_, "Common/FastBuy/hall-buy-bg.png", x0 + 144, y);
        addPicture(panel_, "Common/common-money.png", x0 + 61, y);
        addText(panel_, TextFormat::format("%d", {JsonRead::intOf(pack, "money")}), 18, x0 + 120,
                y);
        if (MyButton* buy = MyButton::create(eng::Size(174, 36))) {
            buy->setItemByFile("Common/FastBuy/hall-rmb-buy01.png",
                               "Common/FastBuy/hall-rmb-buy02.png",
                               "Common/FastBuy/hall-rmb-buy02.png");
            buy->setSelector(this, eng::selector(&FastBuy::buyCallBack));
            // The tag is the pack's index in the list, the same index buyCallBack uses to look the
            // pack up.
            buy->setTag(i);
            buy->setPosition(x0 + 210, y);
            panel_->addChild(buy);
        }
        // The currency sign and the price get z 1 so that they are drawn over the button, which is
        // at z 0.
        addPicture(panel_, "Common/common-rmb.png", x0 + 188, y, 1);
        addText(panel_, TextFormat::format("%d", {JsonRead::intOf(pack, "price")}), 18, x0 + 226, y,
                1);
    }

    addCloseButton(panel_, 92, eng::Point(panelSize.width - 10, panelSize.height - 10), this,
                   eng::selector(&FastBuy::closeCallBack));

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The hidden position is straight above the shown one, kHiddenRise higher. Both are kept
    // because close sends the panel back to the hidden position.
    shownPosition_ = eng::Point(win.width / 2, win.height / 2);
    hiddenPosition_ = eng::Point(shownPosition_.x, shownPosition_.y + kHiddenRise);
    panel_->setPosition(hiddenPosition_);
    // downOver is part of the sequence, so input is opened only when the panel has arrived.
    panel_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideInSeconds, shownPosition_),
                              eng::CallFunc::create(this, eng::selector(&FastBuy::downOver))));

    if (KazModel::getInstance()->payOpen == 1) {
        if (BuyNoticeLayer* notice = BuyNoticeLayer::create()) {
            notice->setLblSize(18, 16, 0);
            notice->setPosition(50, 80);
            panel_->addChild(notice);
        }
    }
    return true;
}

void FastBuy::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Touches inside the panel leave the pop-up open. The touch is claimed in either case, also while
// the panel is moving.
bool FastBuy::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!moving_ && !panel_->containsTouch(touch)) {
        close();
    }
    return true;
}

void FastBuy::ccTouchMoved(eng::Touch*, eng::Event*) {}

void FastBuy::ccTouchEnded(eng::Touch*, eng::Event*) {}

void FastBuy::keyBackClicked() {
    // While an exchange is awaited the pop-up stays, so its answer is taken.
    if (!moving_ && !waiting_) {
        close();
    }
}

void FastBuy::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    callback_ = callback;
}

// Buys the pack at this index. With a price of 10, a balance of 10 leads to a direct exchange,
// while a balance of 9 leads to requestCZ for the full price of 10, not for the missing 1.
void FastBuy::buyCallBack(int index) {
    const Json::Value& pack = JsonRead::element(packs(), index);
    // The buttons are asked before the pop-up: while the panel slides (also
    // out, after a purchase) they do nothing either.
    if (!pack.isObject() || waiting_ || moving_) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    const int price = JsonRead::intOf(pack, "price");
    const int id = JsonRead::intOf(pack, "id");
    if (price > model->rmb) {
        // A purchase started at a table overrides the pay source the caller had set; elsewhere the
        // caller's value stands.
        if (model->inTable == 1) {
            model->paySource = kTablePaySource;
        }
        model->requestCZ(kGoldKind, id, static_cast<float>(price), kPayPoint, false);
        return;
    }
    // Set before the request goes out, so another press cannot start a second exchange. shopUpdate
    // clears it when an answer or an error arrives.
    waiting_ = true;
    schedule(&FastBuy::shopUpdate);
    Loading::startLoading(this);
    HttpAgent::getInstance()->doExchangeMoney(id);
    showToast(KazModel::getStr("fastBuy_waittingFor_buy"), 0);
}

// Polls the exchange slot, where status 0 means still waiting. Once that ends, the polling, the
// loading sign and waiting_ are all reset before the result is examined, so after a failure the
// pop-up stays open and the player can press again.
void FastBuy::shopUpdate(float) {
    const HttpPacket& answer = slotOf(kExchangeAction);
    if (answer.status == 0) {
        return;
    }
    unschedule(&FastBuy::shopUpdate);
    Loading::stopLoading(this);
    waiting_ = false;
    if (answer.status == 3 && JsonRead::intOf(answer.response, "ret") == 0) {
        KazModel* model = KazModel::getInstance();
        const Json::Value& data = JsonRead::member(answer.response, "data");
        // Zero marks the cached exchange record as outdated, so ExchangeRecord fetches it anew the
        // next time it opens.
        model->shopDirty = 0;
        // A balance the answer lacks is kept, not zeroed.
        for (const auto& [key, balance] :
             {std::make_pair("money", &model->money), std::make_pair("rmb", &model->rmb),
              std::make_pair("coin", &model->coin)}) {
            // Only integers are taken: with "money" absent or sent as the text "500", the old
            // balance stays.
            const Json::Value& value = JsonRead::member(data, key);
            if (value.isInt()) {
                *balance = value.asInt();
            }
        }
        showToast(KazModel::getStr("fastBuy_buyGold_success"), 0);
        // This only starts the slide out. The pop-up is still on the scene when the room's money
        // is refreshed on the next line.
        stopFastBuy();
        model->updateMoneyInRoom();
    } else {
        showToast(KazModel::getStr("common_wrong"), 0);
    }
}

// Ignored during a slide, so a second press cannot start the closing movement over again.
void FastBuy::closeCallBack() {
    if (!moving_) {
        stopFastBuy();
    }
}

// The panel moves while the pop-up itself runs a delay of the same length, so removal comes when
// the panel is out of view. Stopping earlier actions first cancels an unfinished slide and an
// earlier scheduled removal, so removeSelf runs once even if close is called twice. moving_ then
// stays true until the pop-up is gone.
void FastBuy::close() {
    panel_->stopAllActions();
    stopAllActions();
    panel_->runAction(eng::MoveTo::create(kSlideOutSeconds, hiddenPosition_));
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideOutSeconds),
                              eng::CallFunc::create(this, eng::selector(&FastBuy::removeSelf))));
    moving_ = true;
}

void FastBuy::downOver() {
    moving_ = false;
}

// Target and callback are read before the removal, as the members may be gone after it. Because
// the callback comes last, it finds kTag free and may open a new pop-up.
void FastBuy::removeSelf() {
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    // The parent may hold the last reference: nothing of this after it.
    removeFromParentAndCleanup(true);
    if (target && callback) {
        (target->*callback)();
    }
}
