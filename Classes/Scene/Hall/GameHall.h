#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The game hall: room lists, quick start and the doors to every page. Other
// screens find it as the running scene's child with tag kTag.
//
// For now an empty screen.
class GameHall : public eng::Layer {
public:
    static constexpr int kTag = 100000;

    ENGINE_CREATE_FUNC(GameHall)
    // A new scene holding a new hall layer under kTag.
    static eng::Scene* scene();

    bool init() override;

    // Reached by the pop-ups over the hall; empty for now.
    void fastEnterGame();
    void initBiSaiList();
    void updateMyMoney();
    void wxCallBack(int choice);

    const char* typeName() const override { return "GameHall"; }
};
