// The loudspeaker bar over the model's ring, through the headless driver:
// the timing of its lines, their rise and sideways scroll, the history and
// the horn's input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/InputMethod.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextFieldTTF.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/ClipLayer.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace {

using eng::Point;

// The bar's timing is checked in ticks of this length. Stepping whole frames lets a test stop one
// frame before a change and then see it happen on the next.
constexpr int kTickFrames = 15;  // 0.5 s

class MarqueeTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since the rest builds on it. The model is a shared instance
        // that outlives a single test, so the ring and its counters are cleared here; otherwise
        // messages of an earlier test would turn up in this one.
        WidgetTest::SetUp();
        model = KazModel::getInstance();
        model->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        for (HornRecord& record : model->hornRing) {
            record = HornRecord();
        }
        model->hornCount = model->marqueeRead = model->marqueeTicks = 0;
        model->marqueeMode = 1;
        model->hornPrice = 1000;
        model->bigHornContent = "欢迎来到牌友大厅";
    }

    // What the hall channel does with a loudspeaker message.
    void arrive(const std::string& name, const std::string& str, int sex = 1, int vlevel = 0) {
        // hornCount keeps growing and is taken modulo the ring size to find the slot, so once the
        // ring is full a new message overwrites the oldest.
        HornRecord& record = model->hornRing[model->hornCount % KazModel::kHornSlots];
        // A sender is stored with the separator already attached, and a message without a sender
        // keeps an empty name, with no stray colon.
        record.name = name.empty() ? "" : name + ": ";
        record.sex = sex;
        record.vlevel = vlevel;
        record.str = str;
        // Counted last, so the record is complete by the time a tick sees the new count.
        ++model->hornCount;
    }

    // A bar of `style` across the top of the window.
    Marquee* bar(int style = 1) {
        // Has to come before create(), which builds the bar in the model's current style.
        model->marqueeMode = style;
        Marquee* m = Marquee::create();
        EXPECT_NE(m, nullptr);
        // Puts the bar's centre half its height below the top edge. A bar 30 high sits at 480 - 15
        // = 465 and covers 450 to 480.
        m->setPosition(400, 480 - m->getContentSize().height / 2);
        scene->addChild(m, 10);
        return m;
    }

    // The text pieces of the line now in the window, side by side.
    static std::string shown(Marquee* m) {
        // Stays empty when there is no current line. Pieces that are not labels, such as the VIP
        // badge, are passed over, so the result is the sender followed by the message.
        std::string text;
        if (eng::Node* line = m->getCurrentLine()) {
            for (eng::Node* piece : line->getChildren()) {
                if (auto* l = dynamic_cast<eng::LabelTTF*>(piece)) {
                    text += l->getString();
                }
            }
        }
        return text;
    }
    // The world point of a child's centre.
    static Point centreOf(eng::Node* node) {
        // The bounding box is in the parent's coordinates, so it is the parent that converts it.
        // The node must therefore be attached to one.
        const eng::Rect box = node->boundingBox();
        return node->getParent()->convertToWorldSpace(Point(box.getMidX(), box.getMidY()));
    }
    static ClipLayer* window(Marquee* m) {
        return static_cast<ClipLayer*>(m->getChildByTag(Marquee::kWindowTag));
    }
    static TextField* field(Marquee* m) {
        return static_cast<TextField*>(m->getChildByTag(Marquee::kTextFieldTag));
    }
    void tapChild(Marquee* m, int tag) {
        // Aims at where the child is now. A child that has been moved aside by kAway is not
        // reached at its usual place.
        const Point at = centreOf(m->getChildByTag(tag));
        driver.tap(at.x, at.y);
    }
    // Opens the history and lets the panel come down.
    void openHistory(Marquee* m) {
        tapChild(m, Marquee::kBarButtonTag);
        driver.advance(0.2);
    }
    // The history's message texts (white, in rows), top row first.
    std::vector<std::string> history(Marquee* m) {
        std::vector<eng::LabelTTF*> texts;
        eng::Node* panel =
            m->getChildByTag(Marquee::kHistoryClipTag)->getChildByTag(Marquee::kPanelTag);
        for (eng::Node* node : driver.findAllByType("LabelTTF", panel)) {
            auto* l = static_cast<eng::LabelTTF*>(node);
            // Only white labels are message texts; a sender's name has a colour of its own and is
            // left out.
            if (l->getColor() == eng::Color3B(255, 255, 255)) {
                texts.push_back(l);
            }
        }
        std::vector<std::string> out;
        // Starts higher than any row can be, so the first row passes the order check below.
        float lastTop = 1e9f;
        for (eng::LabelTTF* l : texts) {
            // Compares top edges, so each text has to begin lower than the one before it. This
            // proves that the order in which the labels are found is also the order on screen.
            const float top = centreOf(l).y + l->getContentSize().height / 2;
            EXPECT_LT(top, lastTop) << l->getString() << " is not below the row before it";
            lastTop = top;
            out.push_back(l->getString());
        }
        return out;
    }

    KazModel* model = nullptr;
};

// The expected places use whole-number halves. In style 1, 463 / 2 is 231, which puts the horn at
// 427 + 20 - 231 = 216 and the history at 196. In style 2, half of the height 25 is 12, not 12.5.
TEST_F(MarqueeTest, TakesItsGeometryFromTheStyleAndSetsTheLevelTo0) {
    struct Case {
        int style;
        float windowX, windowWidth, height, centreX, panelWidth;
    };
    const Case cases[] = {
        {1, 239, 410, 30, 427, 463},
        {2, 258, 316, 25, 400, 351},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Any value but 0 would do; it shows that the bar sets the level itself and does not just
        // find it at 0.
        Level::getInstance()->setLevel(7);
        Marquee* m = bar(c.style);
        EXPECT_EQ(Level::getInstance()->getLevel(), 0);
        EXPECT_EQ(m->getContentSize().height, c.height);
        ClipLayer* w = window(m);
        EXPECT_EQ(w->getPosition(), Point(c.windowX, 0));
        EXPECT_EQ(w->getClipSize(), eng::Size(c.windowWidth, c.height));
        auto* barButton = static_cast<MyButton*>(m->getChildByTag(Marquee::kBarButtonTag));
        EXPECT_EQ(barButton->getPosition(), Point(c.centreX, static_cast<int>(c.height) / 2));
        EXPECT_EQ(barButton->getContentSize(), eng::Size(c.panelWidth, c.height + 20));
        // The bar's widgets are created at level 0 and so listen at -1, one step ahead of the bar
        // at 0.
        EXPECT_EQ(priorityOf(barButton), -1);
        EXPECT_EQ(m->getChildByTag(Marquee::kHornButtonTag)->getPosition(),
                  Point(c.centreX + 20 - static_cast<int>(c.panelWidth) / 2,
                        static_cast<int>(c.height) / 2));
        EXPECT_EQ(m->getChildByTag(Marquee::kHistoryClipTag)->getPosition(),
                  Point(c.centreX - static_cast<int>(c.panelWidth) / 2, -159));
        // While the input is closed, the text field waits kAway points to the side of its working
        // place at centreX + 20.
        EXPECT_EQ(field(m)->getPosition(), Point(c.centreX + 20 + Marquee::kAway, -10));
        EXPECT_EQ(priorityOf(m), 0) << "behind its own widgets";
        m->removeFromParent();
    }
}

// The idle line and each message keep the window for three ticks, 45 frames. Every change is
// checked twice, on the frame before it is due and on the frame itself.
TEST_F(MarqueeTest, ShowsMessagesInArrivalOrder1Point5SecondsApartAndTheIdleLine7Point5After) {
    Marquee* m = bar();
    EXPECT_EQ(shown(m), "欢迎来到牌友大厅");
    arrive("小王", "第一条");
    arrive("小李", "第二条");

    driver.frames(3 * kTickFrames - 1);
    EXPECT_EQ(shown(m), "欢迎来到牌友大厅") << "the idle line keeps its 1.5 s";
    driver.frames(1);
    EXPECT_EQ(shown(m), "小王: 第一条");
    // Two messages have arrived and one has been shown, so the read count is one behind the
    // arrivals.
    EXPECT_EQ(model->marqueeRead, 2 - 1);

    driver.frames(3 * kTickFrames - 1);
    EXPECT_EQ(shown(m), "小王: 第一条");
    driver.frames(1);
    EXPECT_EQ(shown(m), "小李: 第二条");
    // The new line rises in from below, fading in; the old one rises out.
    eng::Node* line = m->getCurrentLine();
    ASSERT_EQ(window(m)->getChildren().size(), 2u);
    // The old line was added first, so it is the front child until its exit ends.
    eng::Node* old = window(m)->getChildren().front();
    EXPECT_EQ(line->getPosition(), Point(0, 0));
    EXPECT_EQ(line->getOpacity(), 0);
    // The new line's node stays at 0 while its pieces rise from -15 to 15. The old line leaves
    // differently: its node itself moves up, with its pieces along.
    EXPECT_EQ(line->getChildren().front()->getPositionY(), -15);
    EXPECT_EQ(old->getPositionY(), 0);
    driver.advance(0.4);
    EXPECT_EQ(line->getChildren().front()->getPositionY(), 15);
    EXPECT_EQ(line->getOpacity(), 255);
    EXPECT_GT(old->getPositionY(), 20);
    EXPECT_LT(old->getOpacity(), 255);
    driver.advance(0.1);
    EXPECT_EQ(window(m)->getChildren().size(), 1u) << "the old line is gone after 0.5 s";

    // 7.5 s after the last message (0.5 s of it has passed).
    driver.frames(15 * kTickFrames - 1 - kTickFrames);
    EXPECT_EQ(shown(m), "小李: 第二条");
    driver.frames(1);
    EXPECT_EQ(shown(m), "欢迎来到牌友大厅");
    eng::Node* idle = m->getCurrentLine();
    driver.advance(20);
    // Comparing the node and not its text proves that the idle line was not built again during the
    // 20 seconds.
    EXPECT_EQ(m->getCurrentLine(), idle) << "the idle line is shown once";

    arrive("小张", "第三条");
    // The last change is long past, so the message has no interval to wait out and appears within
    // a single tick.
    driver.advance(0.5);
    EXPECT_EQ(shown(m), "小张: 第三条") << "after a long silence the next tick shows it";
}

TEST_F(MarqueeTest, AWideLineScrolls3PointsAFrameAndWrapsAShortOneStandsStill) {
    struct Case {
        const char* what;
        std::string str;
        bool scrolls;
    };
    const Case cases[] = {
        {"short", "你好", false},
        {"wider than the window", std::string(45, 'w'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Marquee* m = bar();
        arrive("小王", c.str);
        driver.frames(3 * kTickFrames);
        eng::Node* line = m->getCurrentLine();
        ASSERT_EQ(shown(m), "小王: " + c.str);
        float width = 0;
        for (eng::Node* piece : line->getChildren()) {
            width += piece->getContentSize().width;
        }
        // Wider than the window, yet gone round before the idle line comes.
        ASSERT_EQ(width > 410, c.scrolls) << width;
        // The idle line replaces the message after 15 ticks. At 3 points a frame, 14 ticks cover 3
        // * 14 * 15 = 630 points, so a narrower line is sure to run out to the left in time.
        ASSERT_LT(width, 3 * 14 * kTickFrames);
        driver.frames(10);
        if (!c.scrolls) {
            EXPECT_EQ(line->getPositionX(), 0);
            m->removeFromParent();
            continue;
        }
        EXPECT_EQ(line->getPositionX(), -30);
        // Runs out to the left, then comes in again from the right edge.
        float before = line->getPositionX();
        // Steps on while the line moves left and ends at the first jump to the right. The limit of
        // 2000 frames keeps the test from hanging if the line never wraps.
        for (int i = 0; i < 2000 && line->getPositionX() <= before; ++i) {
            before = line->getPositionX();
            driver.frames(1);
        }
        EXPECT_EQ(line->getPositionX(), 410);
        // The wrap replaces the step that would take the whole line out of the window. With a
        // width of 500 the last place is -498, and the next step, to -501, becomes 410, the
        // window's right edge.
        EXPECT_LE(before - 3, -width);
        EXPECT_GT(before, -width);
        driver.frames(1);
        EXPECT_EQ(line->getPositionX(), 407);
        m->removeFromParent();
    }
}

TEST_F(MarqueeTest, ANewBarShowsTheIdleLineFirstAndListsEarlierMessagesInItsHistory) {
    arrive("小王", "早来的");
    arrive("小李", "也早来的");
    // Both messages count as read before the bar exists. The history lists them all the same, so
    // reading a message does not take it out of the ring.
    model->marqueeRead = 2;
    Marquee* m = bar();
    EXPECT_EQ(shown(m), "欢迎来到牌友大厅");
    driver.advance(10);
    EXPECT_EQ(shown(m), "欢迎来到牌友大厅") << "what came before the bar is not shown";
    openHistory(m);
    EXPECT_EQ(history(m), (std::vector<std::string>{"也早来的", "早来的"}));
}

TEST_F(MarqueeTest, AnEmptyIdleTextLeavesTheWindowEmpty) {
    model->bigHornContent = "";
    Marquee* m = bar();
    // With no idle text there is no current line at all, so getCurrentLine() can return null and
    // its callers have to allow for that.
    EXPECT_EQ(m->getCurrentLine(), nullptr);
    EXPECT_TRUE(window(m)->getChildren().empty());
}

// The history starts at the newest slot and goes backwards round the ring, until it has 30 rows or
// meets an empty slot. With a count of 3 it takes slots 2, 1 and 0, then wraps to the empty slot
// 99 and stops.
TEST_F(MarqueeTest, TheHistoryListsAtMost30NewestFirstEndingAtAnEmptySlot) {
    struct Case {
        const char* what;
        int first, count;  // messages numbered first .. first + count - 1
        int read;
        std::vector<std::string> expected;
    };
    auto numbers = [](int from, int to) {
        std::vector<std::string> out;
        // Counts down with both ends included, so numbers(39, 10) holds 30 texts.
        for (int n = from; n >= to; --n) {
            out.push_back("消息" + std::to_string(n));
        }
        return out;
    };
    const Case cases[] = {
        {"3 messages", 0, 3, 3, numbers(2, 0)},
        {"40 messages: the newest 30", 0, 40, 40, numbers(39, 10)},
        {"a read count of 100 starts at slot 99", 0, 100, 100, numbers(99, 70)},
        {"a read count of 0 starts at slot 99 too", 95, 5, 0, numbers(99, 95)},
        {"ends at an empty slot", 0, 5, 3, numbers(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slots left from the previous case would be listed too, since only an empty slot ends the
        // history early.
        for (HornRecord& record : model->hornRing) {
            record = HornRecord();
        }
        model->bigHornContent = "欢迎";
        // Fills the slots directly and not through arrive(), so that the count can be set apart
        // from what the ring holds. In the last case messages 3 and 4 exist, but a count of 3
        // starts below them.
        for (int n = c.first; n < c.first + c.count; ++n) {
            HornRecord& record = model->hornRing[n % KazModel::kHornSlots];
            record.name = "玩家: ";
            record.sex = 2;
            record.str = "消息" + std::to_string(n);
        }
        model->hornCount = c.read;
        Marquee* m = bar();
        openHistory(m);
        EXPECT_EQ(history(m), c.expected);
        // State 2 is the open history, 1 the open input and 0 neither of them.
        EXPECT_EQ(m->getState(), 2);
        m->removeFromParent();
    }
    // The start is the slot just before the count, round a ring of 100: a count of 201 gives 200 %
    // 100 = 0, and a count of 0 steps back to 99.
    EXPECT_EQ(Marquee::historyStart(0), 99);
    EXPECT_EQ(Marquee::historyStart(100), 99);
    EXPECT_EQ(Marquee::historyStart(201), 0);
}

TEST_F(MarqueeTest, TheHistoryClosesByTheBarTheHornOrATouchOutsideIt) {
    arrive("小王", "一条");
    Marquee* m = bar();
    struct Case {
        const char* what;
        Point tap;  // none: the tagged child
        int tag;
    };
    const Case cases[] = {
        {"the bar again", Point(), Marquee::kBarButtonTag},
        {"the horn: closes, opens no input", Point(), Marquee::kHornButtonTag},
        {"a touch below the history", Point(400, 100), 0},
    };
    // One bar serves all the cases, so each closing must leave it in a state from which the
    // history opens again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHistory(m);
        ASSERT_EQ(history(m).size(), 1u);
        ASSERT_TRUE(isRegistered(m));
        // A touch on the list is left to the list.
        driver.tap(400, 400);
        ASSERT_EQ(m->getState(), 2);
        if (c.tag != 0) {
            tapChild(m, c.tag);
        } else {
            driver.tap(c.tap.x, c.tap.y);
        }
        EXPECT_EQ(m->getState(), 0);
        EXPECT_FALSE(m->isHistoryShown());
        // The panel node stays after closing and only its rows are gone, which is why it can still
        // be searched here.
        EXPECT_TRUE(history(m).empty());
        // The field is still aside, so the horn's tap was spent on closing the history and did not
        // open the input as well.
        EXPECT_EQ(field(m)->getPosition().x, 427 + 20 + Marquee::kAway);
    }
}

TEST_F(MarqueeTest, TheHornOpensTheInputAndAnEmptyReturnOrATouchOutsideOnlyClosesIt) {
    Marquee* m = bar();
    const int sentBefore = model->hornCount;
    struct Case {
        const char* what;
        bool byReturn;
    };
    const Case cases[] = {{"return on an empty field", true}, {"a touch outside", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Old text is put in first, so the empty field found after opening shows that opening
        // clears it.
        field(m)->setString("旧的");
        tapChild(m, Marquee::kHornButtonTag);
        ASSERT_EQ(m->getState(), 1);
        EXPECT_EQ(field(m)->getString(), "") << "the input starts empty";
        EXPECT_FALSE(m->getChildByTag(Marquee::kBarButtonTag)->isVisible());
        // Opening the input swaps places: the message window moves aside by kAway, the bar button
        // is hidden, and the field comes in to 427 + 20 = 447. Closing has to undo all three.
        EXPECT_EQ(window(m)->getPositionX(), 239 + Marquee::kAway);
        EXPECT_EQ(field(m)->getPosition(), Point(447, -10));
        if (c.byReturn) {
            // The keyboard opens only when the field itself is tapped, and Return needs it open.
            tapChild(m, Marquee::kTextFieldTag);
            ASSERT_TRUE(eng::SoftKeyboard::getInstance().isOpen());
            driver.pressReturn();
        } else {
            driver.tap(100, 200);
        }
        EXPECT_EQ(m->getState(), 0);
        EXPECT_TRUE(m->getChildByTag(Marquee::kBarButtonTag)->isVisible());
        EXPECT_EQ(window(m)->getPositionX(), 239);
        EXPECT_EQ(field(m)->getPositionX(), 447 + Marquee::kAway);
    }
    // Neither way of closing may send a message, so the count has to be the same as before.
    EXPECT_EQ(model->hornCount, sentBefore);
}

TEST_F(MarqueeTest, TheBackKeyReachesTheBarOnlyWhenAScreenForwardsIt) {
    Marquee* m = bar();
    EXPECT_FALSE(m->isKeypadEnabled());
    tapChild(m, Marquee::kHornButtonTag);
    driver.pressBack();
    EXPECT_EQ(m->getState(), 1) << "the bar does not listen for the key";
    // Called directly, as a screen that owns the key would do. The same call closes whichever is
    // open, the input here and the history below.
    m->keyBackClicked();
    EXPECT_EQ(m->getState(), 0);
    openHistory(m);
    m->keyBackClicked();
    EXPECT_EQ(m->getState(), 0);
    EXPECT_FALSE(m->isHistoryShown());
}

TEST_F(MarqueeTest, LinesShowTheSenderInTheColourOfTheSexWithTheVipBadge) {
    struct Case {
        const char* what;
        std::string name;
        int sex, vlevel;
        eng::Color3B colour;
        bool badge;
    };
    const Case cases[] = {
        {"a man with VIP 3", "小王: ", 1, 3, eng::Color3B(93, 193, 255), true},
        {"a woman", "小红: ", 2, 0, eng::Color3B(255, 137, 173), false},
        {"a system broadcast", KazModel::getStr("kazmodel_msg_sys_title"), 0, 0,
         eng::Color3B(255, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Marquee* m = bar();
        HornRecord& record = model->hornRing[model->hornCount % KazModel::kHornSlots];
        // The name is given with its colon, as arrive() would store it. The broadcast's name is
        // the title from the string table, used as it is.
        record = HornRecord{c.name, c.sex, c.vlevel, "大家好", 0};
        ++model->hornCount;
        driver.frames(3 * kTickFrames);
        ASSERT_EQ(shown(m), c.name + "大家好");
        const std::vector<eng::Node*>& pieces = m->getCurrentLine()->getChildren();
        // The pieces are an optional badge, the name and the message, in that order.
        ASSERT_EQ(pieces.size(), c.badge ? 3u : 2u);
        EXPECT_EQ(dynamic_cast<eng::LabelTTF*>(pieces.front()) == nullptr, c.badge);
        // Counted from the end, so the name is found with or without a badge in front.
        const auto* name = static_cast<eng::LabelTTF*>(pieces[pieces.size() - 2]);
        EXPECT_EQ(name->getColor(), c.colour);
        EXPECT_EQ(static_cast<eng::LabelTTF*>(pieces.back())->getColor(),
                  eng::Color3B(255, 255, 255));
        // Side by side from the window's left edge.
        float x = 0;
        for (eng::Node* piece : pieces) {
            // Each piece begins exactly where the one before it ends, with no gap, so the expected
            // edge is the sum of the widths so far.
            EXPECT_EQ(piece->boundingBox().getMinX(), x);
            x += piece->getContentSize().width;
        }
        m->removeFromParent();
    }
}

TEST_F(MarqueeTest, ThePlaceholderIsCutTo49BytesAtACharacterBoundary) {
    const std::string full =
        TextFormat::format(KazModel::getStr("marQuee_clickTo_input"), {model->hornPrice});
    // The full text must be longer than the limit, or nothing would be cut and the checks below
    // would prove nothing.
    ASSERT_GT(full.size(), Marquee::kPlaceholderBytes) << "the text table's text is short";
    Marquee* m = bar();
    const std::string& placeholder = field(m)->getPlaceHolder();
    EXPECT_LE(placeholder.size(), Marquee::kPlaceholderBytes);
    EXPECT_EQ(full.compare(0, placeholder.size(), placeholder), 0);
    // A UTF-8 character takes at most 4 bytes, so keeping characters whole costs at most 3 bytes
    // below the limit. A shorter result would mean that a character which still fitted was
    // dropped.
    EXPECT_GT(placeholder.size(), Marquee::kPlaceholderBytes - 4) << "cut at the last whole one";
    EXPECT_TRUE(Utils::isWholeCharacter(full, placeholder.size()));
}

}  // namespace
