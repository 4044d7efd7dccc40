#pragma once

#include <map>
#include <string>

#include "widgets/ItemIcon.h"

// The fixed table of the five item kinds: gold and vouchers (type 1, sub-types
// 1 and 3) and the three prop cards (type 2: 1 forbid-compare, 2 change,
// 3 double-stake).
class ItemIconMan {
public:
    ItemIconMan();

    // The icon of the first kind, in key order, with this type and sub-type;
    // "" when none has them.
    std::string getIconStr(int type, int subType) const;
    // Its gain code, or -1 when none has them.
    int getPropId(int type, int subType) const;

    const std::map<int, ItemIcon>& icons() const { return icons_; }

private:
    const ItemIcon* find(int type, int subType) const;

    std::map<int, ItemIcon> icons_;
};
