#pragma once

namespace eng {
class Node;
}

// The win celebration of the bonus pages: six particle bursts, one a tick,
// around the middle of the visible area, then all of them removed. The owner
// ticks it every kInterval seconds and stops its timer when tick says so.
class WinEffect {
public:
    static constexpr float kInterval = 0.3f;
    static constexpr int kBursts = 6;
    static constexpr int kFirstTag = 1001;
    static constexpr int kZ = 1000;
    static constexpr int kSound = 30;
    static constexpr const char* kPlist = "Common/myEffect.plist";

    // One tick on `parent`: while fewer than kBursts were made, one more burst
    // (tag 1000 + its number, a random offset of up to 150 across and 100 up,
    // the win sound), counted in `bursts`; true. Otherwise the bursts tagged
    // 1001 to 1000 + `bursts` are removed and false says the timer is to stop.
    static bool tick(eng::Node* parent, int& bursts);
};
