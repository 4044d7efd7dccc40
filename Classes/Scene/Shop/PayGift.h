#pragma once

#include "engine/scene/Layer.h"

// The first-recharge gift panel: it slides down over the hall, offers the
// gift pack and starts its purchase.
//
// For now the panel holds only its close button. The hall adds it and opens
// it; open() again, or the close button, slides it back up and removes it.
class PayGift : public eng::Layer {
public:
    static constexpr int kLevel = 30;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kHiddenRise = 640;

    ENGINE_CREATE_FUNC(PayGift)
    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;

    // Slides the panel down into view; when it is shown, closes it instead.
    void open();
    // Slides the panel up and then removes it.
    void close();
    // The close button.
    void closeCallBack(int tag);
    void downOver();
    void closeOver();

    bool isShown() const { return shown_; }
    // The node that slides: everything but the dim layer.
    eng::Node* getContent() const { return content_; }

    const char* typeName() const override { return "PayGift"; }

private:
    bool shown_ = false;
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    eng::Node* content_ = nullptr;  // a child
    eng::Node* dim_ = nullptr;      // a child
};
