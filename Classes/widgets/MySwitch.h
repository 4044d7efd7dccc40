#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The on/off switch: a background with a thumb that stands at the left end
// when on and at the right end when off. A tap flips it; the thumb slides over
// in 0.05 s and then the owner is told. Positioned by its centre; takes
// touches one step ahead of the modal level current at its creation.
class MySwitch : public eng::Layer {
public:
    static constexpr float kSlideSeconds = 0.05f;

    // A switch of `size` (on, enabled), or null.
    static MySwitch* create(const eng::Size& size);
    ~MySwitch() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;

    // Builds the look from picture files; the off picture also shows when
    // disabled. Does not call the callback.
    void setItemByFile(const std::string& background, const std::string& onImage,
                       const std::string& offImage, bool isOn);
    // Builds the look from sprite frames.
    void setItem(const std::string& background, const std::string& onImage,
                 const std::string& offImage, const std::string& disabledImage, bool isOn);
    void setItem(const std::string& background, const std::string& onImage,
                 const std::string& offImage, bool isOn);

    // Sets the state and slides the thumb; when it arrives the callback gets
    // 1 if the switch is now off, 0 if it is now on.
    void setOn(bool on);
    bool isOn() const { return on_; }
    bool isMoving() const { return moving_; }

    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    eng::Sprite* getThumb() const { return thumb_; }

    const char* typeName() const override { return "MySwitch"; }

private:
    void buildLook(const std::string& background, const std::string& onImage,
                   const std::string& offImage, const std::string& disabledImage, bool isOn,
                   int source);
    eng::Sprite* makeSprite(const std::string& name) const;
    void showLook(const std::string& name);
    eng::Point thumbPosition(bool on) const;
    void changeDone();

    std::string onImage_;
    std::string offImage_;
    std::string disabledImage_;
    eng::Sprite* thumb_ = nullptr;  // a child
    bool enabled_ = true;
    bool on_ = true;
    bool pressed_ = false;
    bool moving_ = false;
    int imageSource_ = 0;  // 0 sprite frames, 1 picture files
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
    int level_ = 0;
};
