/*
 * Joins a ranking's key and measures to the shared row code in rankrows. init builds the whole
 * list when the layer is created, while the table-view methods look the array up on each call, so
 * their count and cells follow what the slot holds at that moment.
 */
#include "Scene/User/RankTable.h"

#include "Scene/User/RankRows.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/JsonRead.h"

RankTable::RankTable(const char* listKey, const char* emptyKey, float listY, float cellHeight)
    : listKey_(listKey), emptyKey_(emptyKey), listY_(listY), cellHeight_(cellHeight) {}

const Json::Value& RankTable::list() const {
    return rankrows::listOf(kAction, listKey_);
}

bool RankTable::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    rankrows::fillWindow(this);
    rankrows::addList(this, list(), listY_, emptyKey_);
    return true;
}

void RankTable::scrollViewDidScroll(eng::ScrollView*) {}

void RankTable::scrollViewDidZoom(eng::ScrollView*) {}

void RankTable::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Size RankTable::cellSizeForTable(eng::TableView*) {
    return eng::Size(683, cellHeight_);
}

unsigned RankTable::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<unsigned>(JsonRead::sizeOf(list()));
}

eng::TableViewCell* RankTable::tableCellAtIndex(eng::TableView* table, unsigned idx) {
    // fillCell takes its badges from this sheet's frames, so the sheet is added before the cell is
    // filled.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(rankrows::kSheet);
    return rankrows::fillCell(table ? table->dequeueCell() : nullptr, list(), idx, cellHeight_);
}
