/*
 * Sets up RankTable for "r2_list", centred at y 172, with cells 65 high.
 */
#pragma once

#include "Scene/User/RankTable.h"

// Yesterday's recharge.
class RMBRank : public RankTable {
public:
    ENGINE_CREATE_FUNC(RMBRank)
    RMBRank() : RankTable("r2_list", "rmbrank_no_data", 172, 65) {}

    const char* typeName() const override { return "RMBRank"; }
};
