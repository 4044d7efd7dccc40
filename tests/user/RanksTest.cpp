// The rank scene against the loopback API server: the gold ranking from the
// RankList answer kept for the run, today's recharge asked for on every
// showing of its tab, the rows' badges and colours, and the failures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Scene/User/CurRMBRank.h"
#include "Scene/User/LevelRank.h"
#include "Scene/User/MoneyRank.h"
#include "Scene/User/Rank.h"
#include "Scene/User/RankRows.h"
#include "engine/scene/Sprite.h"
#include "tests/user/ListPagesFixture.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

using namespace userpages;

// One row as the player sees it: the place (badge picture or number), name,
// level title, amount, and the colour of the texts.
struct Row {
    std::string place, name, title, amount;
    eng::Color3B colour;
    // Lets whole lists of rows be compared with a single EXPECT_EQ.
    bool operator==(const Row& o) const {
        return place == o.place && name == o.name && title == o.title && amount == o.amount &&
               colour == o.colour;
    }
};

// Found by gtest when a comparison fails. The colour channels are cast to int so that they print
// as numbers and not as characters.
void PrintTo(const Row& r, std::ostream* out) {
    *out << "{" << r.place << " " << r.name << " " << r.title << " " << r.amount << " ("
         << int(r.colour.r) << "," << int(r.colour.g) << "," << int(r.colour.b) << ")}";
}

// The text colours of places one, two and three. Later places are white, and so is the stand-alone
// row that rowsOf makes for an empty text.
const eng::Color3B kGold(255, 185, 0);
const eng::Color3B kSilver(147, 218, 209);
const eng::Color3B kBronze(210, 135, 135);
const eng::Color3B kWhite(255, 255, 255);

// Goes from experience to level to title through the model, so the expected rows do not depend on
// where the levels begin.
std::string titleFor(int exp) {
    return KazModel::getInstance()->getLevelString(KazModel::getLevel(exp));
}

// Wraps the lists in a successful answer. The argument is the inside of the data object, with
// commas between lists but no braces around them.
std::string answerOf(const std::string& lists) {
    return R"({"ret":0,"desc":"","data":{)" + lists + "}}";
}

class RanksTest : public ListPagesTest {
protected:
    // Searches the current scene on each call, so it stays right after a test shows the rank scene
    // a second time.
    Rank* page() const { return static_cast<Rank*>(driver().findByType("Rank", scene())); }
    // The rows of the list shown under tab `id`, top row first; one row
    // holding only the empty text when the list is empty.
    std::vector<Row> rowsOf(int id) const {
        // No rows at all means that the tab is not shown, or that it holds neither a list nor an
        // empty text. An empty list gives one row instead, and the failure tests depend on that
        // difference.
        std::vector<Row> rows;
        eng::Node* layer = page() ? page()->getChildByTag(id) : nullptr;
        if (!layer) {
            return rows;
        }
        if (eng::Node* empty = layer->getChildByTag(rankrows::kEmptyTag)) {
            rows.push_back({empty->describe(), "", "", "", kWhite});
        }
        auto* list = dynamic_cast<MyListView*>(layer->getChildByTag(rankrows::kListTag));
        // The null check is part of the loop condition, so a tab without a list simply adds no
        // rows.
        for (int i = 0; list && i < list->getCount(); ++i) {
            eng::Node* cell = list->getItem(i, 0);
            eng::Node* place = cell->getChildByTag(rankrows::kPlaceTag);
            eng::Node* name = cell->getChildByTag(rankrows::kNameTag);
            // The place is either a sprite or a label, and describe() gives the picture name for
            // one and the number for the other. A missing place or name gives an empty text, so it
            // shows up as a difference in the comparison.
            rows.push_back({place ? place->describe() : "", labelText(cell, rankrows::kNameTag),
                            labelText(cell, rankrows::kTitleTag),
                            labelText(cell, rankrows::kAmountTag),
                            name ? name->getColor() : eng::Color3B()});
        }
        return rows;
    }
    std::string amountTitle() const { return labelText(page(), Rank::kAmountTitleTag); }
    // Goes through the tab bar's own child, so the rank page has to be on screen already.
    void pickTab(int id) {
        Tab* bar = static_cast<Tab*>(page()->getChildByTag(Rank::kTabTag));
        tapOn(bar->getChildByTag(id));
    }
    static std::string text(const char* key) { return KazModel::getStr(key); }
    static std::vector<Row> emptyText(const char* key) { return {{text(key), "", "", "", kWhite}}; }
};

// The entries arrive in the order 5, 3, 1, 2, 4 and must be shown by their "no", so a list that
// kept the server's order would fail.
TEST_F(RanksTest, TheGoldRankingShowsBadgesAndColoursForTheFirstThreeAndPlainPlacesAfter) {
    model_->rank_tip = "每日零点更新";
    api_.script("RankList", {Reply::json(answerOf(R"("r1_list":[
                    {"no":5,"name":"戊","exp":0,"amount":500},
                    {"no":3,"name":"丙","exp":2000,"amount":3000},
                    {"no":1,"name":"甲","exp":90000,"amount":123456789},
                    {"no":2,"name":"乙","exp":500,"amount":20000},
                    {"no":4,"name":"丁","exp":0,"amount":4000}])"))
                                 .heldBack()});
    show(Rank::scene());
    // The answer is still held back here, which gives time to see the spinner and that no tab is
    // selected before the data arrives.
    EXPECT_TRUE(showsType("Loading"));
    EXPECT_EQ(page()->getShownTab(), 0);
    api_.release();
    ASSERT_TRUE(answered("RankList", 1)) << driver().dump();

    EXPECT_EQ(page()->getShownTab(), Rank::kGold);
    EXPECT_TRUE(showsType("MoneyRank"));
    // The amount 123456789 is shown in full, without separators or shortening. Place 4 is the
    // first to get a number and white text in place of a badge and a colour.
    EXPECT_EQ(rowsOf(Rank::kGold),
              (std::vector<Row>{{"rank-no01.png", "甲", titleFor(90000), "123456789", kGold},
                                {"rank-no02.png", "乙", titleFor(500), "20000", kSilver},
                                {"rank-no03.png", "丙", titleFor(2000), "3000", kBronze},
                                {"4", "丁", titleFor(0), "4000", kWhite},
                                {"5", "戊", titleFor(0), "500", kWhite}}));
    EXPECT_EQ(amountTitle(), text("rankScene_gold_number"));
    EXPECT_EQ(labelText(page(), Rank::kTipTag), "每日零点更新");
    // This marks the answer as kept, which lets a later opening do without a request.
    EXPECT_EQ(model_->rankLoaded, 1);
    EXPECT_TRUE(boxes().empty());
}

struct ShapeCase {
    const char* name;
    const char* list;
    std::vector<std::string> names;  // by row, top first
};

// Keeps failure messages to the case name; otherwise gtest would print the raw bytes of the
// struct.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class ListShapeTest : public RanksTest, public ::testing::WithParamInterface<ShapeCase> {};

// There are as many rows as entries, and each row looks for the entry with its own place, falling
// back to the first entry received. For B at 2, Z at 9 and A at 1, row one finds A, row two finds
// B, and row three finds no 3 and repeats B, so Z is not shown.
TEST_P(ListShapeTest, AMissingPlaceRepeatsTheListsFirstEntry) {
    const ShapeCase& c = GetParam();
    api_.script("RankList", {Reply::json(answerOf(std::string(R"("r1_list":)") + c.list))});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));
    std::vector<std::string> names;
    std::vector<std::string> badges;
    for (const Row& row : rowsOf(Rank::kGold)) {
        names.push_back(row.name);
        badges.push_back(row.place);
    }
    EXPECT_EQ(names, c.names);
    const std::vector<std::string> allBadges = {"rank-no01.png", "rank-no02.png", "rank-no03.png"};
    // The badge follows the row and not the entry's "no": Solo, sent as place 4, still gets the
    // first badge. Taking the start of allBadges works for up to three rows, so a longer case
    // would need more than this.
    EXPECT_EQ(badges,
              std::vector<std::string>(allBadges.begin(), allBadges.begin() + names.size()));
}

// The case name becomes part of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ranks, ListShapeTest,
    ::testing::Values(
        ShapeCase{"PlaceThreeMissing",
                  R"([{"no":2,"name":"B"},{"no":9,"name":"Z"},{"no":1,"name":"A"}])",
                  {"A", "B", "B"}},
        ShapeCase{"OneEntryAtAnotherPlace", R"([{"no":4,"name":"Solo","amount":1}])", {"Solo"}},
        ShapeCase{"NoPlacesAtAll", R"([{"name":"X"},{"name":"Y"}])", {"X", "X"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& param) { return param.param.name; });

TEST_F(RanksTest, TabsRebuildFromTheKeptAnswerAndTodaysRechargeIsAskedForOnEveryShowing) {
    api_.script("RankList", {Reply::json(answerOf(R"(
        "r1_list":[{"no":1,"name":"金","exp":0,"amount":9}],
        "r2_list":[{"no":1,"name":"昨","exp":0,"amount":68}],
        "r3_list":[])"))});
    // Held back so that the waiting picture can be looked at before the answer replaces it.
    api_.script("RankRecharge",
                {Reply::json(answerOf(R"("r4_list":[{"no":1,"name":"今","exp":0,"amount":30}])"))
                     .heldBack()});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));

    pickTab(Rank::kYesterday);
    // at() throws on an empty result, so a missing row fails the test instead of reading past the
    // end.
    EXPECT_EQ(rowsOf(Rank::kYesterday).at(0).name, "昨");
    EXPECT_EQ(amountTitle(), text("rankScene_yestoday_rechargeAmount"));
    EXPECT_EQ(page()->getChildByTag(Rank::kGold), nullptr) << "the list shown before is gone";
    pickTab(Rank::kWon);
    EXPECT_EQ(rowsOf(Rank::kWon), emptyText("common_tips_nodata"));
    EXPECT_EQ(amountTitle(), text("rankScene_yestoday_win_goldNumber"));

    pickTab(Rank::kToday);
    EXPECT_EQ(amountTitle(), text("rankScene_today_rechargeAmount"));
    // Holds good only while this tab stays selected, because picking another one removes the
    // layer.
    eng::Node* today = page()->getChildByTag(Rank::kToday);
    ASSERT_NE(today, nullptr);
    eng::Node* wait = today->getChildByTag(CurRMBRank::kWaitTag);
    ASSERT_NE(wait, nullptr) << driver().dump();
    EXPECT_FALSE(showsType("Loading")) << "its own picture, not the spinner";
    const float before = wait->getRotation();
    driver().advance(0.5);
    // Half a second at 360 degrees a second is 180; the tolerance of 1 allows for the frame steps.
    EXPECT_NEAR(wait->getRotation() - before, 180, 1) << "a full turn a second";
    api_.release();
    ASSERT_TRUE(answered("RankRecharge", 1));
    // The request being answered and the tab having rebuilt itself are separate moments, so the
    // rows are read only once the waiting picture has gone.
    ASSERT_TRUE(pump([&] { return today->getChildByTag(CurRMBRank::kWaitTag) == nullptr; }));
    EXPECT_EQ(rowsOf(Rank::kToday),
              (std::vector<Row>{{"rank-no01.png", "今", titleFor(0), "30", kGold}}));

    // The current tab again does nothing; another tab between asks anew.
    pickTab(Rank::kToday);
    // A wrongly repeated request would need time to arrive before the count can show it.
    live(0.5);
    EXPECT_EQ(api_.requestsFor("RankRecharge").size(), 1u);
    pickTab(Rank::kGold);
    EXPECT_EQ(rowsOf(Rank::kGold).at(0).name, "金");
    pickTab(Rank::kToday);
    ASSERT_TRUE(answered("RankRecharge", 2));
    // All the tab changes so far were served from the first answer; only the recharge list went
    // back to the server.
    EXPECT_EQ(api_.requestsFor("RankList").size(), 1u);

    // Opened again in the run: the kept answer at once.
    driver().pressBack();
    driver().advance(0.5);
    ASSERT_TRUE(showsType("GameHall"));
    show(Rank::scene());
    // With the answer kept in the model there is nothing to wait for, so the rows are there
    // straight after show().
    EXPECT_FALSE(showsType("Loading"));
    EXPECT_EQ(rowsOf(Rank::kGold).at(0).name, "金");
    live(1);
    EXPECT_EQ(api_.requestsFor("RankList").size(), 1u);
}

struct FailureCase {
    const char* name;
    Reply reply;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedRankTest : public RanksTest, public ::testing::WithParamInterface<FailureCase> {};

// Besides the box, this checks that the page stays usable: its tabs can still be picked and show
// their empty texts.
TEST_P(FailedRankTest, AFailedRankListShowsTheBoxOnceAndTheNextOpeningAsksAgain) {
    api_.script("RankList", {GetParam().reply});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));
    EXPECT_EQ(
        boxes(),
        (std::vector<std::string>{boxOf("common_wrong_label", "rankScene_wrong_information")}));
    // Left at 0, so the next opening does not take the failed attempt for a kept answer.
    EXPECT_EQ(model_->rankLoaded, 0);
    EXPECT_EQ(page()->getShownTab(), 0);
    live(1);
    EXPECT_EQ(api_.requestsFor("RankList").size(), 1u) << "no retry";

    pickTab(Rank::kYesterday);
    // The two tabs word an empty list differently, so each is checked against its own text.
    EXPECT_EQ(rowsOf(Rank::kYesterday), emptyText("rmbrank_no_data"));
    pickTab(Rank::kGold);
    EXPECT_EQ(rowsOf(Rank::kGold), emptyText("common_tips_nodata"));

    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 2));
    // The second failure shows one box again; boxes must not pile up from one opening to the next.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_P(FailedRankTest, AFailedRechargeListShowsItsLabelInTheTab) {
    // The main list has to succeed, although empty, so that a box seen later could come only from
    // the recharge request.
    api_.script("RankList", {Reply::json(answerOf(R"("r1_list":[])"))});
    api_.script("RankRecharge", {GetParam().reply});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));
    pickTab(Rank::kToday);
    ASSERT_TRUE(answered("RankRecharge", 1));
    eng::Node* today = page()->getChildByTag(Rank::kToday);
    ASSERT_TRUE(pump([&] { return today->getChildByTag(CurRMBRank::kWaitTag) == nullptr; }));
    EXPECT_EQ(labelText(today, CurRMBRank::kFailedTag), text("curRMBBank_gerInformation_failed"));
    // Neither a list nor the empty text may appear, since a failed request must not look like a
    // day without recharges.
    EXPECT_TRUE(rowsOf(Rank::kToday).empty());
    EXPECT_TRUE(boxes().empty());
}

// One case for each layer that can fail: the HTTP status, a body that does not parse, and a
// well-formed answer whose ret is not 0.
INSTANTIATE_TEST_SUITE_P(
    Ranks, FailedRankTest,
    ::testing::Values(FailureCase{"Status500", Reply::withStatus(500)},
                      FailureCase{"NotJson", Reply::broken()},
                      FailureCase{"Refused", Reply::json(R"({"ret":2,"desc":"busy"})")}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(RanksTest, AnEmptyRechargeListShowsItsText) {
    // RankList is left unscripted because only the recharge tab matters here; the test just needs
    // that first request to be over.
    api_.script("RankRecharge", {Reply::json(answerOf(R"("r4_list":[])"))});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));
    pickTab(Rank::kToday);
    ASSERT_TRUE(answered("RankRecharge", 1));
    eng::Node* today = page()->getChildByTag(Rank::kToday);
    ASSERT_TRUE(pump([&] { return today->getChildByTag(CurRMBRank::kWaitTag) == nullptr; }));
    // An empty list counts as a success and gets its own text, unlike the failure label in the
    // same tab.
    EXPECT_EQ(rowsOf(Rank::kToday), emptyText("curRMBBank_no_data"));
}

// The table-view operations are never shown, but answer with the same rows.
TEST_F(RanksTest, TheTableOperationsDescribeTheKeptLists) {
    api_.script("RankList", {Reply::json(answerOf(R"(
        "r1_list":[{"no":2,"name":"二","exp":0,"amount":2},{"no":1,"name":"一","exp":0,"amount":1}],
        "r3_list":[{"no":1,"name":"赢","exp":0,"amount":7}])"))});
    show(Rank::scene());
    ASSERT_TRUE(answered("RankList", 1));
    auto* gold = dynamic_cast<MoneyRank*>(page()->getChildByTag(Rank::kGold));
    ASSERT_NE(gold, nullptr);
    // The table argument is null in all these calls: the answers come from the kept lists and not
    // from a table.
    EXPECT_EQ(gold->numberOfCellsInTableView(nullptr), 2u);
    EXPECT_EQ(gold->cellSizeForTable(nullptr), eng::Size(683, 65));
    eng::TableViewCell* first = gold->tableCellAtIndex(nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(first->getChildByTag(rankrows::kPlaceTag)), nullptr)
        << "the badge from the sheet";
    // Cell 0 is place one, so it holds the entry that was sent second.
    EXPECT_EQ(labelText(first, rankrows::kNameTag), "一");

    // Created on its own and not through a tab, so its one row can come only from the r3_list kept
    // in the model. The RankList answer must therefore have arrived first.
    LevelRank* won = LevelRank::create();
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->numberOfCellsInTableView(nullptr), 1u);
    EXPECT_EQ(won->cellSizeForTable(nullptr), eng::Size(683, 102));
    EXPECT_EQ(labelText(won->tableCellAtIndex(nullptr, 0), rankrows::kAmountTag), "7");
}

}  // namespace
