/*
 * Shows a long list while keeping in the container only the cells in view. reloadData measures
 * every cell and records where each begins; didScroll then turns the offset into an index range,
 * recycles cells outside it and asks the data source for those newly inside. Recycled cells wait
 * in freed_ for dequeueCell, so a few objects can serve many rows. used_ maps an index to its cell
 * on show without a reference of its own, while freed_ holds one per cell. Changed data needs
 * reloadData, as count and sizes are read nowhere else.
 */
#include "engine/scene/TableView.h"

#include <algorithm>

namespace eng {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container) {
    return createTable<TableView>(dataSource, viewSize, container);
}

TableView::~TableView() {
    // Only pooled cells carry a reference of the table's; those on show are held by the container.
    for (TableViewCell* cell : freed_) {
        cell->release();
    }
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) {
        return false;
    }
    setDirection(Direction::Vertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

unsigned TableView::cellCount() const {
    // positions_ has one entry more than there are cells: heights 50, 30 and 20 give 0, 50, 80,
    // 100.
    return positions_.empty() ? 0 : static_cast<unsigned>(positions_.size() - 1);
}

// --- layout ---

void TableView::reloadData() {
    // Cells on show were built for the old data, so all go to the pool and the layout asks for
    // each index afresh.
    recycleAll();
    positions_.clear();
    Node* container = getContainer();
    if (!dataSource_ || !container) {
        return;
    }
    unsigned count = dataSource_->numberOfCellsInTableView(this);
    positions_.reserve(count + 1);
    float along = 0;
    for (unsigned i = 0; i < count; ++i) {
        positions_.push_back(along);
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        along += isHorizontal() ? size.width : size.height;
    }
    // The closing entry is the total length, which serves as the last cell's far edge.
    positions_.push_back(along);

    // The container covers the view at least, so that the fill order decides
    // at which end a short table sits.
    const Size& view = getViewSize();
    if (isHorizontal()) {
        container->setContentSize(Size(std::max(along, view.width), view.height));
    } else {
        container->setContentSize(Size(view.width, std::max(along, view.height)));
    }
    // Index 0 in view: the content's top for a top-down table, else its
    // lower-left corner. Moving the content lays out the cells.
    Point start(0, 0);
    if (!isHorizontal() && fillOrder_ == FillOrder::TopDown) {
        start.y = minContainerOffset().y;
    }
    setContentOffset(start);
}

long TableView::indexAlong(float along) const {
    unsigned count = cellCount();
    if (count == 0 || along < 0 || along >= positions_.back()) {
        return TableViewCell::kNoIndex;
    }
    // The last cell that begins at or before `along`.
    auto it = std::upper_bound(positions_.begin(), positions_.end(), along);
    // With positions 0, 50, 80, 100, an along of 50 stops at the entry 80 and returns 1, so a
    // shared edge belongs to the later cell.
    return static_cast<long>(it - positions_.begin()) - 1;
}

long TableView::indexAtPoint(const Point& containerPoint) const {
    if (isHorizontal()) {
        return indexAlong(containerPoint.x);
    }
    if (fillOrder_ == FillOrder::TopDown) {
        // Measured from the top of the content.
        return indexAlong(getContainer()->getContentSize().height - containerPoint.y);
    }
    return indexAlong(containerPoint.y);
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    cell->ignoreAnchorPointForPosition(false);
    cell->setAnchorPoint(Point(0, 0));
    if (isHorizontal()) {
        cell->setPosition(positions_[idx], 0);
    } else if (fillOrder_ == FillOrder::TopDown) {
        // Container y grows upward, so a cell is placed by its lower edge: in content 100 tall, a
        // first cell of 50 sits at y 50.
        cell->setPosition(0, getContainer()->getContentSize().height - positions_[idx + 1]);
    } else {
        cell->setPosition(0, positions_[idx]);
    }
}

void TableView::didScroll() {
    unsigned count = cellCount();
    Node* container = getContainer();
    if (count == 0 || !dataSource_ || !container) {
        recycleAll();
        ScrollView::didScroll();
        return;
    }
    // The part of the table in view, in points from where index 0 begins.
    Point offset = getContentOffset();
    const Size& view = getViewSize();
    float from = 0;
    float to = 0;
    if (isHorizontal()) {
        float scale = container->getScaleX();
        // Dividing by the scale turns view points into container points; at scale 2, a view 200
        // wide covers 100 of the content.
        from = -offset.x / scale;
        to = from + view.width / scale;
    } else {
        float scale = container->getScaleY();
        float bottom = -offset.y / scale;
        float top = bottom + view.height / scale;
        if (fillOrder_ == FillOrder::TopDown) {
            float height = container->getContentSize().height;
            // Flipped to count from the top: with content 100 tall, bottom 60 and top 100 become
            // from 0 and to 40.
            from = height - top;
            to = height - bottom;
        } else {
            from = bottom;
            to = top;
        }
    }
    // When the content is pulled past its start, from is negative and indexAlong would find no
    // cell, so the range begins at 0.
    long first = from <= 0 ? 0 : indexAlong(from);
    // The last cell that begins before the far edge.
    long last = static_cast<long>(std::lower_bound(positions_.begin(), positions_.end(), to) -
                                  positions_.begin()) -
                1;
    // If the view reaches past the end, the search lands on the closing entry, which is not a
    // cell.
    last = std::min(last, static_cast<long>(count) - 1);
    if (first == TableViewCell::kNoIndex || to <= 0) {
        first = 0;
        last = -1;  // nothing in view
    }

    // Recycling comes before the requests below, so the data source can reuse cells that have just
    // left the view.
    for (auto it = used_.begin(); it != used_.end();) {
        TableViewCell* cell = it->second;
        if (it->first < first || it->first > last) {
            it = used_.erase(it);
            recycle(cell);
        } else {
            ++it;
        }
    }
    for (long idx = first; idx <= last; ++idx) {
        if (used_.count(idx)) {
            continue;
        }
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, static_cast<unsigned>(idx));
        if (!cell) {
            // The index stays out of used_, so the next scroll asks for it again.
            continue;
        }
        cell->setIdx(idx);
        placeCell(cell, static_cast<unsigned>(idx));
        if (cell->getParent() != container) {
            // Holds the cell over the move, since its old parent may own the last reference.
            cell->retain();
            cell->removeFromParentAndCleanup(true);
            container->addChild(cell);
            cell->release();
        }
        used_[idx] = cell;
    }
    ScrollView::didScroll();
}

// --- cells ---

void TableView::recycle(TableViewCell* cell) {
    // This reference becomes the pool's. It is taken before the removal, which may drop the last
    // other one.
    cell->retain();
    freed_.push_back(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::recycleAll() {
    std::map<long, TableViewCell*> used;
    // Emptied in one step, so that cellAtIndex cannot return a cell while it is being recycled.
    used.swap(used_);
    for (auto& entry : used) {
        recycle(entry.second);
    }
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) {
        return nullptr;
    }
    TableViewCell* cell = freed_.back();
    freed_.pop_back();
    // The table's reference goes to the pool; the container takes its own.
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second;
}

// --- touches ---

void TableView::reportCellAt(Touch* touch) {
    Node* container = getContainer();
    if (!tableDelegate_ || !container) {
        return;
    }
    if (TableViewCell* cell =
            cellAtIndex(indexAtPoint(container->convertTouchToNodeSpace(touch)))) {
        tableDelegate_->tableCellTouched(this, cell);
    }
}

void TableView::ccTouchEnded(Touch* touch, Event* event) {
    // A tap is a single finger that did not move. It is judged before the base class handles the
    // lift, while the count still includes this touch.
    if (isVisible() && touchCount() == 1 && !isTouchMoved()) {
        reportCellAt(touch);
    }
    ScrollView::ccTouchEnded(touch, event);
}

}  // namespace eng
