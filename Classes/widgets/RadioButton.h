#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

class MyButton;

// A two-picture button: a check box that a tap ticks and clears, or a radio
// button whose owner decides (it reports each tap and sets the status). Its
// one child is a button tagged kButtonTag. A selected radio button shows its
// selected picture as the button's disabled look, so it takes no taps; a
// ticked check box keeps its button enabled with the selected picture as its
// normal look, so it still takes the tap that clears it.
//
// Positioned by its centre. The button reads the modal level when the
// pictures are set.
class RadioButton : public eng::Layer {
public:
    enum Type { kCheckBox = 0, kRadio = 1 };
    static constexpr int kButtonTag = 10;

    // A check box of `size` with no pictures yet, or null.
    static RadioButton* create(const eng::Size& size);
    ~RadioButton() override;
    bool init() override;

    // Builds the button from picture files (or sprite frames), sized to the
    // unselected picture and centred. The status is only stored: the button
    // shows its unselected look until setStatus is called.
    void setItemByFile(const std::string& unselected, const std::string& selected, int status);
    void setItem(const std::string& unselected, const std::string& selected, int status);

    void setType(int type);
    int getType() const { return type_; }
    // 1 selected, 0 not; shows it.
    void setStatus(int status);
    int getStatus() const { return status_; }
    // Called after each tap with the status.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    void setClipSize(const eng::Size& size);
    const eng::Size& getClipSize() const { return clipSize_; }
    void addSpriteFrames(const std::string& plist, const std::string& image);

    MyButton* getButton() const;
    const char* typeName() const override { return "RadioButton"; }

private:
    void build(const std::string& unselected, const std::string& selected, int status,
               bool fromFiles);
    void showStatus();
    void tapped(int tag);

    eng::Size clipSize_;
    eng::SEL_CallFuncI callback_ = nullptr;
    eng::Ref* target_ = nullptr;
    std::string unselected_;
    std::string selected_;
    int status_ = 0;
    int type_ = kCheckBox;
    bool statusShown_ = false;  // setStatus ran since the button was built
};
