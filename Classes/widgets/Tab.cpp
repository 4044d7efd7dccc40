/*
 * Keeps a row of buttons of which at most one is current, shown by disabling it so that its third
 * picture appears and it takes no taps. Buttons are found by tag, and current_ holds the tag of
 * the chosen one, or -1 for none. A tap moves the choice and then tells the owner; a call to
 * setCur moves it silently.
 */
#include "widgets/Tab.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "widgets/MyButton.h"

Tab* Tab::create(const eng::Size& size) {
    Tab* tab = eng::createAutoreleased<Tab>();
    if (tab) {
        tab->setClipSize(size);
    }
    return tab;
}

Tab::~Tab() = default;

bool Tab::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // No tab is current until setCur or a tap picks one.
    current_ = -1;
    return true;
}

void Tab::setClipSize(const eng::Size& size) {
    clipSize_ = size;
    setContentSize(size);
}

void Tab::addSpriteFrames(const std::string& plist, const std::string& image) {
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, image);
}

void Tab::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

MyButton* Tab::addTab(const std::string& normal, const std::string& pressed,
                      const std::string& current, const eng::Point& position, int tag,
                      bool fromFiles) {
    eng::Size size;
    if (fromFiles) {
        if (eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(normal)) {
            size = texture->getContentSize();
        }
    } else if (eng::SpriteFrame* frame =
                   eng::SpriteFrameCache::getInstance().spriteFrameByName(normal)) {
        size = frame->getOriginalSize();
    }
    MyButton* button = MyButton::create(size);
    if (!button) {
        return nullptr;
    }
    // The tag is the tab's identity for both clicks and lookups, so it should be unique among the
    // children and not -1.
    button->setTag(tag);
    if (fromFiles) {
        button->setItemByFile(normal, pressed, current);
    } else {
        button->setItem(normal, pressed, current);
    }
    button->setPosition(position);
    button->setSelector(this, eng::selector(&Tab::tabClicked));
    addChild(button);
    return button;
}

MyButton* Tab::addItem(const std::string& normal, const std::string& pressed,
                       const std::string& current, const eng::Point& position, int tag) {
    return addTab(normal, pressed, current, position, tag, false);
}

MyButton* Tab::addItemByFile(const std::string& normal, const std::string& pressed,
                             const std::string& current, const eng::Point& position, int tag) {
    return addTab(normal, pressed, current, position, tag, true);
}

MyButton* Tab::tabButton(int tag) const {
    // -1 means no tab, never an untagged child.
    return tag == -1 ? nullptr : dynamic_cast<MyButton*>(getChildByTag(tag));
}

// Enables the old tab and disables the new one; -1 leaves every tab enabled. Add the buttons
// first: a tag without a button is still stored, and repeating the call after adding it returns
// early without disabling it.
void Tab::setCur(int tag) {
    if (tag == current_) {
        return;
    }
    if (MyButton* previous = tabButton(current_)) {
        previous->setEnabled(true);
    }
    current_ = tag;
    if (MyButton* now = tabButton(tag)) {
        now->setEnabled(false);
    }
}

void Tab::tabClicked(int tag) {
    // The current tab is disabled and does not click; this is a safeguard.
    if (tag == current_) {
        return;
    }
    // The choice moves before the callback runs, so the owner may call setCur from there to pick
    // another tab.
    setCur(tag);
    if (target_ && callback_) {
        (target_->*callback_)(current_);
    }
}
