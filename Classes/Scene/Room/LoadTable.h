#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The classic table's entry screen: asks the server for the table address of
// the room in KazModel::roomId and waits for it behind a turning status icon.
//
// For now its poll takes nothing from the answer; the back key leads back to
// the hall.
class LoadTable : public eng::Layer {
public:
    static constexpr float kPollSeconds = 0.3f;
    static constexpr float kTurnSeconds = 1.0f;
    static constexpr int kStatusTag = 10;

    ENGINE_CREATE_FUNC(LoadTable)
    // A new scene holding a new table-entry layer. Callers store the room id
    // first.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The wait for the table address, every kPollSeconds.
    void update(float dt) override;

    const char* typeName() const override { return "LoadTable"; }
};
