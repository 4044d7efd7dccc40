// The million table's settlement panel on a test scene: its columns, titles
// and multiple, what it ignores while it slides in, and the callback once it
// has gone.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionBalance.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "tests/room/PopupFixture.h"

namespace roomtest {
namespace {

// A literal that does not parse fails the running test and prints its text, but does not stop it,
// because EXPECT is not fatal.
Json::Value parse(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// The table's give-out opener, counting its calls and checking the panel
// was gone by then.
class AfterClose : public eng::Ref {
public:
    // Looks for the panel at the very moment of the callback, so a callback fired before the panel
    // has left the scene leaves panelGone false. A later call overwrites the result of an earlier
    // one.
    void opened() {
        ++calls;
        panelGone = driver && !driver->findByType("RoomMillionBalance");
    }
    // Set by open(true) before the panel is added. While it is null, panelGone stays false.
    const testsupport::HeadlessDriver* driver = nullptr;
    int calls = 0;
    bool panelGone = false;
};

class MillionBalanceTest : public PopupTest {
protected:
    // Both selectors stay in force side by side: reports_ takes the button ids and after_ the call
    // once the panel has closed. The ready button test relies on getting both. An unseated panel
    // gets only the first, which is how these tests stand in for the audience.
    RoomMillionBalance* open(bool seated) {
        RoomMillionBalance* panel = RoomMillionBalance::create();
        if (panel) {
            panel->setSelector(&reports_, eng::selector(&Reports::take));
            if (seated) {
                after_.driver = &driver();
                panel->setSelector(&after_, eng::selector(&AfterClose::opened));
            }
            scene()->addChild(panel, 10000);
        }
        return panel;
    }
    // Searches the scene afresh on each call, so a panel that has closed comes back as null. The
    // pointer from open() must not be used for that question once the panel may have gone.
    RoomMillionBalance* shown() const {
        return dynamic_cast<RoomMillionBalance*>(driver().findByType("RoomMillionBalance"));
    }
    // Null once the panel has gone, so a test checks that the panel is there before it
    // dereferences this.
    eng::Node* background() const {
        RoomMillionBalance* panel = shown();
        return panel ? panel->getChildByTag(RoomBalance::kBackgroundTag) : nullptr;
    }
    // Matches by the start of describe() and looks only at direct children of the background. A
    // short head can catch more than one family: "card_" also finds the "card_type" pictures,
    // which the column test has to sort out.
    std::vector<eng::Node*> pictures(const std::string& head) const {
        std::vector<eng::Node*> found;
        if (eng::Node* back = background()) {
            for (eng::Node* child : back->getChildren()) {
                if (child->describe().compare(0, head.size(), head) == 0) {
                    found.push_back(child);
                }
            }
        }
        return found;
    }
    AfterClose after_;
};

TEST_F(MillionBalanceTest, ItClosesByItselfAfterFiveSecondsAndThenCallsBackOnce) {
    ASSERT_NE(open(true), nullptr);
    // Stops a tenth of a second short of the timeout, so the panel must still stand and nobody may
    // have been called yet. The next 0.1 s reaches the timeout.
    driver().advance(RoomBalance::kTimeoutSeconds - 0.1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(after_.calls, 0);
    // A touch while it slides out closes it again.
    driver().advance(0.1);
    tap({400, 300});
    driver().advance(RoomBalance::kSlideOutSeconds + 0.5);
    EXPECT_EQ(shown(), nullptr);
    // The timeout and the tap both ask for the close, yet the callback must come once, or the
    // table would start its give-out twice.
    EXPECT_EQ(after_.calls, 1);
    EXPECT_TRUE(after_.panelGone);
    // Closing by timeout or by a plain touch is not a button press, so no id is reported.
    EXPECT_TRUE(reports_.ids.empty());
}

TEST_F(MillionBalanceTest, ATouchDuringTheSlideInIsSwallowedAndLaterClosesIt) {
    ASSERT_NE(open(true), nullptr);
    driver().advance(0.1);
    tap({400, 300});
    // Together with the 0.1 s before the tap this passes the end of the slide-in. A panel still
    // present and resting at (400, 240) shows that the early tap did not start a close.
    driver().advance(RoomBalance::kSlideInSeconds);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(background()->getPosition(), eng::Point(400, 240));
    tap({400, 300});
    driver().advance(RoomBalance::kSlideOutSeconds + 0.1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(after_.calls, 1);
    // The panel swallows both taps, the ignored one as well as the one that closes it, so the
    // table beneath sees neither.
    EXPECT_EQ(table_->touches, 0);
}

TEST_F(MillionBalanceTest, TheReadyButtonReportsFiveThenCloses) {
    ASSERT_NE(open(true), nullptr);
    driver().advance(RoomBalance::kSlideInSeconds + 0.1);
    // The button is tapped in the background's own coordinates, half its width across and 44 up,
    // and screenPoint turns that into a screen position. This holds only once the background has
    // come to rest, hence the wait for the slide-in.
    const float middle = background()->getContentSize().width / 2;
    tap(screenPoint(background(), middle, 44));
    driver().advance(RoomBalance::kSlideOutSeconds + 0.1);
    // Comparing the whole list also proves that the id was reported once and nothing else with it.
    EXPECT_EQ(reports_.ids, std::vector<int>{RoomBalance::kReadyId});
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(after_.calls, 1);
}

TEST_F(MillionBalanceTest, TitlesMultiplesAndAudienceGetNoCallback) {
    // A result of 1 is a win, 0 a loss and -1 the audience. The last row sets a ratio of 7 and
    // still expects no multiple, so it is the result that suppresses the picture and not a small
    // ratio.
    const struct {
        int result;
        const char* title;
        int ratio;
        size_t multiples;
    } cases[] = {
        {1, "balance-win.png", 2, 1},
        {0, "balance-lose.png", 3, 1},
        {-1, "balance-other.png", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // after_ belongs to the fixture and is shared by the three cases, so its count starts
        // again for each.
        after_.calls = 0;
        RoomMillionBalance* panel = open(c.result != -1);
        ASSERT_NE(panel, nullptr);
        panel->setMoneyWin(c.result);
        panel->setFanBei(c.ratio);
        EXPECT_EQ(pictures(c.title).size(), 1u) << driver().dump(background());
        size_t multiples = 0;
        for (eng::Node* child : background()->getChildren()) {
            // The multiple is recognised by its exact place on the background, so moving it in the
            // panel means changing this point too.
            if (child->getPosition() == eng::Point(460, 375)) {
                ++multiples;
            }
        }
        EXPECT_EQ(multiples, c.multiples);
        // Long enough for the timeout and the slide-out, so the next case opens its panel on a
        // scene without an old one for shown() to find.
        driver().advance(RoomBalance::kTimeoutSeconds + 0.5);
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(after_.calls, c.result == -1 ? 0 : 1);
    }
}

TEST_F(MillionBalanceTest, AColumnShowsCardsHandTypeAndAmountAndOthersKeepTheirPlaceholder) {
    const eng::Color3B yellow(255, 255, 0), pale(255, 255, 200), grey(100, 100, 100),
        white(255, 255, 255);
    const struct {
        const char* what;
        int won;
        const char* player;
        const char* amount;
        // These members are references to the colours declared above, so those locals have to
        // outlive the table of cases.
        const eng::Color3B& text;
        const eng::Color3B& cardColour;
        size_t handTypes;
    } cases[] = {
        {"the winner", 1, R"({"holes": [1, 18, 35], "card_type": 2})", "+90000", yellow, white, 1},
        {"a loser", 0, R"({"holes": [1, 18, 35], "card_type": 1})", "-90000", pale, grey, 1},
        {"no hand type", 0, R"({"holes": [1, 18, 35]})", "-90000", pale, grey, 0},
        {"an unknown hand type", 0, R"({"holes": [1, 18, 35], "card_type": 77})", "-90000", pale,
         grey, 0},
    };
    constexpr int kColumn = 3;
    // The columns are 120 apart and the first is centred at 86, so column 3 is centred at 86 + 360
    // = 446.
    const float x = 86 + 120 * kColumn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomMillionBalance* panel = open(false);
        ASSERT_NE(panel, nullptr);
        panel->addItem(kColumn, 0, "", 1, "Player", c.won, 90000, parse(c.player), -1);
        // Columns 5 and -1 lie just outside the range on either side, and an item for them must
        // leave no name on the panel.
        panel->addItem(5, 0, "", 1, "Nobody", 1, 1, parse(c.player), -1);
        panel->addItem(-1, 0, "", 1, "Nobody", 1, 1, parse(c.player), -1);
        EXPECT_EQ(driver().findByText("Nobody", background()), nullptr);
        // The amount passed in is a positive 90000 in each case. The sign in the label comes from
        // the won flag.
        auto* amount = dynamic_cast<eng::LabelTTF*>(driver().findByText(c.amount, background()));
        ASSERT_NE(amount, nullptr) << driver().dump(background());
        EXPECT_EQ(amount->getColor(), c.text);
        std::vector<eng::Node*> cards;
        for (eng::Node* card : pictures("card_")) {
            // Nine characters are the length of "card_type", so this drops the hand type picture
            // and keeps the three cards.
            if (card->describe().compare(0, 9, "card_type") != 0) {
                cards.push_back(card);
            }
        }
        ASSERT_EQ(cards.size(), 3u);
        for (size_t k = 0; k < cards.size(); ++k) {
            // The three cards are 17 apart and centred on the column: for x = 446 they stand at
            // 429, 446 and 463.
            EXPECT_EQ(cards[k]->getPosition(),
                      eng::Point(x - 2 * 8.5f + 17 * static_cast<float>(k), 167));
            EXPECT_FLOAT_EQ(cards[k]->getScaleX(), 56.0f / 62.0f);
            EXPECT_EQ(cards[k]->getColor(), c.cardColour);
        }
        const std::vector<eng::Node*> types = pictures("card_type");
        // A missing card_type and the unknown value 77 both end with no picture, while the cards
        // and the amount are still drawn.
        ASSERT_EQ(types.size(), c.handTypes);
        if (!types.empty()) {
            EXPECT_EQ(types[0]->getPosition(), eng::Point(x, 148));
        }
        // Placeholders are tagged with their column number. Only the filled column hides its own,
        // and the refused columns 5 and -1 must not have touched any.
        for (int column = 0; column < RoomBalance::kColumns; ++column) {
            EXPECT_EQ(background()->getChildByTag(column)->isVisible(), column != kColumn);
        }
        // Taken off by hand instead of waiting for the timeout, so that the next case finds only
        // its own panel.
        panel->removeFromParent();
        driver().frames(1);
    }
}

}  // namespace
}  // namespace roomtest
