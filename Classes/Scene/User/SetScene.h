#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Slider.h"
#include "widgets/MyListViewListenner.h"

namespace eng {
class Scene;
}

// The settings scene: one list of seven rows (switch account, effects volume
// and switch, music volume and switch, vibration, help, feedback, version
// update). The volumes and switches write the central model and the key-value
// store at once; the other rows open the account, help and update screens.
// The return button and the back key lead back to the hall.
class SetScene : public eng::Layer, public MyListViewListenner {
public:
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr int kListTag = 100;
    static constexpr int kRowCount = 7;
    static constexpr int kRowWidth = 693;
    static constexpr int kRowHeight = 50;
    // The hidden shade of each row.
    static constexpr int kShadeTag = 100;
    // The sliders, children of their rows.
    static constexpr int kMusicSliderTag = 1;
    static constexpr int kSoundSliderTag = 2;
    // A row's enter button is tagged kEnterTag + its row.
    static constexpr int kEnterTag = 1000;
    // The update toast is cut to fewer bytes than this.
    static constexpr size_t kToastBytes = 99;

    ENGINE_CREATE_FUNC(SetScene)
    ~SetScene() override;
    static eng::Scene* scene();

    void onExit() override;
    bool init() override;
    void ItemDown(int row) override;
    void ItemUp(int row) override;
    void ItemClick(int row) override;
    void keyBackClicked() override;

    // The rows' enter buttons.
    void btnCallBack(int tag);
    // The switches of the effects, the music and the vibration.
    void soundCallBack(int state);
    void musicCallBack(int state);
    void vibrateCallBack(int state);
    // The sliders' value-changed event.
    void valueChanged(eng::Ref* sender, eng::ControlEvent event);
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    const char* typeName() const override { return "SetScene"; }

    // Set when the player chose to switch account; nothing reads it.
    static bool m_switchAccount;

private:
    bool fillRow(eng::Layer* row, int index);
};
