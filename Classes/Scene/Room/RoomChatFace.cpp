/*
 * Lays out numbered face pictures in a vertical list and passes a tap on to the owner as a face
 * number. The cells are filled once, in init; after that the list calls back into ItemClick, which
 * forwards to the target and member function given to setSelector. Until setSelector has run, a
 * tap does nothing.
 */
#include "Scene/Room/RoomChatFace.h"

#include "engine/scene/Sprite.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/MyListView.h"

namespace {
constexpr int kWidth = 794;
constexpr int kHeight = 205;
constexpr int kRows = 5;
constexpr int kColumns = 7;
}  // namespace

bool RoomChatFace::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setContentSize(eng::Size(kWidth, kHeight));
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    Level::getInstance()->setLevel(50);
    MyListView* list = MyListView::create();
    if (!list) {
        return false;
    }
    // Cells are cut to whole units: 794 / 7 gives 113 and 205 / 2.6 gives 78, so about two and a
    // half of the five rows fit the view.
    const int cellWidth = static_cast<int>(kWidth / 7.0);
    const int cellHeight = static_cast<int>(kHeight / 2.6);
    list->initView(kWidth, kHeight, cellWidth, cellHeight, kRows, kColumns, MyListView::kVertical,
                   50, "Common/list_tag.png");
    list->setAnchorPoint(eng::Point(0, 0));
    list->setPosition(eng::Point(0, 0));
    list->listener = this;
    addChild(list, 0, kListTag);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Faces are numbered row by row from 1: row 4, column 4 is face 33, and the last two
            // cells get no picture.
            const int face = row * kColumns + column + 1;
            eng::Layer* cell = list->getItem(row, column);
            if (face > kFaces || !cell) {
                continue;
            }
            eng::Sprite* picture =
                eng::Sprite::create(TextFormat::format("Room/face/game_face%02d.png", {face}));
            if (picture) {
                picture->setPosition(eng::Point(cellWidth * 0.5f, cellHeight * 0.5f));
                cell->addChild(picture, 0, kFaceTag);
            }
        }
    }
    return true;
}

void RoomChatFace::ItemDown(int) {}

void RoomChatFace::ItemUp(int) {}

void RoomChatFace::ItemClick(int tag) {
    // The list's tags start at 0, face numbers at 1.
    if (target_ && callback_) {
        (target_->*callback_)(tag + 1);
    }
}

void RoomChatFace::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}
