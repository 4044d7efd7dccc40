#include "Scene/Bonus/RewardLayer.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

namespace {
constexpr int kGameConfigAction = 1034;
}  // namespace

RewardLayer* RewardLayer::startRewLayer() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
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
    if (model->rewardFlag2 == 1) {
        return kOnlineTab;
    }
    if (model->cmgame_mode == 1) {
        return kRouletteTab;
    }
    const int asked = model->rewardTab;
    if ((asked == kRouletteTab && !isRouletteOpen()) ||
        (asked == kLuckyTab && !isLuckyCardOpen())) {
        return kTaskTab;
    }
    return asked >= kOnlineTab && asked <= kLuckyTab ? asked : kNoTab;
}

bool RewardLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    if (eng::LayerColor* dim = Level::getInstance()->openPopup(this, kLevel, 150)) {
        dim->setTag(kDimTag);
    }
    setKeypadEnabled(true);
    currentTab_ = firstTab();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 92, eng::Point(win.width / 2 + 346, win.height / 2 + 219), this,
                   eng::selector(&RewardLayer::closeBtnCallBack));
    return true;
}

bool RewardLayer::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void RewardLayer::keyBackClicked() {
    closeBtnCallBack();
}

void RewardLayer::closeBtnCallBack() {
    removeFromParentAndCleanup(true);
}
