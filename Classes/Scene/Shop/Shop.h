#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The shop: the gold shop, the VIP page, the exchange page, the exchange
// record and the props page, opened on the page that KazModel::shopPage
// names (0 to 4).
//
// For now it keeps the page it was asked for and shows none; the back key
// and the return button lead back to the hall.
class Shop : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.17f;

    ENGINE_CREATE_FUNC(Shop)
    // A new scene holding a new shop layer. Callers set KazModel::shopPage
    // first and slide the scene in from the right.
    static eng::Scene* scene();

    bool init() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    // The page asked for when the shop opened.
    int getPage() const { return page_; }

    const char* typeName() const override { return "Shop"; }

private:
    int page_ = 0;
};
