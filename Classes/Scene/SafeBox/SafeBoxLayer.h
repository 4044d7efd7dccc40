#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The safe-box window: the player's boxes (page 0) and the box search
// (page 1), chosen by a tab bar.
//
// Touches: the window itself, at -60, takes every touch outside its panel
// (the hall below gets none); inside the panel the pages' rows (-55), shields
// (-58) and widgets (-61) go first and a catch-all behind them (-53) keeps
// the rest from the hall.
class SafeBoxLayer : public eng::Layer {
public:
    static constexpr int kLevel = 60;
    // The tag the hall opens it under.
    static constexpr int kHallTag = 1122;
    static constexpr int kPanelTag = 10;
    static constexpr int kTabTag = 11;
    static constexpr int kCatchAllPriority = -53;
    static constexpr const char* kSheet = "Safebox/safebox.plist";

    ENGINE_CREATE_FUNC(SafeBoxLayer)
    ~SafeBoxLayer() override;
    // The safe-box window that is the running scene's child tagged `tag`, or
    // a new one added there under it; a child of another type with that tag
    // does not count. The first value is ignored. Null without a running
    // scene.
    static SafeBoxLayer* startSafeLayer(int unused, int tag);
    // The window under kHallTag on the running scene, or null.
    static SafeBoxLayer* find();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void closeBtnCallback();

    // Modal level 60 again and the current tab's page built anew.
    void refresh();
    // The same as a dialog's answer callback; the answer does not matter.
    void refreshResult(int answer);
    // Removes the page shown; 0 builds the boxes page, 1 the search page.
    void showMessage(int page);
    void tableCallback(int index);

    int getCurTab() const { return curTab_; }
    eng::Layer* getPage() const { return page_; }
    eng::Sprite* getPanel() const { return panel_; }

    const char* typeName() const override { return "SafeBoxLayer"; }

private:
    eng::Sprite* panel_ = nullptr;  // a child
    eng::Layer* page_ = nullptr;    // a child
    int curTab_ = 0;
    int curPageTag_ = -1;
};
