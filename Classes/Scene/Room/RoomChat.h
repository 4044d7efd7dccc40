#pragma once

#include <string>

#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/Layer.h"

class MyButton;

namespace eng {
class EditBox;
class Scene;
}  // namespace eng

// The classic table's chat pop-up: a bottom panel with three tabs (faces,
// phrases, loudspeaker), an input line and a send button. Faces go out as
// 1006 and chats as 1005 on the table client, both paced by the model's
// lastFaceTime; loudspeaker text goes to KazModel::sendLaba, unpaced.
//
// It takes every touch while open (a touch outside the panel does not close
// it) and is shown at once; only the loudspeaker tab slides it down, out of
// the way, and leaving that tab slides it back.
class RoomChat : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kTag = 223;  // shared with the other table pop-ups
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr int kPointerTag = 11;
    static constexpr int kTabTag = 15;
    static constexpr int kSendTag = 16;
    static constexpr int kInputTag = 50;
    static constexpr int kMaxInput = 15;  // characters
    static constexpr int kSlide = 206;
    // Two accepted chats or faces stand more than this many seconds apart.
    static constexpr int kGap = 4;
    enum Content { kNone = 0, kFaces = 1, kPhrases = 2, kLoudspeaker = 3 };

    // Opens the pop-up on the running scene unless a tag-223 pop-up is there
    // already, and with it the chat record. Returns the tag-223 child. Both
    // arguments are ignored.
    static eng::Node* startRoomChat(int unused1, int unused2);
    // Closes the chat record and the running scene's tag-223 pop-up.
    static void stopRoomChat();
    // Whether a send at `now` (time values of Utils::getCurrentTime) passes
    // when the last accepted one was at `lastTime`: none yet (0 or less),
    // more than `gap` back, or a stored time later than now (the count of
    // seconds starts again each month).
    static bool paceAllows(int lastTime, int now, int gap);

    ENGINE_CREATE_FUNC(RoomChat)
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;
    void editBoxEditingDidBegin(eng::EditBox* editBox) override;
    void editBoxEditingDidEnd(eng::EditBox* editBox) override;
    void editBoxTextChanged(eng::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(eng::EditBox* editBox) override;

    // Closes the chat record and this pop-up.
    void removeSelf();
    void tabCallback(int tab);
    void initChat(int content);
    // A phrase picked: its text into the input line (any n above 8 empties it).
    void textCallback(int n);
    // A face picked: closes and sends it, paced; the empty cells do nothing.
    void faceCallback(int n);
    // Sends the input line: to the loudspeaker, as a preset phrase, or as
    // filtered free text; then closes.
    void sendCallback();

    int getShown() const { return shown_; }
    MyButton* getCloseButton() const { return close_; }
    eng::EditBox* getInput() const { return input_; }
    const char* typeName() const override { return "RoomChat"; }

private:
    // Paced: a refusal toasts; a pass stores now and returns true.
    bool takePace();
    void closeShownAfterUp();
    void closeShownAfterDown();

    eng::Scene* scene_ = nullptr;
    int tab_ = 0;
    int shown_ = kNone;
    int slide_ = kSlide;
    MyButton* close_ = nullptr;      // a child
    eng::EditBox* input_ = nullptr;  // a child
    eng::Node* panel_ = nullptr;     // a child
};
