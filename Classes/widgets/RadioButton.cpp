/*
 * Wraps one button and turns its taps into a status of its own. The build step creates the button
 * and stores the status; from then on showStatus turns type and status into the button's pictures
 * and enabled flag. A tap passes through tapped, which changes the status only for a check box and
 * then reports it to the owner.
 */
#include "widgets/RadioButton.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "widgets/MyButton.h"

RadioButton* RadioButton::create(const eng::Size& size) {
    RadioButton* button = eng::createAutoreleased<RadioButton>();
    if (button) {
        button->setClipSize(size);
    }
    return button;
}

RadioButton::~RadioButton() = default;

bool RadioButton::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    type_ = kCheckBox;
    return true;
}

void RadioButton::setClipSize(const eng::Size& size) {
    clipSize_ = size;
    setContentSize(size);
}

void RadioButton::addSpriteFrames(const std::string& plist, const std::string& image) {
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, image);
}

void RadioButton::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

MyButton* RadioButton::getButton() const {
    return dynamic_cast<MyButton*>(getChildByTag(kButtonTag));
}

void RadioButton::build(const std::string& unselected, const std::string& selected, int status,
                        bool fromFiles) {
    unselected_ = unselected;
    selected_ = selected;
    status_ = status;
    statusShown_ = false;
    // The old button goes first, so that setting pictures again leaves a single child under the
    // tag for getButton to find.
    removeChildByTag(kButtonTag);

    // Stays at its default when the picture cannot be found; the button is still created with it.
    eng::Size size;
    if (fromFiles) {
        if (eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(unselected)) {
            size = texture->getContentSize();
        }
    } else if (eng::SpriteFrame* frame =
                   eng::SpriteFrameCache::getInstance().spriteFrameByName(unselected)) {
        size = frame->getOriginalSize();
    }
    MyButton* button = MyButton::create(size);
    if (!button) {
        return;
    }
    if (fromFiles) {
        button->setItemByFile(unselected, unselected, selected);
    } else {
        button->setItem(unselected, unselected, selected);
    }
    // Centred from clipSize_ as it is now; a later setClipSize does not move the button.
    button->setPosition(clipSize_.width / 2, clipSize_.height / 2);
    button->setSelector(this, eng::selector(&RadioButton::tapped));
    addChild(button, 0, kButtonTag);
}

void RadioButton::setItemByFile(const std::string& unselected, const std::string& selected,
                                int status) {
    build(unselected, selected, status, true);
}

void RadioButton::setItem(const std::string& unselected, const std::string& selected, int status) {
    build(unselected, selected, status, false);
}

void RadioButton::setType(int type) {
    type_ = type;
    // A shown status is shown again the way the new type shows it.
    if (statusShown_) {
        showStatus();
    }
}

void RadioButton::setStatus(int status) {
    status_ = status;
    statusShown_ = true;
    showStatus();
}

void RadioButton::showStatus() {
    MyButton* button = getButton();
    if (!button) {
        return;
    }
    if (type_ == kCheckBox) {
        // Any status other than 0 counts as selected.
        const std::string& look = status_ ? selected_ : unselected_;
        button->setLooks(look, look, selected_);
        button->setEnabled(true);
    } else {
        button->setLooks(unselected_, unselected_, selected_);
        // A selected radio button is disabled, so only setStatus(0) or a change of type makes it
        // tappable again.
        button->setEnabled(status_ == 0);
    }
}

// The button's tag is ignored, as there is just one button. A check box at 0 becomes 1 before the
// callback, which receives 1. A radio button at 0 reports 0 and stays unselected until the owner
// calls setStatus(1).
void RadioButton::tapped(int) {
    if (type_ == kCheckBox) {
        setStatus(status_ ? 0 : 1);
    }
    if (target_ && callback_) {
        (target_->*callback_)(status_);
    }
}
