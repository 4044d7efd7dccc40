// The profile scene and panel through the headless driver, from the central
// model as the hall leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scene/Login/Register.h"
#include "engine/platform/FileUtils.h"
#include "tests/user/UserFixture.h"

namespace {

using namespace usertest;

// Each test sets the model first and opens the profile after, unless it is the refresh of an open
// panel that is being tested.
class ProfileTest : public UserTest {
protected:
    // The texts of the panel's labels on one row, left to right.
    std::vector<std::string> row(float y) const {
        // The x position comes first in the pair, so a plain sort puts the labels in reading
        // order.
        std::vector<std::pair<float, std::string>> found;
        for (eng::Node* node : driver().findAllByType("LabelTTF", panel())) {
            // Labels nested deeper in the panel are left out. The y is compared exactly, so a
            // caller has to pass the row's own position, such as 88 or 204.
            if (node->getParent() == panel() && node->getPositionY() == y) {
                found.emplace_back(node->getPositionX(), textOf(node));
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> texts;
        for (const auto& entry : found) {
            texts.push_back(entry.second);
        }
        return texts;
    }
};

TEST_F(ProfileTest, TheStatisticsRowShowsWinsLossesAndTheRateByIntegerDivision) {
    struct Case {
        int hands, wins;
        const char* losses;
        const char* rate;
    };
    // With 7 wins in 9 hands the losses are 9 - 7 = 2 and the rate is 700 / 9 = 77, the remainder
    // dropped. No hands at all must give 0 and not divide by zero.
    for (const Case& c : {Case{0, 0, "0", "0％"}, Case{9, 7, "2", "77％"}}) {
        SCOPED_TRACE(c.rate);
        model_->total_board = c.hands;
        model_->total_win = c.wins;
        openProfile();
        // Captions and values alternate along the row, so one comparison checks the texts and
        // their order together.
        EXPECT_EQ(row(88), (std::vector<std::string>{
                               KazModel::getStr("userinfo_win"), std::to_string(c.wins),
                               KazModel::getStr("userinfo_lose"), c.losses,
                               KazModel::getStr("userinfo_win_persent"), c.rate}));
    }
}

TEST_F(ProfileTest, ThePanelShowsTheModelsIdentityBalancesAndSignature) {
    model_->money = 1234567;
    model_->rmb = 30;
    model_->coin = 0;
    openProfile();
    ASSERT_TRUE(panel()) << driver().dump();
    EXPECT_EQ(textOf(driver().find("223/1/30")), kName);
    EXPECT_TRUE(endsWith(picturePath(driver().find("223/1/31")), "Common/common-sex01.png"));
    EXPECT_EQ(textOf(driver().find("223/1/32")), "今天手气不错");
    EXPECT_TRUE(driver().findByText("ID:" + std::to_string(kUid), panel()));
    // Gold, rmb and coin from left to right; a zero balance is written as "0" and not left blank.
    EXPECT_EQ(row(204), (std::vector<std::string>{"1234567", "30", "0"}));
    // The expected level comes from the model's own calculation, so this checks how the panel
    // writes it and not where the levels begin.
    EXPECT_TRUE(
        driver().findByText("LV." + std::to_string(KazModel::getLevel(model_->exp)), panel()));
}

TEST_F(ProfileTest, TheRegistrationButtonIsOnlyForAGuestOutsideTheCarrierMode) {
    struct Case {
        int autoRegister, cmgameMode;
        bool shown;
    };
    // The button needs both conditions, so each of the two false cases breaks just one of them.
    // The edit button must stay in all three.
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.autoRegister << "/" << c.cmgameMode);
        model_->auto_register = c.autoRegister;
        model_->cmgame_mode = c.cmgameMode;
        openProfile();
        EXPECT_EQ(panel()->getChildByTag(UserInfo::kRegisterTag) != nullptr, c.shown);
        EXPECT_TRUE(panel()->getChildByTag(UserInfo::kEditTag));
    }
    // The last case left auto_register at 0, so the guest state is set again to bring the button
    // back before it is tapped.
    model_->auto_register = 1;
    model_->cmgame_mode = 0;
    openProfile();
    driver().tap(550, 358);
    live(0.3);
    EXPECT_TRUE(driver().findByType("Register", scene())) << driver().dump();
    EXPECT_EQ(model_->registerFrom, 3);
}

TEST_F(ProfileTest, TheVipBadgeShowsOnlyAboveLevelZero) {
    for (int vlevel : {0, 3}) {
        SCOPED_TRACE(vlevel);
        model_->vlevel = vlevel;
        openProfile();
        // At level 0 the badge node must be absent altogether, not merely hidden; level 3 uses the
        // picture VIP13.png.
        eng::Node* badge = panel()->getChildByTag(UserInfo::kVipTag);
        if (vlevel == 0) {
            EXPECT_FALSE(badge);
        } else {
            EXPECT_TRUE(endsWith(picturePath(badge), "Common/VIP13.png"));
        }
    }
}

TEST_F(ProfileTest, AnAvatarNotDownloadedShowsTheDefaultAndNoPictureLeavesThePlaceEmpty) {
    // There is no local file for this avatar, so the panel falls back to the default picture.
    model_->avatar = "avatar/52013.png";
    openProfile();
    EXPECT_TRUE(endsWith(picturePath(driver().find("223/1/10")), "Common/gg.png"));

    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The search paths belong to a shared object, so they are kept here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test early and skip that.
    const std::vector<std::string> paths = files.getSearchPaths();
    files.setSearchPaths({driver().writablePath() + "/nothing-here"});
    // Without this the default picture could still come from the texture cache, although its file
    // can no longer be found.
    eng::TextureCache::getInstance().removeAllTextures();
    openProfile();
    EXPECT_FALSE(driver().find("223/1/10"));
    // A flagged refresh must also cope with having no picture, and must still clear the flag, or
    // every later refresh would try the rebuild again.
    model_->userInfoChanged = 1;
    live(UserInfo::kRefreshSeconds + kFrame);
    EXPECT_FALSE(driver().find("223/1/10"));
    EXPECT_EQ(model_->userInfoChanged, 0);
    files.setSearchPaths(paths);
}

TEST_F(ProfileTest, NameSexAndSignatureFollowTheModelWithinASecondTheAvatarOnlyWhenFlagged) {
    openProfile();
    EXPECT_TRUE(endsWith(picturePath(driver().find("223/1/10")), "Common/gg.png"));
    // The model is changed under an open panel, with userInfoChanged left alone, to separate what
    // each refresh copies from what needs the flag.
    model_->name = "新名字";
    model_->sex = 2;
    model_->ps = "换了签名";
    live(UserInfo::kRefreshSeconds + kFrame);
    EXPECT_EQ(textOf(driver().find("223/1/30")), "新名字");
    eng::Node* sex = driver().find("223/1/31");
    EXPECT_TRUE(endsWith(picturePath(sex), "Common/common-sex02.png"));
    // The sex icon sits 20 to the right of the name's edge, so it has to move when the new name
    // has another width.
    EXPECT_FLOAT_EQ(sex->getPositionX(), driver().find("223/1/30")->boundingBox().getMaxX() + 20);
    EXPECT_EQ(textOf(driver().find("223/1/32")), "换了签名");
    EXPECT_TRUE(endsWith(picturePath(driver().find("223/1/10")), "Common/gg.png"))
        << "without the flag the avatar is not rebuilt for the new sex";

    model_->userInfoChanged = 1;
    live(UserInfo::kRefreshSeconds + kFrame);
    // The avatar is looked up again because the rebuild may have replaced the node.
    eng::Node* rebuilt = driver().find("223/1/10");
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(endsWith(picturePath(rebuilt), "Common/mm.png"));
    // The rebuilt picture must be scaled into the same 138 by 132 place, whatever the size of its
    // file.
    EXPECT_FLOAT_EQ(rebuilt->boundingBox().size.width, 138);
    EXPECT_FLOAT_EQ(rebuilt->boundingBox().size.height, 132);
    EXPECT_EQ(model_->userInfoChanged, 0);
}

TEST_F(ProfileTest, TappingTheOnlyTabDoesNothing) {
    openProfile();
    UserInfo* before = panel();
    // The point is counted down from the top of the 480-high window: 480 - 60 + 23 = 443.
    driver().tap(693, 480 - 60 + 23);
    live(0.1);
    // An unchanged pointer shows that the page was not torn down and built again.
    EXPECT_EQ(panel(), before);
    auto* layer = static_cast<UserInfoScene*>(driver().find("223"));
    EXPECT_EQ(layer->getShownPage(), UserInfoScene::kProfilePage);
}

TEST_F(ProfileTest, TheReturnButtonAndTheBackKeyLeadToTheHall) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "return button");
        openProfile();
        if (key) {
            driver().pressBack();
        } else {
            driver().tap(50, 480 - 30);
        }
        // The leave time runs first; the three extra frames give the change of scene room to
        // happen.
        live(UserInfoScene::kLeaveSeconds + 3 * kFrame);
        EXPECT_TRUE(showsHall()) << driver().dump();
    }
}

TEST_F(ProfileTest, RedPacketsAreRemovedFromThePanelWhenThereIsNoHall) {
    openProfile();
    eng::Node* page = driver().find("223");
    // Two packets at the same address make sure that the removal does not stop at the first one.
    // The third hangs on the page around the panel and has to survive.
    model_->addRedPackets(panel(), UserInfo::kRedPacketAddress);
    model_->addRedPackets(panel(), UserInfo::kRedPacketAddress);
    model_->addRedPackets(page, UserInfo::kRedPacketAddress);
    model_->removeRedPackets(nullptr);
    EXPECT_TRUE(driver().findAllByType("RedPacket", panel()).empty()) << driver().dump();
    EXPECT_EQ(driver().findAllByType("RedPacket", page).size(), 1u) << "only the panel's go";
}

}  // namespace
