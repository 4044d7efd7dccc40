#pragma once

#include "Scene/Shop/ShopParts.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

// The exchange page: the prizes of "g2_list" as cards, bought with vouchers
// through ExchangeAward. A virtual prize goes after a confirmation; a
// physical one first asks for the delivery form (ExchangeDialog).
class Exchange : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kListTag = 100;
    static constexpr int kHighlightTag = 100;
    static constexpr int kCardWidth = 250;
    static constexpr int kCardHeight = 323;

    ENGINE_CREATE_FUNC(Exchange)
    ~Exchange() override;

    bool init() override;
    // The balances, every second.
    void update(float dt) override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;
    // The virtual prize's confirmation.
    void alertCallback(int result);
    // The delivery form: 1 sent, 0 cancelled.
    void dialogCallback(int result);
    // The answers of a virtual and of a physical prize.
    void shopUpdate(float dt);
    void exchangeUpdate(float dt);

    const char* typeName() const override { return "Exchange"; }

private:
    // Stops the wait; true when the answer is a success.
    bool answered();

    shopparts::Balances balances_;
    int chosen_ = -1;
};
