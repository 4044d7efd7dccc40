// The hall through the headless driver: the menu, the quick start, the room
// rules, the back key and the exit, the share link, the profile refresh and
// the touch order of its buttons over its list, with the Java stand-in and
// the null audio behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "engine/base/Clock.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/RoomModel.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/JvmSupport.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace halltest;

// One row of a room table in the cases. A max or suggest of -1 means no upper bound, and status 1
// is an open room; the cases use 2 for not open yet and 3 for closed.
struct Room {
    int id;
    int min;
    int max;
    int suggest;
    int status;
};

class GameHallTest : public HallTest {
protected:
    // The base SetUp runs first because it prepares the model used here. The rooms are then
    // emptied so that a test sees just the ones it lists, and the telephone number is fixed
    // because the recharge texts print it.
    void SetUp() override {
        HallTest::SetUp();
        model_->rooms.clear();
        model_->tel = "400-800-1234";
    }

    // Replaces the whole room map, so rooms of an earlier case can't leak into the next. The base
    // stake is derived as a tenth of the minimum: a minimum of 50000 gives 5000, the number the
    // room list test looks for.
    void setRooms(const std::vector<Room>& rooms) {
        model_->rooms.clear();
        for (const Room& r : rooms) {
            RoomModel& room = model_->rooms[r.id];
            room.id = r.id;
            room.base_money = r.min / 10;
            room.min_money = r.min;
            room.max_money = r.max;
            room.suggest_limit = r.suggest;
            room.status = r.status;
        }
    }
    // A new hall as the running scene.
    GameHall* openHall() {
        eng::Director::getInstance()->replaceScene(GameHall::scene());
        driver().frames(1);
        return hall();
    }
    // Looks the hall up in the running scene on each call, since openHall replaces the scene and
    // an older pointer would go stale. It is null while another scene, such as the table, is
    // running.
    GameHall* hall() const {
        return scene() ? dynamic_cast<GameHall*>(scene()->getChildByTag(GameHall::kTag)) : nullptr;
    }
    MyListView* list() const {
        GameHall* h = hall();
        return h ? dynamic_cast<MyListView*>(h->getChildByTag(GameHall::kListTag)) : nullptr;
    }
    // The items of the list from the top of the screen down, by tag.
    std::vector<int> itemsTopDown() const {
        // The height is stored negated so that the ascending sort puts the highest item first:
        // heights 300 and 180 become -300 and -180, and 300 leads. Items at equal height fall back
        // to tag order. Without a list the result is empty.
        std::vector<std::pair<float, int>> placed;
        MyListView* l = list();
        for (int i = 0; l && i < l->getCount(); ++i) {
            eng::Layer* item = l->getItemByIndex(i);
            const eng::Point at = item->convertToWorldSpace(eng::Point(0, 0));
            placed.push_back({-at.y, item->getTag()});
        }
        std::sort(placed.begin(), placed.end());
        std::vector<int> tags;
        for (const auto& p : placed) {
            tags.push_back(p.second);
        }
        return tags;
    }
    // Taps the middle of the node, converted to screen coordinates so that the offsets of its
    // parents count, and runs a frame to deliver the tap. A failed assertion here leaves just this
    // helper; the calling test goes on.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    // A tag that isn't in the list gives a null item, which tapNode reports together with the
    // scene dump.
    void tapItem(int tag) {
        MyListView* l = list();
        ASSERT_NE(l, nullptr) << driver().dump();
        tapNode(l->getItemByTag(tag));
    }
    AlertDialog* dialog() const {
        return scene() ? dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()))
                       : nullptr;
    }
    // Returns an empty string when the dialog, its panel or the label is missing, so a wrong state
    // shows up as a failed comparison and not as a crash.
    std::string dialogText(int tag) const {
        AlertDialog* d = dialog();
        eng::Node* panel = d ? d->getPanel() : nullptr;
        auto* label = panel ? dynamic_cast<eng::LabelTTF*>(panel->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "";
    }
    std::string labelText(int tag) const {
        GameHall* h = hall();
        auto* label = h ? dynamic_cast<eng::LabelTTF*>(h->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "";
    }
    bool showsTable() const { return scene() && driver().findByType("LoadTable", scene()); }
    static std::string text(const char* key) { return KazModel::getStr(key); }
    static std::string fmt(const char* key, std::initializer_list<TextFormat::Arg> args) {
        return TextFormat::format(KazModel::getStr(key), args);
    }
    // Takes the recorded Java calls, so a test that also wants other calls, such as a payment
    // request, has to read those first.
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            out.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return out;
    }
};

TEST_F(GameHallTest, TheMainMenuShowsItsItemsInOrderAtTheirHeights) {
    struct Case {
        const char* name;
        int broadcastRoom, slot, roulette;
        std::vector<int> items;
        float height;
    };
    // Items 1 and 2 are in each menu. The million table adds 4, either game switch adds 3, and 4
    // stands above 3 when both are there. Two items are 160 high, three or four are 119.
    const Case cases[] = {
        {"games closed, no million table", 0, 0, 0, {1, 2}, 160},
        {"million table", 1, 0, 0, {1, 2, 4}, 119},
        {"slot machine", 0, 1, 0, {1, 2, 3}, 119},
        {"big wheel", 0, 0, 1, {1, 2, 3}, 119},
        {"everything", 1, 1, 1, {1, 2, 4, 3}, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are set before the hall opens, as the menu is built from them at that
        // point.
        model_->broadcast_room = c.broadcastRoom;
        model_->soltOpen = c.slot;
        model_->rouletteOpen = c.roulette;
        ASSERT_NE(openHall(), nullptr);
        // Kind 0 is the main menu, the one list on which the back button is hidden.
        EXPECT_EQ(model_->hallListKind, 0);
        EXPECT_EQ(itemsTopDown(), c.items);
        for (int tag : c.items) {
            EXPECT_EQ(list()->getItemByTag(tag)->getContentSize().height, c.height) << tag;
        }
        EXPECT_FALSE(hall()->getChildByTag(GameHall::kBackTag)->isVisible());
    }
}

TEST_F(GameHallTest, TheQuickStartTakesTheLowestQualifyingRoom) {
    struct Case {
        const char* name;
        std::vector<Room> rooms;
        int gold;
        int room;  // 0: none qualifies
    };
    // The bounds are inclusive on both sides. With a suggestion of 8000, 8000 gold still enters
    // room 1, while 8001 moves on to room 2. The search covers rooms 1 to 5 and skips missing
    // rooms and those whose status isn't 1, so rooms 6 and 101 are not taken even when they would
    // fit.
    const Case cases[] = {
        {"lowest of several", {{1, 1000, 50000, -1, 1}, {2, 5000, -1, -1, 1}}, 20000, 1},
        {"over the first maximum", {{1, 1000, 50000, -1, 1}, {2, 5000, -1, -1, 1}}, 60000, 2},
        {"gold equal to the maximum", {{1, 1000, 10000, -1, 1}, {2, 5000, -1, -1, 1}}, 10000, 1},
        {"gold equal to the suggestion", {{1, 1000, -1, 8000, 1}, {2, 5000, -1, -1, 1}}, 8000, 1},
        {"over the suggestion", {{1, 1000, -1, 8000, 1}, {2, 5000, -1, -1, 1}}, 8001, 2},
        {"gold equal to the minimum", {{3, 5000, 9000, 9000, 1}}, 5000, 3},
        {"-1 is unbounded", {{5, 0, -1, -1, 1}}, 2000000000, 5},
        {"not open skipped", {{1, 0, -1, -1, 2}, {2, 0, -1, -1, 1}}, 100, 2},
        {"closed skipped", {{1, 0, -1, -1, 3}, {4, 0, -1, -1, 1}}, 100, 4},
        {"missing rooms", {{4, 1000, -1, -1, 1}, {6, 0, -1, -1, 1}}, 5000, 4},
        {"rooms beyond 5 never", {{6, 0, -1, -1, 1}, {101, 0, -1, -1, 1}}, 5000, 0},
        {"too poor for all", {{1, 1000, -1, -1, 1}, {2, 5000, -1, -1, 1}}, 999, 0},
        {"no rooms at all", {}, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRooms(c.rooms);
        model_->money = c.gold;
        // Cleared so that a room left by the previous case can't pass for the result of this one.
        model_->roomId = 0;
        ASSERT_NE(openHall(), nullptr);
        // Both mode flags are raised after the hall has opened, so the zeros checked below show
        // that the quick start itself resets them.
        model_->matchMode = model_->modeFlag3 = 1;
        tapItem(GameHall::kQuickStartItem);
        driver().frames(1);
        if (c.room != 0) {
            EXPECT_TRUE(showsTable()) << driver().dump();
            EXPECT_EQ(model_->roomId, c.room);
            EXPECT_EQ(model_->matchMode, 0);
            EXPECT_EQ(model_->modeFlag3, 0);
            continue;
        }
        EXPECT_EQ(model_->roomId, 0);
        ASSERT_NE(dialog(), nullptr) << driver().dump();
        EXPECT_EQ(dialog()->getKind(), 6);
        // The hall remembers the amount to recharge. The text pairs it with the gold it buys at
        // 10000 for each unit, so 10 gives 100000 here and 30 gives 300000 in the match test.
        EXPECT_EQ(hall()->getCzAmount(), 10);
        EXPECT_EQ(dialogText(AlertDialog::kTitleTag), text("gameHall_enquire_buyGold_label"));
        EXPECT_EQ(dialogText(AlertDialog::kBodyTag),
                  fmt("gameHall_enquire_buyGold_text", {10, 100000, "400-800-1234"}));
    }
}

// The rooms of the room-entry cases: room 3 not open yet, room 2 bounded.
const std::vector<Room> kEntryRooms = {
    {1, 1000, 20000, -1, 1}, {2, 10000, 100000, -1, 1}, {3, 50000, -1, -1, 2}};

TEST_F(GameHallTest, ATappedRoomIsEnteredOrAnsweredByTheGoldItNeeds) {
    // The possible answers to a tap: the table opens, a toast says the room isn't open, the
    // payment starts at once, a dialog offers a recharge, or the quick start picks the room
    // because the player has too much gold.
    enum Outcome { kTable, kOpenToast, kRechargeNow, kPrompt, kTooRich };
    struct Case {
        const char* name;
        std::vector<Room> rooms;
        int gold;
        int tap;
        Outcome outcome;
        int room;  // the table's room
    };
    // Being closed is judged before gold: 900000 doesn't open room 3. Below room 1's minimum, 500
    // against 1000, the payment starts directly; 5000 covers room 1 but not the 10000 of room 2,
    // so a dialog asks first. Without room 1 there is no lower mark, and 500 also gets the dialog.
    // With 40000, rooms 1 and 2 are over their maximum and room 3 is missing, which leaves room 4.
    const Case cases[] = {
        {"enough gold", kEntryRooms, 15000, 2, kTable, 2},
        {"not open yet", kEntryRooms, 900000, 3, kOpenToast, 0},
        {"below room 1's minimum", kEntryRooms, 500, 2, kRechargeNow, 0},
        {"between room 1's and the room's minimum", kEntryRooms, 5000, 2, kPrompt, 0},
        {"room 1 missing", {{2, 10000, 100000, -1, 1}}, 500, 2, kPrompt, 0},
        {"at the maximum: the quick start takes the same room", kEntryRooms, 100000, 2, kTooRich,
         2},
        {"over the maximum",
         {{1, 1000, 20000, -1, 1}, {2, 5000, 30000, -1, 1}, {4, 0, -1, -1, 1}},
         40000,
         1,
         kTooRich,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRooms(c.rooms);
        model_->money = c.gold;
        model_->roomId = 0;
        // Reset so that the 202 expected after a direct recharge must come from this tap.
        model_->paySource = 0;
        ASSERT_NE(openHall(), nullptr);
        tapItem(GameHall::kRoomsItem);
        ASSERT_EQ(model_->hallListKind, 1);
        EXPECT_TRUE(hall()->getChildByTag(GameHall::kBackTag)->isVisible());
        tapItem(c.tap);
        driver().frames(1);
        // The payment requests are read before toastTexts takes the recorded calls; the other way
        // round the count would be lost.
        const Calls pays = testsupport::javaCallsNamed("requestPay");
        const std::vector<std::string> shown = toastTexts();
        EXPECT_EQ(pays.size(), c.outcome == kRechargeNow ? 1u : 0u);
        EXPECT_EQ(dialog() != nullptr, c.outcome == kPrompt) << driver().dump();
        // Too much gold also ends at a table. The maximum counts as too much for a tapped room but
        // is still accepted by the quick start, which is why 100000 gold on room 2 leads back to
        // room 2 with a toast.
        EXPECT_EQ(showsTable(), c.outcome == kTable || c.outcome == kTooRich);
        EXPECT_EQ(model_->roomId, c.room);
        switch (c.outcome) {
            case kTable:
                break;
            case kOpenToast:
                EXPECT_EQ(shown, std::vector<std::string>{text("gameHall_waitfor_open")});
                break;
            case kRechargeNow:
                EXPECT_EQ(model_->paySource, 202);
                EXPECT_EQ(model_->payPrice, 10);
                EXPECT_EQ(model_->payPoint, 2);
                EXPECT_EQ(model_->payGoodsId, -1);
                break;
            case kPrompt:
                ASSERT_NE(dialog(), nullptr);
                EXPECT_EQ(dialog()->getKind(), 5);
                EXPECT_EQ(hall()->getCzAmount(), 10);
                // This dialog has three lines under consecutive tags: the gold the tapped room
                // needs, a hint, and the recharge offer. The offer therefore sits at the title tag
                // plus 2.
                EXPECT_EQ(dialogText(AlertDialog::kTitleTag),
                          fmt("gameHall_goldlessFor_line", {10000}));
                EXPECT_EQ(dialogText(AlertDialog::kTitleTag + 1), text("gameHall_getGold_first"));
                EXPECT_EQ(dialogText(AlertDialog::kTitleTag + 2),
                          fmt("gameHall_enquire_buyGold_text", {10, 100000, "400-800-1234"}));
                break;
            case kTooRich:
                EXPECT_EQ(shown, std::vector<std::string>{text("gameHall_hasTurnTo_suitableRoom")});
                break;
        }
        // The toast belongs to just two outcomes; the other three must stay silent.
        if (c.outcome != kOpenToast && c.outcome != kTooRich) {
            EXPECT_TRUE(shown.empty());
        }
        takeJavaCalls();
    }
}

TEST_F(GameHallTest, TheRoomListShowsOnlyListedRooms) {
    // Room 2 is left out on purpose: the list must close up to rooms 1 and 3 and not show a blank
    // entry for it.
    setRooms({{1, 1000, -1, -1, 1}, {3, 50000, -1, -1, 1}});
    ASSERT_NE(openHall(), nullptr);
    tapItem(GameHall::kRoomsItem);
    EXPECT_EQ(itemsTopDown(), (std::vector<int>{1, 3}));
    eng::Layer* third = list()->getItemByTag(3);
    EXPECT_NE(driver().findByText(Utils::parseNums2(50000), third), nullptr)
        << driver().dump(third);
    // The card shows the base stake as well as the minimum; setRooms made it 50000 / 10 = 5000.
    EXPECT_NE(driver().findByText(Utils::parseNums2(5000), third), nullptr) << driver().dump(third);
}

TEST_F(GameHallTest, AMatchCardTooDearOffersThirtyAndItsRechargeAsksForThirty) {
    setRooms({{1, 1000, -1, -1, 1}, {100, 20000, -1, -1, 1}, {102, 80000, -1, -1, 1}});
    model_->money = 5000;
    ASSERT_NE(openHall(), nullptr);
    // The match list is opened by calling the hall directly. It reports the same kind, 1, as the
    // room list.
    hall()->initBiSaiList();
    driver().frames(1);
    EXPECT_EQ(model_->hallListKind, 1);
    // Room 101 is not listed: its cell stays empty and answers nothing.
    ASSERT_NE(list()->getItemByTag(100), nullptr);
    ASSERT_NE(list()->getItemByTag(102), nullptr);
    EXPECT_EQ(list()->getItemByTag(101), nullptr);

    // The player has 5000 and the match asks for 80000. The offer is 30 here, not the 10 of the
    // ordinary rooms, and the texts must follow it.
    tapItem(102);
    ASSERT_NE(dialog(), nullptr) << driver().dump();
    EXPECT_EQ(dialog()->getKind(), 5);
    EXPECT_EQ(hall()->getCzAmount(), 30);
    EXPECT_EQ(dialogText(AlertDialog::kTitleTag), fmt("gameHall_goldlessFor_line", {80000}));
    EXPECT_EQ(dialogText(AlertDialog::kTitleTag + 2),
              fmt("gameHall_enquire_buyGold_text", {30, 300000, "400-800-1234"}));
    // In this dialog the cancel callback is the one that leads to the recharge. Time is advanced
    // before the payment request is looked for, and the price sent must be the 30 the dialog
    // offered.
    dialog()->cancelCallBack();
    driver().advance(0.5);
    EXPECT_EQ(testsupport::javaCallsNamed("requestPay").size(), 1u);
    EXPECT_EQ(model_->payPrice, 30);
    EXPECT_EQ(model_->paySource, 202);
}

TEST_F(GameHallTest, TheBackKeyLeavesASubListOrAsksToExit) {
    struct Case {
        const char* name;
        // A pointer to the hall method that builds the list, so one table can drive all four
        // lists.
        void (GameHall::*list)();
        int carrier;
        bool exitDialog;
    };
    // A sub-list is left for the main menu without a question. In carrier mode the back key asks
    // to exit from a sub-list too.
    const Case cases[] = {
        {"room list", &GameHall::initRoomList, 0, false},
        {"match list", &GameHall::initBiSaiList, 0, false},
        {"entertainment list", &GameHall::initYuLeList, 0, false},
        {"main menu", &GameHall::initHallList, 0, true},
        {"room list in carrier mode", &GameHall::initRoomList, 1, true},
        {"main menu in carrier mode", &GameHall::initHallList, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_->cmgame_mode = c.carrier;
        model_->backgroundTime = 0;
        GameHall* h = openHall();
        ASSERT_NE(h, nullptr);
        (h->*c.list)();
        // Remembered after the list is built: when the exit dialog appears, the list behind it
        // must still be the same.
        const int kind = model_->hallListKind;
        // Moves the test's clock on, so the stamp written by the back key differs from the one of
        // the previous case. The stamp is whole seconds rounded down: a clock at 107.5 gives 107.
        now_ += 7.5;
        driver().pressBack();
        driver().frames(1);
        EXPECT_EQ(model_->backgroundTime, static_cast<int>(std::floor(now_)));
        EXPECT_EQ(dialog() != nullptr, c.exitDialog) << driver().dump();
        if (c.exitDialog) {
            EXPECT_EQ(dialog()->getKind(), 0);
            EXPECT_EQ(model_->hallListKind, kind);
        } else {
            // The same hall object is still on screen; its list was swapped in place, with the
            // quick start on top again.
            EXPECT_EQ(model_->hallListKind, 0);
            EXPECT_EQ(itemsTopDown().front(), GameHall::kQuickStartItem);
            EXPECT_FALSE(h->getChildByTag(GameHall::kBackTag)->isVisible());
        }
    }
}

TEST_F(GameHallTest, LeavingSendsAGuestToRegisterAndEndsTheGameForOthers) {
    // The guest has to come first. The registered player's exit ends the director, and the guest's
    // run checks that it hasn't ended.
    for (const int guest : {1, 0}) {
        SCOPED_TRACE(guest ? "guest" : "registered");
        model_->auto_register = guest;
        // A value other than 0, so the reset on the way to the register page can be seen.
        model_->registerFrom = 5;
        ASSERT_NE(openHall(), nullptr);
        driver().pressBack();
        driver().advance(0.4);  // the panel is down
        ASSERT_NE(dialog(), nullptr);
        // The button with tag 21 confirms leaving. It is tapped once the panel has stopped moving,
        // because its position on screen is worked out at the moment of the tap.
        tapNode(dialog()->getPanel()->getChildByTag(21));
        driver().advance(0.5);
        // Copied before the recorded calls are taken, which also gives the next run a clean
        // record.
        const Calls exits = testsupport::javaCallsNamed("toExitGame");
        takeJavaCalls();
        if (guest) {
            EXPECT_EQ(model_->registerFrom, 0);
            EXPECT_NE(driver().findByType("Register", scene()), nullptr) << driver().dump();
            EXPECT_TRUE(exits.empty());
            EXPECT_FALSE(eng::Director::getInstance()->isEnded());
        } else {
            EXPECT_EQ(exits.size(), 1u);
            EXPECT_TRUE(eng::Director::getInstance()->isEnded());
        }
    }
}

TEST_F(GameHallTest, TheShareLinkIsTheInvitationUrlWithTheUid) {
    model_->weixin_url = "http://invite.example/?u=";
    model_->weixin_title = "来打牌";
    model_->weixin_content = "一起来玩";
    // The uid is appended directly to the configured address, so that address has to end where the
    // number belongs.
    const std::string link = "http://invite.example/?u=" + std::to_string(kUid);
    struct Case {
        int choice;
        Calls shared;
    };
    // The flag passed to Java is the reverse of the choice: choice 1 sends "0" and choice 0 sends
    // "1". Other values, such as 2 or -1, share nothing.
    const Case cases[] = {
        {1, {{"shareToWX", {link, "0", "来打牌", "一起来玩"}}}},
        {0, {{"shareToWX", {link, "1", "来打牌", "一起来玩"}}}},
        {2, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        takeJavaCalls();
        // No hall is opened in this test; find() relies on the one the fixture already shows.
        GameHall::find()->wxCallBack(c.choice);
        EXPECT_EQ(testsupport::javaCallsNamed("shareToWX"), c.shared);
    }
}

TEST_F(GameHallTest, AProfileChangeShowsWithinASecondWithTheAvatarReadAgain) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(driver().writablePath()) / "avatar";
    fs::create_directories(folder);
    // The avatar is read from a file named after the uid, not after the model's avatar name, so
    // both pictures in this test are written to this path.
    const fs::path file = folder / (std::to_string(kUid) + ".bin");
    const fs::path assets(testsupport::HeadlessDriver::assetDir());
    fs::copy_file(assets / "Common/gg.png", file, fs::copy_options::overwrite_existing);
    model_->avatar = "mine.png";
    model_->name = "旧名字";
    GameHall* h = openHall();
    ASSERT_NE(h, nullptr);
    auto* before = dynamic_cast<eng::Sprite*>(h->getChildByTag(GameHall::kAvatarTag));
    ASSERT_NE(before, nullptr) << driver().dump();
    // The picture is scaled to a width of 58 whatever its own size: 90 needs a scale of about
    // 0.64, and the 70 of the second picture about 0.83. The unscaled width tells which of the two
    // was loaded.
    EXPECT_FLOAT_EQ(before->getContentSize().width * before->getScaleX(), 58);
    EXPECT_FLOAT_EQ(before->getContentSize().width, 90);

    // Another picture under the same file name: only a dropped texture shows it.
    fs::copy_file(assets / "Hall/hall-avator-bg.png", file, fs::copy_options::overwrite_existing);
    model_->name = "新名字";
    model_->money = 123456;
    model_->rmb = 78;
    model_->totalCount = 4321;
    // Raised after the new values are in place, because the hall refreshes when it sees the flag
    // and then sets it back to 0.
    model_->userInfoChanged = 1;
    driver().advance(1.0);
    EXPECT_EQ(model_->userInfoChanged, 0);
    // Looked up again by its tag, since the refresh may have put a new sprite in place of the old
    // one.
    auto* after = dynamic_cast<eng::Sprite*>(h->getChildByTag(GameHall::kAvatarTag));
    ASSERT_NE(after, nullptr);
    EXPECT_FLOAT_EQ(after->getContentSize().width, 70);
    EXPECT_FLOAT_EQ(after->getContentSize().width * after->getScaleX(), 58);
    EXPECT_EQ(labelText(GameHall::kNameTag), "新名字");
    EXPECT_EQ(labelText(GameHall::kGoldTag), "123456");
    EXPECT_EQ(labelText(GameHall::kDiamondTag), "78");
    EXPECT_EQ(labelText(GameHall::kOnlineTag), fmt("gameHall_online_number", {4321}));
    takeJavaCalls();
}

TEST_F(GameHallTest, TheLobbyMusicStartsOnlyOnTheWayBackFromATable) {
    // Music is on in both runs, so the silence in the second comes from not having been at a
    // table.
    model_->musicon = 1;
    for (const int fromTable : {1, 0}) {
        SCOPED_TRACE(fromTable ? "from a table" : "from a page");
        model_->inTable = static_cast<unsigned char>(fromTable);
        // Forgets the sounds recorded so far, so the count covers just the opening of this hall.
        audio().clear();
        ASSERT_NE(openHall(), nullptr);
        const auto music = audio().callsOf("playMusic");
        ASSERT_EQ(music.size(), fromTable ? 1u : 0u);
        if (fromTable) {
            EXPECT_EQ(music[0].name, "Sound/lob_bg.mp3");
        }
        // Opening the hall clears the flag; left set, it would make a later opening look like
        // another return from a table.
        EXPECT_EQ(model_->inTable, 0);
    }
}

TEST_F(GameHallTest, ABottomButtonOverTheListTakesTheTap) {
    // Both extras are switched on to get the four-item menu, whose last item reaches down behind
    // the bottom buttons.
    model_->broadcast_room = 1;
    model_->soltOpen = 1;
    GameHall* h = openHall();
    ASSERT_NE(h, nullptr);
    auto* messages = dynamic_cast<MyButton*>(h->getChildByTag(GameHall::kMessagesTag));
    ASSERT_NE(messages, nullptr);
    // Served first by priority, not by the order the nodes entered in.
    EXPECT_GT(messages->getModalLevel(), list()->getModalLevel());
    // The button's position inside the hall is used directly as a screen point, which holds as
    // long as the hall layer sits at the screen's origin.
    const eng::Point at = messages->getPosition();
    // The list's lowest item lies under the button.
    eng::Layer* lowest = list()->getItemByTag(GameHall::kYuLeItem);
    // The bounding box is in the coordinates of the item's parent, so its origin is converted
    // through the parent and not through the item itself.
    const eng::Rect box = lowest->boundingBox();
    const eng::Point corner = lowest->getParent()->convertToWorldSpace(box.origin);
    // Makes sure that the two really overlap at the tapped point. Without this a layout change
    // could let the test pass with nothing under the button.
    ASSERT_TRUE(eng::Rect(corner.x, corner.y, box.size.width, box.size.height).containsPoint(at));

    driver().tap(at.x, at.y);
    driver().advance(0.5);
    EXPECT_NE(driver().findByType("Message", scene()), nullptr) << driver().dump();
    // The main menu is still there, so the list item below didn't answer the same tap.
    EXPECT_EQ(model_->hallListKind, 0);
}

}  // namespace
