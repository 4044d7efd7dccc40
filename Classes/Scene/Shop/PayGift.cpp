/*
 * Builds a panel above the visible area, slides it in on request and removes it once it has slid
 * out again. init() creates a dim layer and a content node, and fillContent() puts the pictures,
 * texts and buttons into the content, so that moving this one node moves them together. open() and
 * close() start the slides, and the callbacks at their ends, downOver() and closeOver(), change
 * shown_. The flag therefore tells where the last finished slide ended, not which way the panel is
 * moving.
 */
#include "Scene/Shop/PayGift.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "widgets/ItemMan.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

const char* const kFont = "Arial";
const eng::Color3B kBonusColour(115, 255, 255);
const eng::Color3B kPriceColour(255, 255, 0);
const eng::Color3B kItemNameColour(126, 55, 20);

eng::Sprite* addSprite(eng::Node* parent, eng::Sprite* sprite, const eng::Point& at,
                       const eng::Point& anchor, int z = 0) {
    // A picture that could not be created is skipped and the null is handed back, which lets
    // fillContent() choose a substitute or leave out what depends on it.
    if (sprite) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(at);
        parent->addChild(sprite, z);
    }
    return sprite;
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& at, const eng::Point& anchor,
                        const eng::Color3B& colour = eng::Color3B::white(), int z = 0) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label, z);
    }
    return label;
}

}  // namespace

bool PayGift::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    // The touch priority is the level negated, here -30, so the two have to change together.
    enableTouches(-kLevel, true);
    shown_ = false;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    // Both sheets are loaded before fillContent() runs, because the buttons made there name their
    // pictures by frame.
    frames.addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The close button's frames, whether or not the hall loaded them.
    frames.addSpriteFramesWithFile(kDialogSheet);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(0, 0);
    // In a window 480 high this is 240 + 640 = 880 upwards, which lifts even the buy area at y 139
    // to 1019, well out of sight.
    hiddenPosition_ = eng::Point(0, win.height / 2 + kHiddenRise);

    dim_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150));
    content_ = eng::Node::create();
    // open() and close() use both nodes without a check, so a panel lacking either must not come
    // into being.
    if (!dim_ || !content_) {
        return false;
    }
    // The dim layer stays outside the content and does not slide: open() shows it at once, and it
    // goes away together with the panel.
    dim_->setVisible(false);
    addChild(dim_, -10);
    addChild(content_, 0);
    content_->setPosition(shownPosition_);
    fillContent();
    content_->setPosition(hiddenPosition_);
    return true;
}

void PayGift::fillContent() {
    KazModel* model = KazModel::getInstance();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Point centre(0.5f, 0.5f);
    const eng::Point topLeft(0, 1);
    const eng::Point bottomLeft(0, 0);

    if (eng::Sprite* bg = addSprite(content_, eng::Sprite::create("Common/dialog-bg.png"),
                                    eng::Point(win.width / 2, win.height / 2), centre)) {
        bg->setScale(1.2f);
        bg->setTag(kBackgroundTag);
    }
    addSprite(content_, eng::Sprite::create("Common/paygift/title.png"), eng::Point(323, 345),
              bottomLeft);
    addLabel(content_, TextFormat::format("首充加赠 %d 钻石", {model->giftRmb}), 18,
             eng::Point(383, 328), topLeft, kBonusColour);
    // The sentence is made of pieces at fixed places, with the two numbers in their own size and
    // colour. A longer number does not push the following text along; it spreads both ways from
    // its centre.
    addLabel(content_, "只要  ", 20, eng::Point(159, 291), topLeft);
    addLabel(content_, TextFormat::format("%d", {model->giftPrice}), 22, eng::Point(223, 278),
             centre, kPriceColour);
    addLabel(content_, "  元,  价值  ", 20, eng::Point(235, 291), topLeft);
    addLabel(content_, TextFormat::format("%d", {model->giftValuation}), 22, eng::Point(351, 278),
             centre, kPriceColour);
    addLabel(content_, "  元豪礼美女相送", 20, eng::Point(370, 291), topLeft);
    addLabel(content_, "Only    once, 别让我等太久", 20, eng::Point(289, 228), bottomLeft);

    // The buy button stands in the buy area; without its picture it stands
    // where the area would be.
    eng::Node* buyArea = addSprite(content_, eng::Sprite::create("Common/paygift/tunilang.png"),
                                   eng::Point(550, 139), bottomLeft);
    // Relative to the area's bottom left corner. Without the area the parent is the content, so
    // the area's own position is added: (587, 149), the same spot on the screen.
    eng::Point buyAt(37, 10);
    if (!buyArea) {
        buyArea = content_;
        buyAt = eng::Point(550 + 37, 139 + 10);
    }
    buyButton_ = MyButton::create(eng::Size(48, 48));
    if (buyButton_) {
        buyButton_->setItem("paybtn1.png", "paybtn2.png");
        buyButton_->setAnchorPoint(topLeft);
        buyButton_->setPosition(buyAt);
        buyButton_->setSelector(this, eng::selector(&PayGift::btnCallBack));
        // Read once, while the panel is being built; after that btnCallBack() is what disables the
        // button.
        buyButton_->setEnabled(model->spree == 0);
        buyArea->addChild(buyButton_, 1);
    }

    itemStrip_ = addSprite(content_, eng::Sprite::create("Common/paygift/giftBg.png"),
                           eng::Point(136, 213), topLeft);
    if (itemStrip_) {
        ItemMan* items = ItemMan::getInstance();
        // The slot number doubles as the item id, so the strip shows items 0 to 3. Slots are 100
        // apart: slot 2 has its icon at x 244 and its text at 243.
        for (int i = 0; i < kItemSlots; ++i) {
            const Item* item = items->getItemById(i);
            if (!item || item->iconPath.empty()) {
                continue;
            }
            // Each slot keeps its place, whether or not the ones before it
            // are drawn.
            const float x = 100.0f * static_cast<float>(i);
            addSprite(itemStrip_, eng::Sprite::create(item->iconPath), eng::Point(44 + x, 65),
                      centre, 1);
            addLabel(itemStrip_, item->description, 15, eng::Point(43 + x, 17), centre,
                     kItemNameColour, 1);
        }
    }

    if (MyButton* close = MyButton::create(eng::Size(92, 92))) {
        close->setItem("common-close01.png", "common-close02.png");
        close->isClose = 1;
        close->setPosition(690, 385);
        close->setSelector(this, eng::selector(&PayGift::closeCallBack));
        content_->addChild(close, 555);
    }
}

bool PayGift::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void PayGift::keyBackClicked() {}

void PayGift::open() {
    // During the slide in shown_ is still false, so a call at that time starts the slide again
    // from where the panel is instead of closing it.
    if (shown_) {
        close();
        return;
    }
    dim_->setVisible(true);
    // Dropping the running slide also drops its end callback, so a slide that was cut short cannot
    // change shown_ or remove the panel later.
    content_->stopAllActions();
    content_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, shownPosition_),
                              eng::CallFunc::create(this, eng::selector(&PayGift::downOver))));
}

void PayGift::close() {
    content_->stopAllActions();
    content_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, hiddenPosition_),
                              eng::CallFunc::create(this, eng::selector(&PayGift::closeOver))));
}

void PayGift::btnCallBack(int) {
    KazModel* model = KazModel::getInstance();
    model->paySource = kPaySource;
    // The gift is requested by its kind, with -1 where the shop pages pass the id of a goods
    // entry. The price is the model value that the panel displays.
    model->requestCZ(kPayKind, -1, static_cast<float>(model->giftPrice), kPayPoint, false);
    if (buyButton_) {
        // Disabled as soon as the request is made, whatever comes of it, so further taps cannot
        // send a second one from this panel.
        buyButton_->setEnabled(false);
    }
}

void PayGift::closeCallBack(int tag) {
    (void)tag;
    // With the panel fully shown, open() turns into close().
    open();
}

void PayGift::downOver() {
    shown_ = true;
}

void PayGift::closeOver() {
    shown_ = false;
    // Has to stay the last statement: leaving the parent may release the panel, and no member may
    // be used after that.
    removeFromParentAndCleanup(true);
}
