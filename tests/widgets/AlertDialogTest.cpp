// The alert dialog: every kind's panel and the value each of its buttons
// reports, the slides, stacking, the dead back key, and the kinds' contents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "net/HttpAgent.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using widgettest::Journal;
using widgettest::PopupProbe;
using widgettest::Recorder;

// The slide time plus two frames of slack, so that after this wait the movement has ended and the
// step that follows it has run.
constexpr double kSlide = AlertDialog::kSlideSeconds + 2 * testsupport::HeadlessDriver::kFrame;

// A callback target that opens another dialog from its callback.
class Reopener : public eng::Ref {
public:
    // Both pointers are borrowed, so the journal and the next recorder must outlive this object.
    Reopener(Journal* journal, Recorder* next) : journal_(journal), next_(next) {}
    // Writes its entry before opening the new dialog, so the journal shows that the first report
    // arrived. The dialog that called this is still in the scene at that moment, which is the
    // overlap the stacking test needs.
    void onValue(int value) {
        journal_->push_back("first.value:" + std::to_string(value));
        opened = AlertDialog::startAlertDialog(50, 0, 3);
        opened->setSelector(next_, eng::selector(&Recorder::onValue));
    }
    // Stays null until the callback has run, so a test can tell from it whether the button
    // reported at all.
    AlertDialog* opened = nullptr;

private:
    Journal* journal_;
    Recorder* next_;
};

class AlertDialogTest : public widgettest::WidgetTest {
protected:
    // The text table and the sprite sheet are loaded before a dialog is opened, because the
    // dialogs take their texts and button pictures from them while they are built. The assertion
    // ends the set-up if the sheet is missing, which would otherwise show up as many unrelated
    // failures.
    void SetUp() override {
        WidgetTest::SetUp();
        KazModel::getInstance()->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        // As the hall loads it.
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "Common/AlertDialog/dialog.plist"));
    }
    void TearDown() override {
        // The frame cache is shared by the whole process, so the sheet is taken out again for
        // tests that do not expect it.
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        WidgetTest::TearDown();
    }

    // A dialog of `kind` reporting to `target` (a fresh recorder by default),
    // attached even when the kind is returned unattached.
    AlertDialog* open(int kind, Recorder* target = nullptr) {
        AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, kind);
        EXPECT_NE(dialog, nullptr) << "kind " << kind;
        if (!dialog) {
            return nullptr;
        }
        dialog->setSelector(target ? target : recorder(), eng::selector(&Recorder::onValue));
        // One kind is returned without a parent. Attaching it here at the dialogs' own z-order
        // lets the table test treat it like the others.
        if (!dialog->getParent()) {
            scene->addChild(dialog, AlertDialog::kZOrder);
        }
        return dialog;
    }
    static eng::Node* panelOf(AlertDialog* dialog) { return dialog->getPanel(); }
    // A point of the panel in design coordinates, where it is now.
    static eng::Point onPanel(AlertDialog* dialog, float x, float y) {
        return panelOf(dialog)->convertToWorldSpace(eng::Point(x, y));
    }
    void tapPanel(AlertDialog* dialog, float x, float y) {
        const eng::Point at = onPanel(dialog, x, y);
        driver.tap(at.x, at.y);
    }
    // Compares addresses and does not look into the dialog, so it can be asked about one that the
    // scene has already let go.
    bool attached(AlertDialog* dialog) const {
        for (eng::Node* child : scene->getChildren()) {
            if (child == dialog) {
                return true;
            }
        }
        return false;
    }
    // The panel's children with `tag`.
    static int countTagged(eng::Node* panel, int tag) {
        int n = 0;
        for (eng::Node* child : panel->getChildren()) {
            n += child->getTag() == tag;
        }
        return n;
    }
    // The text table's text of `key`, which must have one.
    static std::string text(const char* key) {
        const std::string found = KazModel::getStr(key);
        EXPECT_FALSE(found.empty()) << "no text for " << key;
        return found;
    }
    // A node of another type, or null, gives a marker text, so the comparison fails with a
    // readable message instead of crashing.
    static std::string textOf(eng::Node* node) {
        auto* label = dynamic_cast<eng::LabelTTF*>(node);
        return label ? label->getString() : "<not a label>";
    }
};

// A button by where the kind's table puts it (panel coordinates) and what it
// reports; -1: the dialog goes at once and nobody hears of it.
struct ButtonCase {
    float x, y;
    int value;
};

// What one kind is expected to look like: its panel size, the opacity of the dim layer, and the
// full set of its buttons. A width of 0 sends the size check to ownPanelSize.
struct KindCase {
    int kind;
    float width, height;  // 0: the kind's own picture
    int dim;
    std::vector<ButtonCase> buttons;
};

// Positions follow from the panel size. On a panel 488 wide, two buttons sit at a quarter and
// three quarters, 122 and 366, and a single one at the middle, 244. A corner button sits 10 in
// from the right and the top, so 488 by 254 gives 478 and 244. Kinds 9 and 16 are absent because
// they are not known to the dialog. A new kind or a moved button needs a change here too.
const KindCase kKinds[] = {
    {0, 488, 254, 150, {{122, 50, 0}, {366, 50, 3}, {478, 244, 3}}},
    {1, 488, 254, 150, {{366, 50, 1}, {122, 50, 0}}},
    {2, 488, 254, 150, {{122, 50, 1}, {366, 50, 0}}},
    {3, 488, 254, 150, {{244, 50, 1}}},
    {4, 488, 254, 150, {{122, 50, 1}, {366, 50, 0}}},
    {5, 518, 294, 150, {{171, 55, 1}, {419, 55, 0}, {508, 284, 3}}},
    {6, 518, 294, 150, {{129.5f, 50, 3}, {388.5f, 50, 0}}},
    {7, 518, 294, 150, {{129.5f, 50, 1}, {388.5f, 50, 0}, {508, 284, 3}}},
    {8, 518, 294, 150, {{129.5f, 50, 3}, {388.5f, 50, 1}}},
    {10, 488, 254, 150, {{478, 244, 3}}},
    {11, 564, 344, 150, {{554, 334, 3}}},
    {12, 564, 344, 150, {{554, 334, 3}}},
    {13, 488, 254, 150, {{366, 50, 1}, {122, 50, 0}}},
    {14, 0, 0, 150, {{390, 50, 1}, {130, 50, 0}, {510, 290, -1}}},
    {15, 488, 254, 150, {{244, 50, 1}, {478, 244, 3}}},
    {17, 442, 154, 150, {{110.5f, 50, 3}, {331.5f, 50, 1}}},
    {18, 548, 328, 100, {{538, 318, 3}}},
    {19, 548, 328, 100, {{538, 318, 3}}},
    {20, 488, 298, 100, {{244, 60, 3}}},
    {21, 488, 298, 100, {{244, 70, 3}}},
    {22, 488, 298, 100, {{478, 288, 3}, {244, 50, 1}}},
    {23, 488, 298, 50, {{478, 288, 3}}},
    {24, 488, 298, 100, {{244, 50, 3}}},
    {25, 490, 198, 100, {{480, 188, 3}}},
    {26, 0, 0, 100, {{500 / 3.5f, 120, 1}, {500 - 500 / 3.5f, 120, 0}}},
};

// The pictures that kinds 14 and 26 use as their panel.
eng::Size ownPanelSize(int kind) {
    return kind == 14 ? eng::Size(520, 300) : eng::Size(500, 320);
}

TEST_F(AlertDialogTest, EveryKindsButtonsReportTheValuesOfItsTable) {
    for (const KindCase& k : kKinds) {
        // Opens a new dialog for each button, since a dialog reports one press and then leaves.
        for (const ButtonCase& b : k.buttons) {
            SCOPED_TRACE("kind " + std::to_string(k.kind) + ", button at " + std::to_string(b.x) +
                         "," + std::to_string(b.y));
            journal.clear();
            AlertDialog* dialog = open(k.kind);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getKind(), k.kind);
            // Comparing the count catches a button that the table does not list, which tapping the
            // listed ones would miss.
            EXPECT_EQ(driver.findAllByType("MyButton", dialog).size(), k.buttons.size())
                << driver.dump(dialog);
            const eng::Size size =
                k.width > 0 ? eng::Size(k.width, k.height) : ownPanelSize(k.kind);
            EXPECT_EQ(panelOf(dialog)->getContentSize(), size);
            auto* dim = dynamic_cast<eng::LayerColor*>(driver.findByType("LayerColor", dialog));
            ASSERT_NE(dim, nullptr);
            EXPECT_EQ(dim->getOpacity(), k.dim);
            EXPECT_EQ(dim->getContentSize(), eng::Size(800, 480));

            // Waits for the panel to come to rest, so the press is tested at the final place.
            driver.advance(kSlide);
            tapPanel(dialog, b.x, b.y);
            // This button takes the dialog away within the tap, without a slide and without a
            // report. The journal's first entry is read for the message just when the check fails,
            // so an empty journal is no problem here.
            if (b.value < 0) {
                EXPECT_FALSE(attached(dialog)) << "not removed at once";
                EXPECT_TRUE(journal.empty()) << journal.front();
                continue;
            }
            // The report comes with the tap, while the removal waits for the slide-out. Callers
            // can thus act on the value while the dialog is still in the scene.
            EXPECT_EQ(journal, (Journal{"value:" + std::to_string(b.value)}));
            EXPECT_TRUE(attached(dialog)) << "removed before its slide-out";
            driver.advance(kSlide);
            EXPECT_FALSE(attached(dialog)) << driver.dump();
        }
    }
}

TEST_F(AlertDialogTest, TheSlideInTakesThreeTenthsOfASecondFromAboveToTheCentre) {
    AlertDialog* dialog = open(2);
    eng::Node* panel = panelOf(dialog);
    // The panel starts 640 above the centre, at y = 880, which puts it fully above the 480 high
    // screen.
    EXPECT_EQ(panel->getPosition(), eng::Point(400, 240 + 640));
    EXPECT_TRUE(dialog->isMoving());
    // One frame before the end the panel must still be on its way, which sets a lower limit on the
    // slide time. The wait after it sets the upper one.
    driver.advance(AlertDialog::kSlideSeconds - testsupport::HeadlessDriver::kFrame);
    EXPECT_GT(panel->getPositionY(), 240);
    EXPECT_TRUE(dialog->isMoving());
    driver.advance(kSlide);
    EXPECT_EQ(panel->getPosition(), eng::Point(400, 240));
    EXPECT_FALSE(dialog->isMoving());
    // The dim layer stays where it is.
    EXPECT_EQ(driver.findByType("LayerColor", dialog)->getPosition(), eng::Point(0, 0));
}

// Presses a button after 0.1 s, while the panel is still above the centre. The report must not
// wait for the slide-in, and the slide-in must stop, or the two movements would pull the panel in
// opposite directions.
TEST_F(AlertDialogTest, APressDuringTheSlideInReportsAtOnceAndThePanelGoesBackFromWhereItStopped) {
    AlertDialog* dialog = open(2);
    eng::Node* panel = panelOf(dialog);
    driver.advance(0.1);
    const float stoppedAt = panel->getPositionY();
    ASSERT_GT(stoppedAt, 240);
    tapPanel(dialog, 122, 50);
    EXPECT_EQ(journal, (Journal{"value:1"}));
    EXPECT_TRUE(dialog->isClosing());
    float last = panel->getPositionY();
    // One frame of a 0.3 s slide from where it stopped back to the top.
    EXPECT_NEAR(last, stoppedAt + (880 - stoppedAt) / 9, 0.01f) << "kept sliding in";
    driver.frames(1);
    EXPECT_GT(panel->getPositionY(), last);
    driver.advance(kSlide);
    EXPECT_FALSE(attached(dialog));
    // The report made at the press must not be repeated when the slide-out ends.
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(AlertDialogTest, OnlyTheFirstPressOfADialogReports) {
    AlertDialog* dialog = open(2);
    driver.advance(kSlide);
    // The second button would report 0 and the repeated first one 1, so a further accepted press
    // would show in the journal. The last tap follows the panel to where it has moved after 0.1 s.
    tapPanel(dialog, 122, 50);
    // Still where they were when the slide-out started.
    tapPanel(dialog, 366, 50);
    tapPanel(dialog, 122, 50);
    driver.advance(0.1);
    tapPanel(dialog, 366, 50);
    EXPECT_EQ(journal, (Journal{"value:1"}));
    // The buttons keep their looks.
    for (eng::Node* node : driver.findAllByType("MyButton", dialog)) {
        EXPECT_TRUE(static_cast<MyButton*>(node)->isEnabled());
    }
}

TEST_F(AlertDialogTest, ADialogOpenedFromTheCallbackStacksOnTheLeavingOne) {
    // Lives on the stack of the test and receives the callback, so it has to stay in scope until
    // the first dialog has reported.
    Reopener first(&journal, recorder("second."));
    AlertDialog* leaving = AlertDialog::startAlertDialog(50, 0, 2);
    leaving->setSelector(&first, eng::selector(&Reopener::onValue));
    driver.advance(kSlide);
    tapPanel(leaving, 122, 50);
    // Asserted before use, since the pointer is still null if the callback did not come.
    ASSERT_NE(first.opened, nullptr);
    EXPECT_EQ(journal, (Journal{"first.value:1"}));
    EXPECT_TRUE(attached(leaving)) << "gone before the new one opened";
    // The last child in the list is the topmost one, so the new dialog must be found there while
    // the old one is still sliding out beneath it.
    const auto& children = scene->getChildren();
    EXPECT_EQ(children.back(), first.opened) << "the new dialog is not on top";
    driver.advance(kSlide);
    EXPECT_FALSE(attached(leaving));
    EXPECT_TRUE(attached(first.opened));
    // The new dialog must take a press of its own after the old one has gone, which shows that the
    // old one's removal did not disturb it.
    tapPanel(first.opened, 244, 50);
    EXPECT_EQ(journal, (Journal{"first.value:1", "second.value:1"}));
}

TEST_F(AlertDialogTest, WithTwoDialogsAnOlderButtonAnswersWhereNoNewerOneCoversIt) {
    // A button as large as the screen lies beneath both dialogs. Any touch that they let through
    // would add "screen.tag:-1" to the journal, so the exact comparisons below also prove that
    // nothing leaked.
    MyButton* below = MyButton::create(eng::Size(800, 480));
    below->setPosition(400, 240);
    below->setSelector(recorder("screen."), eng::selector(&Recorder::onTag));
    scene->addChild(below);
    // The older dialog has buttons at 122 and 366, the newer one a single button at 244. The
    // panels have the same size and place, so the older button at 122 lies under the newer panel
    // but under none of its buttons.
    AlertDialog* older = open(2, recorder("older."));
    AlertDialog* newer = open(3, recorder("newer."));
    driver.advance(kSlide);

    driver.tap(100, 400);      // on no button: the newer dialog swallows it
    tapPanel(older, 122, 50);  // the older ok, where the newer has none
    EXPECT_EQ(journal, (Journal{"older.value:1"}));
    tapPanel(newer, 244, 50);  // the newer ok
    EXPECT_EQ(journal, (Journal{"older.value:1", "newer.value:1"}));
    driver.advance(kSlide);
    // The same point that was swallowed before now reaches the screen button, once both dialogs
    // have slid out.
    driver.tap(100, 400);
    EXPECT_EQ(journal.back(), "screen.tag:-1") << "the screen is not free again";
}

TEST_F(AlertDialogTest, ADialogWithoutACallbackStillClosesOnEachButton) {
    // Starts the dialog directly because the open() helper would set a callback. The missing
    // target must not stop the closing, whichever of the two buttons is pressed.
    for (float x : {122.0f, 366.0f}) {
        AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2);
        driver.advance(kSlide);
        tapPanel(dialog, x, 50);
        EXPECT_TRUE(dialog->isClosing()) << x;
        driver.advance(kSlide);
        EXPECT_FALSE(attached(dialog)) << x;
    }
}

TEST_F(AlertDialogTest, TheBackKeyIsDeadWhileADialogIsOpenOrLeavingAndWorksAfter) {
    // A screen that listens for the back key and is in the scene before the dialog. It writes
    // "back" when the key gets through to it.
    PopupProbe* screen = PopupProbe::make(&journal, 0);
    screen->setKeypadEnabled(true);
    scene->addChild(screen);
    AlertDialog* dialog = open(26);
    // Back is pressed during the slide-in, at rest and during the slide-out. None of the three
    // presses may reach the screen or close the dialog, so the journal holds the button's value
    // alone. The press after the removal is the first one that arrives.
    driver.pressBack();
    driver.advance(kSlide);
    driver.pressBack();
    tapPanel(dialog, 500 / 3.5f, 120);
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"value:1"}));
    driver.advance(kSlide);
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"value:1", "back"}));
}

TEST_F(AlertDialogTest, AnUnattachedInstallDialogTakesNoTouchesAndNoKeys) {
    PopupProbe* screen = PopupProbe::make(&journal, 0);
    screen->setKeypadEnabled(true);
    scene->addChild(screen);
    AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, AlertDialog::kDetachedKind);
    ASSERT_NE(dialog, nullptr);
    // No scene holds this dialog, so the test keeps its own reference while frames run, and gives
    // it back at the end.
    dialog->retain();
    dialog->setSelector(recorder(), eng::selector(&Recorder::onValue));
    EXPECT_EQ(dialog->getParent(), nullptr);
    driver.advance(kSlide);
    // The screen centre minus half the panel height of 254, plus the button's height of 50 in the
    // panel, gives y = 163. The touch and the key must both reach the screen underneath, because
    // an unattached dialog has not signed up for either.
    driver.tap(400, 240 - 127 + 50);  // where its ok would be
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"popup", "back"}));
    dialog->release();
}

TEST_F(AlertDialogTest, AnUnknownKindGivesNullAndLeavesEverythingAlone) {
    PopupProbe* screen = PopupProbe::make(&journal, 0);
    screen->setKeypadEnabled(true);
    scene->addChild(screen);
    // An arbitrary level that the dialogs do not use, so that a refused call which still changed
    // the level would be noticed.
    Level::getInstance()->setLevel(7);
    const size_t children = scene->getChildrenCount();
    // Covers the two gaps in the numbering, 9 and 16, a negative kind, and values above the last
    // kind.
    for (int kind : {9, 16, -1, 27, 100}) {
        EXPECT_EQ(AlertDialog::startAlertDialog(50, 0, kind), nullptr) << kind;
    }
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(Level::getInstance()->getLevel(), 7);
    driver.tap(400, 240);
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"popup", "back"}));
}

TEST_F(AlertDialogTest, ItsButtonsAreAheadOfItAndItIsAheadOfEverythingBuiltBelowLevel200) {
    AlertDialog* dialog = open(2);
    // The touch priority is the negated level, and lower numbers are asked first. The buttons at
    // -201 get a touch before the dialog at -200 swallows it; with equal numbers the dialog could
    // take its own buttons' touches. What is built at a level below 200 gets a higher number and
    // comes later.
    EXPECT_EQ(Level::getInstance()->getLevel(), 200);
    EXPECT_EQ(priorityOf(dialog), -200);
    for (eng::Node* button : driver.findAllByType("MyButton", dialog)) {
        EXPECT_EQ(priorityOf(static_cast<MyButton*>(button)), -201);
    }
}

TEST_F(AlertDialogTest, SettersCalledTwiceReplaceTheBodyAndTheTitle) {
    // The setters take one, two or three texts. Each lambda passes the same text for all of them,
    // so one loop can serve them, and tag names the child that has to be replaced.
    const struct {
        int kind;
        std::function<void(AlertDialog*, const std::string&)> set;
        int tag;
    } cases[] = {
        {2, [](AlertDialog* d, const std::string& t) { d->setString(t); }, 10},
        {2, [](AlertDialog* d, const std::string& t) { d->setTitle(t); }, 11},
        {4, [](AlertDialog* d, const std::string& t) { d->initUpdateStr(t, t); }, 10},
        {4, [](AlertDialog* d, const std::string& t) { d->initUpdateStr(t, t); }, 11},
        {5, [](AlertDialog* d, const std::string& t) { d->setCZTip1Str(t, t, t); }, 11},
        {6, [](AlertDialog* d, const std::string& t) { d->setCZTip2Str(t, t); }, 11},
        {6, [](AlertDialog* d, const std::string& t) { d->setCZTip2Str(t, t); }, 10},
        {14, [](AlertDialog* d, const std::string& t) { d->setCZStr(t); }, 10},
    };
    for (const auto& c : cases) {
        AlertDialog* dialog = open(c.kind);
        // The second call must remove what the first one added. The count finds a leftover node,
        // and the search for "first" finds a leftover text anywhere in the panel.
        c.set(dialog, "first");
        c.set(dialog, "second");
        eng::Node* panel = panelOf(dialog);
        EXPECT_EQ(countTagged(panel, c.tag), 1) << "kind " << c.kind << " tag " << c.tag;
        // Searches inside the tagged node instead of reading its text, because the tagged node
        // need not be a label: for kind 4, tag 10 is a list.
        EXPECT_NE(driver.findByText("second", panel->getChildByTag(c.tag)), nullptr)
            << "kind " << c.kind << " tag " << c.tag << "\n"
            << driver.dump(panel);
        EXPECT_EQ(driver.findByText("first", panel), nullptr) << "kind " << c.kind;
        // Takes the dialog away at once, so that the next case does not open on top of it.
        dialog->removeSelf();
    }
}

TEST_F(AlertDialogTest, TheNewVersionNotesSitInA150PointBoxOrScrollWhenLonger) {
    AlertDialog* dialog = open(4);
    dialog->initUpdateStr("1.2.0", "one line");
    auto* list = dynamic_cast<MyListView*>(panelOf(dialog)->getChildByTag(10));
    ASSERT_NE(list, nullptr);
    // The visible part is 130 high while its item is at least 150, so a short note still gets the
    // full box. Longer notes make the item grow.
    EXPECT_EQ(list->getContentSize(), eng::Size(428, 130));
    EXPECT_EQ(list->getItem(0)->getContentSize().height, 150);
    EXPECT_EQ(textOf(panelOf(dialog)->getChildByTag(11)), "1.2.0");

    std::string notes;
    for (int i = 0; i < 12; ++i) {
        notes += "第" + std::to_string(i) + "条更新\n";
    }
    // Replaces the list, so the pointer from before is stale and has to be fetched again.
    dialog->initUpdateStr("1.2.0", notes);
    list = dynamic_cast<MyListView*>(panelOf(dialog)->getChildByTag(10));
    ASSERT_NE(list, nullptr);
    const float tall = list->getItem(0)->getContentSize().height;
    EXPECT_GT(tall, 150);
    driver.advance(kSlide);
    const float before = list->getContentLayer()->getPositionY();
    // The middle of the 428 by 130 list, taken after the slide so that the touch lands on it.
    const eng::Point mid = list->convertToWorldSpace(eng::Point(214, 65));
    driver.touchDown(mid.x, mid.y);
    driver.frames(1);
    // Moves in four steps of 15 with a frame between them, 60 in total, so that the list sees a
    // drag rather than a tap.
    for (int step = 1; step <= 4; ++step) {
        driver.touchMove(mid.x, mid.y + 15 * step);
        driver.frames(1);
    }
    driver.touchUp(mid.x, mid.y + 60);
    driver.frames(1);
    EXPECT_NE(list->getContentLayer()->getPositionY(), before) << "long notes do not scroll";
    EXPECT_TRUE(journal.empty()) << "a drag closed the dialog";
}

TEST_F(AlertDialogTest, TheExitKindShowsTheFifthLoginRewardOrZero) {
    // The slot belongs to a shared object, so the test resets it at the end. Actions are stored by
    // their number minus the first one.
    HttpPacket& slot = HttpAgent::getInstance()->packets[1034 - HttpAgent::kFirstAction];
    Json::Value fine;
    fine["data"]["loginReward"] = Json::Value(Json::arrayValue);
    for (int v : {100, 200, 300, 400, 5000}) {
        fine["data"]["loginReward"].append(v);
    }
    // The variants start from the valid answer or from nothing, and each breaks one step of the
    // path to the fifth reward. Resizing to 4 drops the last entry, so index 4 no longer exists
    // and 0 is shown.
    Json::Value shortList = fine;
    shortList["data"]["loginReward"].resize(4);
    Json::Value notArray;
    notArray["data"]["loginReward"] = "5000";
    Json::Value dataNotObject;
    dataNotObject["data"] = Json::Value(Json::arrayValue);
    const struct {
        const char* what;
        Json::Value response;
        int shown;
    } cases[] = {
        {"an answer", fine, 5000},       {"four rewards", shortList, 0},
        {"not an array", notArray, 0},   {"data not an object", dataNotObject, 0},
        {"no answer", Json::Value(), 0},
    };
    for (const auto& c : cases) {
        // The answer must be in place before the dialog opens, since the line is searched for
        // right after opening, without a frame in between.
        slot.response = c.response;
        AlertDialog* dialog = open(0);
        // The expected line is built from the same table text as the dialog's, so a change of
        // wording does not break the test.
        const std::string line = TextFormat::format(text("alertDialog_loginLabel"), {c.shown});
        eng::Node* label = driver.findByText(line, dialog);
        ASSERT_NE(label, nullptr) << c.what << "\n" << driver.dump(dialog);
        EXPECT_EQ(label->getAnchorPoint(), eng::Point(0, 0.5f)) << c.what;
        EXPECT_EQ(label->getPosition(), eng::Point(165, 254 - 147)) << c.what;
        dialog->removeSelf();
    }
    slot = HttpPacket();
}

TEST_F(AlertDialogTest, TheQuotaKindShowsNoLimitForMinusOneAndTheOwnVipRowInRed) {
    KazModel* model = KazModel::getInstance();
    // A quota of -1 means no limit; other values are shown divided by 10000, so 30000000 reads
    // "3000W". Two entries are -1, which makes their texts identical.
    const int quotas[6] = {-1, 100000, 500000, 2000000, -1, 30000000};
    for (int i = 0; i < 6; ++i) {
        model->safes_money_max[i] = quotas[i];
    }
    model->vlevel = 2;
    AlertDialog* dialog = open(22);
    const char* const rows[6] = {" ---------- 无上限", " ---------- 10W",    " ---------- 50W",
                                 " ---------- 200W",   " ---------- 无上限", " ---------- 3000W"};
    for (int vip = 0; vip < 6; ++vip) {
        eng::Node* level = driver.findByText("VIP" + std::to_string(vip), dialog);
        ASSERT_NE(level, nullptr) << vip << "\n" << driver.dump(dialog);
        // Rows go down from 220 in steps of 25, which puts the last one at 95.
        EXPECT_EQ(level->getPosition(), eng::Point(200, 220 - 25.0f * vip)) << vip;
        std::vector<eng::Node*> found;
        for (eng::Node* node : driver.findAllByType("LabelTTF", dialog)) {
            // Matching the text alone would find two rows for the unlimited quotas, so the height
            // must agree with the level's label too.
            if (textOf(node) == rows[vip] && node->getPositionY() == level->getPositionY()) {
                found.push_back(node);
            }
        }
        ASSERT_EQ(found.size(), 1u) << vip << "\n" << driver.dump(dialog);
        const eng::Color3B expected = vip == 2 ? eng::Color3B(255, 0, 0) : eng::Color3B::white();
        EXPECT_EQ(found[0]->getColor(), expected) << vip;
    }
    // The model is shared between tests, so the quotas and the level go back to zero.
    for (int& max : model->safes_money_max) {
        max = 0;
    }
    model->vlevel = 0;
}

TEST_F(AlertDialogTest, TheKindsShowTheirTextsFromTheModel) {
    // The model is filled before the first dialog opens, because the texts are read when a dialog
    // is built. 1230000 divided by 10000 gives the "123W" in the texts below.
    KazModel* model = KazModel::getInstance();
    model->tel = "400-800-0000";
    model->safeMoney = 1230000;
    model->safe_id = "A123";
    model->safePassword = "654321";
    const struct {
        int kind;
        std::vector<std::string> texts;
    } cases[] = {
        {11, {KazModel::getStr("alertDialog_recharge_help"), "400-800-0000"}},
        {12,
         {TextFormat::format(
             KazModel::getStr("alertDialog_about_Label"),
             {KazModel::getStr("alertDialog_gameName"), KazModel::getStr("alertDialog_gameType"),
              model->version, KazModel::getStr("alertDialog_CompangyName"), model->tel,
              KazModel::getStr("alertDialog_CompangyEmail"),
              KazModel::getStr("alertDialog_OtherInformation")})}},
        {20, {"恭喜您成功生成一个123W的保险箱", "保险箱ID：", "A123", "654321"}},
        {21, {"恭喜您成功开启了一个123W的保险箱"}},
        {24, {"成功升级为123W金币的赠送保险箱", "A123", "654321"}},
    };
    for (const auto& c : cases) {
        AlertDialog* dialog = open(c.kind);
        for (const std::string& text : c.texts) {
            EXPECT_NE(driver.findByText(text, dialog), nullptr)
                << "kind " << c.kind << ": " << text << "\n"
                << driver.dump(dialog);
        }
        dialog->removeSelf();
    }
    // Clears the values set above, so that later tests do not find them in the shared model.
    model->tel.clear();
    model->safeMoney = 0;
    model->safe_id.clear();
    model->safePassword.clear();
}

TEST_F(AlertDialogTest, TheGiveOutLineIsReplacedAndWritesTheAmountInTenThousands) {
    AlertDialog* dialog = open(17);
    // The argument is already in units of ten thousand: 25 is written as "25W". Two calls check
    // that the second line takes the place of the first instead of being drawn over it.
    dialog->setGiveoutTitle(3);
    dialog->setGiveoutTitle(25);
    eng::Node* panel = panelOf(dialog);
    EXPECT_EQ(countTagged(panel, AlertDialog::kGiveoutTag), 1);
    eng::Node* line = panel->getChildByTag(AlertDialog::kGiveoutTag);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(driver.findByText("25W", line), nullptr) << driver.dump(line);
    EXPECT_EQ(driver.findByText("3W", panel), nullptr);
    // Half of the panel width of 442, so the line is centred.
    EXPECT_EQ(line->getPosition(), eng::Point(221, 115));
}

TEST_F(AlertDialogTest, TheBankruptFigurePlaysOnceAfterADelayAndAMissingFrameBreaksNothing) {
    AlertDialog* dialog = open(26);
    auto* figure = dynamic_cast<eng::Sprite*>(panelOf(dialog)->getChildByTag(11));
    ASSERT_NE(figure, nullptr);
    auto& frames = eng::SpriteFrameCache::getInstance();
    // At 0.35 s the first picture must still be showing. The second wait adds 1.6 s, enough for
    // six pictures of 0.2 s and the delay, and the figure must then rest on the sixth instead of
    // starting again.
    driver.advance(0.35);
    EXPECT_TRUE(figure->isFrameDisplayed(frames.spriteFrameByName("bankrupt1.png")));
    driver.advance(0.4 + 6 * 0.2);
    EXPECT_TRUE(figure->isFrameDisplayed(frames.spriteFrameByName("bankrupt6.png")));
    dialog->removeSelf();

    // Without the sheet: no figure, buttons without pictures that still work.
    frames.removeSpriteFrames();
    dialog = open(26);
    EXPECT_EQ(panelOf(dialog)->getChildByTag(11), nullptr);
    driver.advance(kSlide);
    // The right button must answer at its usual place, so its touch area does not depend on having
    // a picture.
    tapPanel(dialog, 500 - 500 / 3.5f, 120);
    EXPECT_EQ(journal, (Journal{"value:0"}));
}

TEST_F(AlertDialogTest, TheShareKindLeavesOutAPictureThatCannotBeLoaded) {
    // No Java part here: no file to show.
    AlertDialog* dialog = open(7);
    int pictures = 0;
    for (eng::Node* node : panelOf(dialog)->getChildren()) {
        // Counts sprites at z-order 0, which leaves out those placed at another depth. One sprite
        // must remain, at its known position; a second one would mean that a node was added for
        // the picture that could not be loaded.
        if (dynamic_cast<eng::Sprite*>(node) && node->getZOrder() == 0) {
            ++pictures;
            EXPECT_EQ(node->getPosition(), eng::Point(102, 276));
        }
    }
    EXPECT_EQ(pictures, 1) << driver.dump(dialog);
}

}  // namespace
