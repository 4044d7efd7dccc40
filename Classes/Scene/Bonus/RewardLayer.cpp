/*
 * Builds the rewards window on the running scene and keeps one page on show at a time. init lays
 * out the dim layer, the panel and the tab bar, then opens the page that firstTab picks from the
 * model's flags. After that a tap on the bar reaches tabCallback, which leaves the swap to
 * showMessage. Pages are children of the window itself, not of the panel, and carry their tab
 * number as tag; by that tag the old page is found again when the next one replaces it.
 */
#include "Scene/Bonus/RewardLayer.h"

#include "Scene/Bonus/LuckyLayer.h"
#include "Scene/Bonus/OnLineLayer.h"
#include "Scene/Bonus/RewardNums.h"
#include "Scene/Bonus/RouletteLayer.h"
#include "Scene/Bonus/TaskLayer.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {
constexpr int kGameConfigAction = 1034;
}  // namespace

RewardLayer* RewardLayer::startRewLayer() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    // A second call finds the first window by its tag. The cast yields null for a node of another
    // type, and returning here keeps a second node from going under the same tag.
    if (eng::Node* holder = running->getChildByTag(kTag)) {
        return dynamic_cast<RewardLayer*>(holder);
    }
    RewardLayer* window = RewardLayer::create();
    if (window) {
        running->addChild(window, 0, kTag);
    }
    return window;
}

bool RewardLayer::isRouletteOpen() {
    const Json::Value& roulette = KazModel::getInstance()->roulette_free;
    return JsonRead::looseInt(JsonRead::member(roulette, "open")) == 1;
}

bool RewardLayer::isLuckyCardOpen() {
    const HttpPacket& slot =
        HttpAgent::getInstance()->packets[kGameConfigAction - HttpAgent::kFirstAction];
    const Json::Value& cards = JsonRead::member(
        JsonRead::member(JsonRead::member(slot.response, "data"), "achievement"), "card_list");
    return JsonRead::looseInt(JsonRead::member(cards, "week_open")) == 1;
}

int RewardLayer::firstTab() {
    KazModel* model = KazModel::getInstance();
    // The order of the tests decides: rewardFlag2 wins over cmgame_mode, and both win over
    // rewardTab.
    if (model->rewardFlag2 == 1) {
        return kOnlineTab;
    }
    if (model->cmgame_mode == 1) {
        return kRouletteTab;
    }
    const int asked = model->rewardTab;
    // With week_open at 0, a request for tab 3 gives 2. The online tab is shown unconditionally,
    // so it needs no such test.
    if ((asked == kRouletteTab && !isRouletteOpen()) ||
        (asked == kLuckyTab && !isLuckyCardOpen())) {
        return kTaskTab;
    }
    // A request of 4 is out of range and gives kNoTab; init then opens the window without a page.
    return asked >= kOnlineTab && asked <= kLuckyTab ? asked : kNoTab;
}

RewardLayer::~RewardLayer() = default;

void RewardLayer::setTabPosition(int index, float& x, float& y) {
    // Shown tabs 0, 1 and 2 land at x 94, 224 and 354.
    x = 130.0f * index + 94;
    y = 0;
}

bool RewardLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    if (eng::LayerColor* dim = Level::getInstance()->openPopup(this, kLevel, 150)) {
        // Tag 9 keeps the dim layer clear of the page tags 0 to 3, by which showMessage removes
        // children.
        dim->setTag(kDimTag);
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel_ = eng::Sprite::create();
    eng::Size panel(704, 450);
    if (eng::Sprite* frame = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size own = frame->getContentSize();
        // A picture without a size would make the scale a division by zero, so it is left
        // unscaled.
        if (own.width > 0 && own.height > 0) {
            frame->setScaleX(panel.width / own.width);
            frame->setScaleY(panel.height / own.height);
        }
        frame->setPosition(panel.width / 2, panel.height / 2);
        panel_->addChild(frame, -10);
    }
    panel_->setContentSize(panel);
    panel_->setPosition(win.width / 2, win.height / 2);
    addChild(panel_, 0, 10);
    if (eng::Sprite* back = eng::Sprite::create("Reward/reward_bg.png")) {
        const eng::Size own = back->getContentSize();
        back->setPosition(own.width / 2 + 18, own.height / 2 + 30);
        panel_->addChild(back, -10);
    }

    struct TabInfo {
        int index;
        bool shown;
        const char* normal;
        const char* current;
        int badge;  // -2: none
    };
    KazModel* model = KazModel::getInstance();
    const TabInfo tabs[] = {
        {kOnlineTab, true, "Reward/reward-online-02.png", "Reward/reward-online-01.png", 0},
        {kRouletteTab, isRouletteOpen(), "Reward/reward-free-02.png", "Reward/reward-free-01.png",
         1},
        {kTaskTab, model->cmgame_mode == 0, "Reward/reward-task-02.png",
         "Reward/reward-task-01.png", 2},
        {kLuckyTab, isLuckyCardOpen(), "Reward/reward-lucky-02.png", "Reward/reward-lucky-01.png",
         -2},
    };
    tabs_ = Tab::create(eng::Size(panel.width, 60));
    if (tabs_) {
        tabs_->setAnchorPoint(eng::Point(0.5f, 1));
        tabs_->setPosition(panel.width / 2, panel.height + 24);
        int shown = 0;
        for (const TabInfo& tab : tabs) {
            if (!tab.shown) {
                continue;
            }
            float x = 0;
            float y = 0;
            // The counter moves on just for tabs put on the bar, so a hidden one leaves no gap:
            // with the roulette closed the task tab sits at x 224 instead of 354, while its item
            // still carries index 2.
            setTabPosition(shown++, x, y);
            tabs_->addItemByFile(tab.normal, tab.current, tab.current, eng::Point(x, y), tab.index);
            if (tab.badge == -2) {
                continue;
            }
            if (RewardNums* badge = RewardNums::create(kBadgeInterval, tab.badge)) {
                badge->setPosition(x + 55, 10);
                tabs_->addChild(badge, kBadgeZ);
            }
        }
        tabs_->setSelector(this, eng::selector(&RewardLayer::tabCallback));
        panel_->addChild(tabs_, 5);
    }
    model->setSelector(nullptr, nullptr);

    // Set before setCur, so that a tabCallback with this same index returns at once and the first
    // page is built a single time, by the showMessage call below.
    currentTab_ = firstTab();
    if (currentTab_ != kNoTab) {
        if (tabs_) {
            tabs_->setCur(currentTab_);
        }
        showMessage(currentTab_);
    }
    // Centred on its point, as every close button is.
    addCloseButton(panel_, 92, eng::Point(panel.width - 6, panel.height - 6), this,
                   eng::selector(&RewardLayer::closeBtnCallBack), 20);
    setKeypadEnabled(true);
    return true;
}

void RewardLayer::onExit() {
    // Undoes the setKeypadEnabled(true) of init once the window leaves the scene.
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RewardLayer::tabCallback(int index) {
    if (index == currentTab_) {
        return;
    }
    currentTab_ = index;
    showMessage(index);
}

void RewardLayer::showMessage(int page) {
    // Only a page goes: the dim layer and the panel carry small tags too.
    if (currentPage_ >= kOnlineTab && currentPage_ <= kLuckyTab) {
        if (eng::Node* old = getChildByTag(currentPage_)) {
            old->removeFromParentAndCleanup(true);
        }
    }
    // Recorded even when the page below cannot be created; the old page is gone by then, and the
    // next call finds nothing to remove under this tag.
    currentPage_ = page;
    eng::Layer* shown = nullptr;
    switch (page) {
        case kOnlineTab:
            shown = OnLineLayer::create();
            break;
        case kRouletteTab:
            shown = RouletteLayer::create();
            break;
        case kTaskTab:
            shown = TaskLayer::create();
            break;
        case kLuckyTab:
            shown = LuckyLayer::create();
            break;
        default:
            return;
    }
    if (shown) {
        addChild(shown, 0, page);
    }
}

bool RewardLayer::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void RewardLayer::keyBackClicked() {
    closeBtnCallBack();
}

void RewardLayer::closeBtnCallBack() {
    // Removal can destroy the window, so its members must not be used after this line.
    removeFromParentAndCleanup(true);
}
