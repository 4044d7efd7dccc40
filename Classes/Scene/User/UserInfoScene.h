#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The player's profile pages: the background, the return button and the tab
// bar over the page shown, the profile panel (page 1). The bar holds the
// profile's tab alone.
//
// The back key and the return button lead back to the hall.
class UserInfoScene : public eng::Layer {
public:
    static constexpr int kTag = 223;
    static constexpr int kProfilePage = 1;
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(UserInfoScene)
    // A new scene holding a new profile layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // Shows `page` in place of the page shown: the profile panel for page 1
    // (tag 1); any other page shows nothing.
    void initMessage(int page);
    // The tab bar: a page other than the last one picked is shown.
    void tabCallback(int page);
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    int getShownPage() const { return shownTag_; }

    const char* typeName() const override { return "UserInfoScene"; }

private:
    int lastPage_ = 0;
    int shownTag_ = 0;
};
