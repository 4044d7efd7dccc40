/*
 * Keeps items in a map under running ids and plays their gains one after another. insertItem looks
 * up the icon path and gain code once and stores them with the item, so later reads need no table.
 * showBonuseItem starts two matching animations, and the picture's one ends in removeSprite, which
 * raises showingId_ and calls nextSomeAdd. The chain thus drives itself until an id is missing or
 * its item cannot be shown.
 */
#include "widgets/ItemMan.h"

#include <string>

#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"

namespace {

ItemMan* s_instance = nullptr;

// Rises, then rises a little more while fading out.
eng::FiniteTimeAction* riseAndFade() {
    return eng::Sequence::create(eng::MoveBy::create(1.0f, eng::Point(0, 100)),
                                 eng::Spawn::create(eng::MoveBy::create(0.2f, eng::Point(0, 50)),
                                                    eng::FadeOut::create(0.2f)));
}

}  // namespace

ItemMan* ItemMan::getInstance() {
    if (!s_instance) {
        s_instance = new ItemMan();  // the one reference, kept for the whole run
    }
    return s_instance;
}

int ItemMan::insertItem(int type, int subType, int number, const std::string& description) {
    Item item;
    item.type = type;
    item.subType = subType;
    item.number = number;
    item.description = description;
    item.iconPath = icons_.getIconStr(type, subType);
    item.gainCode = icons_.getPropId(type, subType);
    const int id = nextId_++;
    items_[id] = item;
    return id;
}

const Item* ItemMan::getItemById(int id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

void ItemMan::clear() {
    items_.clear();
    nextId_ = 0;
}

void ItemMan::showBonuseItem(int id) {
    const Item* item = getItemById(id);
    // The early returns come before showingId_ is set, so a refused item leaves that id as it was
    // and starts no animation to carry the chain on.
    if (!item || item->number == 0) {
        return;
    }
    const char* icon = KazModel::gainIcon(item->gainCode);
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    if (!icon || !running) {
        return;
    }
    // ":" is the digits picture's plus sign.
    eng::LabelAtlas* label =
        eng::LabelAtlas::create(":" + std::to_string(item->number), "Common/nums.png", 38, 46, '0');
    eng::Sprite* picture = eng::Sprite::create(icon);
    if (!label || !picture) {
        return;
    }
    showingId_ = id;

    const eng::Point origin = director->getVisibleOrigin();
    const float iconWidth = picture->getContentSize().width;
    // Icon and number are centred as one row: with an icon 60 wide and a number 100 wide, half is
    // 80, so the icon starts 80 left of the middle and the number 20 left of it.
    const float half = (iconWidth + label->getContentSize().width) / 2;
    const float left = origin.x + director->getVisibleSize().width / 2 - half;
    picture->setAnchorPoint(eng::Point(0, 0.5f));
    label->setAnchorPoint(eng::Point(0, 0.5f));
    picture->setPosition(left, origin.y + 50);
    label->setPosition(left + iconWidth, origin.y + 50);
    running->addChild(picture, kEffectZOrder);
    running->addChild(label, kEffectZOrder);
    // Only the picture calls back, so the chain moves on once per item; the label just removes
    // itself after the same 1.2 seconds.
    picture->runAction(eng::Sequence::create(
        riseAndFade(), eng::CallFuncN::create(this, eng::selector(&ItemMan::removeSprite))));
    label->runAction(eng::Sequence::create(riseAndFade(), eng::RemoveSelf::create()));
    Sound::getInstance()->playGameEffect(kAwardEffect, 0);
}

void ItemMan::nextSomeAdd() {
    if (getItemById(showingId_)) {
        showBonuseItem(showingId_);
    }
}

void ItemMan::removeSprite(eng::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
    ++showingId_;
    nextSomeAdd();
}
