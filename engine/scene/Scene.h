#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of what the director shows: the size of the design space, placed by
// its lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

}  // namespace eng
