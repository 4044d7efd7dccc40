/*
 * Sets up RankTable for "r1_list", centred at y 174, with cells 65 high.
 */
#pragma once

#include "Scene/User/RankTable.h"

// The gold ranking.
class MoneyRank : public RankTable {
public:
    ENGINE_CREATE_FUNC(MoneyRank)
    MoneyRank() : RankTable("r1_list", "common_tips_nodata", 174, 65) {}

    const char* typeName() const override { return "MoneyRank"; }
};
