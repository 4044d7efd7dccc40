#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The shop: a tab bar across the top and one page below it, tagged with its
// page number: the gold shop (1), the exchange page (2), the exchange record
// (3), the VIP page (4) and the props page (5, no tab). The page it opens on
// comes from KazModel::shopPage (0 gold shop, 1 VIP, 2 exchange, 3 record,
// 4 props). Every page but the VIP page reads the cached goods list, so the
// shop waits for it first, and asks again when it failed.
class Shop : public eng::Layer {
public:
    static constexpr int kTabTag = 521;
    static constexpr int kReturnTag = 522;
    static constexpr int kOnlinePage = 1;
    static constexpr int kExchangePage = 2;
    static constexpr int kRecordPage = 3;
    static constexpr int kVipPage = 4;
    static constexpr int kPropsPage = 5;
    static constexpr float kLeaveSeconds = 0.17f;
    static constexpr float kWaitSeconds = 0.3f;

    ENGINE_CREATE_FUNC(Shop)
    // A new scene holding a new shop layer. Callers set KazModel::shopPage
    // first and slide the scene in from the right.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    // Opens the page of the entry code; another code opens nothing.
    void enterShop();
    // Shows page 1..5, once the goods list is there for pages other than 4.
    void initShop(int page);
    void tabCallback(int index);
    // The goods-list wait.
    void waitMsg(float dt);

    // The entry code the shop was opened with.
    int getPage() const { return page_; }
    // The page shown; 0 before the first.
    int getCurPage() const { return curPage_; }

    const char* typeName() const override { return "Shop"; }

private:
    int page_ = 0;
    int curPage_ = 0;
    int lastTab_ = 0;
};
