#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng

// The tipping pop-up of a seated player after his settlement: five amounts
// (in 10000 gold) to share among his backers, a close button and a 10 s
// countdown. It slides in from above, swallows every touch, and slides out on
// a pick, the close button, the back key, a touch outside its box or the end
// of the countdown; only a pick reports (the option index 0..4).
class RoomMillionGiveOutLayer : public eng::Layer {
public:
    static constexpr int kOptions = 5;
    static constexpr int kLevel = 20;
    static constexpr int kZOrder = 100;
    static constexpr int kBackgroundTag = 10;
    static constexpr int kOptionTagBase = 20;  // + option index
    static constexpr int kLabelTagBase = 30;   // + option index
    static constexpr int kCountCaptionTag = 40;
    static constexpr int kCountTag = 41;
    static constexpr int kCloseTag = 42;
    static constexpr int kTitleTag = 43;  // the first title line
    static constexpr int kSeconds = 10;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kDrop = 640;

    ENGINE_CREATE_FUNC(RoomMillionGiveOutLayer)
    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    const char* typeName() const override { return "RoomMillionGiveOutLayer"; }

    // Writes the five labels from five consecutive ints.
    void setGiveOutNumber(const int* options);
    // 0 the winner's title, 1 the loser's; then the countdown starts at 10.
    void setTitleLabel(int lost);
    // Called with the picked option's index.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI handler);
    // Slides out and removes itself; nothing more is reported.
    void stopGiveOut();
    void close();

    void countDown(float dt);
    void optionCallback(int tag);
    bool isSliding() const { return sliding_; }
    int secondsLeft() const { return secondsLeft_; }

private:
    void slideOver();
    void removeSelf();
    eng::LabelTTF* addText(const char* text, float size, const eng::Point& at,
                           const eng::Point& anchor, int tag = -1);

    eng::Sprite* background_ = nullptr;  // a child
    eng::LabelTTF* count_ = nullptr;     // a child of the background
    int secondsLeft_ = kSeconds;
    bool sliding_ = true;
    bool closing_ = false;
    eng::Point start_;
    eng::Point rest_;
    eng::Ref* target_ = nullptr;  // not retained: the table owns the pop-up
    eng::SEL_CallFuncI handler_ = nullptr;
};
