#pragma once

#include "engine/scene/Layer.h"

// A layer that draws its children only inside its own rectangle. Place it by
// its lower-left corner (anchor (0, 0), honoured for positioning). Clip layers
// inside one another show only what lies inside all of them.
class ClipLayer : public eng::Layer {
public:
    // A layer whose clip size and content size are `size`, or null.
    static ClipLayer* create(const eng::Size& size);

    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld,
               float parentOpacity) override;
    bool init() override;

    void setClipSize(const eng::Size& size);
    const eng::Size& getClipSize() const { return clipSize_; }

    const char* typeName() const override { return "ClipLayer"; }

private:
    eng::Size clipSize_;
};
