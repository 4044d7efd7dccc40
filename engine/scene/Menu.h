#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {

class Sprite;

// One entry of a Menu: enabled or not, shown selected while a finger holds
// it, and calling its target with itself when the finger lifts inside it.
class MenuItem : public Node {
public:
    // Positioned by its centre.
    bool init() override;

    void setTarget(Ref* target, SEL_CallFuncO callback);
    // A disabled item claims no touch.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // Runs the callback when enabled.
    virtual void activate();

    const char* typeName() const override { return "MenuItem"; }

protected:
    bool enabled_ = true;
    bool selected_ = false;

private:
    Ref* target_ = nullptr;  // not retained
    SEL_CallFuncO callback_ = nullptr;
};

// An item of three pictures: normal, selected (while held) and disabled. A
// missing selected or disabled picture shows the normal one instead.
class MenuItemImage : public MenuItem {
public:
    // Null when the normal picture is missing. Empty names leave a look out.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target = nullptr,
                                 SEL_CallFuncO callback = nullptr);
    bool initWithFiles(const std::string& normal, const std::string& selected,
                       const std::string& disabled);

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedLook_; }
    Sprite* getDisabledImage() const { return disabled_; }
    // The picture shown now.
    Sprite* shownImage() const;

    const char* typeName() const override { return "MenuItemImage"; }

private:
    Sprite* addLook(const std::string& name);
    void updateLook();

    // Children.
    Sprite* normal_ = nullptr;
    Sprite* selectedLook_ = nullptr;
    Sprite* disabled_ = nullptr;
};

// A screen-sized layer whose children are MenuItems, placed in its space. It
// takes touches at the menu priority, swallowing: a touch that goes down on an
// enabled, visible item (the topmost of them) is claimed, the item shows
// selected while the finger is on it and is activated when the finger lifts
// inside it. Touches elsewhere, and all touches of a hidden or disabled menu,
// pass on.
class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    ~Menu() override;
    bool init() override;
    void onExit() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    const char* typeName() const override { return "Menu"; }

private:
    MenuItem* itemFor(const Touch* touch) const;
    void letGo();

    bool enabled_ = true;
    MenuItem* tracked_ = nullptr;  // retained while a finger holds it
};

}  // namespace eng
