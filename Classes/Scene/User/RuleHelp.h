#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

// The rules page of the help scene: the rules picture in a vertical list, so
// it scrolls. The table-view operations describe the same picture in one
// cell; the page shows no table view.
class RuleHelp : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    ENGINE_CREATE_FUNC(RuleHelp)
    ~RuleHelp() override;
    bool init() override;

    void scrollViewDidScroll(eng::ScrollView* view) override;
    void scrollViewDidZoom(eng::ScrollView* view);
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;

    const char* typeName() const override { return "RuleHelp"; }
};
