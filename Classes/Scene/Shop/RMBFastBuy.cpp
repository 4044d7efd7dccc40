/*
 * Builds a pop-up of diamond packs from the cached goods list and passes the chosen pack's price
 * to KazModel::requestCZ. startFastBuy creates the layer and hangs it on the running scene; init
 * lays out the panel above its resting place and starts the slide that ends in downOver. A buy
 * button carries only its pack's sort value, so buyCallBack looks the pack up again in the cache.
 * Closing goes through close, which slides the panel out and lets removeSelf detach the layer and
 * tell the caller. The flag moving_ ties these steps together: user input is acted on only between
 * downOver and close.
 */
#include "Scene/Shop/RMBFastBuy.h"

#include <algorithm>
#include <string>
#include <vector>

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
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/RunningChild.h"

namespace {

constexpr int kGoodsListAction = 1008;
// Kind 0 is diamonds, bought for no goods entry; pay point 2 is a purchase
// inside the game.
constexpr int kDiamondKind = 0;
constexpr int kNoGoods = -1;
constexpr int kPayPoint = 2;

// The diamond packs, read from the cached goods list without changing it.
const Json::Value& packs() {
    // The packets array starts at HttpAgent::kFirstAction, so the action number is shifted by it.
    // The result points into the cached answer: use it at once and do not keep it past a new
    // reply.
    const HttpPacket& answer =
        HttpAgent::getInstance()->packets[kGoodsListAction - HttpAgent::kFirstAction];
    return JsonRead::member(JsonRead::member(answer.response, "data"), "g4_list");
}

// The first pack whose "sort" is `sort`; null when none.
const Json::Value& packOfSort(int sort) {
    const Json::Value& list = packs();
    for (int i = 0; i < JsonRead::sizeOf(list); ++i) {
        const Json::Value& pack = JsonRead::element(list, i);
        if (JsonRead::intOf(pack, "sort") == sort) {
            return pack;
        }
    }
    // Index -1 is no entry, which is how a null value is obtained that can still be returned by
    // reference.
    return JsonRead::element(list, -1);
}

eng::Sprite* addPicture(eng::Node* parent, const char* file, float x, float y) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(x, y);
        parent->addChild(sprite);
    }
    return sprite;
}

}  // namespace

RMBFastBuy::~RMBFastBuy() = default;

RMBFastBuy* RMBFastBuy::find() {
    return runningChild<RMBFastBuy>(kTag);
}

RMBFastBuy* RMBFastBuy::startFastBuy(int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    // A second call gets the open pop-up back, even one that is sliding out, and adds nothing to
    // the scene.
    if (RMBFastBuy* open = find()) {
        return open;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    RMBFastBuy* popup = running ? RMBFastBuy::create() : nullptr;
    if (popup) {
        // create() has already run init by now, so host_ is still null during init.
        popup->host_ = running;
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void RMBFastBuy::stopFastBuy() {
    if (RMBFastBuy* open = find()) {
        open->close();
    }
}

bool RMBFastBuy::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    moving_ = true;
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    // One step ahead of the level, like the pop-up's own buttons, which are
    // registered later and so are asked first.
    Level::getInstance()->takeTouches(this, true);
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100))) {
        addChild(dim);
    }

    panel_ = eng::Sprite::create();
    // panel_ must exist when init succeeds, because close and ccTouchBegan use it without a test.
    // The pictures and labels added later may be missing, which only leaves a gap.
    if (!panel_) {
        return false;
    }
    addChild(panel_, 0, kPanelTag);
    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size size = background->getContentSize();
        // Stretches the picture to 676.8 by 350 whatever its own size: one that is 338.4 wide gets
        // a scale of 2. A size of zero keeps the scale at 1, so nothing is divided by zero.
        background->setScaleX(size.width > 0 ? 676.8f / size.width : 1);
        background->setScaleY(size.height > 0 ? 350 / size.height : 1);
        const eng::Rect box = background->boundingBox();
        // boundingBox gives the size after scaling. The title and the close button are placed from
        // the panel's size, so it has to be the stretched one.
        panel_->setContentSize(box.size);
        background->setPosition(box.size.width / 2, box.size.height / 2 - 15);
        panel_->addChild(background, -10);
    } else {
        panel_->setContentSize(eng::Size(676.8f, 350));
    }
    const eng::Size panelSize = panel_->getContentSize();
    if (eng::LabelTTF* title =
            eng::LabelTTF::create(KazModel::getStr("rmbfastbuy_title"), "Arial", 20)) {
        title->setPosition(panelSize.width / 2, 300);
        panel_->addChild(title);
    }

    const Json::Value& list = packs();
    std::vector<int> sorts;
    for (int i = 0; i < JsonRead::sizeOf(list); ++i) {
        sorts.push_back(JsonRead::intOf(JsonRead::element(list, i), "sort"));
    }
    // Sorting the values and not the packs leaves the cached list in its own order.
    std::sort(sorts.begin(), sorts.end());
    for (size_t p = 0; p < sorts.size(); ++p) {
        const Json::Value& pack = packOfSort(sorts[p]);
        // Two packs share a row; rows are 55 apart and columns 315 apart. For p = 3, p / 2 is 1
        // and p % 2 is 1, giving y = 198 and x0 = 315: the second pack of the second row.
        const float y = 253.0f - 55.0f * static_cast<float>(p / 2);
        const float x0 = 315.0f * static_cast<float>(p % 2);
        if (eng::Sprite* line = addPicture(panel_, "Common/FastBuy/hall-buy-line.png",
                                           panelSize.width / 2, y + 27)) {
            line->setScaleX(1.2f);
        }
        if (eng::Sprite* back = addPicture(panel_, "Common/FastBuy/hall-buy-bg.png", x0 + 180, y)) {
            back->setScaleX(1.25f);
        }
        addPicture(panel_, "Common/common-rmb.png", x0 + 71, y);
        if (eng::LabelTTF* name = eng::LabelTTF::create(
                JsonRead::looseText(JsonRead::member(pack, "name")), "Arial", 20)) {
            name->setPosition(x0 + 130, y);
            panel_->addChild(name);
        }
        if (MyButton* buy = MyButton::create(eng::Size(60, 36))) {
            buy->setItemByFile("Common/FastBuy/buy-for-myself01.png",
                               "Common/FastBuy/buy-for-myself02.png",
                               "Common/FastBuy/buy-for-myself02.png");
            buy->setSelector(this, eng::selector(&RMBFastBuy::buyCallBack));
            // buyCallBack receives this tag as its sort, so it must stay the sort value and not
            // become the position in the list.
            buy->setTag(sorts[p]);
            buy->setPosition(x0 + 285, y);
            panel_->addChild(buy);
        }
    }

    addCloseButton(panel_, 92, eng::Point(panelSize.width - 10, panelSize.height - 10), this,
                   eng::selector(&RMBFastBuy::closeCallBack));

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(win.width / 2, win.height / 2);
    // The hidden place is straight above the resting one, so both slides are vertical; close sends
    // the panel back to this same point.
    hiddenPosition_ = eng::Point(shownPosition_.x, shownPosition_.y + kHiddenRise);
    panel_->setPosition(hiddenPosition_);
    // downOver is chained behind the move, so input opens only once the panel is at rest.
    panel_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideInSeconds, shownPosition_),
                              eng::CallFunc::create(this, eng::selector(&RMBFastBuy::downOver))));

    if (KazModel::getInstance()->payOpen == 1) {
        if (BuyNoticeLayer* notice = BuyNoticeLayer::create()) {
            notice->setLblSize(18, 16, 0);
            notice->setPosition(50, 80);
            panel_->addChild(notice);
        }
    }
    return true;
}

void RMBFastBuy::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool RMBFastBuy::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch outside the resting panel closes the pop-up. True is returned either way, so a touch
    // during a slide is claimed as well.
    if (!moving_ && !panel_->containsTouch(touch)) {
        close();
    }
    return true;
}

void RMBFastBuy::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RMBFastBuy::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RMBFastBuy::keyBackClicked() {
    if (!moving_) {
        close();
    }
}

void RMBFastBuy::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    callback_ = callback;
}

void RMBFastBuy::buyCallBack(int sort) {
    // The buttons are asked before the pop-up: while the panel slides they
    // do nothing either.
    if (moving_) {
        return;
    }
    // The pack is looked up again at the press, so the price is the one in the cache now, not the
    // one from when the panel was built.
    const Json::Value& pack = packOfSort(sort);
    const int price = JsonRead::intOf(pack, "price");
    // A pack without a price would hand the platform a payment of nothing.
    if (price <= 0) {
        showToast(KazModel::getStr("common_wrong"), 0);
        return;
    }
    KazModel::getInstance()->requestCZ(kDiamondKind, kNoGoods, static_cast<float>(price), kPayPoint,
                                       false);
}

void RMBFastBuy::closeCallBack() {
    if (!moving_) {
        stopFastBuy();
    }
}

// May run at any moment, also during the slide-in, because stopFastBuy does not test moving_.
// Stopping the panel's actions first drops a pending downOver, which would otherwise clear moving_
// during the slide-out. The delay runs on the layer and lasts as long as the panel's move, so
// removeSelf comes when the panel is out of view. A repeated call restarts both instead of queuing
// a second removal.
void RMBFastBuy::close() {
    panel_->stopAllActions();
    stopAllActions();
    panel_->runAction(eng::MoveTo::create(kSlideOutSeconds, hiddenPosition_));
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideOutSeconds),
                              eng::CallFunc::create(this, eng::selector(&RMBFastBuy::removeSelf))));
    moving_ = true;
}

void RMBFastBuy::downOver() {
    moving_ = false;
}

void RMBFastBuy::removeSelf() {
    // Copied to locals because the members may be gone after the removal. The target is not
    // retained, so it must stay alive until this runs or be cleared through setSelector first.
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    // The parent may hold the last reference: nothing of this after it.
    removeFromParentAndCleanup(true);
    if (target && callback) {
        (target->*callback)();
    }
}
