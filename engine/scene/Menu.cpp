/*
 * Turns a finger's touch into a selected look and, when it lifts inside the item, a callback.
 * ccTouchBegan picks an item and keeps it retained in tracked_; the later handlers act on that
 * item and do nothing when there is none. Items store their own enabled and selected flags, and
 * the image variant picks its visible picture again after each change to them. A cancelled touch,
 * or the menu leaving the scene, lets the item go without activating it.
 */
#include "engine/scene/Menu.h"

#include "engine/scene/Sprite.h"

namespace eng {

// --- MenuItem ---

bool MenuItem::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

// The target must outlive the item or be cleared here first, since activate calls through the
// plain pointer.
void MenuItem::setTarget(Ref* target, SEL_CallFuncO callback) {
    target_ = target;
    callback_ = callback;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    // Enabled is tested again because the item may have been disabled after the finger claimed it.
    if (enabled_ && target_ && callback_) {
        (target_->*callback_)(this);
    }
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target,
                                     SEL_CallFuncO callback) {
    auto* item = new MenuItemImage();
    if (!item->init() || !item->initWithFiles(normal, selected, disabled)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    item->setTarget(target, callback);
    return item;
}

// Returns null for an empty name or a picture that can't be made. The child list holds the
// reference, so the pointer kept by the caller is valid only while the picture stays a child.
Sprite* MenuItemImage::addLook(const std::string& name) {
    Sprite* look = name.empty() ? nullptr : Sprite::create(name);
    if (look) {
        look->setAnchorPoint(Point(0, 0));
        look->setPosition(0, 0);
        addChild(look);
    }
    return look;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled) {
    normal_ = addLook(normal);
    if (!normal_) {
        return false;
    }
    // The normal picture alone sets the touch area; a larger selected picture does not widen it.
    setContentSize(normal_->getContentSize());
    selectedLook_ = addLook(selected);
    disabled_ = addLook(disabled);
    updateLook();
    return true;
}

Sprite* MenuItemImage::shownImage() const {
    // Tested before the selected state, so an item disabled while held stops showing its selected
    // picture.
    if (!enabled_ && disabled_) {
        return disabled_;
    }
    if (enabled_ && selected_ && selectedLook_) {
        return selectedLook_;
    }
    return normal_;
}

void MenuItemImage::updateLook() {
    Sprite* shown = shownImage();
    for (Sprite* look : {normal_, selectedLook_, disabled_}) {
        if (look) {
            look->setVisible(look == shown);
        }
    }
}

void MenuItemImage::setEnabled(bool enabled) {
    // The flag is stored first because updateLook chooses from it.
    MenuItem::setEnabled(enabled);
    updateLook();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateLook();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateLook();
}

// --- Menu ---

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu::~Menu() {
    safeRelease(tracked_);
}

bool Menu::init() {
    if (!Layer::init()) {
        return false;
    }
    enableTouches(kHandlerPriority, true);
    return true;
}

void Menu::onExit() {
    // A tracked_ left set would make ccTouchBegan refuse touches after the menu enters again.
    letGo();
    Layer::onExit();
}

MenuItem* Menu::itemFor(const Touch* touch) const {
    // The topmost first: children are kept in drawing order.
    const auto& items = getChildren();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsTouch(touch)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::letGo() {
    if (tracked_) {
        tracked_->unselected();
        safeRelease(tracked_);
    }
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked, so the other handlers need not compare
    // touches.
    if (!enabled_ || tracked_ || !isVisibleInTree()) {
        return false;
    }
    MenuItem* item = itemFor(touch);
    if (!item) {
        return false;
    }
    item->retain();
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (!tracked_) {
        return;
    }
    const bool inside = tracked_->containsTouch(touch);
    // Calls go out only when the finger crosses the edge, not on every move.
    if (inside && !tracked_->isSelected()) {
        tracked_->selected();
    } else if (!inside && tracked_->isSelected()) {
        tracked_->unselected();
    }
}

void Menu::ccTouchEnded(Touch* touch, Event*) {
    if (!tracked_) {
        return;
    }
    MenuItem* item = tracked_;
    // Cleared before the callback: if that takes the menu out of the scene, letGo finds nothing
    // and the reference is not released twice.
    tracked_ = nullptr;
    const bool inside = item->containsTouch(touch);
    item->unselected();
    // The callback may remove the menu and the item: the item is held here.
    if (inside && item->getParent() == this) {
        item->activate();
    }
    item->release();
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    letGo();
}

}  // namespace eng
