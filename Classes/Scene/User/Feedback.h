#pragma once

#include "engine/scene/Layer.h"

class HttpPacket;
class TextField;

// The feedback form: a text of 8 to 200 bytes sent with Feedback. Only an
// answer the server parsed and accepted ("ret" 0) thanks the player and
// empties the field; anything else shows the failure box and keeps the text,
// so nothing typed is lost.
class Feedback : public eng::Layer {
public:
    static constexpr int kAction = 1007;
    static constexpr int kFieldTag = 10;
    static constexpr int kSubmitTag = 26;
    static constexpr size_t kShortestBytes = 8;
    static constexpr size_t kLongestBytes = 200;
    // Room for kLongestBytes of ASCII; the byte count decides the rest.
    static constexpr float kFieldWidth = 100;
    static constexpr const char* kSheet = "Message/message.plist";

    ENGINE_CREATE_FUNC(Feedback)
    static HttpPacket& feedbackSlot();

    bool init() override;
    // The send button: refuses a text too short or too long, else sends it.
    void submitCallback();
    // The poll of the Feedback answer.
    void update(float dt) override;

    TextField* field() const;
    const char* typeName() const override { return "Feedback"; }
};
