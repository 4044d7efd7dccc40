#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

class MyButton;

// The row of tabs at the top of a page. Each tab is a button whose disabled
// look is the current tab's look: the current tab is simply the disabled
// button, so it cannot be pressed again. Picking another tab makes it current
// and tells the owner its tag; setCur changes the current tab silently, for
// the opening page.
//
// Positioned by its centre. The buttons read the modal level when added.
class Tab : public eng::Layer {
public:
    // A bar of `size` with no tab, or null.
    static Tab* create(const eng::Size& size);
    ~Tab() override;
    bool init() override;

    // A tab from sprite frames: normal, pressed and current looks, placed at
    // `position` in the bar and tagged `tag`; sized to the normal frame.
    MyButton* addItem(const std::string& normal, const std::string& pressed,
                      const std::string& current, const eng::Point& position, int tag);
    // The same from picture files; sized to the normal picture.
    MyButton* addItemByFile(const std::string& normal, const std::string& pressed,
                            const std::string& current, const eng::Point& position, int tag);

    // Makes the tab with `tag` current without telling the owner; a tag with
    // no tab leaves none current. The same tag again does nothing.
    void setCur(int tag);
    // The current tab's tag; -1 when none was ever made current.
    int getCur() const { return current_; }

    // Called with the new current tag when the player picks a tab.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    void setClipSize(const eng::Size& size);
    const eng::Size& getClipSize() const { return clipSize_; }
    // Loads a sprite sheet for the tabs' frames.
    void addSpriteFrames(const std::string& plist, const std::string& image);

    const char* typeName() const override { return "Tab"; }

private:
    MyButton* addTab(const std::string& normal, const std::string& pressed,
                     const std::string& current, const eng::Point& position, int tag,
                     bool fromFiles);
    MyButton* tabButton(int tag) const;
    void tabClicked(int tag);

    eng::Size clipSize_;
    int current_ = -1;
    eng::SEL_CallFuncI callback_ = nullptr;
    eng::Ref* target_ = nullptr;
};
