#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

namespace eng {
class Scene;
}

// The events page: the server's current activities (promotions and play
// challenges), one row each; a tap opens the activity's EventDialog.
//
// The page keeps no copy of the list: rows and dialogs read the cached answer
// of the activity list (slot 1026) whenever they need it. An activity whose
// "a_type" is -1 is hidden; the dialog sets that after a successful claim and
// the page rebuilds its rows, which close up.
class Event : public eng::Layer, public MyListViewListenner {
public:
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr int kListAction = 1026;
    static constexpr int kListTag = 100;
    // Each row's highlight, shown while the row is pressed.
    static constexpr int kHighlightTag = 100;
    static constexpr int kHidden = -1;
    static constexpr int kRowWidth = 693;
    static constexpr int kRowHeight = 88;

    ENGINE_CREATE_FUNC(Event)
    static eng::Scene* scene();
    ~Event() override;

    void update(float dt) override;
    void onExit() override;
    bool init() override;
    void keyBackClicked() override;
    void ItemDown(int row) override;
    void ItemUp(int row) override;
    void ItemClick(int row) override;

    // (Re)builds the rows from the cached list; also what a dialog calls after
    // a successful claim.
    void initTableView();
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    // The cached list's activities ("data"."list" of an answered request);
    // null when there is no such array.
    static Json::Value* activities();
    // The position in the cached list of the row-th shown activity; -1 when
    // fewer are shown.
    static int activityIndex(int row);
    // How many activities are shown.
    static int shownCount();

    const char* typeName() const override { return "Event"; }
};
