#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The push button: a fixed-size layer showing one picture in three looks
// (normal, pressed, disabled). It takes touches one step ahead of the modal
// level that was current when it was created, plays the click sound (or the
// close sound for back and close buttons) when released inside itself, and
// then calls its owner.
//
// Positioned by its centre. The picture keeps its own size.
class MyButton : public eng::Layer {
public:
    // A button of `size`, or null.
    static MyButton* create(const eng::Size& size);
    ~MyButton() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;

    // The looks as sprite-frame names: normal, pressed, disabled; with two
    // names the pressed look also serves when disabled, with one name the
    // button never changes its look.
    void setItem(const std::string& normal, const std::string& pressed,
                 const std::string& disabled);
    void setItem(const std::string& normal, const std::string& pressed);
    void setItem(const std::string& image);
    // The looks as picture files.
    void setItemByFile(const std::string& normal, const std::string& pressed,
                       const std::string& disabled);

    // Renames the three looks, keeping the picture and its source, and shows
    // the one the button is in now.
    void setLooks(const std::string& normal, const std::string& pressed,
                  const std::string& disabled);

    // A disabled button takes its touches and does nothing with them.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The click callbacks; when both are set only the one taking the tag runs.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    // Whether a claimed touch is kept from the handlers after this one; read
    // when the button next enters the scene.
    void setClickTernent(bool swallows);

    bool isPressed() const { return pressed_; }
    eng::Sprite* getPicture() const { return picture_; }
    int getModalLevel() const { return level_; }

    const char* typeName() const override { return "MyButton"; }

    // Nonzero for back and close buttons: their click plays the close sound.
    int isClose = 0;

private:
    void setImages(const std::string& normal, const std::string& pressed,
                   const std::string& disabled, int source);
    void showLook(const std::string& name);

    std::string normalImage_;
    std::string pressedImage_;
    std::string disabledImage_;
    eng::Sprite* picture_ = nullptr;  // a child
    bool enabled_ = true;
    bool pressed_ = false;
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI tagCallback_ = nullptr;
    eng::SEL_CallFunc plainCallback_ = nullptr;
    int imageSource_ = 0;  // 0 sprite frames, 1 picture files
    int level_ = 0;
    eng::Point touchDown_;
};
