#pragma once

#include "engine/base/Geometry.h"

// The million table's screen points by seat position (0 is the player's own
// place at the bottom; 5 and 6 are never seated), in the 800 x 480 design
// space. Any other position gives (0, 0).
class RoomMillionConfig {
public:
    static eng::Point getUserInfoPos(int position);  // the profile button
    static eng::Point getBetBtnPos(int position);    // the audience bet button
    static eng::Point getBetPos(int position);       // the audience total label
    static eng::Point getMyBetPos(int position);     // the own audience stake label
    static eng::Point getPlayerPos(int position);    // where the seat's chips go
};
