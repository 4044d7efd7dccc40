#pragma once

#include "engine/scene/Layer.h"

// The feedback page of the help scene: a text field and a send button. A
// text of 24 to 200 bytes goes to the server behind the busy spinner; the
// answer is told in the native message box. Only an answer that accepts it
// ("ret" 0) empties the field; a failure or a refusal keeps the text.
class QAHelp : public eng::Layer {
public:
    static constexpr int kFieldTag = 10;
    static constexpr int kSendTag = 26;
    static constexpr int kAction = 1007;
    static constexpr size_t kShortestBytes = 24;
    static constexpr size_t kLongestBytes = 200;
    static constexpr float kWidthLimit = 60;

    ENGINE_CREATE_FUNC(QAHelp)
    ~QAHelp() override;
    // The answer poll, every frame while a text is under way.
    void update(float dt) override;
    bool init() override;

    // The send button.
    void submitCallback();

    const char* typeName() const override { return "QAHelp"; }
};
