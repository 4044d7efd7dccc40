// The settlement panel on a test scene: its columns, how long it stays, what
// it ignores while it slides in, and that a button reports before it leaves.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/RoomBalance.h"
#include "engine/scene/LabelTTF.h"
#include "tests/room/PopupFixture.h"

namespace roomtest {
namespace {

// A parse error is recorded as a failure but does not stop the test: the caller still gets the
// value, possibly null, so a mistyped case shows its error text next to the checks that then fail.
Json::Value parse(const char* text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const std::string source(text);
    EXPECT_TRUE(reader->parse(source.data(), source.data() + source.size(), &value, &errors))
        << errors;
    return value;
}

// compare clamps the range to the end of the text, so a text shorter than the head simply compares
// unequal. An empty head would match everything.
bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// The panel takes itself off the scene, so a pointer from open() may outlive it. The checks that
// follow a close therefore search the scene again through shown() and background(), which give
// null once the panel is gone.
class BalanceTest : public PopupTest {
protected:
    // Made and added as the table does it.
    RoomBalance* open() {
        RoomBalance* panel = RoomBalance::create();
        if (panel) {
            // The selector is set before the panel joins the scene, so the receiver is in place by
            // the time the panel runs. A failed create skips both steps and returns null, which
            // each test asserts against.
            panel->setSelector(&reports_, eng::selector(&Reports::take));
            scene()->addChild(panel, 100);
        }
        return panel;
    }
    RoomBalance* shown() const {
        return dynamic_cast<RoomBalance*>(driver().findByType("RoomBalance"));
    }
    eng::Node* background() const {
        RoomBalance* panel = shown();
        return panel ? panel->getChildByTag(RoomBalance::kBackgroundTag) : nullptr;
    }
    // The background's children whose picture's name starts with `head`.
    std::vector<eng::Node*> pictures(const std::string& head) const {
        // Without a panel the list is empty, so a check on its size fails instead of crashing.
        // Only direct children are searched, in the background's own child order, and the card
        // checks below rely on that order running left to right.
        std::vector<eng::Node*> found;
        if (eng::Node* back = background()) {
            for (eng::Node* child : back->getChildren()) {
                if (startsWith(child->describe(), head)) {
                    found.push_back(child);
                }
            }
        }
        return found;
    }
    void expectAtRest() const {
        // A failed ASSERT in a helper leaves only the helper. It keeps the next line from using a
        // null background, but the calling test carries on.
        ASSERT_NE(background(), nullptr) << driver().dump();
        EXPECT_EQ(background()->getPosition(), eng::Point(400, 240));
    }
};

TEST_F(BalanceTest, WithNothingPressedItLeavesAfterFiveSecondsWithoutAReport) {
    ASSERT_NE(open(), nullptr);
    // Stops a tenth of a second before the timeout, with the panel still in place. The next
    // advance covers that tenth, the whole slide out and a tenth of margin.
    driver().advance(RoomBalance::kTimeoutSeconds - 0.1);
    expectAtRest();
    driver().advance(0.1 + RoomBalance::kSlideOutSeconds + 0.1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(reports_.ids.empty());
}

TEST_F(BalanceTest, TheBackKeyAndTapsAreIgnoredWhileItSlidesInAndCloseItAfterwards) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "the back key" : "a tap");
        // Only touches is reset for each pass. The reports and backs are expected to stay at zero
        // throughout, so a stray one from the first pass would also fail the second.
        table_->touches = 0;
        ASSERT_NE(open(), nullptr);
        auto act = [&] {
            if (back) {
                driver().pressBack();
            } else {
                tap({400, 300});
            }
        };
        // The first act comes a tenth of a second into the slide. The full slide time that follows
        // carries the panel past its end, and had the act been accepted the panel would be leaving
        // instead of resting at (400, 240).
        driver().advance(0.1);
        act();
        driver().advance(RoomBalance::kSlideInSeconds);
        expectAtRest();

        // The same act now closes the panel, but by a slide: it must still be in the scene right
        // after the input and gone once the slide time has passed.
        act();
        ASSERT_NE(shown(), nullptr) << "removed before its slide";
        driver().advance(RoomBalance::kSlideOutSeconds + 0.1);
        EXPECT_EQ(shown(), nullptr);
        EXPECT_TRUE(reports_.ids.empty());
        EXPECT_EQ(table_->touches, 0) << "a tap reached the table";
        EXPECT_EQ(table_->backs, 0) << "a press reached the table";
    }
}

TEST_F(BalanceTest, AColumnShowsTheResultGreyCardsForResultZeroAndNoCardsWithoutHoles) {
    const eng::Color3B yellow(255, 255, 0), pale(255, 255, 200), grey(100, 100, 100),
        white(255, 255, 255);
    // Two choices vary separately. Result 1 alone decides the sign, text colour, mark and banner,
    // while result 0 alone greys the cards. That is why a loss appears with both 0 and 2, and why
    // holes that are empty, absent or not an array must give a column without cards, not an error.
    const struct {
        const char* what;
        int result;
        const char* player;
        const char* amount;
        // The colours are held by reference, so the named colours above must live as long as this
        // table.
        const eng::Color3B& text;
        int cards;
        const eng::Color3B& cardColour;
        const char* mark;
        const char* banner;
    } cases[] = {
        {"a win", 1, R"({"holes": [1, 18, 35]})", "+3000", yellow, 3, white, "balance-w.png",
         "balance-win.png"},
        {"a loss with result 0", 0, R"({"holes": [1, 2, 3, 4, 5]})", "-3000", pale, 5, grey,
         "balance-l.png", "balance-lose.png"},
        {"a loss with another result", 2, R"({"holes": [1, 2, 3, 4, 5]})", "-3000", pale, 5, white,
         "balance-l.png", "balance-lose.png"},
        {"empty holes", 0, R"({"holes": []})", "-3000", pale, 0, grey, "balance-l.png",
         "balance-lose.png"},
        {"no holes at all", 2, R"({"bet": 3000})", "-3000", pale, 0, white, "balance-l.png",
         "balance-lose.png"},
        {"holes that are not a list", 0, R"({"holes": "1,2"})", "-3000", pale, 0, grey,
         "balance-l.png", "balance-lose.png"},
    };
    constexpr int kColumn = 2;
    // Column 2 has its middle at 86 + 240 = 326. Cards start at 240 + 65 = 305 and step by 21, so
    // three of them stand at 305, 326 and 347, centred on the column, while five run on to 389.
    const float x = 86 + 120 * kColumn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomBalance* panel = open();
        ASSERT_NE(panel, nullptr);
        panel->setMoneyWin(c.result == 1 ? 1 : 0);
        // The amount is passed as a positive 3000 in every case; the sign in the label comes from
        // the result. The banner follows setMoneyWin, which is kept in step with the result here.
        panel->addItem(kColumn, 0, "", 1, "Player", c.result, 3000, parse(c.player), -1);
        driver().frames(1);

        auto* amount = dynamic_cast<eng::LabelTTF*>(driver().findByText(c.amount, background()));
        ASSERT_NE(amount, nullptr) << driver().dump(background());
        EXPECT_EQ(amount->getPosition(), eng::Point(x, 108));
        EXPECT_EQ(amount->getColor(), c.text);
        auto* name = driver().findByText("Player", background());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getColor(), c.text);

        const std::vector<eng::Node*> cards = pictures("card_");
        ASSERT_EQ(cards.size(), static_cast<size_t>(c.cards));
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i]->getPosition(),
                      eng::Point(120 * kColumn + 65 + 21 * static_cast<float>(i), 167));
            EXPECT_FLOAT_EQ(cards[i]->getScaleX(), 28.0f / 31.0f);
            EXPECT_FLOAT_EQ(cards[i]->getScaleY(), 39.0f / 43.0f);
            EXPECT_EQ(cards[i]->getColor(), c.cardColour);
        }
        // The guard keeps the index off an empty list. Each list that has cards begins with 1,
        // hence the one expected name.
        if (c.cards > 0) {
            EXPECT_EQ(cards[0]->describe(), "card_01.png");
        }
        // The extension is part of the prefix on purpose: "balance-w.png" does not match
        // "balance-win.png", so the column's mark and the banner are counted apart.
        const std::vector<eng::Node*> marks = pictures(c.mark);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->getPosition(), eng::Point(x, 252));
        EXPECT_EQ(pictures(c.banner).size(), 1u);
        const std::vector<eng::Node*> faces = pictures("system.png");
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0]->getPosition(), eng::Point(x, 302));
        // Tags from 0 up to kColumns belong to the pictures of empty columns. Filling a column
        // hides its own and must leave the others visible.
        for (int column = 0; column < RoomBalance::kColumns; ++column) {
            ASSERT_NE(background()->getChildByTag(column), nullptr);
            EXPECT_EQ(background()->getChildByTag(column)->isVisible(), column != kColumn)
                << "the empty column " << column;
        }
        // Removed directly, with no slide, so that the next case finds a single panel. The pointer
        // must not be used after this.
        panel->removeFromParent();
        driver().frames(1);
    }
}

TEST_F(BalanceTest, AButtonReportsItsIdBeforeThePanelSlidesOut) {
    const struct {
        const char* what;
        float fromMiddle;  // the button's x from the background's middle
        int id;
    } cases[] = {
        {"change table", -105, RoomBalance::kSwitchId},
        {"continue", 105, RoomBalance::kReadyId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ids of the previous case would otherwise still be in the list, and the comparison
        // below wants exactly one.
        reports_.ids.clear();
        ASSERT_NE(open(), nullptr);
        driver().advance(RoomBalance::kSlideInSeconds + 0.1);
        expectAtRest();
        const float middle = background()->getContentSize().width / 2;
        tap(screenPoint(background(), middle + c.fromMiddle, 44));
        // No time passes between the tap and this check, so the report has to be made inside the
        // tap's handling and not at the end of the slide.
        EXPECT_EQ(reports_.ids, std::vector<int>{c.id});
        ASSERT_NE(shown(), nullptr) << "the panel went before its slide";
        driver().frames(2);
        // Two frames are enough to see the direction: the panel leaves upwards from its resting
        // height of 240.
        EXPECT_GT(background()->getPosition().y, 240) << "the panel does not slide out";
        driver().advance(RoomBalance::kSlideOutSeconds);
        EXPECT_EQ(shown(), nullptr);
        // Waits out a whole timeout after the panel has gone, so that a timer still running would
        // show up as a second id.
        driver().advance(RoomBalance::kTimeoutSeconds);
        EXPECT_EQ(reports_.ids, std::vector<int>{c.id}) << "a second report";
        EXPECT_EQ(table_->touches, 0);
    }
}

}  // namespace
}  // namespace roomtest
