#pragma once

#include "engine/scene/Layer.h"

class MyButton;

// The first-recharge gift panel: it slides down over the hall, shows the
// pack's price, bonus diamonds, value and up to four of its items, and starts
// the pack's real-money purchase. Once the pack was bought (the recharge
// result sets the model's gift-bought flag) a new panel's buy button starts
// disabled.
//
// The hall adds it under tag 666 and opens it; open() again, or the close
// button, slides it back up and removes it.
class PayGift : public eng::Layer {
public:
    static constexpr int kLevel = 30;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kHiddenRise = 640;
    static constexpr int kBackgroundTag = 10;
    static constexpr int kPaySource = 203;
    static constexpr int kPayKind = 2;  // the gift pack
    static constexpr int kPayPoint = 2;
    static constexpr int kItemSlots = 4;
    static constexpr const char* kSheet = "Common/paygift/paygift.plist";
    static constexpr const char* kSheetTexture = "Common/paygift/paygift.png";
    static constexpr const char* kDialogSheet = "Common/AlertDialog/dialog.plist";

    ENGINE_CREATE_FUNC(PayGift)
    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // The back key does nothing here (and the panel does not enable it).
    void keyBackClicked() override;

    // Slides the panel down into view; when it is shown, closes it instead.
    void open();
    // Slides the panel up and then removes it.
    void close();
    // The buy button: the pack's purchase, once for this panel.
    void btnCallBack(int tag);
    // The close button.
    void closeCallBack(int tag);
    void downOver();
    void closeOver();

    bool isShown() const { return shown_; }
    // The node that slides: everything but the dim layer.
    eng::Node* getContent() const { return content_; }
    MyButton* getBuyButton() const { return buyButton_; }
    // The strip that holds the pack's items.
    eng::Node* getItemStrip() const { return itemStrip_; }

    const char* typeName() const override { return "PayGift"; }

private:
    void fillContent();
    void addText(const char* text, float size, const eng::Point& at, const eng::Point& anchor);

    bool shown_ = false;
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    eng::Node* content_ = nullptr;    // a child
    eng::Node* dim_ = nullptr;        // a child
    MyButton* buyButton_ = nullptr;   // inside the content
    eng::Node* itemStrip_ = nullptr;  // inside the content
};
