#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The help scene: a tab bar over two pages, the rules (tab 1) and the
// feedback form (tab 2), opening on the tab KazModel::helpIndex names. Each
// switch of tabs builds the chosen page afresh. The return button and the back
// key lead back to the settings.
class Help : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr int kRulesPage = 1;
    static constexpr int kFeedbackPage = 2;

    ENGINE_CREATE_FUNC(Help)
    ~Help() override;
    static eng::Scene* scene();

    void onExit() override;
    bool init() override;
    void keyBackClicked() override;

    // Replaces the page shown with `page` (tagged with its number); any other
    // number shows none.
    void initHelp(int page);
    // The tab bar: a page other than the last one picked is shown.
    void tabCallback(int page);
    // The return button: back to the settings, sliding in from the left.
    void closeCallBack(int tag);

    const char* typeName() const override { return "Help"; }

private:
    int lastTab_ = 0;
    int shownTag_ = 0;
};
