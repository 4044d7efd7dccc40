#pragma once

namespace Json {
class Value;
}
namespace eng {
class Layer;
class Node;
class TableViewCell;
}  // namespace eng

// What the four rank lists share: reading a list from its answer, the entry
// shown at a place, and the rows.
namespace rankrows {

// The list view and the empty text, children of a list layer.
constexpr int kListTag = 10;
constexpr int kEmptyTag = 11;
// A row's parts: the place (a badge picture or a number), name, level title
// and amount.
constexpr int kPlaceTag = 1;
constexpr int kNameTag = 2;
constexpr int kTitleTag = 3;
constexpr int kAmountTag = 4;
// The places with a badge and their own colour.
constexpr int kBadgedPlaces = 3;
// The sheet holding the badges as frames, for the table cells.
constexpr const char* kSheet = "Rank/rank.plist";

// The array `key` under "data" of the answer in the slot of `action`; null
// when the slot holds none.
const Json::Value& listOf(int action, const char* key);
// The entry whose "no" is `place`, the first such; the list's first entry
// when none is.
const Json::Value& entryAt(const Json::Value& list, int place);
// Gives the layer the window's size at the origin.
void fillWindow(eng::Layer* layer);
// A display-only list of the entries centred at (window width / 2, y), or
// the empty text of `emptyKey` centred on the window.
void addList(eng::Layer* layer, const Json::Value& list, float y, const char* emptyKey);
// A table cell of `height` for the row at `index`.
eng::TableViewCell* fillCell(eng::TableViewCell* cell, const Json::Value& list, unsigned index,
                             float height);

}  // namespace rankrows
