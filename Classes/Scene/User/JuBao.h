#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

// The report pop-up: who is reported, a free-text reason, the gold price of
// the game configuration, and the report sent through the API (1056).
//
// Opened by startGiveOut() on the running scene, then built by myInit(). It
// takes every touch at -100, swallowing; its field and button sit at the
// modal level 100, one step ahead. A touch outside the panel closes it; the
// back key does nothing. While the report is under way the busy spinner
// covers the scene.
class JuBao : public eng::Layer {
public:
    static constexpr int kAction = 1056;
    static constexpr int kLevel = 100;
    static constexpr int kTouchPriority = -100;
    static constexpr int kPanelTag = 10;
    static constexpr int kReasonTag = 11;
    static constexpr int kSubmitTag = 21;
    // The reason's width limit in wide characters.
    static constexpr float kReasonWidth = 25;

    ENGINE_CREATE_FUNC(JuBao)
    // A new dialog on the running scene (null when there is none); the caller
    // then calls myInit.
    static JuBao* startGiveOut();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Keeps the reported uid and the extra text sent with the report, and
    // builds the dialog for the player shown as `name`.
    void myInit(int uid, std::string name, std::string info);
    // The submit button.
    void buttonPressedCallback(int tag);
    // The report's answer, polled every frame.
    void waiting(float dt);
    void removeSelf();
    bool isTouchInside(eng::Touch* touch) const;
    void close();

    int getReportedUid() const { return uid_; }
    const std::string& getInfo() const { return info_; }

    const char* typeName() const override { return "JuBao"; }

private:
    int uid_ = 0;
    std::string info_;
};
