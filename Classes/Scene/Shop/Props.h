#pragma once

#include "Scene/Shop/ShopParts.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

namespace eng {
class LabelTTF;
}

// The props page: the prop cards and keys of "g5_list", bought from
// diamonds through ExchangeMoney after a confirmation; too few diamonds
// start a real-money diamond purchase for the prop at once.
class Props : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kListTag = 1000;
    static constexpr int kHighlightTag = 100;
    static constexpr int kRowHeight = 81;
    static constexpr int kPaySource = 103;

    ENGINE_CREATE_FUNC(Props)
    ~Props() override;

    bool init() override;
    void showList();
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;
    void alertCallback(int result);
    // The ExchangeMoney wait.
    void shopUpdate(float dt);
    // The diamond label, every second.
    void updateProp(float dt);

    const char* typeName() const override { return "Props"; }

private:
    eng::LabelTTF* diamonds_ = nullptr;  // a child
    int chosen_ = -1;
};
