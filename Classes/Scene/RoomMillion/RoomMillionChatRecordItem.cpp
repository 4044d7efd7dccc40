/*
 * Builds one chat line as a node: name on top, speech bubble below, avatar beside them. The
 * player's own lines stand on the right and all others on the left, chosen by comparing uids. The
 * node's height is worked out from the measured labels, and the list row that holds it takes its
 * height from there.
 */
#include "Scene/RoomMillion/RoomMillionChatRecordItem.h"

#include <algorithm>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "model/KazModel.h"
#include "utils/Utils.h"

namespace {
const char* const kFont = "Thonburi";
// The bubbles' rounded corners, kept unstretched.
const eng::Rect kBubbleInsets(15, 15, 30, 10);
}  // namespace

// The item is autoreleased only after both init steps succeed; until then it is owned here and
// deleted on failure.
RoomMillionChatRecordItem* RoomMillionChatRecordItem::create(const MsgData& line) {
    auto* item = new RoomMillionChatRecordItem();
    if (item->init() && item->initItem(line)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool RoomMillionChatRecordItem::initItem(const MsgData& line) {
    const bool own = line.uid == KazModel::getInstance()->uid;
    const float x = own ? 507 : 80;

    eng::LabelTTF* name = eng::LabelTTF::create(Utils::parseName(6, line.name), kFont, 20);
    eng::LabelTTF* text = eng::LabelTTF::create(line.text, kFont, 18);
    if (!name || !text) {
        return false;
    }
    name->setColor(eng::Color3B(162, 165, 170));
    // The first label measures the text on one line. Only text that is too wide is made again with
    // a fixed width and free height, so short lines keep a narrow bubble.
    if (text->getContentSize().width > kTextWidth) {
        text = eng::LabelTTF::create(line.text, kFont, 18, eng::Size(kTextWidth, 0),
                                     eng::TextAlignment::Left);
        if (!text) {
            return false;
        }
    }
    text->setColor(line.uid == 0 ? eng::Color3B(217, 67, 141) : eng::Color3B(0, 0, 0));

    const eng::Size textSize = text->getContentSize();
    const float nameHeight = name->getContentSize().height;
    // At least 60 leaves room for the avatar, and the 20 added to it is the bubble's padding. With
    // text 66 and name 24 high, d is 90 and top 110; the bubble, 86 high, hangs from 86 and ends
    // exactly at 0.
    const float d = std::max(60.0f, textSize.height + nameHeight);
    const float top = d + 20;
    setContentSize(eng::Size(kWidth, top));

    const eng::Size bubbleSize(textSize.width + 20, textSize.height + 20);
    eng::Node* bubble = eng::Scale9Sprite::createWithSpriteFrameName(
        own ? "dialog-box_r.png" : "dialog-box_l.png", kBubbleInsets);
    // The cast also gives null when no bubble was created, so both cases reach the plain node.
    if (auto* stretched = dynamic_cast<eng::Scale9Sprite*>(bubble)) {
        stretched->setPreferredSize(bubbleSize);
    } else {
        // Without its frame the text still stands where the bubble would.
        bubble = eng::Node::create();
        bubble->setContentSize(bubbleSize);
    }
    bubble->setAnchorPoint(own ? eng::Point(1, 1) : eng::Point(0, 1));
    bubble->setPosition(x, top - nameHeight);
    addChild(bubble, 0, kBubbleTag);
    text->setPosition(bubbleSize.width / 2, bubbleSize.height / 2);
    bubble->addChild(text, 1, kTextTag);

    if (eng::Sprite* avatar = Utils::getAvatar(line.uid, line.name, line.sex, 1)) {
        const eng::Size size = avatar->getContentSize();
        // Each axis is scaled by itself to 60, so a 120 x 80 picture gets 0.5 and 0.75. The check
        // keeps an empty picture from dividing by zero.
        if (size.width > 0 && size.height > 0) {
            avatar->setScaleX(60 / size.width);
            avatar->setScaleY(60 / size.height);
        }
        avatar->setAnchorPoint(own ? eng::Point(0, 1) : eng::Point(1, 1));
        avatar->setPosition(own ? x + 10 : x - 10, top);
        addChild(avatar, 0, kAvatarTag);
    }
    name->setAnchorPoint(own ? eng::Point(1, 1) : eng::Point(0, 1));
    name->setPosition(x, top);
    addChild(name, 0, kNameTag);
    return true;
}
