/*
 * Shows one tall picture that the player can scroll. init makes a vertical list whose single cell
 * is higher than its window and centres the picture in it, so the list does the scrolling. The
 * table-view callbacks offer the same picture as one scaled, reusable cell and share only the
 * picture's path with init.
 */
#include "Scene/User/RuleHelp.h"

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "widgets/MyListView.h"

namespace {
constexpr const char* kRules = "Help/help-rule-text.png";
// The picture's width, and the cell of the table-view form it is scaled into.
constexpr float kRulesWidth = 790;
constexpr float kCellWidth = 683;
constexpr float kCellHeight = 590;
}  // namespace

RuleHelp::~RuleHelp() = default;

bool RuleHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setPosition(0, 0);
    MyListView* list = MyListView::create();
    if (!list) {
        return false;
    }
    // One row and one column: a 693 by 614 cell behind a 693 by 346 window leaves 268 units to
    // scroll.
    list->initView(693, 346, 693, 614, 1, 1, MyListView::kVertical, 50, "Common/list_tag.png");
    list->setScollBar("Common/list-scollbar.png");
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(win.width / 2, 212);
    if (eng::Layer* cell = list->getItem(0)) {
        if (eng::Sprite* rules = eng::Sprite::create(kRules)) {
            rules->setPosition(346, 307);
            cell->addChild(rules);
        }
    }
    addChild(list);
    return true;
}

void RuleHelp::scrollViewDidScroll(eng::ScrollView*) {}
void RuleHelp::scrollViewDidZoom(eng::ScrollView*) {}
void RuleHelp::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Size RuleHelp::cellSizeForTable(eng::TableView*) {
    return eng::Size(kCellWidth, kCellHeight);
}

eng::TableViewCell* RuleHelp::tableCellAtIndex(eng::TableView* table, unsigned) {
    eng::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (!cell) {
        cell = eng::TableViewCell::create();
    }
    // A dequeued cell may still carry the picture under tag 1; without this test a second one
    // would be stacked on it.
    if (cell && !cell->getChildByTag(1)) {
        if (eng::Sprite* rules = eng::Sprite::create(kRules)) {
            // 683 / 790 is about 0.865, which makes the picture exactly as wide as the cell.
            rules->setScale(kCellWidth / kRulesWidth);
            rules->setAnchorPoint(eng::Point(0.5f, 0));
            rules->setPosition(kCellWidth / 2, 0);
            cell->addChild(rules, 0, 1);
        }
    }
    return cell;
}

unsigned RuleHelp::numberOfCellsInTableView(eng::TableView*) {
    return 1;
}
