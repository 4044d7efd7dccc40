#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

namespace Json {
class Value;
}

// One of the messages scene's two lists: the entries of one array of the
// MessageList answer, read from its result slot as it stands when the layer
// is built, in array order, with the date in the phone's local time. An empty
// or missing array shows the list's empty text instead.
//
// The table-view operations describe the same entries as cells; no table view
// is attached to them.
class MessageListLayer : public eng::Layer,
                         public eng::TableViewDataSource,
                         public eng::TableViewDelegate {
public:
    static constexpr int kListTag = 10;
    static constexpr int kEmptyTag = 11;
    // The row's parts, in each list cell and table cell.
    static constexpr int kTitleTag = 1;
    static constexpr int kDateTag = 2;
    static constexpr int kContentTag = 3;

    bool init() override;

    void scrollViewDidScroll(eng::ScrollView* view) override;
    virtual void scrollViewDidZoom(eng::ScrollView* view);
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;

    // "%Y-%m-%d %H:%M:%S" in the phone's local time.
    static std::string localDate(long long seconds);

protected:
    MessageListLayer(const char* arrayKey, const char* emptyKey);

    // The list's array in the slot; null when the slot holds none.
    const Json::Value& entries() const;

private:
    const char* arrayKey_;
    const char* emptyKey_;
};
