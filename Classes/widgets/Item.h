#pragma once

#include <string>

// One received item of the gift parcel, completed with its kind's icon and
// gain code (an empty icon and -1 for a kind the table does not know).
struct Item {
    int type = 0;
    int subType = 0;
    int number = 0;
    std::string description;
    std::string iconPath;
    int gainCode = -1;
};
