#pragma once

#include <json/json.h>

#include "engine/base/Selectors.h"
#include "engine/scene/Sprite.h"

// One announcement row: the title, the text and, for an announcement that
// leads somewhere, the quick-go button tagged with its jump. The row is as
// tall as its texts and has no width; its children sit from its lower-left
// corner up.
class AnnContent : public eng::Sprite {
public:
    static constexpr float kTextWidth = 500;
    static constexpr float kTextWidthBesideButton = 340;

    // Null for an item without members.
    static AnnContent* create(const Json::Value& item);
    ~AnnContent() override;

    bool initItem(const Json::Value& item);
    // Told the button's tag when the button is tapped; the target is not owned.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    void btnCallBack(int tag);

    const char* typeName() const override { return "AnnContent"; }

private:
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
