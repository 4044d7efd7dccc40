#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"

class TextField;

// The safe box's second page: a box search by id and the list it answers,
// each row with an open button.
class SafeboxRank : public eng::Layer {
public:
    static constexpr int kSearchTag = 30;
    static constexpr int kFieldTag = 33;
    static constexpr int kListTag = 61;
    static constexpr int kEmptyTag = 62;
    static constexpr int kFailedTag = 63;
    static constexpr int kSpinnerTag = 100;
    static constexpr int kFirstRowTag = 500;

    ENGINE_CREATE_FUNC(SafeboxRank)
    ~SafeboxRank() override;
    bool init() override;
    void buttonPressed(int tag);

    // The boxes of the last answer, as listed.
    const Json::Value& boxes() const { return boxes_; }

    const char* typeName() const override { return "SafeboxRank"; }

private:
    void search(const std::string& q);
    void waitList(float dt);

    Json::Value boxes_;
};
