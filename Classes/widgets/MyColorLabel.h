#pragma once

#include <vector>

#include "engine/scene/LabelTTF.h"

// Several separately coloured text labels laid out as one line, left to
// right, bottoms aligned. The caller sets each label's text, font and colour.
class MyColorLabel : public eng::LabelTTF {
public:
    // Walks `array` in order up to its first null; labels are placed, other
    // objects skipped. Null on failure.
    static MyColorLabel* createWithArray(const std::vector<eng::Ref*>& array);

    ~MyColorLabel() override;
    using eng::LabelTTF::init;
    virtual bool init(const std::vector<eng::Ref*>& array);

    const char* typeName() const override { return "MyColorLabel"; }
};
