#pragma once

#include <map>
#include <vector>

#include "engine/scene/ScrollView.h"

namespace eng {

class TableView;

// One row (or column) of a table view. The table places it by its lower-left
// corner and keeps it while it is in view; out of view it is recycled.
class TableViewCell : public Node {
public:
    static constexpr long kNoIndex = -1;

    static TableViewCell* create() { return createAutoreleased<TableViewCell>(); }
    // The index the cell shows, kNoIndex while it shows none.
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    // Called when the cell is recycled.
    virtual void reset() { idx_ = kNoIndex; }

    const char* typeName() const override { return "TableViewCell"; }

private:
    long idx_ = kNoIndex;
};

// What a table view shows: how many cells, each one's size, and the cell for
// an index (new, or one taken back with TableView::dequeueCell).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // By default every cell has the size cellSizeForTable gives.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size();
    }
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

// Told which cell a tap landed on, besides what a scroll view's delegate is.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

// A scroll view whose container holds a run of cells from a data source,
// made only for what is in view and recycled when they leave it. Vertical by
// default, index 0 at the top (top-down fill, the default) or at the bottom
// (bottom-up);
// horizontal tables run from the left. A tap that did not move the content
// reports the cell under it to the delegate.
class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    // A table of viewSize onto `container` (a new layer when null) with the
    // data source set and its cells laid out, or null.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    TableView() = default;
    ~TableView() override;
    bool initWithViewSize(const Size& viewSize, Node* container) override;

    // Not owned.
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Not owned; also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    // Takes effect at the next reloadData.
    void setVerticalFillOrder(FillOrder order) { fillOrder_ = order; }
    FillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and shows index 0 (at the
    // top, the bottom or the left, as the table runs).
    void reloadData();
    // A recycled cell for the data source to fill, or null (then it makes a
    // new one).
    TableViewCell* dequeueCell();
    // The cell in view at idx, or null.
    TableViewCell* cellAtIndex(long idx) const;
    // The index at a point in the container's space, or kNoIndex.
    long indexAtPoint(const Point& containerPoint) const;
    size_t visibleCellCount() const { return used_.size(); }

    void ccTouchEnded(Touch* touch, Event* event) override;
    const char* typeName() const override { return "TableView"; }

protected:
    template <class T>
    static T* createTable(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
        T* table = new T();
        if (!table->initWithViewSize(viewSize, container)) {
            delete table;
            return nullptr;
        }
        table->setDataSource(dataSource);
        table->reloadData();
        table->autorelease();
        return table;
    }

    void didScroll() override;
    // Tells the delegate of the cell under the touch, if one is there.
    void reportCellAt(Touch* touch);

private:
    bool isHorizontal() const { return getDirection() == Direction::Horizontal; }
    unsigned cellCount() const;
    // The index whose cell covers `along` (points from where index 0 begins).
    long indexAlong(float along) const;
    void placeCell(TableViewCell* cell, unsigned idx);
    void recycle(TableViewCell* cell);
    void recycleAll();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    FillOrder fillOrder_ = FillOrder::TopDown;
    // Where each cell begins along the table, and the end of the last.
    std::vector<float> positions_;
    std::map<long, TableViewCell*> used_;  // children of the container
    std::vector<TableViewCell*> freed_;    // retained
};

}  // namespace eng
