#pragma once

#include <string>

// One line of the million-player room's chat history.
struct MsgData {
    std::string name;  // the speaker
    int sex = 0;
    std::string text;
    int uid = 0;  // 0: the room's own mascot
};
