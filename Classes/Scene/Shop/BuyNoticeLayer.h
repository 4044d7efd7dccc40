#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
}

// The recharge-bonus notice: a prompt line and one line per bonus tier ("recharge
// at least this much and get this much more"), from the first three tiers of
// the game configuration's "pay". A missing tier still shows its line, with
// "0" and a bare "%".
//
// Its position is the lower-left corner of the prompt line; the tier lines
// hang below it. No touches, no state beyond its labels.
class BuyNoticeLayer : public eng::Layer {
public:
    static constexpr int kLines = 4;
    static constexpr int kTiers = 3;
    static constexpr int kTitleSize = 20;
    static constexpr int kTextSize = 18;

    ENGINE_CREATE_FUNC(BuyNoticeLayer)
    ~BuyNoticeLayer() override;
    bool init() override;

    // The prompt line's font size, the tier lines' font size, and the gap:
    // each line sits one first-label height less the gap below the one
    // before (a negative gap spreads the lines). Lays every line out again.
    void setLblSize(int titleSize, int textSize, int gap);

    // The labels of line 0 (the prompt) to 3, left to right.
    const std::vector<eng::LabelTTF*>& getLine(int line) const;

    const char* typeName() const override { return "BuyNoticeLayer"; }

private:
    eng::LabelTTF* addLabel(int line, const std::string& text, bool highlighted);
    void layout(int gap);

    std::vector<eng::LabelTTF*> lines_[kLines];  // children
};
