#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

namespace Json {
class Value;
}

// A rank list read from the kept RankList answer, without a request. The
// table-view operations describe the same rows as cells; no table view is
// attached to them.
class RankTable : public eng::Layer,
                  public eng::TableViewDataSource,
                  public eng::TableViewDelegate {
public:
    static constexpr int kAction = 1020;

    bool init() override;

    void scrollViewDidScroll(eng::ScrollView* view) override;
    virtual void scrollViewDidZoom(eng::ScrollView* view);
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;

protected:
    RankTable(const char* listKey, const char* emptyKey, float listY, float cellHeight);
    const Json::Value& list() const;

private:
    const char* listKey_;
    const char* emptyKey_;
    float listY_;
    float cellHeight_;
};
