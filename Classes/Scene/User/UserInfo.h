#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The profile panel, page 1 of the profile scene: avatar, VIP badge, name,
// sex, id, level and experience, the three balances, the signature and the
// hands won and lost. The avatar, name, sex and signature follow the central
// model once a second; the rest is drawn once.
class UserInfo : public eng::Layer {
public:
    static constexpr int kAvatarTag = 10;
    static constexpr int kEditTag = 24;
    static constexpr int kRegisterTag = 25;
    static constexpr int kVipTag = 26;
    static constexpr int kNameTag = 30;
    static constexpr int kSexTag = 31;
    static constexpr int kSignatureTag = 32;
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr float kLeaveSeconds = 0.23f;
    // The red-packet hook's address of this page.
    static constexpr int kRedPacketAddress = 102;

    ENGINE_CREATE_FUNC(UserInfo)

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    // The player's avatar from the central model, scaled to `box`; null when
    // no picture can be loaded.
    static eng::Sprite* createAvatar(const eng::Size& box);
    // The win rate in percent, by integer division; 0 for no hands.
    static int winRate(int wins, int hands);

    void editCallback();
    void registerCallBack();
    void closeCallBack();
    // The once-a-second refresh from the central model.
    void updateMsg(float dt);

    const char* typeName() const override { return "UserInfo"; }

private:
    void placeSexIcon();
};
