#pragma once

#include "engine/scene/TableView.h"

// A table view that reports a tapped cell only when the finger stayed within
// kSlop points of where it went down, along each axis, however the content
// moved meanwhile. It takes touches, swallowing, one step ahead of the modal
// level current at its creation.
class MyTableView : public eng::TableView {
public:
    static constexpr float kSlop = 20;

    // A table of `size` (onto `container`, when given) with the data source
    // set and its cells laid out, or null.
    static MyTableView* create(eng::TableViewDataSource* dataSource, const eng::Size& size,
                               eng::Node* container);
    static MyTableView* create(eng::TableViewDataSource* dataSource, const eng::Size& size);
    ~MyTableView() override;
    bool initWithViewSize(const eng::Size& viewSize, eng::Node* container) override;

    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;

    const char* typeName() const override { return "MyTableView"; }

private:
    eng::Point touchDown_;
    eng::Point touchLatest_;
    bool moved_ = false;
};
