// The help scene through the headless driver: its tabs and the feedback form
// against the loopback API server, the answers told in the native message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/User/Help.h"
#include "Scene/User/LevelHelp.h"
#include "Scene/User/QAHelp.h"
#include "engine/scene/TableView.h"
#include "tests/user/SettingsFixture.h"
#include "widgets/Tab.h"
#include "widgets/TextField.h"

namespace {

using namespace usertest;
using Reply = ApiServer::Reply;

// Repeats a whole UTF-8 sequence, so characters are never split: 50 copies of a 4-byte character
// give 200 bytes. A count of zero gives an empty string.
std::string times(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

// Drives the help scene by touch. A test opens a page, fills the field and taps send at fixed
// screen points, then reads the result from the message boxes, the field and the requests the API
// server logged. A new open() gives each table row a fresh form, while the server and its log
// carry on through the whole test.
class HelpTest : public SettingsTest {
protected:
    // Screen points that are tapped blindly. Moving the field or the send button in the layout
    // means changing these too, or the taps miss.
    static constexpr float kFieldX = 300, kFieldY = 230;
    static constexpr float kSendX = 650, kSendY = 79;

    // The index has to be in the model before the scene is built, because the scene picks its
    // opening tab from it.
    void open(int page) {
        model_->helpIndex = page;
        show(Help::scene());
    }
    TextField* feedbackField() const { return field(QAHelp::kFieldTag); }
    std::string typed() const {
        TextField* f = feedbackField();
        // The marker differs from the empty string, so a missing field cannot pass for an emptied
        // one.
        return f ? f->getString() : "<no field>";
    }
    void tapTab(int page) {
        // Any page other than the rules page taps the second tab.
        driver().tap(page == Help::kRulesPage ? 510 : 693, 443);
        driver().frames(1);
    }
    void send() {
        driver().tap(kSendX, kSendY);
        driver().frames(1);
    }
    // Sends `text` and waits for the answer's box.
    ::testing::AssertionResult sendAndWait(const std::string& text) {
        fill(kFieldX, kFieldY, text);
        send();
        // Only looks at the box log and leaves it as it is, so the caller can still read the box.
        // A box left over from an earlier step would end the wait at once, so the log must be
        // empty on entry.
        if (!pump([&] { return !driver().backend().messageBoxes().empty(); })) {
            return ::testing::AssertionFailure() << "no message box";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HelpTest, TheTabFollowsTheHelpIndex) {
    const struct {
        int index;
        const char* page;
        const char* other;
    } cases[] = {{1, "RuleHelp", "QAHelp"}, {2, "QAHelp", "RuleHelp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        open(c.index);
        auto* bar = dynamic_cast<Tab*>(driver().findByType("Tab", scene()));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getCur(), c.index);
        EXPECT_TRUE(showsType(c.page)) << driver().dump();
        EXPECT_FALSE(showsType(c.other));
        // The page shown hangs under the scene node with its index as tag.
        EXPECT_NE(driver().findByType("Help")->getChildByTag(c.index), nullptr);
    }
}

// What the form does with a text by its size in bytes.
TEST_F(HelpTest, TextsOfTwentyFourToTwoHundredBytesAreSentAndOthersRefused) {
    // The limits count bytes: eight 3-byte characters make 24 and are sent, 23 ASCII letters fall
    // one short, and fifty 4-byte characters make exactly 200, so one more letter is refused.
    const struct {
        const char* what;
        std::string text;
        const char* refusal;  // null: sent
    } cases[] = {
        {"eight 3-byte characters", times("反", 8), nullptr},
        {"23 ASCII characters", times("a", 23), "qaHelp_morethen_8"},
        {"nothing", "", "qaHelp_morethen_8"},
        {"fifty 4-byte characters, 200 bytes", times("😀", 50), nullptr},
        {"201 bytes", times("😀", 50) + "a", "qaHelp_lessthen_200"},
        {"sixty 4-byte characters, 240 bytes", times("😀", 60), "qaHelp_lessthen_200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(Help::kFeedbackPage);
        // The server keeps its log across the rows, so each row compares with the count it started
        // from and not with a fixed number.
        const size_t before = api_.requestsFor("Feedback").size();
        fill(kFieldX, kFieldY, c.text);
        // Makes sure the field's width limit has not trimmed the text, so the outcome is the
        // form's decision about the full byte count.
        ASSERT_EQ(typed(), c.text) << "the field took another text";
        send();
        if (c.refusal) {
            EXPECT_EQ(boxes(), (std::vector{box(c.refusal, "common_feedBack_label")}));
            // Lets a request sent by mistake surface before the count is compared.
            driver().frames(2);
            EXPECT_EQ(api_.requestsFor("Feedback").size(), before);
            EXPECT_FALSE(showsType("Loading"));
            EXPECT_EQ(typed(), c.text);
            continue;
        }
        EXPECT_TRUE(showsType("Loading")) << "no spinner while it is under way";
        // No reply is scripted in this test: the server's standing answer to Feedback has to count
        // as accepted for the thanks below.
        ASSERT_TRUE(pump([&] { return !driver().backend().messageBoxes().empty(); }));
        const std::vector<ApiServer::Request> seen = api_.requestsFor("Feedback");
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_TRUE(seen.back().signatureOk);
        EXPECT_EQ(seen.back().param()["content"].asString(), c.text);
        EXPECT_EQ(boxes(),
                  (std::vector{box("qaHelp_thanksFor_FeedingBack", "common_success_label")}));
    }
}

TEST_F(HelpTest, TypingStopsAtTheWidthLimitOfSixty) {
    // An ASCII letter counts as half a unit of width and a Chinese character as one. So 120
    // letters fill the 60 units, and after 119 letters (59.5) a Chinese character would reach 60.5
    // and is dropped whole.
    const struct {
        std::string typed, kept;
    } cases[] = {
        {times("反", 61), times("反", 60)},
        {times("a", 130), times("a", 120)},
        {times("a", 119) + "反", times("a", 119)},
    };
    for (const auto& c : cases) {
        open(Help::kFeedbackPage);
        fill(kFieldX, kFieldY, c.typed);
        EXPECT_EQ(typed(), c.kept);
    }
}

// Only an accepted answer thanks the player and empties the field.
TEST_F(HelpTest, TheAnswerDecidesBetweenThanksAndKeepingTheText) {
    // Only a numeric ret of 0 counts as accepted. A missing ret must not be read as 0, and a
    // failed status or an unreadable body ends in the same error box as a refusal.
    const struct {
        const char* what;
        Reply reply;
        bool accepted;
    } cases[] = {
        {"accepted", Reply::json(R"({"ret":0,"desc":""})"), true},
        {"refused", Reply::json(R"({"ret":1,"desc":"busy"})"), false},
        {"without a ret", Reply::json(R"({"desc":""})"), false},
        {"a ret that is no number", Reply::json(R"({"ret":"ok"})"), false},
        {"status 500", Reply::withStatus(500), false},
        {"a broken answer", Reply::broken(), false},
    };
    // Ten 3-byte characters make 30 bytes, inside the 24 to 200 allowed, so every row really sends
    // and only the answer differs.
    const std::string text = times("好", 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row queues its own single reply before the form opens, so no row depends on what
        // the previous one left.
        api_.script("Feedback", {c.reply});
        open(Help::kFeedbackPage);
        ASSERT_TRUE(sendAndWait(text));
        EXPECT_EQ(
            boxes(),
            (std::vector{c.accepted ? box("qaHelp_thanksFor_FeedingBack", "common_success_label")
                                    : box("qaHelp_sendingfeedBack_wrong", "common_wrong_label")}));
        // A player whose text was not accepted keeps it and can send it again without retyping.
        EXPECT_EQ(typed(), c.accepted ? "" : text);
        EXPECT_FALSE(showsType("Loading"));
        // The poll has stopped: a later answer in the slot shows nothing more.
        driver().frames(3);
        EXPECT_TRUE(boxes().empty());
        if (c.accepted) {
            // The emptied field takes a new text from its start.
            fill(kFieldX, kFieldY, "x");
            EXPECT_EQ(typed(), "x");
        }
    }
}

TEST_F(HelpTest, TheSpinnerStaysUntilTheAnswerArrives) {
    // The held reply stays at the server until release(), which makes the waiting state long
    // enough to observe.
    api_.script("Feedback", {Reply::json(R"({"ret":0})").heldBack()});
    open(Help::kFeedbackPage);
    fill(kFieldX, kFieldY, times("好", 10));
    send();
    // Once the request has reached the server, a spinner still showing can only be waiting for the
    // answer.
    ASSERT_TRUE(api_.waitForArrivals(1));
    live(0.5);
    EXPECT_TRUE(showsType("Loading"));
    EXPECT_TRUE(boxes().empty());
    api_.release();
    ASSERT_TRUE(pump([&] { return !showsType("Loading"); }));
    EXPECT_EQ(boxes(), (std::vector{box("qaHelp_thanksFor_FeedingBack", "common_success_label")}));
}

TEST_F(HelpTest, SwitchingTabsDropsAnUnsentText) {
    open(Help::kFeedbackPage);
    // 27 bytes is a text the form would accept, so the empty request log at the end shows that
    // leaving the tab does not submit it.
    fill(kFieldX, kFieldY, times("好", 9));
    tapTab(Help::kRulesPage);
    EXPECT_TRUE(showsType("RuleHelp"));
    EXPECT_FALSE(showsType("QAHelp"));
    tapTab(Help::kFeedbackPage);
    ASSERT_TRUE(showsType("QAHelp")) << driver().dump();
    EXPECT_EQ(typed(), "");
    EXPECT_TRUE(api_.requestsFor("Feedback").empty());
}

TEST_F(HelpTest, BackLeadsToTheSettings) {
    for (bool byKey : {false, true}) {
        // Opened anew for each way back, since the previous pass has already left for the
        // settings.
        open(Help::kRulesPage);
        if (byKey) {
            driver().pressBack();
        } else {
            driver().tap(50, 450);
        }
        // Lets the change of scene run its course before the screen is checked.
        driver().advance(0.5);
        EXPECT_TRUE(showsType("SetScene")) << (byKey ? "key " : "button ") << driver().dump();
    }
}

// No screen opens it: it holds one cell with the level picture at its top.
TEST_F(HelpTest, TheLevelHelpFillsItsTableFromTheTop) {
    LevelHelp* page = LevelHelp::create();
    ASSERT_NE(page, nullptr);
    page->setPosition(400, 240);
    // Attached by hand to the current scene, because the table needs a running scene and a frame
    // before its cells can be examined.
    scene()->addChild(page);
    driver().frames(1);
    auto* table = dynamic_cast<eng::TableView*>(driver().findByType("TableView", page));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getVerticalFillOrder(), eng::TableView::FillOrder::TopDown);
    EXPECT_EQ(table->getDirection(), eng::ScrollView::Direction::Vertical);
    EXPECT_EQ(table->visibleCellCount(), 1u);
    eng::TableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    // Node coordinates grow upwards from the bottom left, which is why the check below takes the
    // picture's top edge from its content height.
    eng::Node* picture = driver().findByType("Sprite", cell);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->describe(), "help-level-text.png");
    // Its top left at the cell's top left.
    EXPECT_EQ(cell->convertToWorldSpace(eng::Point(0, 950)),
              picture->convertToWorldSpace(eng::Point(0, picture->getContentSize().height)));
}

}  // namespace
