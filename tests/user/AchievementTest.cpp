// The achievements page through the real HTTP client against the loopback
// API server: the grid of a group, the detail pane, the claim, the held list
// and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/User/UserAchievement.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/login/LoginFixture.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

using namespace logintest;

constexpr const char* kClaimFailed = "领取奖励失败，请稍后再试";

// One achievement as the server lists it. curNum is the progress, or the experience for a level
// task, and isGet is 1 once the reward has been claimed.
struct Entry {
    int id;
    int curNum;
    int isGet;
};

// A successful list answer. The entries keep the order they are given in, so a test can send them
// shuffled and check that the page sorts them.
std::string listAnswer(const std::vector<Entry>& entries) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = Json::Value(Json::arrayValue);
    for (const Entry& e : entries) {
        Json::Value entry(Json::objectValue);
        entry["id"] = e.id;
        entry["cur_num"] = e.curNum;
        entry["is_get"] = e.isGet;
        answer["data"].append(entry);
    }
    return Json::FastWriter().write(answer);
}

// The least experience at `level`.
int expOfLevel(int level) {
    // Binary search for the first experience whose level is high enough. It relies on getLevel
    // never falling as experience grows, and returns the upper bound, 1 << 30, when no smaller
    // value reaches the level.
    int low = 0;
    int high = 1 << 30;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (KazModel::getLevel(mid) >= level) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

class AchievementTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked
        // here before the model is used.
        if (HasFatalFailure()) {
            return;
        }
        // Makes the next opening fetch the list. With 0 the page shows the list it already holds.
        model_->achievementRefresh = 1;
    }

    // Opens the page in a scene of its own, as the profile scene holds it,
    // and waits for its list.
    UserAchievement* open(const std::vector<Entry>& entries) {
        // Scripted before the page exists, because opening it sends the request.
        api_.script("AchievementList", {ApiServer::Reply::json(listAnswer(entries))});
        return reopen();
    }
    // Opens the page again without scripting an answer, for tests that expect no request or have
    // set up their own.
    UserAchievement* reopen() {
        Level::getInstance()->setLevel(0);
        eng::Scene* holder = eng::Scene::create();
        holder->addChild(UserAchievement::create(), 0, 2);
        show(holder);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The caller has to check the page itself.
        EXPECT_TRUE(pump([this] { return !busy(); })) << "the list never came";
        return page();
    }
    // The loading spinner stands for a request in flight, and it is what the waits in this fixture
    // watch.
    bool busy() const { return showsType("Loading"); }
    // Looked up anew on every call, so no test keeps a pointer to a page that a reopening has
    // replaced.
    UserAchievement* page() const {
        return dynamic_cast<UserAchievement*>(driver().findByType("UserAchievement", scene()));
    }
    MyListView* grid() const {
        return page() ? dynamic_cast<MyListView*>(page()->getChildByTag(UserAchievement::kGridTag))
                      : nullptr;
    }
    // Each cell as a player sees it: "" when empty, else the badge's id and
    // "grey", "done" (in colour) or "claimable" (in colour with the mark).
    std::vector<std::string> cells() const {
        std::vector<std::string> out;
        MyListView* view = grid();
        for (int i = 0; view && i < view->getCount(); ++i) {
            eng::Layer* cell = view->getItem(i);
            std::string look;
            for (eng::Node* child : cell->getChildren()) {
                auto* badge = dynamic_cast<eng::Sprite*>(child);
                // Of the sprites in a cell, the badge is the one at z-order -2. A cell without one
                // keeps the empty look.
                if (!badge || child->getZOrder() != -2 || !badge->getTexture()) {
                    continue;
                }
                const std::string& path = badge->getTexture()->getPath();
                // The id is the part of the file name between the last underscore and the
                // extension: "prop/chengjiu_1.png" gives "1".
                const size_t at = path.rfind('_');
                look = path.substr(at + 1, path.rfind('.') - at - 1);
                const bool grey = std::string(child->typeName()) == "GraySprite";
                const bool mark = cell->getChildByTag(UserAchievement::kClaimableTag) != nullptr;
                // No test expects "grey+mark". It gives a mark on an unfinished badge a look of
                // its own, so that the comparison fails and names it.
                look += grey ? (mark ? " grey+mark" : " grey") : (mark ? " claimable" : " done");
            }
            out.push_back(look);
        }
        return out;
    }
    eng::Node* pane(int tag) const { return page() ? page()->getChildByTag(tag) : nullptr; }
    std::string text(int tag) const {
        auto* label = dynamic_cast<eng::LabelTTF*>(pane(tag));
        // "(none)" tells a missing label from an empty one, which matters because a prop card's
        // reward text is expected to be "".
        return label ? label->getString() : "(none)";
    }
    MyButton* claimButton() const {
        return dynamic_cast<MyButton*>(pane(UserAchievement::kClaimTag));
    }
    bool paneShown() const {
        // Walks the tags as a range, so the pane's tags have to stay consecutive from kNameTag to
        // kClaimTag.
        for (int tag = UserAchievement::kNameTag; tag <= UserAchievement::kClaimTag; ++tag) {
            if (!pane(tag) || !pane(tag)->isVisible()) {
                return false;
            }
        }
        return true;
    }
    // Not the opposite of paneShown(): missing nodes count as hidden here, and a pane that is only
    // partly visible fails both checks.
    bool paneHidden() const {
        for (int tag = UserAchievement::kNameTag; tag <= UserAchievement::kClaimTag; ++tag) {
            if (pane(tag) && pane(tag)->isVisible()) {
                return false;
            }
        }
        return true;
    }
    void tapNode(eng::Node* node) {
        // On failure this leaves only tapNode. The test goes on, but is marked as failed.
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size& size = node->getContentSize();
        // The centre of the node in world coordinates, so the tap lands on it wherever its parents
        // have placed it.
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    // Without a grid the node is null and tapNode reports it with a dump of the scene.
    void tapCell(int index) { tapNode(grid() ? grid()->getItem(index) : nullptr); }
    void tapTab(int index) {
        Tab* bar = dynamic_cast<Tab*>(driver().findByType("Tab", page()));
        // The buttons of the bar are tagged with their group number, counted from 1.
        tapNode(bar ? bar->getChildByTag(index) : nullptr);
    }
    // Taps the claim button and waits for the answer.
    void claim() {
        tapNode(claimButton());
        EXPECT_TRUE(pump([this] { return !busy(); })) << "the claim never ended";
    }
    // The rising gain effect's icons on the running scene.
    std::vector<std::string> gains() const {
        std::vector<std::string> out;
        for (eng::Node* child : scene()->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // The effect's sprites are direct children of the scene and told apart by z-order
            // 1000.
            if (sprite && child->getZOrder() == 1000 && sprite->getTexture()) {
                out.push_back(sprite->getTexture()->getPath());
            }
        }
        return out;
    }
};

TEST_F(AchievementTest, SevenBadgesOfAGroupFillTwoRowsInIdOrderAndTheFirstIsSelected) {
    // Group 1 holds ids 1 to 8 in the task table; 9 is of group 2; 0 and
    // 60 are not achievements of this page.
    open({{7, 0, 0},
          {3, 0, 0},
          {9, 0, 0},
          {1, 3, 0},
          {60, 0, 0},
          {0, 0, 0},
          {2, 0, 0},
          {6, 0, 0},
          {5, 0, 0},
          {4, 0, 0}});
    ASSERT_NE(page(), nullptr) << driver().dump();
    EXPECT_EQ(page()->getCurrentTab(), 1);
    ASSERT_EQ(api_.requestsFor("AchievementList").size(), 1u);
    EXPECT_TRUE(api_.requestsFor("AchievementList")[0].signatureOk);
    // A good answer clears the flag, so the next opening sends nothing.
    EXPECT_EQ(model_->achievementRefresh, 0);
    // A row holds six cells. Seven badges need a second row, and its last five cells stay empty.
    EXPECT_EQ(cells(), (std::vector<std::string>{"1 grey", "2 grey", "3 grey", "4 grey", "5 grey",
                                                 "6 grey", "7 grey", "", "", "", "", ""}));

    EXPECT_TRUE(paneShown()) << driver().dump();
    EXPECT_EQ(text(UserAchievement::kNameTag), "小试牛刀");
    EXPECT_EQ(text(UserAchievement::kDescTag), "今日完成10局游戏");
    EXPECT_EQ(text(UserAchievement::kProgressTag), "（3/10）");
    EXPECT_EQ(text(UserAchievement::kRewardTag), "奖励金币：1000");
    auto* picture = dynamic_cast<eng::Sprite*>(pane(UserAchievement::kPictureTag));
    ASSERT_TRUE(picture && picture->getTexture());
    EXPECT_TRUE(testsupport::endsWith(picture->getTexture()->getPath(), "prop/chengjiu_1.png"));
    EXPECT_FALSE(claimButton()->isEnabled());

    // The empty cells of the last row select nothing.
    tapCell(10);
    EXPECT_EQ(text(UserAchievement::kNameTag), "小试牛刀");
    // Cells count from 0, so this is the seventh badge, id 7.
    tapCell(6);
    EXPECT_EQ(text(UserAchievement::kNameTag), "道具达人");
}

TEST_F(AchievementTest, EachBadgeShowsItsStateProgressAndReward) {
    const int level10 = expOfLevel(10);
    const int level30 = expOfLevel(30);
    // Checks the search itself: one point of experience less has to be level 29, or the case of id
    // 28 below would prove nothing.
    ASSERT_EQ(KazModel::getLevel(level30 - 1), 29);
    open({{1, 3, 0},
          {2, 30, 0},
          {3, 61, 1},
          {6, 30, 0},
          {8, 3, 0},
          // Level tasks of group 2 count the experience by its level.
          {27, level10, 0},
          {28, level30 - 1, 0}});
    // Cells follow the ids within their group, so ids 1, 2, 3, 6 and 8 are cells 0 to 4 of tab 1,
    // and 27 and 28 are cells 0 and 1 of tab 2. Being finished is not enough for a claim: id 3
    // stands at 61 of 60 but has been claimed already.
    const struct {
        int tab;
        int cell;
        const char* look;
        const char* progress;
        const char* reward;
        bool claimable;
    } cases[] = {
        {1, 0, "1 grey", "（3/10）", "奖励金币：1000", false},
        {1, 1, "2 claimable", "（30/30）", "奖励金币：3000", true},
        {1, 2, "3 done", "（61/60）", "奖励兑奖券：5", false},
        {1, 3, "6 claimable", "（30/30）", "奖励钻石：2", true},
        // A prop card has no wording.
        {1, 4, "8 claimable", "（3/3）", "", true},
        {2, 0, "27 claimable", "（10/10）", "奖励金币：5000", true},
        {2, 1, "28 grey", "（29/30）", "奖励金币：30000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        // The cases are sorted by tab, so the tab is tapped only where the group changes.
        if (page()->getCurrentTab() != c.tab) {
            tapTab(c.tab);
        }
        ASSERT_EQ(page()->getCurrentTab(), c.tab);
        tapCell(c.cell);
        const std::vector<std::string> shown = cells();
        // Has to stop the test, because the next line indexes the list.
        ASSERT_GT(shown.size(), static_cast<size_t>(c.cell));
        EXPECT_EQ(shown[static_cast<size_t>(c.cell)], c.look);
        EXPECT_EQ(text(UserAchievement::kProgressTag), c.progress);
        EXPECT_EQ(text(UserAchievement::kRewardTag), c.reward);
        // A badge that cannot be claimed disables the button but does not hide it.
        EXPECT_TRUE(claimButton()->isVisible());
        EXPECT_EQ(claimButton()->isEnabled(), c.claimable);
    }
}

TEST_F(AchievementTest, AClaimPaysOutAndTheBadgeStaysClaimedAcrossTabsAndOpenings) {
    // All three balances differ from those in the answer, so the checks after the claim show that
    // each was taken over.
    model_->money = 100;
    model_->rmb = 1;
    model_->coin = 2;
    open({{1, 3, 0}, {2, 30, 0}, {9, 0, 0}});
    tapCell(1);
    ASSERT_TRUE(claimButton()->isEnabled());
    api_.script("AchievementReward",
                {ApiServer::Reply::json(R"({"ret":0,"data":{"money":3100,"rmb":4,"coin":5}})")});
    claim();
    const std::vector<ApiServer::Request> claims = api_.requestsFor("AchievementReward");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_TRUE(claims[0].signatureOk);
    EXPECT_EQ(claims[0].param()["id"], 2) << claims[0].param();
    EXPECT_EQ(model_->money, 3100);
    EXPECT_EQ(model_->rmb, 4);
    EXPECT_EQ(model_->coin, 5);
    const std::vector<std::string> icons = gains();
    // One icon only, although the answer raises all three balances: the effect follows the badge's
    // reward, which is gold for id 2.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(testsupport::endsWith(icons[0], "/Common/jinbi.png")) << icons[0];
    EXPECT_FALSE(claimButton()->isEnabled());
    // The badge changes without a new list. The request count further down is still 1.
    EXPECT_EQ(cells()[1], "2 done");

    // Another group and back rebuilds the grid from the changed list.
    tapTab(2);
    EXPECT_EQ(cells()[0], "9 grey");
    tapTab(1);
    EXPECT_EQ(cells()[1], "2 done");
    tapCell(1);
    EXPECT_FALSE(claimButton()->isEnabled());

    // The next opening reuses the held list until the model asks again.
    reopen();
    EXPECT_EQ(api_.requestsFor("AchievementList").size(), 1u);
    EXPECT_EQ(cells(), (std::vector<std::string>{"1 grey", "2 done", "", "", "", ""}));
    // The scripted answer still lists id 2 as unclaimed. Its return to claimable shows that the
    // fetched list replaces the held one.
    model_->achievementRefresh = 1;
    reopen();
    EXPECT_EQ(api_.requestsFor("AchievementList").size(), 2u);
    EXPECT_EQ(cells()[1], "2 claimable");
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AchievementTest, AFailedClaimToastsAndLeavesTheBadgeClaimable) {
    model_->money = 100;
    open({{2, 30, 0}});
    const struct {
        const char* name;
        ApiServer::Reply reply;
    } faults[] = {
        {"a refusal", ApiServer::Reply::json(R"({"ret":1,"desc":"no"})")},
        {"status 500", ApiServer::Reply::withStatus(500)},
        {"a broken answer", ApiServer::Reply::broken()},
    };
    // The server's record of requests grows over the loop, so the expected count grows with it.
    size_t sent = 0;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        api_.script("AchievementReward", {f.reply});
        claim();
        EXPECT_EQ(api_.requestsFor("AchievementReward").size(), ++sent);
        EXPECT_EQ(toasts(), std::vector<std::string>{kClaimFailed});
        // The failed claim leaves the button usable, and the next round taps it again on the same
        // page.
        EXPECT_TRUE(claimButton()->isEnabled());
        EXPECT_EQ(cells()[0], "2 claimable");
        EXPECT_EQ(model_->money, 100);
        EXPECT_TRUE(gains().empty());
    }
}

TEST_F(AchievementTest, AGroupWithoutBadgesHidesThePaneAndClaimsNothing) {
    // Id 2 belongs to group 1 and id 9 to group 2, which leaves group 3 without a badge.
    open({{2, 30, 0}, {9, 0, 0}});
    tapTab(3);
    EXPECT_EQ(page()->getCurrentTab(), 3);
    ASSERT_NE(grid(), nullptr);
    EXPECT_TRUE(cells().empty());
    EXPECT_TRUE(paneHidden()) << driver().dump();
    driver().tap(660, 93);  // where the claim button was
    driver().frames(2);
    // Id 2 is claimable, so a hidden button that still took the tap would show up here as a
    // request.
    EXPECT_TRUE(api_.requestsFor("AchievementReward").empty());

    tapTab(1);
    EXPECT_TRUE(paneShown());
    // Coming back selects the first badge of the group, the claimable id 2, with no tap on a cell.
    EXPECT_TRUE(claimButton()->isEnabled());
}

TEST_F(AchievementTest, TappingTheCurrentTabKeepsTheGridAndTheSelection) {
    open({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    tapCell(2);
    MyListView* before = grid();
    tapTab(1);
    // The same pointer means the grid was kept and not built again.
    EXPECT_EQ(grid(), before);
    // The index counts from 0, so 2 is the third badge. A rebuilt page would have gone back to the
    // first.
    EXPECT_EQ(page()->getSelectedEntry(), 2);
    EXPECT_EQ(text(UserAchievement::kNameTag), "废寝忘食");
}

TEST_F(AchievementTest, AFailedListShowsTheNativeMessageBoxAndAnEmptyPage) {
    // A good answer first: a failed one after it must not bring it back.
    open({{1, 0, 0}, {9, 0, 0}});
    const struct {
        const char* name;
        ApiServer::Reply reply;
    } faults[] = {
        // Its entries are not the player's to see.
        {"a refusal with entries",
         ApiServer::Reply::json(
             R"({"ret":2,"desc":"no","data":[{"id":9,"cur_num":0,"is_get":0}]})")},
        {"status 500", ApiServer::Reply::withStatus(500)},
        {"an empty answer", ApiServer::Reply::empty()},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        model_->achievementRefresh = 1;
        // Cleared in each round so that exactly one box can be expected from each failure.
        driver().backend().clearMessageBoxes();
        api_.script("AchievementList", {f.reply});
        reopen();
        const auto& boxes = driver().backend().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, "信息获取错误");
        EXPECT_EQ(boxes[0].title, "错误提示");
        // The flag stays set after a failure, so the next opening asks the server again.
        EXPECT_EQ(model_->achievementRefresh, 1);
        EXPECT_EQ(grid(), nullptr);
        EXPECT_FALSE(pane(UserAchievement::kPictureTag)->isVisible());
        EXPECT_FALSE(claimButton()->isVisible());
        tapTab(2);
        EXPECT_TRUE(cells().empty());
        EXPECT_TRUE(paneHidden());
    }
}

}  // namespace
