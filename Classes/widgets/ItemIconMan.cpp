/*
 * Fills a small map once in the constructor and answers lookups by scanning it for a type and
 * sub-type pair, turning a miss into an empty path or -1.
 */
#include "widgets/ItemIconMan.h"

ItemIconMan::ItemIconMan() {
    icons_[1] = {1, 1, "Common/paygift/money_gold.png", "金币", 2};
    icons_[2] = {1, 3, "Common/paygift/bonuse.png", "奖卷", 3};
    icons_[3] = {2, 1, "Common/paygift/not_comapre.png", "禁比卡", 5};
    icons_[4] = {2, 3, "Common/paygift/double_card.png", "翻倍卡", 7};
    icons_[5] = {2, 2, "Common/paygift/change_card.png", "换牌卡", 6};
}

// The map keys play no part in the match. The returned pointer holds as long as the table does,
// since the map is not changed after construction.
const ItemIcon* ItemIconMan::find(int type, int subType) const {
    for (const auto& [key, icon] : icons_) {
        (void)key;
        if (icon.type == type && icon.subType == subType) {
            return &icon;
        }
    }
    return nullptr;
}

std::string ItemIconMan::getIconStr(int type, int subType) const {
    const ItemIcon* icon = find(type, subType);
    return icon ? icon->iconPath : std::string();
}

int ItemIconMan::getPropId(int type, int subType) const {
    const ItemIcon* icon = find(type, subType);
    return icon ? icon->gainCode : -1;
}
