/*
 * Tells taps from drags by the finger's own travel rather than by the content's movement. Each
 * touch starts with a fresh origin, moves may mark it as a drag, and the release reports a cell
 * only if that mark was never set. Scrolling itself stays with the base classes.
 */
#include "widgets/MyTableView.h"

#include <cmath>

#include "widgets/Level.h"

MyTableView* MyTableView::create(eng::TableViewDataSource* dataSource, const eng::Size& size,
                                 eng::Node* container) {
    return createTable<MyTableView>(dataSource, size, container);
}

MyTableView* MyTableView::create(eng::TableViewDataSource* dataSource, const eng::Size& size) {
    return create(dataSource, size, nullptr);
}

MyTableView::~MyTableView() = default;

bool MyTableView::initWithViewSize(const eng::Size& viewSize, eng::Node* container) {
    if (!eng::TableView::initWithViewSize(viewSize, container)) {
        return false;
    }
    Level::getInstance()->takeTouches(this, true);
    return true;
}

bool MyTableView::ccTouchBegan(eng::Touch* touch, eng::Event* event) {
    touchDown_ = touch->getLocation();
    touchLatest_ = touchDown_;
    moved_ = false;
    return eng::TableView::ccTouchBegan(touch, event);
}

void MyTableView::ccTouchMoved(eng::Touch* touch, eng::Event* event) {
    touchLatest_ = touch->getLocation();
    // Each axis is tested alone, and exactly 20 points still counts as a tap. The mark stays for
    // the rest of the touch: moving 30 points away and back is still a drag.
    if (std::fabs(touchLatest_.x - touchDown_.x) > kSlop ||
        std::fabs(touchLatest_.y - touchDown_.y) > kSlop) {
        moved_ = true;
    }
    eng::TableView::ccTouchMoved(touch, event);
}

void MyTableView::ccTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (isVisible() && touchCount() == 1 && !moved_) {
        reportCellAt(touch);
    }
    // The scroll view's own ending: the table's would report the cell again
    // for a finger that never moved.
    eng::ScrollView::ccTouchEnded(touch, event);
}
