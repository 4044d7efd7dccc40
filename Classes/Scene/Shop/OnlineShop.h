#pragma once

#include "Scene/Shop/ShopParts.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

// The gold shop page: the packs of "g1_list", priced in diamonds. Diamonds
// that cover the price buy through ExchangeMoney after a confirmation; too
// few start a real-money purchase of the pack, whose result arrives on the
// hall connection through the model's result callback. A pack with a daily
// limit gives way to its follow-up offer ("g3_list") when used up.
class OnlineShop : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kListTag = 100;
    static constexpr int kHighlightTag = 100;
    static constexpr int kLeftTag = 1000;
    static constexpr int kBadgeTag = 1001;
    static constexpr int kRowWidth = 800;
    static constexpr int kRowHeight = 81;
    static constexpr int kPaySource = 101;

    ENGINE_CREATE_FUNC(OnlineShop)
    ~OnlineShop() override;

    bool init() override;
    void onExit() override;
    // The balances, every second.
    void update(float dt) override;
    // Builds the list again from the cached goods list.
    void initList();
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;
    void alertCallback(int result);
    // The ExchangeMoney wait.
    void shopUpdate(float dt);
    // The limit bookkeeping after a purchase from diamonds.
    void getCurProp();
    // The model's result callback after a real-money purchase.
    void updateShop(int result);

    int getChosenGoods() const { return chosen_; }
    int getLimitedGoods() const { return limited_; }
    int getLimitLeft() const { return left_; }

    const char* typeName() const override { return "OnlineShop"; }

private:
    shopparts::Balances balances_;
    int chosen_ = -1;
    int limited_ = -1;
    int left_ = 0;
};
