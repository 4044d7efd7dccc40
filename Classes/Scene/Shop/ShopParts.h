#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {
class LabelTTF;
class Node;
class Sprite;
}  // namespace eng

class HttpPacket;

// What the shop's pages share: the cached goods list read without growing
// it, the order rows are shown in, the confirmation texts, the balance bar
// and the pictures that may be missing.
namespace shopparts {

constexpr int kGoodsListAction = 1008;
constexpr int kExchangeMoneyAction = 1006;
constexpr int kExchangeAwardAction = 1005;
constexpr int kGoodsLogAction = 1025;
constexpr int kGameConfigAction = 1034;
// The confirmations' texts are cut to this many bytes, on a character
// boundary.
constexpr size_t kConfirmBytes = 99;

HttpPacket& slot(int action);
// One list of the cached goods list ("g1_list" ...); null when the answer
// has none.
const Json::Value& goods(const char* list);
// The cached entry `index` of a list, for writing in place; null when the
// answer has no such object (nothing is added to it).
Json::Value* writableEntry(const char* list, int index);
// The entry index each row shows: the "sort" values in ascending order, each
// row the first entry with its value (entry = row when none matches).
std::vector<int> displayOrder(const Json::Value& list);
// The text of `key` with the price and the name put in, cut for the dialog.
std::string confirmText(const char* key, int price, const std::string& name);

// Shows or hides the highlight (child `highlightTag`) of the list row
// `rowTag` in the page's list view (child `listTag`); nothing when either is
// missing.
void setRowHighlight(eng::Node* page, int listTag, int rowTag, int highlightTag, bool shown);

// The labels of a balance bar.
struct Balances {
    eng::LabelTTF* gold = nullptr;
    eng::LabelTTF* diamonds = nullptr;
    eng::LabelTTF* vouchers = nullptr;
};
constexpr int kGoldIconTag = 101;
constexpr int kGoldTag = 102;
constexpr int kDiamondIconTag = 103;
constexpr int kDiamondTag = 104;
constexpr int kVoucherIconTag = 105;
constexpr int kVoucherTag = 106;
// The strip at (window width / 2, stripY) and the three icons and balances
// along it, tagged 101..106 when `tagged`.
Balances addBalanceBar(eng::Node* page, float stripY, bool tagged);
// Rewrites the labels that are there from the model.
void showBalances(const Balances& labels, bool gold, bool diamonds, bool vouchers);

// A picture centred at `at`; nothing when it is missing.
eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Point& at,
                        int z = 0);
// A label anchored at `anchor`.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        const eng::Point& at, const eng::Point& anchor,
                        int tag = eng::kNodeTagInvalid);
// The goods icon "Shop/prop/<icon>.png"; nothing when it is missing.
eng::Sprite* addGoodsIcon(eng::Node* parent, const std::string& icon, const eng::Point& at,
                          float scale);

}  // namespace shopparts
