/*
 * Shows the preset phrases as a two-column list and reports a tapped one by number, not by text.
 * The wording comes from the model through ownPhrase, which is static so that the number can be
 * turned back into the same text without this layer. Taps travel from the list to ItemClick and on
 * to the callback set with setSelector; without one they are dropped.
 */
#include "Scene/Room/RoomChatText.h"

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "widgets/MyListView.h"

namespace {
constexpr int kWidth = 794;
constexpr int kHeight = 205;
constexpr int kRows = 4;
constexpr int kColumns = 2;
constexpr int kFemaleOffset = 20;
}  // namespace

std::string RoomChatText::ownPhrase(int n) {
    KazModel* model = KazModel::getInstance();
    // With sex 2, phrase 3 is read as entry 23; with any other value it is entry 3.
    return model->getRoomChatStr(model->sex == 2 ? n + kFemaleOffset : n);
}

bool RoomChatText::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setContentSize(eng::Size(kWidth, kHeight));
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    MyListView* list = MyListView::create();
    if (!list) {
        return false;
    }
    // 794 * 0.5 gives 397 and 205 / 3.6 gives 56, so the four rows need 224 in height, slightly
    // more than the view's 205.
    const int cellWidth = static_cast<int>(kWidth * 0.5);
    const int cellHeight = static_cast<int>(kHeight / 3.6);
    list->initView(kWidth, kHeight, cellWidth, cellHeight, kRows, kColumns, MyListView::kVertical,
                   50, "Common/list_tag.png");
    list->setAnchorPoint(eng::Point(0, 0));
    list->setPosition(eng::Point(0, 0));
    list->listener = this;
    addChild(list, 0, kListTag);
    for (int k = 1; k <= kPhrases; ++k) {
        eng::Layer* cell = list->getItem(k - 1);
        if (!cell) {
            continue;
        }
        // Without its frame the phrase sits where the frame would have put it.
        eng::Node* holder = eng::Sprite::createWithSpriteFrameName("room-chat-text-bg.png");
        eng::Size holderSize(static_cast<float>(cellWidth), static_cast<float>(cellHeight));
        if (holder) {
            holder->setPosition(eng::Point(cellWidth * 0.5f, cellHeight * 0.5f));
            cell->addChild(holder);
            holderSize = holder->getContentSize();
        } else {
            holder = cell;
        }
        // The wording is fixed here: if the player's sex changes later, this layer keeps the old
        // set until it is built anew.
        eng::LabelTTF* label = eng::LabelTTF::create(ownPhrase(k), "Thonburi", 24,
                                                     eng::Size(354, 43), eng::TextAlignment::Left);
        if (label) {
            label->setColor(eng::Color3B(10, 10, 10));
            // Measured from holderSize, so the same line serves both the frame and the bare cell.
            label->setPosition(eng::Point(holderSize.width * 0.5f, holderSize.height * 0.4f));
            holder->addChild(label);
        }
    }
    return true;
}

void RoomChatText::ItemDown(int) {}

void RoomChatText::ItemUp(int) {}

void RoomChatText::ItemClick(int tag) {
    if (target_ && callback_) {
        (target_->*callback_)(tag + 1);
    }
}

void RoomChatText::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}
