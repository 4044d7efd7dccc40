/*
 * Fixes the four RankTable constructor arguments, starting with "r3_list"; the base class does the
 * rest.
 */
#pragma once

#include "Scene/User/RankTable.h"

// Yesterday's won gold.
class LevelRank : public RankTable {
public:
    ENGINE_CREATE_FUNC(LevelRank)
    LevelRank() : RankTable("r3_list", "common_tips_nodata", 172, 102) {}

    const char* typeName() const override { return "LevelRank"; }
};
