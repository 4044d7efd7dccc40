#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace testsupport {

// A layer that claims every touch and notes where each began and ended, in
// design points: what the director made of the input.
class TouchRecorder : public eng::Layer {
public:
    static TouchRecorder* make() {
        auto* layer = eng::createAutoreleased<TouchRecorder>();
        layer->setTouchEnabled(true);
        return layer;
    }
    bool ccTouchBegan(eng::Touch* touch, eng::Event*) override {
        began.push_back(touch->getLocation());
        return true;
    }
    void ccTouchEnded(eng::Touch* touch, eng::Event*) override {
        ended.push_back(touch->getLocation());
    }
    const char* typeName() const override { return "TouchRecorder"; }

    std::vector<eng::Point> began;
    std::vector<eng::Point> ended;
};

}  // namespace testsupport
