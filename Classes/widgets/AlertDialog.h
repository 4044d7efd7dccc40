#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng
class MyButton;

// The general modal dialog, built in one of several numbered kinds. Its panel
// slides in from above over a dimmed window, it takes every touch and the back
// key while it is there, and it reports the pressed button to one callback:
// 1 (okCallBack), 0 (cancelCallBack) or 3 (close). Which button reports what
// depends on the kind, not on the button's look.
//
// The dialog is at modal level 200: its buttons take touches at -201, the
// dialog itself at -200 behind them, so several dialogs stack, the newest on
// top. The back key does nothing while a dialog is open or leaving.
//
// The target is not retained: callers live in the same scene as their dialog.
class AlertDialog : public eng::Layer {
public:
    static constexpr int kTag = 3333;
    static constexpr int kZOrder = 100000;
    static constexpr int kLevel = 200;
    // Returned unattached, for its caller to place.
    static constexpr int kDetachedKind = 15;
    // Children of the dialog and of its panel.
    static constexpr int kPanelTag = 10;
    static constexpr int kBodyTag = 10;
    static constexpr int kTitleTag = 11;
    static constexpr int kGiveoutTag = 33;
    static constexpr float kSlideSeconds = 0.3f;
    // How far above its resting place the panel starts and ends.
    static constexpr float kHiddenRise = 640;

    // The reported values.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 0;
    static constexpr int kClose = 3;

    ENGINE_CREATE_FUNC(AlertDialog)
    ~AlertDialog() override;
    // Opens a dialog of `kind` on the running scene and returns it; the first
    // two values are unused. Null for a number that names no kind (9, 16,
    // outside 0..26): nothing is attached and the modal level is left alone.
    static AlertDialog* startAlertDialog(int unused1, int unused2, int kind);

    void onEnter() override;
    // Claims every touch, on the panel or not, moving or not.
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    // Does nothing: the back key is dead while the dialog is there.
    void keyBackClicked() override;

    // The answer's receiver; a later call replaces it.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    // The body text (tag 10) and the title (tag 11), each replacing the one
    // before. Nothing without a panel.
    void setString(const std::string& text);
    void setTitle(const std::string& text);

    // The buttons' handlers: the slide-out, then the report of 1, 0 or 3.
    // Only the first press of a dialog counts; a press during the slide-in
    // still closes and reports.
    void okCallBack();
    void cancelCallBack();
    void close();
    // Slides the panel back up from wherever it is and removes the dialog
    // when it has gone.
    void stopAlertDialog();
    // Removes the dialog at once.
    void removeSelf();
    // The slide-in has ended.
    void downOver();
    // The touch lies in the panel's box.
    bool isTouchInside(eng::Touch* touch) const;

    // The kinds' own setters; each does nothing without a panel.
    // New version (kind 4): the title and the notes, which scroll when long.
    void initUpdateStr(const std::string& title, const std::string& notes);
    // Not enough gold for the chosen room (kind 5): the title and two texts.
    void setCZTip1Str(const std::string& title, const std::string& left, const std::string& right);
    // Not enough gold for quick start (kind 6): the title and the text.
    void setCZTip2Str(const std::string& title, const std::string& text);
    // The pay channel (kind 14): the text.
    void setCZStr(const std::string& text);
    // Tipping the supporters (kind 17): the line with the amount, in
    // ten-thousands. Only on a panel that is a sprite.
    void setGiveoutTitle(int amount);

    int getKind() const { return kind_; }
    bool isMoving() const { return moving_; }
    // A button has been pressed or the slide-out started: no more reports.
    bool isClosing() const { return closing_; }
    eng::Node* getPanel() const { return getChildByTag(kPanelTag); }

    const char* typeName() const override { return "AlertDialog"; }

private:
    using Handler = void (AlertDialog::*)();
    enum class Look { Ok, Cancel, Close };

    // True when `kind` has a builder.
    static bool isKind(int kind);
    bool build(int kind);
    void report(int value);

    // The frame: dim layer and panel with the stretched background, or a
    // panel that is the kind's own picture; then the slide-in.
    eng::Node* beginFrame(float width, float height, int dim);
    eng::Node* beginFrameOn(const char* picture, int dim);
    void addDim(int dim);
    void finishFrame();

    // The standard buttons (ok and cancel 112 x 46, close 50 x 50, unless a
    // size is given), at a point of the panel.
    MyButton* addButton(Look look, float x, float y, Handler handler, int tag = -1,
                        const eng::Size* size = nullptr);
    MyButton* addCloseButton(Handler handler = &AlertDialog::close);
    MyButton* addFrameButton(const char* normal, const char* pressed, const eng::Size& size,
                             float x, float y, Handler handler, int tag = -1);
    MyButton* addFileButton(const char* normal, const char* pressed, const eng::Size& size, float x,
                            float y, Handler handler, int tag = -1);
    MyButton* placeButton(MyButton* button, float x, float y, Handler handler, int tag);
    // A text on the panel; a wrap width of 0 keeps it on its own lines.
    eng::LabelTTF* addText(const std::string& text, const char* font, float size, float x, float y,
                           int tag = -1, float wrapWidth = 0, bool leftAligned = false);
    eng::Sprite* addPicture(const char* file, float x, float y);
    // Replaces the panel's child `tag` with `node` (null only removes).
    void replaceOnPanel(int tag, eng::Node* node);
    // A key and value line of the safe-box kinds, split at the panel's middle.
    void addKeyValue(const std::string& key, const std::string& value, float y);
    // A vertical list of one item holding `content` at `at` inside it.
    eng::Node* addScrollingItem(eng::Node* content, float width, float height, float itemHeight,
                                const eng::Point& contentAt);

    // The kinds' builders.
    void initExitGame();
    void initShop();
    void initTip();
    void initTip2();
    void initUpdate();
    void initCZTip1();
    void initCZTip2();
    void initShare();
    void initFastStart();
    void initVIPHelp();
    void initBuyNotice();
    void initAbout();
    void initCZDialog();
    void initMMCZDialog();
    void initInstallDialog();
    void initGiveoutDialog();
    void initSafeBoxCreateHelp();
    void initSafeBoxOpenHelp();
    void initSafeBoxCreate();
    void initSafeBoxOpen();
    void initSafeBoxCredits();
    void initBindingQQ();
    void initSafeBoxUpgrade();
    void initSafeBoxLock();
    void initBankrupt();
    void initSafeBoxHelp(const char* picture, float itemHeight, float pictureY);

    eng::SEL_CallFuncI callback_ = nullptr;
    eng::Ref* target_ = nullptr;  // not retained
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    int kind_ = -1;
    bool moving_ = false;
    bool closing_ = false;
};
