#pragma once

#include "engine/scene/Layer.h"

// The exchange record page: the player's past exchanges from GoodsLog,
// fetched once and again after each successful purchase or exchange
// (KazModel::shopDirty).
class ExchangeRecord : public eng::Layer {
public:
    static constexpr int kListTag = 100;
    static constexpr int kTextTag = 10;
    static constexpr int kDateTag = 11;

    ENGINE_CREATE_FUNC(ExchangeRecord)
    ~ExchangeRecord() override;

    bool init() override;
    // The GoodsLog wait, every frame.
    void update(float dt) override;
    // The list from the cached answer; a line of text when it is empty.
    void initTableView();

    const char* typeName() const override { return "ExchangeRecord"; }
};
