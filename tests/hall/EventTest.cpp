// The events page and its dialog against the loopback API server: the rows
// of the activity list, each kind's action, the claim and its answers, and a
// trip from the sign-in to a claim and back to the hall.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Scene/Hall/Event.h"
#include "Scene/Hall/EventDialog.h"
#include "Scene/Load/GameLoadScene.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "tests/hall/HallFixture.h"
#include "utils/TextFormat.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace halltest;
using Reply = ApiServer::Reply;

// One entry of the scripted activity list. Fields after the name default to zero, so a case such
// as {2, "gems"} gives only what it needs; the initialisers are positional, so the field order
// matters.
struct Activity {
    // In these tests 1 is a challenge with a goal, 2 leads to the quick buy, 3 to the shop, -1
    // must give no row, and 7 stands for a kind with no action of its own.
    int type;
    std::string name;
    int cur = 0;
    int goal = 0;
    // Zero makes the dialog show the end time; the non-zero values used here, 1 and 4, must show
    // the unlimited text even when an end time is set.
    int tType = 0;
    long long end = 0;
};

// The description is built as "about " plus the name, and the dialog test rebuilds the same string
// to check it, so the two must change together.
Json::Value toJson(const Activity& a) {
    Json::Value v;
    v["a_type"] = a.type;
    v["name"] = a.name;
    v["info"] = "about " + a.name;
    v["cur_win"] = a.cur;
    v["goal_win"] = a.goal;
    v["t_type"] = a.tType;
    // The cast picks one Json::Value constructor explicitly, since long long need not be the same
    // type as Json::Int64 on every platform.
    v["endtime"] = static_cast<Json::Int64>(a.end);
    return v;
}

Reply listOf(const std::vector<Activity>& activities) {
    Json::Value answer;
    answer["ret"] = 0;
    // Set as an array up front, so that an empty vector is written as [] and not as null.
    answer["data"]["list"] = Json::Value(Json::arrayValue);
    for (const Activity& a : activities) {
        answer["data"]["list"].append(toJson(a));
    }
    return Reply::json(Json::FastWriter().write(answer));
}

// The amounts default to zero, so a caller that only needs the ret code can leave them out.
Reply claimAnswer(int ret, int curMoney = 0, int addMoney = 0) {
    return Reply::json(TextFormat::format(R"({"ret":%d,"data":{"cur_money":%d,"add_money":%d}})",
                                          {ret, curMoney, addMoney}));
}

// Local times in a fixed zone, eight hours east of UTC.
class FixedZone {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. In a POSIX zone string the sign is reversed: the offset is what is added to local
    // time to get UTC, so CST-8 is eight hours ahead.
    FixedZone() {
        if (const char* tz = std::getenv("TZ")) {
            saved_ = tz;
            had_ = true;
        }
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    // Puts the process back as it was, because the zone is global and would leak into later tests.
    // The closing tzset makes the C library read the restored value.
    ~FixedZone() {
        if (had_) {
            ::setenv("TZ", saved_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string saved_;
    // Tells a TZ that was unset from one set to an empty string; the first has to be unset again,
    // not set to empty.
    bool had_ = false;
};

// The list is 693 x 350 centred at (400, 230), its rows 88 high from the top;
// the dialog's panel is 500 x 300 at the window's centre.
constexpr float kRowX = 400;
// The vertical middle of a row while the list is unscrolled. The list's top is 230 + 175 = 405 and
// half a row is 44, so row 0 is at 361, row 1 at 273 and row 2 at 185.
float rowY(int row) {
    return 405 - 44 - 88.0f * row;
}
// The panel's bottom edge is at 90 and the action button's touch point is 46 above it, at 136.
constexpr float kActionX = 400, kActionY = 90 + 46;
constexpr float kCloseX = 640, kCloseY = 380;

// Fixture for the page and its dialog. A test scripts the server's answer, opens the page with
// openPage, taps a row with openDialog and then reads the scene back through the lookup helpers.
// Slot 1026 holds the result of the list request and slot 1027 that of the claim.
class EventTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up would
        // otherwise carry on here and use a model that may not be ready.
        if (HasFatalFailure()) {
            return;
        }
        model_->rooms.clear();
        model_->money = 0;
        // Discards the calls recorded during the base set-up, so that toast and payment checks see
        // only what the test itself causes.
        takeJavaCalls();
    }

    // The page with its list request answered.
    ::testing::AssertionResult openPage(Reply list) {
        // The answer is scripted before the scene is run, so it is ready when the page sends its
        // request.
        api_.script("ActivityList", {std::move(list)});
        eng::Director::getInstance()->replaceScene(Event::scene());
        driver().frames(1);
        // Waits for the spinner to go as well as for a status in the slot. A failed request counts
        // as answered too, which is why the failure cases can use this helper and still expect
        // success from it.
        if (!pump([&] { return !shows("Loading") && slot(1026).status != 0; })) {
            return ::testing::AssertionFailure() << "the list was not answered";
        }
        return ::testing::AssertionSuccess();
    }
    bool shows(const char* type) const {
        return scene() && driver().findByType(type, scene()) != nullptr;
    }
    // The cast is unchecked and rests on the type name given to the lookup; a page without a list
    // gives null.
    MyListView* list() const {
        return static_cast<MyListView*>(driver().findByType("MyListView", scene()));
    }
    // The names the rows show, from the top.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        // A missing list and a list without rows both give an empty result, so tests that must
        // tell them apart check list() as well.
        MyListView* view = list();
        for (int row = 0; view && row < view->getCount(); ++row) {
            auto* label =
                static_cast<eng::LabelTTF*>(driver().findByType("LabelTTF", view->getItem(row)));
            // The first label found in a row is taken as its name. A row without one still adds
            // "?", so positions in the result stay equal to row numbers.
            names.push_back(label ? label->getString() : "?");
        }
        return names;
    }
    EventDialog* dialog() const {
        return static_cast<EventDialog*>(driver().findByType("EventDialog", scene()));
    }
    // Takes the row as seen on screen, not the position in the server's list, and returns null
    // when the tap opened nothing.
    EventDialog* openDialog(int row) {
        driver().tap(kRowX, rowY(row));
        driver().frames(1);
        return dialog();
    }
    // The panel's texts: name, description, validity.
    std::vector<std::string> dialogTexts() const {
        std::vector<std::string> texts;
        // Without a dialog the result is empty and at(0) on it would throw, so callers first
        // assert that the dialog is open.
        if (EventDialog* d = dialog()) {
            for (eng::Node* node :
                 driver().findAllByType("LabelTTF", d->getChildByTag(EventDialog::kPanelTag))) {
                texts.push_back(static_cast<eng::LabelTTF*>(node)->getString());
            }
        }
        return texts;
    }
    // Compares the button's current picture with the cached frame of that name. A missing dialog,
    // panel, button or picture gives false instead of a crash.
    bool actionShows(const char* frame) const {
        EventDialog* d = dialog();
        eng::Node* panel = d ? d->getChildByTag(EventDialog::kPanelTag) : nullptr;
        auto* button =
            panel ? static_cast<MyButton*>(panel->getChildByTag(EventDialog::kActionTag)) : nullptr;
        return button && button->getPicture() &&
               button->getPicture()->isFrameDisplayed(
                   eng::SpriteFrameCache::getInstance().spriteFrameByName(frame));
    }
    // A claimable challenge as row 0 between two others, its dialog open.
    ::testing::AssertionResult claimOpen() {
        // "five" has reached its goal with 5 of 5 and can be claimed; "ten" stands at 3 of 10. The
        // two neighbours let the tests see that a claim removes its own row and no other.
        auto opened = openPage(listOf({{1, "five", 5, 5}, {2, "gems"}, {1, "ten", 3, 10}}));
        if (!opened) {
            return opened;
        }
        if (!openDialog(0)) {
            return ::testing::AssertionFailure() << driver().dump();
        }
        return ::testing::AssertionSuccess();
    }
    // Adds the room or overwrites the one with this id. Status 1 is an open room; the room test
    // passes 2 for a closed one.
    void addRoom(int id, int minMoney, int status = 1) {
        RoomModel& room = model_->rooms[id];
        room.id = id;
        room.min_money = minMoney;
        room.status = status;
    }
    // Empties the whole record of Java calls, not just the toasts. A second call therefore returns
    // only newer toasts, and a test that also counts payments must read those first.
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            out.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return out;
    }
};

// Guards the mapping from visible row to activity. In the first case row 2 is the fifth entry
// sent, because two hidden ones come before it; using the row number as an index would open "b".
TEST_F(EventTest, HiddenActivitiesLeaveNoRowAndEachRowOpensTheActivityItShows) {
    struct Case {
        std::vector<Activity> list;
        std::vector<std::string> rows;
        // Read only when opens is set, so the case without rows can hold -1.
        int tapped;
        const char* opens;
    };
    const Case cases[] = {
        {{{1, "a"}, {-1, "hidden"}, {2, "b"}, {-1, "gone"}, {3, "c"}}, {"a", "b", "c"}, 2, "c"},
        {{{-1, "hidden"}, {7, "other"}}, {"other"}, 0, "other"},
        {{{-1, "x"}, {-1, "y"}}, {}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        ASSERT_TRUE(openPage(listOf(c.list)));
        ASSERT_NE(list(), nullptr) << driver().dump();
        EXPECT_EQ(rowNames(), c.rows);
        // Checked for the all-hidden case too: entries that are all hidden give a list with no
        // rows, while the message belongs to a list the server sent empty.
        EXPECT_EQ(driver().findByText(KazModel::getStr("eventScene_no_activity"), scene()),
                  nullptr);
        if (c.opens) {
            ASSERT_NE(openDialog(c.tapped), nullptr) << driver().dump();
            EXPECT_EQ(dialogTexts().at(0), c.opens);
        }
    }
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(EventTest, AHeldRowIsHighlightedUntilItIsReleased) {
    ASSERT_TRUE(openPage(listOf({{2, "gems"}, {3, "shop"}})));
    auto highlighted = [&](int row) {
        eng::Node* highlight = list()->getItem(row)->getChildByTag(Event::kHighlightTag);
        return highlight && highlight->isVisible();
    };
    EXPECT_FALSE(highlighted(1));
    driver().touchDown(kRowX, rowY(1));
    // The highlight comes only after the list's press delay, so the clock is moved just past it
    // while the finger is still down.
    driver().advance(MyListView::kDownDelay + 0.05);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    // Letting go in the same place ends the highlight and also counts as the tap that opens the
    // dialog.
    driver().touchUp(kRowX, rowY(1));
    driver().frames(1);
    EXPECT_FALSE(highlighted(1));
    ASSERT_NE(dialog(), nullptr) << driver().dump();
    EXPECT_EQ(dialogTexts().at(0), "shop");
}

TEST_F(EventTest, AnEmptyListSaysSoAndAFailedOneToasts) {
    ASSERT_TRUE(openPage(Reply::json(R"({"ret":0,"data":{"list":[]}})")));
    EXPECT_NE(driver().findByText(KazModel::getStr("eventScene_no_activity"), scene()), nullptr);
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(toastTexts().empty());

    // An HTTP error, a non-zero ret and a broken reply must all end alike: one toast, no list, and
    // the page still running.
    for (const Reply& failure :
         {Reply::withStatus(500), Reply::json(R"({"ret":1,"data":{}})"), Reply::broken()}) {
        ASSERT_TRUE(openPage(failure));
        // Reading the toasts also clears them, so each pass must produce exactly one of its own.
        EXPECT_EQ(toastTexts(), std::vector<std::string>{KazModel::getStr("eventScene_loading")});
        EXPECT_EQ(list(), nullptr);
        EXPECT_TRUE(shows("Event"));
    }
}

TEST_F(EventTest, TheDialogShowsWinsLeftAndTheValidityInLocalTime) {
    // Has to be in force before a dialog is opened, because the validity text is made from local
    // time.
    FixedZone zone;
    // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 eight hours east.
    const long long end = 1700000000;
    // Filled by hand so that the expected text doesn't depend on the conversion under test. Months
    // and days of the year count from zero: November is 10, and 15 November, day 319 of 2023, is
    // 318.
    std::tm local{};
    local.tm_year = 2023 - 1900;
    local.tm_mon = 10;
    local.tm_mday = 15;
    local.tm_hour = 6;
    local.tm_min = 13;
    local.tm_sec = 20;
    local.tm_wday = 3;
    local.tm_yday = 318;
    char text[256];
    // strftime returns the length it wrote, or zero if the text doesn't fit, and the assertion
    // below stops the test on an empty result.
    const std::string until(
        text, std::strftime(text, sizeof text, KazModel::getStr("eventDialog_overTime"), &local));
    const std::string forever = KazModel::getStr("eventDialog_overTime_forever");
    ASSERT_FALSE(until.empty());
    ASSERT_FALSE(forever.empty());

    struct Case {
        Activity activity;
        int left;  // -1: not a challenge
        const char* normal;
        // A reference, so it must be bound to the two strings above, which outlive the table, and
        // not to a temporary.
        const std::string& validity;
    };
    // Wins left never drop below zero: 7 wins of 5 show 0, not -2, and have the same button as 5
    // of 5. With 3 of 5 there are 2 left and the button has another picture.
    const Case cases[] = {
        {{1, "reached", 5, 5, 0, end}, 0, "event-type0103.png", until},
        {{1, "beyond", 7, 5, 1, end}, 0, "event-type0103.png", forever},
        {{1, "open", 3, 5, 0, end}, 2, "event-type0101.png", until},
        {{2, "gems", 0, 0, 4, end}, -1, "event-type0201.png", forever},
        {{3, "shop", 0, 0, 0, end}, -1, "event-type0301.png", until},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity.name);
        ASSERT_TRUE(openPage(listOf({c.activity})));
        ASSERT_NE(openDialog(0), nullptr) << driver().dump();
        const std::vector<std::string> texts = dialogTexts();
        ASSERT_EQ(texts.size(), 3u);
        std::string description = "about " + c.activity.name;
        // Only challenges have the progress text after the description; for "open" it is filled
        // with 3 and 2.
        if (c.left >= 0) {
            description += TextFormat::format(KazModel::getStr("eventDialog_currentSuccessNumber"),
                                              {c.activity.cur, c.left});
        }
        EXPECT_EQ(texts[1], description);
        EXPECT_EQ(texts[2], c.validity);
        EXPECT_TRUE(actionShows(c.normal)) << c.normal;
    }
}

// The room entered is the open one with the highest minimum not above the player's gold. If none
// fits, the tap leads to the hall and a single payment request.
TEST_F(EventTest, AnOpenChallengeEntersTheRichestRoomTheGoldAffords) {
    struct Case {
        const char* name;
        int money;
        std::vector<int> rooms;  // ids, with room id * 1000 as the minimum
        int closed;              // a room not open, 0 for none
        int enters;              // 0: none fits
    };
    // With 3500 gold, rooms 4 and 5 ask too much and room 1 is closed, so of 2 and 3 the dearer
    // one, 3, is entered. The case with 2000 gold pins the limit as inclusive.
    const Case cases[] = {
        {"every room fits", 10000, {1, 2, 3, 4, 5}, 0, 5},
        {"only 2 and 3 fit", 3500, {1, 2, 3, 4, 5}, 1, 3},
        {"a closed room is passed over", 10000, {1, 2, 3, 4, 5}, 5, 4},
        {"missing rooms are passed over", 10000, {1, 3}, 0, 3},
        {"the gold equal to the minimum fits", 2000, {2}, 0, 2},
        {"none fits", 500, {1, 2, 3, 4, 5}, 0, 0},
        {"no rooms", 500, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_->rooms.clear();
        for (int id : c.rooms) {
            addRoom(id, id * 1000, id == c.closed ? 2 : 1);
        }
        // A value no case uses as a room id, so an untouched field can be told from one that was
        // set.
        model_->roomId = -7;
        model_->paySource = 0;
        ASSERT_TRUE(openPage(listOf({{1, "open", 3, 5}})));
        model_->money = c.money;
        ASSERT_NE(openDialog(0), nullptr) << driver().dump();
        driver().tap(kActionX, kActionY);
        driver().frames(2);
        if (c.enters != 0) {
            EXPECT_EQ(model_->roomId, c.enters);
            EXPECT_TRUE(shows("LoadTable")) << driver().dump();
            EXPECT_EQ(model_->paySource, 0);
        } else {
            // Nothing was entered, so the room id still has its marker, and the model holds the
            // details of the payment that was asked for.
            EXPECT_EQ(model_->roomId, -7);
            EXPECT_TRUE(showsHall()) << driver().dump();
            EXPECT_EQ(model_->paySource, EventDialog::kTablePaySource);
            EXPECT_EQ(model_->payKind, 1);
            EXPECT_EQ(model_->payGoodsId, -1);
            EXPECT_EQ(model_->payPrice, 10.0f);
            EXPECT_EQ(model_->payPoint, 2);
            size_t pays = 0;
            for (const JavaCall& call : takeJavaCalls()) {
                // The comparison counts as 0 or 1, so the sum is the number of payment requests.
                pays += call.method == "requestPay";
            }
            EXPECT_EQ(pays, 1u);
        }
        // A challenge below its goal must not send a claim, whichever way the tap ended.
        EXPECT_TRUE(api_.requestsFor("ActivityGetMoney").empty());
        // Clears what this case recorded, so that the next one counts only its own payment
        // requests.
        takeJavaCalls();
    }
}

TEST_F(EventTest, TheOtherKindsOpenTheQuickBuyTheShopOrJustClose) {
    struct Case {
        int type;
        const char* shows;  // what the running scene shows after the tap
        bool dialogStays;
        int paySource;
    };
    // The quick buy opens over the dialog, which stays; the shop replaces the page; an unknown
    // kind only closes the dialog. Only the quick buy sets a payment source.
    const Case cases[] = {
        {2, "RMBFastBuy", true, EventDialog::kDiamondPaySource},
        {3, "Shop", false, 0},
        {7, "Event", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        model_->paySource = 0;
        // A non-zero start shows who writes the page: the shop case must reset it to 0, while the
        // other two must leave it at 5.
        model_->shopPage = 5;
        ASSERT_TRUE(openPage(listOf({{c.type, "kind"}})));
        ASSERT_NE(openDialog(0), nullptr) << driver().dump();
        driver().tap(kActionX, kActionY);
        driver().advance(0.3);
        EXPECT_TRUE(shows(c.shows)) << driver().dump();
        EXPECT_EQ(dialog() != nullptr, c.dialogStays) << driver().dump();
        EXPECT_EQ(model_->paySource, c.paySource);
        EXPECT_EQ(model_->shopPage, c.type == 3 ? 0 : 5);
        // Ends the quick buy before the next case; it also runs in the cases that opened none.
        RMBFastBuy::stopFastBuy();
    }
}

TEST_F(EventTest, TheDialogClosesByItsButtonTheBackKeyOrATouchOutside) {
    // Each closer works on a freshly opened dialog of the same page, so the loop also shows that
    // closing one way leaves the row able to open it again.
    const std::vector<std::function<void()>> closers = {
        [&] { driver().tap(kCloseX, kCloseY); },
        [&] { driver().pressBack(); },
        [&] { driver().tap(100, 40); },
    };
    ASSERT_TRUE(openPage(listOf({{2, "gems"}, {3, "shop"}})));
    for (size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(openDialog(1), nullptr) << driver().dump();
        // A touch inside the panel keeps it.
        driver().tap(300, 300);
        driver().frames(1);
        ASSERT_NE(dialog(), nullptr);
        closers[i]();
        driver().frames(1);
        EXPECT_EQ(dialog(), nullptr) << driver().dump();
        EXPECT_TRUE(shows("Event"));
    }
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"gems", "shop"}));
}

TEST_F(EventTest, AGrantedClaimSetsTheGoldRaisesTheRewardAndHidesTheRow) {
    ASSERT_TRUE(claimOpen());
    // The answer's first amount is the new total and its second the reward: 100 + 2500 = 2600. The
    // model must take the total as sent.
    model_->money = 100;
    // Held until the spinner has been seen: a quick answer would take it away
    // within the same frames.
    api_.script("ActivityGetMoney", {claimAnswer(0, 2600, 2500).heldBack()});
    driver().tap(kActionX, kActionY);
    driver().frames(1);
    EXPECT_TRUE(shows("Loading"));
    api_.release();
    ASSERT_TRUE(pump([&] { return slot(1027).status != 0; }));
    driver().frames(1);
    EXPECT_EQ(model_->money, 2600);
    EXPECT_FALSE(shows("Loading"));

    auto* number = static_cast<eng::LabelAtlas*>(driver().findByType("LabelAtlas", dialog()));
    ASSERT_NE(number, nullptr) << driver().dump();
    // The label shows the amount added, with a colon before it, and not the new total.
    EXPECT_EQ(number->getString(), ":2500");
    // Noted before time moves on, because the rise is checked as a distance from where the label
    // began.
    const float start = number->getPosition().y;
    // After 1.5 seconds the label has risen its full way and the dialog is still open; by 2.1
    // seconds the dialog has closed itself and the row is gone.
    driver().advance(1.5);
    EXPECT_NEAR(number->getPosition().y - start, EventDialog::kRise, 1);
    EXPECT_NE(dialog(), nullptr);
    driver().advance(0.6);
    EXPECT_EQ(dialog(), nullptr) << driver().dump();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"gems", "ten"}));
    // The rows still open what they show.
    ASSERT_NE(openDialog(1), nullptr);
    // "ten" was row 2 before the claim and is row 1 now, so the rows must map to the remaining
    // activities and not to their old positions.
    EXPECT_EQ(dialogTexts().at(0), "ten");
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(EventTest, RefusedOrFailedClaimsKeepTheDialogAndTheGold) {
    struct Case {
        Reply answer;
        const char* toast;  // null: none
    };
    // The refusals carry a total of 9999, so gold taken from an answer with a non-zero ret would
    // show up against the 100 set below. Two codes have a toast of their own; any other refusal
    // and an HTTP error stay silent.
    const Case cases[] = {
        {claimAnswer(EventDialog::kOver, 9999, 1), "eventDialog_over"},
        {claimAnswer(EventDialog::kClaimed, 9999, 1), "eventDialog_hasGet"},
        {claimAnswer(3, 9999, 1), nullptr},
        {Reply::withStatus(500), nullptr},
    };
    ASSERT_TRUE(claimOpen());
    // All cases use the one dialog opened above, so each also proves that the button can be tapped
    // again after the refusal before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast ? c.toast : "silent");
        model_->money = 100;
        api_.script("ActivityGetMoney", {c.answer});
        driver().tap(kActionX, kActionY);
        ASSERT_TRUE(pump([&] { return slot(1027).status != 0; }));
        // Longer than the 2.1 seconds after which a granted claim has closed the dialog, so a late
        // close would be noticed.
        driver().advance(2.5);
        EXPECT_EQ(model_->money, 100);
        EXPECT_NE(dialog(), nullptr);
        EXPECT_FALSE(shows("Loading"));
        EXPECT_EQ(toastTexts(), c.toast ? std::vector<std::string>{KazModel::getStr(c.toast)}
                                        : std::vector<std::string>{});
    }
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"five", "gems", "ten"}));
}

TEST_F(EventTest, TheBackKeyDuringAClaimClosesTheDialogAndDropsTheAnswer) {
    ASSERT_TRUE(claimOpen());
    model_->money = 100;
    // Held back so that the dialog can be closed while the claim is still under way.
    api_.script("ActivityGetMoney", {claimAnswer(0, 2600, 2500).heldBack()});
    driver().tap(kActionX, kActionY);
    ASSERT_TRUE(api_.waitForArrivals(api_.requestCount() + 1));
    driver().pressBack();
    driver().frames(1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(shows("Event"));
    api_.release();
    ASSERT_TRUE(pump([&] { return slot(1027).status != 0; }));
    // Gives a late reward or row removal time to appear before the checks that neither happened.
    driver().advance(2.5);
    EXPECT_EQ(model_->money, 100);
    EXPECT_EQ(driver().findByType("LabelAtlas", scene()), nullptr);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"five", "gems", "ten"}));
}

TEST_F(EventTest, ClosedWhileTheRewardRisesTheRowIsGoneAllTheSame) {
    ASSERT_TRUE(claimOpen());
    api_.script("ActivityGetMoney", {claimAnswer(0, 2600, 2500)});
    driver().tap(kActionX, kActionY);
    ASSERT_TRUE(pump([&] { return slot(1027).status != 0; }));
    // The reward label must be on screen before the back key is pressed; otherwise this would test
    // closing during the request instead.
    driver().frames(2);
    ASSERT_NE(driver().findByType("LabelAtlas", dialog()), nullptr) << driver().dump();
    driver().pressBack();
    driver().frames(1);
    EXPECT_EQ(dialog(), nullptr);
    // The granted row must go even though the rise was cut short, so its removal can't depend on
    // the animation reaching its end.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"gems", "ten"}));
    EXPECT_EQ(model_->money, 2600);
}

// From the sign-in through the loading scene to a claim, and back to the hall.
TEST_F(EventTest, ASignedInPlayerClaimsAndTheHallKeepsTheNewGold) {
    // Empties the stored account and the copy on the card, so the sign-in has nothing to reuse and
    // registers a guest through AutoRegister.
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setStringForKey("user", "");
    store.setStringForKey("password", "");
    saveFileToSDCard(".tamo", "");
    const std::string profile =
        TextFormat::format(R"({"ret":0,"data":{"uid":%d,"skey":"%s","name":"guest",)"
                           R"("user":"g_user","password":"g_pass","money":700}})",
                           {kUid, kSkey});
    api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
    api_.script("AutoRegister", {Reply::json(profile)});
    api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
    // The config points the client at the test's own hall server on the loopback address, with the
    // port that server was given.
    api_.script(
        "QxConfig",
        {Reply::json(TextFormat::format(R"({"ret":0,"data":{"heartBeat":600000,)"
                                        R"("bigHorn":{"open":1,"ip":"127.0.0.1","port":%d}}})",
                                        {hallServer_->port()}))});
    api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
    // Counted beforehand because the hall server may already have logins from the set-up; the wait
    // below needs one more than this.
    const size_t logins = testsupport::hall::received(*hallServer_, 1001).size();

    eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
    driver().frames(1);
    HttpAgent::getInstance()->setUrl(api_.apiUrl());
    ASSERT_TRUE(pump([&] { return showsHall(); })) << driver().dump();
    // The hall being on screen doesn't mean its login has reached the server, so that is awaited
    // separately.
    ASSERT_TRUE(pump([&] {
        return testsupport::hall::received(*hallServer_, 1001).size() > logins;
    })) << "no hall login";
    // Starting gold comes from the registration answer, which makes the later 2700 the result of
    // the claim: 700 + 2000.
    EXPECT_EQ(model_->money, 700);
    // Drops the calls made while signing in, so the last toast check covers only the trip from the
    // events page on.
    takeJavaCalls();

    ASSERT_TRUE(openPage(listOf({{1, "five", 5, 5}, {3, "shop"}})));
    ASSERT_NE(openDialog(0), nullptr) << driver().dump();
    api_.script("ActivityGetMoney", {claimAnswer(0, 2700, 2000)});
    driver().tap(kActionX, kActionY);
    ASSERT_TRUE(pump([&] { return slot(1027).status != 0; }));
    // Long enough for the reward to finish rising and the dialog to close itself, which leaves the
    // page free to be touched.
    driver().advance(2.1);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"shop"});
    // One tap must send exactly one claim, correctly signed and carrying the id of the player who
    // signed in.
    const std::vector<ApiServer::Request> claims = api_.requestsFor("ActivityGetMoney");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_TRUE(claims[0].signatureOk);
    EXPECT_EQ(claims[0].value("uid"), std::to_string(kUid));

    driver().tap(50, 450);
    driver().advance(0.5);
    ASSERT_TRUE(showsHall()) << driver().dump();
    EXPECT_EQ(model_->money, 2700);
    // The tag could belong to another kind of node, so the cast is a checked one and gives null
    // then. The hall itself is known to exist from the assertion above.
    auto* gold = dynamic_cast<eng::LabelTTF*>(GameHall::find()->getChildByTag(GameHall::kGoldTag));
    ASSERT_NE(gold, nullptr) << driver().dump();
    // The label is checked besides the model, since the hall must show the new gold when the
    // player comes back.
    EXPECT_EQ(gold->getString(), "2700");
    EXPECT_TRUE(toastTexts().empty());
}

}  // namespace
