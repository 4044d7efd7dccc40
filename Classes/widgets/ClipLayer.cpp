#include "widgets/ClipLayer.h"

#include "engine/scene/Renderer.h"

ClipLayer* ClipLayer::create(const eng::Size& size) {
    ClipLayer* layer = eng::createAutoreleased<ClipLayer>();
    if (layer) {
        layer->setClipSize(size);
    }
    return layer;
}

bool ClipLayer::init() {
    return eng::Layer::init();
}

void ClipLayer::setClipSize(const eng::Size& size) {
    clipSize_ = size;
    setContentSize(size);
}

void ClipLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld,
                      float parentOpacity) {
    if (!isVisible()) {
        return;
    }
    // The clip is the layer's own rectangle as it lies on screen, so the
    // layer's and its ancestors' positions and scales all count.
    eng::AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
    renderer.pushClip(toWorld.apply(eng::Rect(0, 0, clipSize_.width, clipSize_.height)));
    eng::Layer::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}
