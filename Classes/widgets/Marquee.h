#pragma once

#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}
class ClipLayer;
class TextField;

// The loudspeaker bar at the top of the hall, the tables and the games. It
// shows the model's loudspeaker ring one line at a time as messages arrive
// (at least 1.5 s apart), scrolls a line sideways when it is wider than its
// window, brings back the idle line after 7.5 s without news, opens a history
// of the last messages on a tap and sends a message from its horn button.
//
// The bar owns no messages: it reads KazModel::hornRing and moves
// marqueeRead and marqueeTicks, which live in the model, so a new bar goes on
// where the previous one stopped. The screen sets KazModel::marqueeMode (1 or
// 2) right before create(). init() sets the modal level to 0.
//
// States: 0 idle (touches go through), 1 input open, 2 history open. The bar
// takes touches while 1 or 2, swallowing, at -(level on entering). It never
// enables the back key itself; keyBackClicked() runs only when a screen
// forwards the key.
class Marquee : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kBackgroundTag = 10;
    static constexpr int kHornButtonTag = 11;
    static constexpr int kBarButtonTag = 12;
    static constexpr int kTextFieldTag = 13;
    static constexpr int kWindowTag = 14;
    static constexpr int kHistoryClipTag = 15;
    static constexpr int kPanelTag = 16;
    // How far the hidden pieces stand to the right of their place.
    static constexpr int kAway = 10000;
    // The most history rows, and the longest placeholder in bytes.
    static constexpr int kHistoryRows = 30;
    static constexpr size_t kPlaceholderBytes = 49;

    ENGINE_CREATE_FUNC(Marquee)
    ~Marquee() override;
    // Every 0.5 s: the next message, or the idle line after a long silence.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void editBoxReturn(eng::EditBox* editBox) override;
    void keyBackClicked() override;

    // Kept for the screens that call them; they do nothing.
    void setBgVisible(bool visible);
    void showEditBox();
    void hideEditBox();
    // In the background's box, in the bar's parent's space.
    bool isTouchInside(eng::Touch* touch) const;

    // The ring slot the history starts at (the newest shown) for a read count.
    static int historyStart(int read);

    int getState() const { return state_; }
    bool isActive() const { return active_; }
    bool isHistoryShown() const { return historyShown_; }
    eng::Node* getCurrentLine() const { return line_; }

    const char* typeName() const override { return "Marquee"; }

private:
    void showLine(int slot);
    void scroll(float dt);
    void buttonClicked(int tag);
    void inputDone(int value);
    void closeHistory();
    void toIdle();
    void buildHistory();
    eng::Point fieldHome() const;

    eng::Node* line_ = nullptr;  // a child of the window
    bool historyShown_ = false;
    bool active_ = false;
    int state_ = 0;
    int lineWidth_ = 0;
    int windowX_ = 0;
    int windowWidth_ = 410;
    int lineHeight_ = 30;
    int panelWidth_ = 463;
    int historyHeight_ = 160;
    int centreX_ = 0;
    int hornWidth_ = 40;
    int margin_ = 10;
    bool idleShown_ = false;

    int style_ = 1;
    eng::Sprite* background_ = nullptr;  // children
    eng::Node* barButton_ = nullptr;
    TextField* field_ = nullptr;
    ClipLayer* window_ = nullptr;
    ClipLayer* historyClip_ = nullptr;
    eng::Sprite* panel_ = nullptr;
};
