#pragma once

#include <string>

// One kind of received item: its type and sub-type as the game configuration
// names them, its icon, its name and the gain code that the rising gain
// effect (KazModel::showSomeAdd) takes for it.
struct ItemIcon {
    int type = 0;
    int subType = 0;
    std::string iconPath;
    std::string name;
    int gainCode = -1;
};
