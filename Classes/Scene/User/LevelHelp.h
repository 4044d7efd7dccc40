#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

// A level-help page: the level picture in one cell of a vertical table view,
// filled from the top. No screen opens it yet.
class LevelHelp : public eng::Layer,
                  public eng::TableViewDataSource,
                  public eng::TableViewDelegate {
public:
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 620;

    ENGINE_CREATE_FUNC(LevelHelp)
    ~LevelHelp() override;
    bool init() override;

    void scrollViewDidScroll(eng::ScrollView* view) override;
    void scrollViewDidZoom(eng::ScrollView* view);
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;

    const char* typeName() const override { return "LevelHelp"; }
};
