#pragma once

#include <string>

#include "Scene/RoomMillion/MsgData.h"
#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/Layer.h"

class MyButton;
class MyListView;

namespace eng {
class EditBox;
class Scene;
}  // namespace eng

// The million table's chat pop-up: the room's recent lines as speech
// bubbles, an input line and a send button. A send goes out as 1005 on the
// million table's client, paced with the classic table's chats and faces; the
// pop-up stays open after it. A touch outside the panel closes it.
class RoomMillionChatLayer : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kTag = 123;
    static constexpr int kLevel = 50;
    // The panel's widgets take touches ahead of the list.
    static constexpr int kWidgetLevel = 60;
    static constexpr int kPanelTag = 10;
    static constexpr int kSendTag = 16;
    static constexpr int kInputTag = 50;
    static constexpr int kListTag = 60;
    static constexpr int kMaxInput = 15;  // characters
    static constexpr int kPhrases = 15;   // per set; the women's set follows
    static constexpr float kListWidth = 585;
    static constexpr float kListHeight = 322;
    // Two accepted chats or faces stand more than this many seconds apart.
    static constexpr int kGap = 9;

    // The running scene's tag-123 child, or a new pop-up on it. Both
    // arguments are ignored.
    static eng::Node* startRoomChat(int unused1, int unused2);
    // Closes the chat record overlay and the running scene's pop-up.
    static void stopRoomChat();
    // Preset phrase n (1..15) of the player's own set.
    static std::string ownPhrase(int n);

    ENGINE_CREATE_FUNC(RoomMillionChatLayer)
    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    // The keyboard's return key sends nothing.
    void editBoxEditingDidBegin(eng::EditBox* editBox) override;
    void editBoxEditingDidEnd(eng::EditBox* editBox) override;
    void editBoxTextChanged(eng::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(eng::EditBox* editBox) override;

    // Closes the chat record overlay and this pop-up.
    void removeSelf();
    // Sends the input line as a preset phrase or as filtered free text.
    void sendCallback();
    // One more line at the newest end; the list follows it unless the
    // reader has scrolled away.
    void addChat(const MsgData& line);

    MyListView* getList() const { return list_; }
    eng::EditBox* getInput() const { return input_; }
    const char* typeName() const override { return "RoomMillionChatLayer"; }

private:
    void appendLine(const MsgData& line, float extra);
    // Where the list is: 1 its top end, 0 its newest end (also when it all fits).
    float scrollPercent() const;

    eng::Scene* scene_ = nullptr;
    MyButton* close_ = nullptr;      // a child of the panel
    MyListView* list_ = nullptr;     // a child of the panel
    eng::EditBox* input_ = nullptr;  // a child of the panel
    eng::Node* panel_ = nullptr;     // a child
};
