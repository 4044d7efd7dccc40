#pragma once

#include "engine/scene/Layer.h"

class GameHall;

// The announcements window, shown over the hall after login when the
// configuration turns announcements on: the configuration's announcements in
// their order, each a row whose quick-go button jumps to a page or a feature
// of the hall. It holds every touch while open; the back key closes it.
class AnnLayer : public eng::Layer {
public:
    static constexpr int kLevel = 50;
    static constexpr int kDimTag = 9;
    static constexpr int kPanelTag = 10;
    static constexpr float kPanelWidth = 548;
    static constexpr float kPanelHeight = 328;
    static constexpr float kSlideSeconds = 0.23f;

    ENGINE_CREATE_FUNC(AnnLayer)
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;

    // The jump of a row's button, by the announcement's "type".
    void btnCallBack(int type);
    // Removes the window from its parent.
    void closeBtnCallBack();
    // The share dialog's answer and the money refresh, passed to the hall.
    void wxCallBack(int choice);
    void updateMoney();

    const char* typeName() const override { return "AnnLayer"; }

private:
    // The running scene's hall, or null when that scene holds none.
    static GameHall* hall();
};
