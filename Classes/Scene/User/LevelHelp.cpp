/*
 * Shows one tall picture through a table view, with the layer acting as both data source and
 * delegate. init sets the table's direction, fill order and delegate before reloadData, and the
 * table gets its single cell from the methods below.
 */
#include "Scene/User/LevelHelp.h"

#include "engine/scene/Sprite.h"

namespace {
// The view is 620 high, so 330 of the cell's 950 lie outside it and are reached by scrolling.
constexpr float kCellHeight = 950;
constexpr int kPictureTag = 1;
}  // namespace

LevelHelp::~LevelHelp() = default;

bool LevelHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(eng::Size(kWidth, kHeight));
    eng::TableView* table = eng::TableView::create(this, eng::Size(kWidth, kHeight));
    if (!table) {
        return false;
    }
    table->setDirection(eng::ScrollView::Direction::Vertical);
    table->setVerticalFillOrder(eng::TableView::FillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition(0, 0);
    table->reloadData();
    addChild(table);
    return true;
}

void LevelHelp::scrollViewDidScroll(eng::ScrollView*) {}
void LevelHelp::scrollViewDidZoom(eng::ScrollView*) {}
void LevelHelp::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Size LevelHelp::cellSizeForTable(eng::TableView*) {
    return eng::Size(kWidth, kCellHeight);
}

eng::TableViewCell* LevelHelp::tableCellAtIndex(eng::TableView* table, unsigned) {
    eng::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (!cell) {
        cell = eng::TableViewCell::create();
    }
    // A reused cell already carries the tagged picture; without this test each reuse would add
    // another on top.
    if (cell && !cell->getChildByTag(kPictureTag)) {
        if (eng::Sprite* picture = eng::Sprite::create("Help/help-level-text.png")) {
            picture->setAnchorPoint(eng::Point(0, 1));
            // Anchored by its top left corner at the cell's full height, so the picture hangs down
            // from the cell's top edge.
            picture->setPosition(0, kCellHeight);
            cell->addChild(picture, 0, kPictureTag);
        }
    }
    return cell;
}

unsigned LevelHelp::numberOfCellsInTableView(eng::TableView*) {
    return 1;
}
