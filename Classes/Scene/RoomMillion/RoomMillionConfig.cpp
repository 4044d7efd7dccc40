/*
 * Looks up fixed screen points by seat position, one table per kind of table element. Each getter
 * holds its own table and passes it to at(), which does the range check for all of them.
 */
#include "Scene/RoomMillion/RoomMillionConfig.h"

namespace {

constexpr int kPositions = 7;

// The array reference fixes the table length at kPositions, so a table of another size doesn't
// compile. Position 2 reads the third entry; -1 or 7 gives (0, 0).
eng::Point at(const eng::Point (&table)[kPositions], int position) {
    return position >= 0 && position < kPositions ? table[position] : eng::Point(0, 0);
}

}  // namespace

eng::Point RoomMillionConfig::getUserInfoPos(int position) {
    static const eng::Point table[kPositions] = {{493, 150}, {672, 205}, {672, 380}, {129, 380},
                                                 {129, 205}, {0, 0},     {0, 0}};
    return at(table, position);
}

eng::Point RoomMillionConfig::getBetBtnPos(int position) {
    static const eng::Point table[kPositions] = {{350, 110}, {713, 164}, {713, 339}, {86, 339},
                                                 {86, 164},  {0, 0},     {0, 0}};
    return at(table, position);
}

eng::Point RoomMillionConfig::getBetPos(int position) {
    static const eng::Point table[kPositions] = {{400, 200}, {605, 190}, {605, 340}, {197, 340},
                                                 {197, 190}, {0, 0},     {0, 0}};
    return at(table, position);
}

eng::Point RoomMillionConfig::getMyBetPos(int position) {
    static const eng::Point table[kPositions] = {{310, 150}, {756, 205}, {756, 380}, {45, 380},
                                                 {45, 205},  {0, 0},     {0, 0}};
    return at(table, position);
}

eng::Point RoomMillionConfig::getPlayerPos(int position) {
    // The same points as kWinners in RoomMillionChipLayer.cpp; change both together to keep them
    // equal. Unlike the other tables, this one has real points for 5 and 6.
    static const eng::Point table[kPositions] = {{396, 106}, {696, 139}, {696, 332}, {97, 332},
                                                 {97, 139},  {100, 520}, {100, 300}};
    return at(table, position);
}
