/*
 * Builds the shop scene and swaps one page layer at a time under a tab bar. init lays out the
 * background, the return button and the tabs, then enterShop turns the entry code in
 * KazModel::shopPage into a page number for initShop. When a page needs the goods list and
 * shopLoaded is still 0, initShop starts a polling wait instead, and waitMsg calls enterShop again
 * once the answer is good. Tab presses reach initShop directly through tabCallback. A page's
 * number doubles as its child tag, which is how the old page is found and removed.
 */
#include "Scene/Shop/Shop.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/Shop/Exchange.h"
#include "Scene/Shop/ExchangeRecord.h"
#include "Scene/Shop/OnlineShop.h"
#include "Scene/Shop/Props.h"
#include "Scene/Shop/ShopParts.h"
#include "Scene/Shop/UserVIP.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {
constexpr float kTabY = 23;
constexpr float kTabStep = 120;
constexpr float kRightTabX = 730;

bool goodsListReady() {
    const HttpPacket& slot = shopparts::slot(shopparts::kGoodsListAction);
    // Both parts must hold: the request has reached status 3 and the answer's own ret is 0. A
    // finished request with another ret counts as not ready.
    return slot.status == 3 && JsonRead::intOf(slot.response, "ret") == 0;
}
}  // namespace

eng::Scene* Shop::scene() {
    eng::Scene* scene = eng::Scene::create();
    // When the layer cannot be created, the caller still gets a scene, only an empty one.
    if (Shop* layer = Shop::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Shop::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    KazModel* model = KazModel::getInstance();
    page_ = model->shopPage;
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Shop/shop.plist",
                                                                 "Shop/shop.png");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* background = eng::Sprite::create("Common/public_bg1.png")) {
        background->setAnchorPoint(eng::Point(0.5f, 1));
        background->setPosition(win.width / 2, win.height);
        addChild(background, -1);
    }

    if (MyButton* back = MyButton::create(eng::Size(100, 50))) {
        back->setItemByFile("Common/public_return01.png", "Common/public_return02.png",
                            "Common/public_return02.png");
        back->isClose = 1;
        back->setSelector(this, eng::selector(&Shop::closeCallBack));
        back->setPosition(50, win.height - 30);
        addChild(back, 1, kReturnTag);
    }

    if (Tab* tab = Tab::create(eng::Size(win.width, 60))) {
        tab->setAnchorPoint(eng::Point(0.5f, 1));
        tab->setPosition(win.width / 2, win.height);
        // shown also serves as a number, so the VIP and shop tabs close the gap when the exchange
        // tab is left out. With it they stand at 490 and 370 (730 - 2 * 120 and 730 - 3 * 120),
        // without it at 610 and 490.
        const int shown = model->hide_exchange == 0 ? 1 : 0;
        tab->addItem("shop-record01.png", "shop-record02.png", "shop-record02.png",
                     eng::Point(kRightTabX, kTabY), kRecordPage);
        if (shown) {
            tab->addItem("shop-exchange01.png", "shop-exchange02.png", "shop-exchange02.png",
                         eng::Point(kRightTabX - kTabStep, kTabY), kExchangePage);
        }
        tab->addItem("shop-vip01.png", "shop-vip02.png", "shop-vip02.png",
                     eng::Point(kRightTabX - (shown + 1) * kTabStep, kTabY), kVipPage);
        tab->addItem("shop-shop01.png", "shop-shop02.png", "shop-shop02.png",
                     eng::Point(kRightTabX - (shown + 2) * kTabStep, kTabY), kOnlinePage);
        tab->setSelector(this, eng::selector(&Shop::tabCallback));
        addChild(tab, 0, kTabTag);
    }
    // Has to follow the tab bar, which enterShop finds by its tag to mark the current tab.
    enterShop();
    return true;
}

void Shop::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Shop::enterShop() {
    // Indexed by entry code, whose order differs from the page numbers: code 1 gives kVipPage,
    // which is page 4. The range check below must match the length of this table.
    static const int kPageOfCode[] = {kOnlinePage, kVipPage, kExchangePage, kRecordPage,
                                      kPropsPage};
    const int code = KazModel::getInstance()->shopPage;
    if (code < 0 || code > 4) {
        return;
    }
    const int page = kPageOfCode[code];
    if (auto* tab = dynamic_cast<Tab*>(getChildByTag(kTabTag))) {
        tab->setCur(page);
    }
    initShop(page);
}

void Shop::initShop(int page) {
    KazModel* model = KazModel::getInstance();
    if (page != kVipPage && model->shopLoaded == 0) {
        // A list that failed, was refused or was never asked for is asked
        // for again; one under way is waited for.
        const HttpPacket& slot = shopparts::slot(shopparts::kGoodsListAction);
        const bool underWay = slot.status == 0 && !slot.requestText.empty();
        // A good list that is already cached sends no request either; the first waitMsg, 0.3
        // seconds later, finds it and goes on.
        if (!underWay && !goodsListReady()) {
            HttpAgent::getInstance()->doGoodsList();
        }
        Loading::startLoading(this);
        schedule(&Shop::waitMsg, kWaitSeconds);
        return;
    }
    // Before the first page curPage_ is 0, a tag no page uses. The old page goes before the new
    // one is created, so two pages are not on the layer together.
    removeChildByTag(curPage_, true);
    Level::getInstance()->setLevel(0);
    eng::Layer* layer = nullptr;
    switch (page) {
        case kOnlinePage:
            layer = OnlineShop::create();
            break;
        case kExchangePage:
            layer = Exchange::create();
            break;
        case kRecordPage:
            layer = ExchangeRecord::create();
            break;
        case kVipPage:
            layer = UserVIP::create();
            break;
        case kPropsPage:
            layer = Props::create();
            break;
        default:
            break;
    }
    if (layer) {
        addChild(layer, 0, page);
        // Comes after create(), so a selector that one of these three pages put on the model in
        // its init would not survive; one left by an earlier page is dropped too.
        if (page == kExchangePage || page == kRecordPage || page == kPropsPage) {
            model->setSelector(nullptr, nullptr);
        }
    }
    curPage_ = page;
}

void Shop::tabCallback(int index) {
    // Pressing the same tab twice in a row does not rebuild its page.
    if (index == lastTab_) {
        return;
    }
    lastTab_ = index;
    initShop(index);
}

void Shop::waitMsg(float) {
    const HttpPacket& slot = shopparts::slot(shopparts::kGoodsListAction);
    // No result yet: the schedule stays on and looks again after kWaitSeconds.
    if (slot.status == 0) {
        return;
    }
    // A failed answer ends the wait too, so the loading sign is taken down before the result is
    // judged.
    unschedule(&Shop::waitMsg);
    Loading::stopLoading(this);
    if (!goodsListReady()) {
        showToast(KazModel::getStr("common_retry_Network"), 1);
        return;
    }
    // Must be set before enterShop, because initShop tests it and would start waiting again.
    KazModel::getInstance()->shopLoaded = 1;
    enterShop();
}

void Shop::keyBackClicked() {
    closeCallBack();
}

void Shop::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
