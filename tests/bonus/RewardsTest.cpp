// The rewards window in the launched hall: its tabs and badges, the online
// rewards and tasks, the free roulette's lamp and the lucky card, with the
// real API agent against the loopback API server and the recharge credit
// pushed on the hall connection.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Scene/Bonus/LuckyLayer.h"
#include "Scene/Bonus/OnLineLayer.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/RewardNums.h"
#include "Scene/Bonus/RouletteLayer.h"
#include "Scene/Bonus/TaskLayer.h"
#include "Scene/Bonus/WinEffect.h"
#include "engine/scene/LabelTTF.h"
#include "model/AchievementModel.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/HallButtons.h"
#include "utils/JsonRead.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

using namespace halltest;
using Reply = ApiServer::Reply;
namespace hall = testsupport::hall;

// requestPay's arguments, by place.
enum PayArg { kCallback, kPrice, kTitle, kProduct, kUid, kChannel, kPoint, kSource, kMode };

// A parameter of an API request, as text; "(none)" when it has none.
std::string paramOf(const ApiServer::Request& request, const char* key) {
    // A missing parameter gives "(none)" and an empty one gives "", so a test can tell the two
    // apart.
    const Json::Value params = request.param();
    return params.isObject() && params.isMember(key) ? params[key].asString() : "(none)";
}

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Sixteen prizes, ids 101 to 116, every one 100 gold more than the last.
Json::Value rouletteConfig(int freeNum, int cells = 16) {
    Json::Value roulette;
    roulette["open"] = 1;
    roulette["free_num"] = freeNum;
    roulette["content"] = Json::Value(Json::arrayValue);
    for (int k = 0; k < cells; ++k) {
        Json::Value prize;
        // An id minus 101 is the prize's place in the list and its lamp cell: 104 is cell 3, 110
        // is cell 9. Ids outside 101 to 116, such as 999, match no cell.
        prize["id"] = 101 + k;
        prize["icon"] = "gold_s";
        prize["name"] = "prize " + std::to_string(k);
        prize["type"] = 2;
        prize["property"] = 100 * (k + 1);
        roulette["content"].append(prize);
    }
    return roulette;
}

// The lucky card's five prizes, ids 11 to 15, named A to E (or fewer).
Json::Value cardList(int weekStatus, int weekCount, int prizes = 5) {
    Json::Value cards;
    cards["week_open"] = 1;
    // The tests use three pairs of status and count: 1 and 0 for a draw still to be bought, 1 and
    // 1 for one paid and waiting for a pick, 0 and 0 for a week already used up.
    cards["week_status"] = weekStatus;
    cards["week_count"] = weekCount;
    cards["content"] = Json::Value(Json::arrayValue);
    for (int k = 0; k < prizes; ++k) {
        Json::Value prize;
        prize["id"] = 11 + k;
        prize["icon"] = "gold_m";
        // Letter and id run together, so id 12 is B, 13 is C and 14 is D. The draw tests rely on
        // this to know which face should hold the answered prize.
        prize["name"] = std::string(1, static_cast<char>('A' + k));
        cards["content"].append(prize);
    }
    return cards;
}

// Fixture that puts the clock's zone, the random numbers and the achievement answer under the
// test's control before the window opens. Tests write to the model or to slot 1034 first and then
// call open(), and the helpers find the window afresh by its tag. Since the model and the slots
// are changed in place, TearDown puts back what was touched.
class RewardsTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before model_ is used.
        if (HasFatalFailure()) {
            return;
        }
        const char* zone = std::getenv("TZ");
        // The text is copied at once because setenv below may invalidate the pointer from getenv.
        // hadZone_ separately records whether TZ existed, as an empty value is not the same as an
        // unset one.
        oldZone_ = zone ? zone : "";
        hadZone_ = zone != nullptr;
        // With the zone fixed to UTC, a minute of the day computed from cur_time is the same on
        // every machine. tzset makes the C library pick up the change.
        setenv("TZ", "UTC", 1);
        tzset();
        model_->setRandomIntSource([this] {
            // The draws go round the list: {0} gives zeros for ever, five values repeat after the
            // fifth draw, and an empty list gives 0 without dividing by its size.
            const long value = randoms_.empty() ? 0 : randoms_[nextRandom_ % randoms_.size()];
            ++nextRandom_;
            return value;
        });
        // Clearing the response first drops any keys left in the slot, so that the test starts
        // with nothing but the card list.
        slot(1034).response = Json::Value();
        slot(1034).response["data"]["achievement"]["card_list"] = cardList(1, 0);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when model_ may not be set.
        if (model_) {
            // The source captures this fixture, so it must be detached before the fixture is
            // destroyed.
            model_->setRandomIntSource(nullptr);
            model_->rewardFlag2 = model_->rewardTab = model_->cmgame_mode = 0;
            model_->luckyMarker = 0;
        }
        slot(1034) = HttpPacket();
        if (hadZone_) {
            setenv("TZ", oldZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        // The base goes last because the lines above still use model_ and the slots.
        HallTest::TearDown();
    }

    // Returns a reference into the slot, so assignments through it change the data in place. A key
    // that does not exist yet is created by the lookup.
    Json::Value& achievement() { return slot(1034).response["data"]["achievement"]; }

    // The window opened by a caller asking for tab `asked`.
    RewardLayer* open(int asked, int onlineFirst = 0) {
        // Both values are set before the window starts, since they decide its first page. A
        // non-zero onlineFirst wins over the asked tab.
        model_->rewardTab = asked;
        model_->rewardFlag2 = onlineFirst;
        RewardLayer* window = RewardLayer::startRewLayer();
        driver().frames(1);
        return window;
    }
    // The page of type Page that the window holds under tag `tab`. Null when no window is open,
    // when that tab's page is not the one built, or when the child there has another type, so
    // callers must test it before use.
    template <class Page>
    Page* page(int tab) {
        RewardLayer* window = dynamic_cast<RewardLayer*>(scene()->getChildByTag(RewardLayer::kTag));
        return window ? dynamic_cast<Page*>(window->getChildByTag(tab)) : nullptr;
    }
    void closeWindow() {
        if (auto* window = dynamic_cast<RewardLayer*>(scene()->getChildByTag(RewardLayer::kTag))) {
            window->closeBtnCallBack();
        }
        driver().frames(1);
    }
    // A tap at the middle of where `node` is drawn.
    void tapNode(eng::Node* node) {
        // This assertion ends only tapNode, not the test that called it. A null node is reported
        // with a dump of the scene and nothing is tapped.
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
    }
    // The button of tab `index`, or null when the window, its bar or that tab is absent. The tab
    // test reads null as "not offered".
    MyButton* windowTab(int index) {
        auto* window = dynamic_cast<RewardLayer*>(scene()->getChildByTag(RewardLayer::kTag));
        Tab* bar = window ? window->getTabBar() : nullptr;
        return bar ? dynamic_cast<MyButton*>(bar->getChildByTag(index)) : nullptr;
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        // Taking the calls also removes them, so each toast is reported once. The looping tests
        // depend on this to expect exactly the toasts of the current case.
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return texts;
    }
    static std::string text(const char* key) { return KazModel::getStr(key); }
    // The name on lucky face k, or "" when it shows none.
    static std::string faceName(LuckyLayer* lucky, int k) {
        eng::Node* face = lucky->getChildByTag(LuckyLayer::kFirstFaceTag + k);
        if (!face) {
            // "?" marks a face node that is missing altogether, so it cannot be mistaken for a
            // face that is there without a name.
            return "?";
        }
        for (eng::Node* child : face->getChildren()) {
            if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) {
                return label->getString();
            }
        }
        return "";
    }
    std::vector<std::string> faceNames(LuckyLayer* lucky) {
        std::vector<std::string> names;
        for (int k = 0; k < LuckyLayer::kCards; ++k) {
            names.push_back(faceName(lucky, k));
        }
        return names;
    }
    // The lucky page, shuffled and waiting for a pick.
    LuckyLayer* choosingLucky() {
        // A count of 1 stands for a draw already paid, so the page starts shuffling as it opens
        // and no purchase is needed.
        achievement()["card_list"] = cardList(1, 1);
        open(RewardLayer::kLuckyTab);
        LuckyLayer* lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
        if (lucky) {
            // The extra frame carries the clock past the end of the shuffle instead of stopping
            // right on it.
            driver().advance(LuckyLayer::kShuffleTime + kFrame);
        }
        return lucky;
    }
    // Runs a lamp to its end; the frames it took, or -1.
    int framesToEnd(RouletteLayer* roulette, std::vector<int>* lit = nullptr) {
        // Call it after startMoveImg, as a lamp that is not running ends the loop at frame 1. The
        // limit of 400 frames turns a lamp that never stops into -1 instead of a hang.
        for (int frame = 1; frame <= 400; ++frame) {
            const int before = roulette->getLampCell();
            driver().frames(1);
            // A cell is noted only when it differs from the one before the frame, so lit holds the
            // path without the starting cell. If the lamp jumped two cells in one frame, only the
            // second would be listed and the clockwise check would fail.
            if (lit && roulette->getLampCell() != before) {
                lit->push_back(roulette->getLampCell());
            }
            if (!roulette->isRunning()) {
                return frame;
            }
        }
        return -1;
    }
    int bursts(eng::Node* on) const {
        int count = 0;
        // The bursts carry consecutive tags from kFirstTag, so counting the tags present gives how
        // many are on screen.
        for (int tag = WinEffect::kFirstTag; tag < WinEffect::kFirstTag + WinEffect::kBursts;
             ++tag) {
            count += on->getChildByTag(tag) != nullptr;
        }
        return count;
    }
    bool claimed(const std::string& action) {
        // True as soon as the server has a request for the action. The answer may not have been
        // handled yet, so tests that need its effect wait for that as well.
        return pump([&] { return !api_.requestsFor(action).empty(); });
    }

    std::vector<long> randoms_;
    // Counts on through the whole test. Giving randoms_ a new list does not rewind it, so a second
    // list of several values could start partway through; a list with one value is not affected.
    size_t nextRandom_ = 0;
    std::string oldZone_;
    bool hadZone_ = false;
};

TEST_F(RewardsTest, TheTabsShowWhenOfferedInOrderWithoutGapsAndBadgesFollowTheirCounts) {
    // Tab 0 is in every case. Tab 1 needs the roulette open, tab 2 disappears when channelMode is
    // 1, and tab 3 needs week_open. The cases switch these separately and together.
    const struct {
        int rouletteOpen, channelMode, weekOpen;
        std::vector<int> tabs;  // shown, in order
    } cases[] = {
        {1, 0, 1, {0, 1, 2, 3}}, {0, 0, 0, {0, 2}},    {0, 1, 0, {0}},
        {1, 1, 1, {0, 1, 3}},    {0, 0, 1, {0, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tabs));
        model_->roulette_free = rouletteConfig(0);
        model_->roulette_free["open"] = c.rouletteOpen;
        model_->cmgame_mode = c.channelMode;
        achievement()["card_list"]["week_open"] = c.weekOpen;
        ASSERT_NE(open(0, 1), nullptr);
        for (int index = 0; index < 4; ++index) {
            MyButton* tab = windowTab(index);
            size_t place = 0;
            // Looks up where the tab stands among those offered; running off the end means it
            // should not exist.
            while (place < c.tabs.size() && c.tabs[place] != index) {
                ++place;
            }
            if (place == c.tabs.size()) {
                EXPECT_EQ(tab, nullptr) << "tab " << index;
                continue;
            }
            ASSERT_NE(tab, nullptr) << "tab " << index;
            // The place counts only offered tabs. With {0, 2}, tab 2 is in place 1 and stands at
            // 130 + 94 = 224, not at 354 as it would if a gap were kept for tab 1.
            EXPECT_FLOAT_EQ(tab->getPositionX(), 130.0f * place + 94) << "tab " << index;
        }
        closeWindow();
    }

    // The free spins' badge sits beside its tab and follows the count.
    model_->cmgame_mode = 0;
    model_->roulette_free = rouletteConfig(2);
    open(RewardLayer::kOnlineTab, 1);
    RewardNums* spins = nullptr;
    for (eng::Node* node : driver().findAllByType("RewardNums")) {
        // The window can hold several badges of the same type; kind 1 is the one for the free
        // spins.
        if (static_cast<RewardNums*>(node)->getKind() == 1) {
            spins = static_cast<RewardNums*>(node);
        }
    }
    ASSERT_NE(spins, nullptr) << driver().dump();
    EXPECT_FLOAT_EQ(spins->getPositionX(), windowTab(1)->getPositionX() + 55);
    EXPECT_TRUE(spins->isVisible());
    EXPECT_NE(driver().findByText("2", spins), nullptr);
    model_->roulette_free["free_num"] = 0;
    // The badge reads the count on a timer, so a change in the model shows only after an interval
    // has passed. A count of 0 hides it.
    driver().advance(RewardLayer::kBadgeInterval + kFrame);
    EXPECT_FALSE(spins->isVisible());
}

TEST_F(RewardsTest, TheFirstPageFollowsTheCallerAndTheServerMode) {
    // Online first beats any asked tab. Channel mode turns a request for the tasks into the
    // roulette, a request for the lucky card falls back to the tasks when the week is closed, and
    // the unknown tab 9 opens no page at all.
    const struct {
        int onlineFirst, channelMode, asked, weekOpen;
        int tab;
    } cases[] = {
        {0, 1, 2, 0, RewardLayer::kRouletteTab},  // the roulette tab itself is hidden
        {0, 0, 3, 0, RewardLayer::kTaskTab},     {1, 1, 3, 1, RewardLayer::kOnlineTab},
        {0, 0, 3, 1, RewardLayer::kLuckyTab},    {0, 0, 9, 1, RewardLayer::kNoTab},
    };
    // Without a roulette configuration its tab is not offered, yet the first case still has to
    // land on the roulette page.
    model_->roulette_free = Json::Value();
    for (const auto& c : cases) {
        model_->cmgame_mode = c.channelMode;
        achievement()["card_list"]["week_open"] = c.weekOpen;
        RewardLayer* window = open(c.asked, c.onlineFirst);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getCurrentTab(), c.tab) << c.asked;
        const char* pages[] = {"OnLineLayer", "RouletteLayer", "TaskLayer", "LuckyLayer"};
        for (int tab = 0; tab < 4; ++tab) {
            eng::Node* shown = window->getChildByTag(tab);
            // A page's tag is its tab number, so one comparison checks both that the expected page
            // is there and that the other three are not. The type name is compared too, in case
            // another child uses the same tag. For kNoTab all four must be absent.
            EXPECT_EQ(shown != nullptr && std::string(shown->typeName()) == pages[tab],
                      tab == c.tab)
                << "page " << tab << " asked " << c.asked;
        }
        closeWindow();
    }
    // The tasks asked by tab 3 show no sub-tab until one is chosen.
    achievement()["card_list"]["week_open"] = 0;
    model_->cmgame_mode = 0;
    open(3);
    TaskLayer* tasks = page<TaskLayer>(RewardLayer::kTaskTab);
    ASSERT_NE(tasks, nullptr);
    // -1 means that no sub-tab is chosen, and then the list node is not built either.
    EXPECT_EQ(tasks->getSubTab(), -1);
    EXPECT_EQ(tasks->getChildByTag(TaskLayer::kListTag), nullptr);
}

TEST_F(RewardsTest, AnOnlineRewardIsClaimableInsideItsMinutesOnly) {
    // Both ends of the range count: 720 is 12:00 and 839 is 13:59. One minute outside it there is
    // no button, whereas a reward already taken keeps its button but disabled.
    const struct {
        int minute;
        int isReward;
        bool button, enabled;
    } cases[] = {
        {719, 0, false, false}, {720, 0, true, true},  {839, 0, true, true},
        {840, 0, false, false}, {800, 1, true, false},
    };
    for (const auto& c : cases) {
        model_->daily_reward = parse(R"([{"id": 44, "start_time": 720, "end_time": 839}])");
        model_->daily_reward[0]["is_reward"] = c.isReward;
        // The three whole days must drop out of the minute of the day, and the 30 seconds must not
        // push it over. Minute 839 becomes 13:59:30, which is still inside.
        model_->cur_time = 3 * 86400 + c.minute * 60 + 30;
        open(RewardLayer::kOnlineTab, 1);
        OnLineLayer* online = page<OnLineLayer>(RewardLayer::kOnlineTab);
        ASSERT_NE(online, nullptr);
        MyButton* claim = online->claimButton(0);
        EXPECT_EQ(claim != nullptr, c.button) << "minute " << c.minute;
        if (claim) {
            EXPECT_EQ(claim->isEnabled(), c.enabled) << "minute " << c.minute;
        }
        // The hours are written out in each case, also when there is no button.
        EXPECT_NE(driver().findByText("领取时间：12:00-13:59", online), nullptr);
        closeWindow();
    }
}

TEST_F(RewardsTest, ClaimAnswersByRetOnBothPages) {
    // Only ret 0 pays. 101 means already received and leaves the button disabled, 102 means the
    // condition is not met and enables it again, and an unlisted code such as 7 leaves it disabled
    // without a toast.
    const struct {
        int ret;
        bool taken, enabled;
        const char* onlineToast;
        const char* taskToast;
    } cases[] = {
        {0, true, false, nullptr, nullptr},
        {101, false, false, "onLineLayer_has_recived", "tasklayer_tip2"},
        {102, false, true, "onLineLayer_no_reciveCondition", "tasklayer_tip1"},
        {7, false, false, nullptr, nullptr},
    };
    // 600 minutes is 10:00, well inside the reward's range of 0 to 1439.
    model_->cur_time = 600 * 60;
    for (const auto& c : cases) {
        for (const bool taskPage : {false, true}) {
            SCOPED_TRACE(std::to_string(c.ret) + (taskPage ? " task page" : " online page"));
            model_->daily_reward = parse(R"([{"id": 44, "start_time": 0, "end_time": 1439}])");
            achievement()["daily_ids"] = parse("[1]");
            // Twelve hands played are enough to make daily task 1 claimable, so the task page has
            // a button with tag 1.
            AchievementModel::getInstance()->seedCounters(parse(R"({"daily_play_count": 12})"));
            model_->money = 1000;
            // Every answer carries 6000, the refusals too, so a balance still at 1000 proves that
            // the page looked at ret before taking the money.
            api_.script("TaskReward", {Reply::json(R"({"ret": )" + std::to_string(c.ret) +
                                                   R"(, "desc": "", "data": {"money": 6000}})")});
            // The server keeps the requests of earlier cases, so a new one is recognised by the
            // count going up.
            const size_t before = api_.requestsFor("TaskReward").size();
            MyButton* claim = nullptr;
            int id = 0;
            if (taskPage) {
                model_->cmgame_mode = 0;
                open(RewardLayer::kTaskTab);
                TaskLayer* tasks = page<TaskLayer>(RewardLayer::kTaskTab);
                ASSERT_NE(tasks, nullptr);
                tasks->tabCallback(0);
                claim = dynamic_cast<MyButton*>(tasks->getContent()->getChildByTag(1));
                ASSERT_NE(claim, nullptr) << driver().dump(tasks);
                id = 1;
                // Here the argument is the task's id. On the online page it is the reward's place
                // in the list, so 0 there sends id 44.
                tasks->btnCallBack(1);
            } else {
                open(RewardLayer::kOnlineTab, 1);
                OnLineLayer* online = page<OnLineLayer>(RewardLayer::kOnlineTab);
                ASSERT_NE(online, nullptr);
                claim = online->claimButton(0);
                ASSERT_NE(claim, nullptr);
                id = 44;
                online->btnCallBack(0);
            }
            // The button is disabled by the click itself, before any answer, which keeps a second
            // click from claiming again.
            EXPECT_FALSE(claim->isEnabled());
            // "222222" is the name of the waiting spinner. The request must have arrived and the
            // spinner be gone before the results are read.
            ASSERT_TRUE(pump([&] {
                return driver().find("222222") == nullptr &&
                       api_.requestsFor("TaskReward").size() > before;
            }));
            ASSERT_TRUE(pump([&] { return slot(1044).status != 0; }));
            driver().frames(2);
            const auto sent = api_.requestsFor("TaskReward").back();
            EXPECT_EQ(paramOf(sent, "id"), std::to_string(id));
            EXPECT_EQ(paramOf(sent, "item_id"), "0");
            EXPECT_EQ(model_->money, c.taken ? 6000 : 1000);
            EXPECT_EQ(AchievementModel::getInstance()->taskHasGetReward(id), c.taken ? 1 : 0);
            EXPECT_EQ(claim->isEnabled(), c.enabled);
            const char* toast = taskPage ? c.taskToast : c.onlineToast;
            // The whole list is compared, so an extra toast fails the case as much as a missing
            // one.
            EXPECT_EQ(toastTexts(),
                      toast ? std::vector<std::string>{text(toast)} : std::vector<std::string>{});
            closeWindow();
        }
    }
}

TEST_F(RewardsTest, TasksListClaimableFirstThenUnfinishedThenTaken) {
    // Daily tasks 1, 2, 4, 5: 1 claimable, 2 unfinished (30 hands), 4 taken
    // (not listed), 5 claimable.
    achievement()["daily_ids"] = parse("[1, 2, 5]");
    // Twelve hands are short of the 30 that task 2 asks for.
    AchievementModel::getInstance()->seedCounters(
        parse(R"({"daily_play_count": 12, "daily_win_count": 20})"));
    model_->cmgame_mode = 0;
    open(RewardLayer::kTaskTab);
    TaskLayer* tasks = page<TaskLayer>(RewardLayer::kTaskTab);
    ASSERT_NE(tasks, nullptr);
    tasks->tabCallback(0);
    std::vector<std::pair<int, float>> buttons;  // tag, height
    for (eng::Node* child : tasks->getContent()->getChildren()) {
        if (auto* button = dynamic_cast<MyButton*>(child)) {
            buttons.emplace_back(button->getTag(), button->getPositionY());
        }
    }
    // Top down: claimable ones (tags 1, 5) first, unfinished (tag 0), then
    // the taken ones.
    ASSERT_GE(buttons.size(), 4u);
    for (size_t k = 1; k < buttons.size(); ++k) {
        // Checks that the order of the children is the order from top to bottom, so that an index
        // into buttons can stand for a row below.
        EXPECT_LT(buttons[k].second, buttons[k - 1].second);
    }
    // Ranks a row: 2 claimable, 1 unfinished, 0 taken. Going down, the rank may stay or fall but
    // not rise, as in 2, 2, 1, 0.
    auto state = [&](int tag) {
        if (tag == 0) {
            return 1;
        }
        return AchievementModel::getInstance()->taskHasGetReward(tag) ? 0 : 2;
    };
    for (size_t k = 1; k < buttons.size(); ++k) {
        EXPECT_GE(state(buttons[k - 1].first), state(buttons[k].first)) << k;
    }
    EXPECT_EQ(buttons[0].first, 1);
    EXPECT_EQ(buttons[1].first, 5);
    EXPECT_EQ(buttons[2].first, 0);
    // The system tasks with none of them reached: a list at least 312 high.
    tasks->tabCallback(2);
    ASSERT_NE(tasks->getContent(), nullptr);
    EXPECT_GE(tasks->getContent()->getPositionY(), TaskLayer::kMinHeight);
}

TEST_F(RewardsTest, TheLampEndsOnItsTargetFromEveryCellWithTheStepTimesCountedInFrames) {
    model_->roulette_free = rouletteConfig(1);
    model_->cmgame_mode = 0;
    open(RewardLayer::kRouletteTab);
    RouletteLayer* roulette = page<RouletteLayer>(RewardLayer::kRouletteTab);
    ASSERT_NE(roulette, nullptr);
    // From cell 0 the lamp makes five full turns and then goes on to its target: 5 * 16 = 80 steps
    // for cell 0 and 80 + 5 = 85 for cell 5. The five extra steps cost five frames, 141 against
    // 136.
    const struct {
        int target;
        int steps, frames;
    } timed[] = {{5, 85, 141}, {0, 80, 136}};
    for (const auto& c : timed) {
        // Back on cell 0 for the timed runs.
        while (roulette->getLampCell() != 0) {
            roulette->startMoveImg(0);
            framesToEnd(roulette);
        }
        std::vector<int> lit;
        roulette->startMoveImg(c.target);
        EXPECT_EQ(framesToEnd(roulette, &lit), c.frames) << "target " << c.target;
        EXPECT_EQ(static_cast<int>(lit.size()), c.steps) << "target " << c.target;
        EXPECT_EQ(roulette->getLampCell(), c.target);
    }
    for (int start = 0; start < RouletteLayer::kCells; ++start) {
        for (int target = 0; target < RouletteLayer::kCells; ++target) {
            // The lamp has no setter here, so a first run parks it on the starting cell and the
            // second run is the one measured.
            roulette->startMoveImg(start);
            ASSERT_GT(framesToEnd(roulette), 0);
            ASSERT_EQ(roulette->getLampCell(), start);
            std::vector<int> lit;
            roulette->startMoveImg(target);
            ASSERT_GT(framesToEnd(roulette, &lit), 0);
            EXPECT_EQ(roulette->getLampCell(), target) << start << " to " << target;
            // Every step one cell clockwise.
            for (size_t k = 0; k < lit.size(); ++k) {
                // The first step is compared with the starting cell, the later ones with the step
                // before. The remainder lets cell 15 be followed by cell 0.
                const int from = k == 0 ? start : lit[k - 1];
                ASSERT_EQ(lit[k], (from + 1) % RouletteLayer::kCells) << start << " to " << target;
            }
            // The cell number could be right while the picture stands elsewhere, so the drawn
            // position is compared as well.
            EXPECT_EQ(roulette->getLamp()->getPosition(), roulette->getCell(target)->getPosition());
        }
    }
}

TEST_F(RewardsTest, SpinAnswersThatAreNoPrizeKeepTheSpinsAndAnUnknownPrizeKeepsTheBalances) {
    // The failed answers leave 3 spins and 1000 gold. An id on no cell starts no lamp, so its 7000
    // is taken at once and the start button depends on the spins left. Id 104 starts the lamp, and
    // its 8000 waits while the lamp runs.
    const struct {
        const char* what;
        Reply reply;
        int freeNum;  // after
        bool running, startEnabled;
        int money;
        const char* toast;
    } cases[] = {
        {"refused", Reply::json(R"({"ret": 100, "desc": "no"})"), 3, false, true, 1000, nullptr},
        {"server error", Reply::withStatus(500), 3, false, true, 1000, nullptr},
        {"other ret", Reply::json(R"({"ret": 5, "desc": "busy"})"), 3, false, true, 1000, "busy"},
        {"unknown prize",
         Reply::json(R"({"ret": 0, "data": {"free_num": 2, "id": 999, "cur_money": 7000}})"), 2,
         false, true, 7000, nullptr},
        {"unknown prize, none left",
         Reply::json(R"({"ret": 0, "data": {"free_num": 0, "id": 999, "cur_money": 7000}})"), 0,
         false, false, 7000, nullptr},
        {"prize",
         Reply::json(R"({"ret": 0, "data": {"free_num": 2, "id": 104, "cur_money": 8000}})"), 2,
         true, false, 1000, nullptr},
    };
    model_->cmgame_mode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, as an answered spin lowers the count in the model.
        model_->roulette_free = rouletteConfig(3);
        model_->money = 1000;
        api_.script("RouletteFreeReward", {c.reply});
        open(RewardLayer::kRouletteTab);
        RouletteLayer* roulette = page<RouletteLayer>(RewardLayer::kRouletteTab);
        ASSERT_NE(roulette, nullptr);
        auto* start = roulette->getStartButton();
        ASSERT_NE(start, nullptr);
        // Cleared so that the wait below sees this case's answer and not the status left by the
        // last one.
        slot(1043).status = 0;
        tapNode(start);
        EXPECT_FALSE(start->isEnabled());
        ASSERT_TRUE(pump([] { return slot(1043).status != 0; }));
        driver().frames(1);
        EXPECT_EQ(JsonRead::looseInt(model_->roulette_free["free_num"]), c.freeNum);
        EXPECT_EQ(roulette->isRunning(), c.running);
        EXPECT_EQ(start->isEnabled(), c.startEnabled);
        EXPECT_EQ(model_->money, c.money);
        // The win effect must not show yet, even in the case where the lamp has just started.
        EXPECT_EQ(bursts(roulette), 0);
        EXPECT_EQ(toastTexts(),
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        closeWindow();
        // A run cut short by closing still brings the answered balances.
        EXPECT_EQ(model_->money, c.running ? 8000 : c.money);
    }
}

TEST_F(RewardsTest, TheLuckyCardShufflesAsDrawnAndHandlesFewerPrizes) {
    // p[i] swapped with p[i + r mod (5 - i)]: 4, 0, 1, 0, 0 gives 4 1 3 2 0.
    randoms_ = {4, 0, 1, 0, 0};
    open(RewardLayer::kLuckyTab);
    LuckyLayer* lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
    ASSERT_NE(lucky, nullptr);
    EXPECT_EQ(faceNames(lucky), (std::vector<std::string>{"E", "B", "D", "C", "A"}));
    closeWindow();

    // Draws of 0 swap each place with itself, so the prizes stay in order. The two faces beyond
    // the third prize are still there, but without a name.
    randoms_ = {0};
    achievement()["card_list"] = cardList(1, 0, 3);
    open(RewardLayer::kLuckyTab);
    lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
    ASSERT_NE(lucky, nullptr);
    EXPECT_EQ(faceNames(lucky), (std::vector<std::string>{"A", "B", "C", "", ""}));
    closeWindow();

    // Used up for the week.
    achievement()["card_list"] = cardList(0, 0);
    open(RewardLayer::kLuckyTab);
    lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
    ASSERT_NE(lucky, nullptr);
    EXPECT_FALSE(lucky->getChildByTag(LuckyLayer::kBuyTag)->isVisible());
    EXPECT_NE(driver().findByText(text("luckyLayer_has_usedUp"), lucky), nullptr);
}

TEST_F(RewardsTest, APaidDrawShufflesAndLetsThePlayerPickTwoSecondsLater) {
    open(RewardLayer::kLuckyTab);
    LuckyLayer* lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
    ASSERT_NE(lucky, nullptr);
    EXPECT_EQ(lucky->getState(), LuckyLayer::kIdle);
    EXPECT_EQ(model_->luckyMarker, 0);
    // A tap on a card while idle does nothing.
    lucky->tabCallback(2);
    EXPECT_EQ(lucky->getPicked(), 0);
    // Stands in for the recharge credit, which raises this marker when it arrives on the hall
    // connection. The page finds it at its next poll.
    model_->luckyMarker = 1;
    driver().advance(LuckyLayer::kPoll);
    EXPECT_EQ(lucky->getState(), LuckyLayer::kShuffling);
    EXPECT_EQ(JsonRead::looseInt(achievement()["card_list"]["week_count"]), 1);
    lucky->tabCallback(2);
    EXPECT_EQ(lucky->getPicked(), 0) << "picked while shuffling";
    // Three frames short of the end the cards must still be shuffling. The four frames after that
    // cross the end by one.
    driver().advance(LuckyLayer::kShuffleTime - 3 * kFrame);
    EXPECT_EQ(lucky->getState(), LuckyLayer::kShuffling);
    driver().advance(4 * kFrame);
    EXPECT_EQ(lucky->getState(), LuckyLayer::kChoosing);
    EXPECT_NE(driver().findByText(text("luckyLayer_tips_3"), lucky), nullptr);

    // Closed while the draw waits: the spinner goes with the page.
    Reply held = Reply::json(R"({"ret": 0, "data": {"id": 11}})");
    // A held answer stays at the server until release(), which keeps the draw waiting while the
    // window is closed.
    held.held = true;
    api_.script("CardGet", {held});
    tapNode(lucky->getChildByTag(LuckyLayer::kFirstPickerTag));
    driver().frames(1);
    EXPECT_NE(driver().find("222222"), nullptr) << "no spinner while waiting";
    closeWindow();
    EXPECT_EQ(driver().find("222222"), nullptr) << "the spinner outlived the page";
    // The answer is let go only once its page is gone.
    api_.release();
}

TEST_F(RewardsTest, DrawAnswersRefusalsAndWherePrizesLand) {
    // Card 1 is tapped with the faces in order A to E. D answered for it changes places with B, B
    // is already there, and an id on no face shows the name from the answer, or none. The refusals
    // keep the draw so that the player can pick again.
    const struct {
        const char* what;
        Reply reply;
        std::vector<std::string> faces;  // after; empty: still choosing
        const char* toast;
    } cases[] = {
        {"not bought", Reply::json(R"({"ret": 100})"), {}, "luckyLayer_dont_charge"},
        {"none left", Reply::json(R"({"ret": 101})"), {}, "luckyLayer_times_zero"},
        {"other", Reply::json(R"({"ret": 3})"), {}, "common_retry_Network"},
        {"transport", Reply::withStatus(500), {}, "common_retry_Network"},
        {"prize elsewhere",
         Reply::json(R"({"ret": 0, "data": {"id": 14, "add_money": 500}})"),
         {"A", "D", "C", "B", "E"},
         nullptr},
        {"prize under the card",
         Reply::json(R"({"ret": 0, "data": {"id": 12}})"),
         {"A", "B", "C", "D", "E"},
         nullptr},
        {"prize on no face",
         Reply::json(R"({"ret": 0, "data": {"id": 99, "icon": "diamond", "name": "X"}})"),
         {"A", "X", "C", "D", "E"},
         nullptr},
        {"prize on no face, unnamed",
         Reply::json(R"({"ret": 0, "data": {"id": 99}})"),
         {"A", "", "C", "D", "E"},
         nullptr},
    };
    randoms_ = {0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        api_.script("CardGet", {c.reply});
        LuckyLayer* lucky = choosingLucky();
        ASSERT_NE(lucky, nullptr);
        ASSERT_EQ(lucky->getState(), LuckyLayer::kChoosing);
        // Cleared first, or the status of the case before would end the wait too early.
        slot(1054).status = 0;
        tapNode(lucky->getChildByTag(LuckyLayer::kFirstPickerTag + 1));
        // Picked counts from 1, as 0 means that no card is chosen; the picker at offset 1
        // therefore gives 2.
        EXPECT_EQ(lucky->getPicked(), 2);
        ASSERT_TRUE(pump([] { return slot(1054).status != 0; }));
        // The page acts on the answer when it polls, so a whole poll is allowed to pass.
        driver().advance(LuckyLayer::kPoll + kFrame);
        EXPECT_EQ(driver().find("222222"), nullptr) << "the spinner stays";
        const std::vector<std::string> toastsSeen = toastTexts();
        if (c.faces.empty()) {
            EXPECT_EQ(lucky->getState(), LuckyLayer::kChoosing);
            EXPECT_EQ(toastsSeen, std::vector<std::string>{text(c.toast)});
            EXPECT_EQ(JsonRead::looseInt(achievement()["card_list"]["week_count"]), 1);
        } else {
            EXPECT_EQ(lucky->getState(), LuckyLayer::kIdle);
            EXPECT_TRUE(toastsSeen.empty());
            EXPECT_EQ(faceNames(lucky), c.faces);
            // A successful draw uses up both the paid draw and the week's offer, while a refusal
            // leaves the count at 1.
            EXPECT_EQ(JsonRead::looseInt(achievement()["card_list"]["week_count"]), 0);
            EXPECT_EQ(JsonRead::looseInt(achievement()["card_list"]["week_status"]), 0);
            EXPECT_NE(driver().findByText(text("luckyLayer_tips_4"), lucky), nullptr);
        }
        closeWindow();
    }
}

TEST_F(RewardsTest, FromTheHallButtonASpinATaskAndALuckyDraw) {
    ASSERT_TRUE(loggedIntoHall());
    model_->roulette_free = rouletteConfig(1);
    model_->cmgame_mode = 0;
    model_->money = 1000;
    model_->cur_time = 600 * 60;
    // No timed rewards, so the online page opens with an empty list.
    model_->daily_reward = Json::Value(Json::arrayValue);
    achievement()["daily_ids"] = parse("[1]");
    AchievementModel::getInstance()->seedCounters(parse(R"({"daily_play_count": 12})"));
    randoms_ = {0};
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kRewardsTag));
    driver().frames(1);
    ASSERT_NE(page<OnLineLayer>(RewardLayer::kOnlineTab), nullptr) << driver().dump();

    // The roulette: the lamp stops on the answered prize's cell.
    api_.script("RouletteFreeReward",
                {Reply::json(R"({"ret": 0, "data": {"free_num": 0, "id": 110, "cur_money": 9000,
                    "cur_rmb": 7, "cur_coin": 8, "double_card": 1, "forbidden_card": 2,
                    "change_card": 3}})")});
    tapNode(windowTab(RewardLayer::kRouletteTab));
    RouletteLayer* roulette = page<RouletteLayer>(RewardLayer::kRouletteTab);
    ASSERT_NE(roulette, nullptr) << driver().dump();
    tapNode(roulette->getStartButton());
    // The lamp starts only when the answer has come, so the test waits for it to run before
    // counting frames.
    ASSERT_TRUE(pump([&] { return roulette->isRunning(); }));
    ASSERT_GT(framesToEnd(roulette), 0);
    EXPECT_EQ(roulette->getLampCell(), 9);
    EXPECT_EQ(model_->money, 9000);
    EXPECT_EQ(model_->rmb, 7);
    EXPECT_EQ(model_->coin, 8);
    EXPECT_EQ(model_->double_card, 1);
    EXPECT_EQ(model_->forbidden_card, 2);
    EXPECT_EQ(model_->change_card, 3);
    // The bursts come and go over several ticks. The highest count shows that all of them
    // appeared, and the count after the loop shows that they were removed again.
    int most = 0;
    for (int tick = 0; tick < 7; ++tick) {
        driver().advance(WinEffect::kInterval);
        most = std::max(most, bursts(roulette));
    }
    EXPECT_EQ(most, WinEffect::kBursts);
    EXPECT_EQ(bursts(roulette), 0);
    MyButton* start = roulette->getStartButton();
    EXPECT_FALSE(start->isEnabled());
    driver().advance(RewardLayer::kBadgeInterval);
    for (eng::Node* node : driver().findAllByType("RewardNums")) {
        if (static_cast<RewardNums*>(node)->getKind() == 1) {
            EXPECT_FALSE(node->isVisible()) << "the spins' badge after the last spin";
        }
    }

    // A daily task claimed.
    api_.script("TaskReward", {Reply::json(R"({"ret": 0, "data": {"money": 9500}})")});
    tapNode(windowTab(RewardLayer::kTaskTab));
    TaskLayer* tasks = page<TaskLayer>(RewardLayer::kTaskTab);
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(tasks->getContent(), nullptr);
    tapNode(tasks->getContent()->getChildByTag(1));
    ASSERT_TRUE(claimed("TaskReward"));
    // The request reaching the server is not enough; the balance changes only when the answer has
    // been handled.
    ASSERT_TRUE(pump([&] { return model_->money == 9500; }));
    EXPECT_EQ(paramOf(api_.requestsFor("TaskReward").back(), "id"), "1");
    EXPECT_EQ(paramOf(api_.requestsFor("TaskReward").back(), "item_id"), "0");
    EXPECT_NE(driver().findByType("LabelAtlas"), nullptr) << "no rising gain";

    // The lucky card bought, credited on the hall connection, and drawn.
    takeJavaCalls();
    tapNode(windowTab(RewardLayer::kLuckyTab));
    LuckyLayer* lucky = page<LuckyLayer>(RewardLayer::kLuckyTab);
    ASSERT_NE(lucky, nullptr);
    tapNode(lucky->getChildByTag(LuckyLayer::kBuyTag));
    std::vector<JavaCall> pays;
    for (const JavaCall& call : takeJavaCalls()) {
        if (call.method == "requestPay") {
            pays.push_back(call);
        }
    }
    // One tap must ask for exactly one payment.
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].args[kPrice], "0.01");
    EXPECT_EQ(pays[0].args[kSource], std::to_string(LuckyLayer::kPaySource));
    hall::Credit credit;
    credit.money = 9600;
    credit.addRmb = 0;
    // Waits until the pushed credit has raised the marker, as a poll before that would find
    // nothing to start the shuffle.
    ASSERT_TRUE(push(hall::rechargeCredited(credit), [&] { return model_->luckyMarker > 0; }));
    takeJavaCalls();
    driver().advance(LuckyLayer::kPoll);
    EXPECT_EQ(lucky->getState(), LuckyLayer::kShuffling);
    driver().advance(LuckyLayer::kShuffleTime + kFrame);
    ASSERT_EQ(lucky->getState(), LuckyLayer::kChoosing);
    api_.script("CardGet", {Reply::json(R"({"ret": 0, "data": {"id": 13, "add_money": 2000}})")});
    // The card at offset 3 shows D. Id 13 is C, which lies on face 2, so the draw has to bring it
    // over to the tapped face.
    tapNode(lucky->getChildByTag(LuckyLayer::kFirstPickerTag + 3));
    ASSERT_TRUE(claimed("CardGet"));
    ASSERT_TRUE(pump([&] { return lucky->getState() == LuckyLayer::kIdle; }));
    EXPECT_EQ(faceName(lucky, 3), "C");
}

}  // namespace
