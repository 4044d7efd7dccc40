#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

class HttpPacket;

// The VIP page: the levels of the game configuration's "vip", the player's
// level and what the next one takes, and with the pay channel open a quick
// buy per level for exactly the diamonds still missing to reach it.
class UserVIP : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kHelpTag = 11;
    // Quick buy of level 5 is 13, ... level 1 is 17.
    static constexpr int kFirstBuyTag = 13;
    static constexpr int kNoBadge = 10;
    static constexpr int kListTag = 100;
    static constexpr int kHeaderTag = 101;
    static constexpr int kCurrentTag = 30;
    static constexpr int kNextTag = 31;
    static constexpr int kNeedTag = 32;
    static constexpr int kNameTag = 20;
    static constexpr int kBenefitTag = 21;
    static constexpr int kRowWidth = 693;
    static constexpr int kRowHeight = 82;
    static constexpr int kPaySource = 501;

    ENGINE_CREATE_FUNC(UserVIP)
    ~UserVIP() override;

    bool init() override;
    // The rows rise with nothing: only their buttons answer.
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;

    void showList(const HttpPacket& slot, const eng::Size& win);
    void btnCallBack(int tag);
    // For a level id of 1..5 appends the id and ".png" to `picture` and
    // returns the level's quick-buy tag; any other id appends nothing and
    // returns kNoBadge.
    static int haveVipImg(int id, std::string& picture);
    static std::string intToString(int value);

    const char* typeName() const override { return "UserVIP"; }
};
