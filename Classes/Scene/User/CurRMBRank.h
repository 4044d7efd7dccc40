#pragma once

#include "engine/scene/Layer.h"

// Today's recharge ranking: asked for with RankRecharge each time the layer
// is built, with its own turning picture until the answer is in.
class CurRMBRank : public eng::Layer {
public:
    static constexpr int kAction = 1040;
    static constexpr int kWaitTag = 100;
    static constexpr int kFailedTag = 1000;

    ENGINE_CREATE_FUNC(CurRMBRank)

    bool init() override;
    // The poll of the RankRecharge answer.
    void listenerData(float dt);
    // The rows of the answer's list.
    void initListView();

    const char* typeName() const override { return "CurRMBRank"; }
};
