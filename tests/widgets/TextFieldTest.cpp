// The form's text field: typed through the headless driver's input method,
// opened and closed by touches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/InputMethod.h"
#include "engine/scene/TextFieldTTF.h"
#include "tests/support/TouchRecorder.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyTextFieldDelegate.h"
#include "widgets/TextField.h"

namespace {

using eng::Point;
using widgettest::Journal;
using widgettest::Recorder;

// Notes "open:" or "close:" and its name when the keyboard opens or closes.
class KeyboardJournal : public MyTextFieldDelegate {
public:
    // The journal is borrowed, not owned, and must outlive this object.
    KeyboardJournal(Journal* journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void onTextFieldOpenIME(eng::Node*) override { journal_->push_back("open:" + name_); }
    void onTextFieldCloseIME(eng::Node*) override { journal_->push_back("close:" + name_); }

private:
    Journal* journal_;
    std::string name_;
};

class TextFieldTest : public widgettest::WidgetTest {
protected:
    // A 200 x 30 field centred at `at`, entering the scene at the current
    // level, reporting return to the journal as "value:0".
    TextField* field(Point at = Point(400, 240), float maxWidth = 30) {
        TextField* f = TextField::textFieldWithPlaceHolder("say something", "Arial", 20);
        // The limit counts in halves of this width: 30 allows 60 units, 5.5 allows 11.
        f->maxWidth = maxWidth;
        f->setStringDisplaySize(eng::Size(200, 30));
        f->setPosition(at);
        f->setSelector(recorder(), eng::selector(&Recorder::onValue));
        scene->addChild(f);
        return f;
    }
    static const eng::SoftKeyboard& keyboard() { return eng::SoftKeyboard::getInstance(); }
    // What is drawn can differ from getString, for example when a secure field shows stars.
    static std::string shown(TextField* f) { return f->getDisplayedString(); }
};

TEST_F(TextFieldTest, KeepsWholeCharactersWithinTwiceItsWidthLimit) {
    // maxWidth 5.5: 11 units, ASCII 1 and every other character 2.
    struct Case {
        const char* what;
        // Pieces are separate because the limit is applied to each as it arrives: in
        // "abcdefghij中k" the k is lost along with the wide character, but typed on its own it
        // still fits as unit 11.
        std::vector<std::string> pieces;  // typed one after the other
        std::string kept;
    };
    const Case cases[] = {
        {"11 narrow characters", {"abcdefghijk"}, "abcdefghijk"},
        {"a 12th narrow one is dropped", {"abcdefghijk", "l"}, "abcdefghijk"},
        {"5 wide and one narrow", {"中文中文中", "a"}, "中文中文中a"},
        {"a wide one that would make 12 goes with what follows it",
         {"abcdefghij中k"},
         "abcdefghij"},
        {"what was dropped is not kept for the next piece",
         {"abcdefghij", "中", "k"},
         "abcdefghijk"},
        {"é counts 2 and is kept whole", {"abcdefghi", "é", "é"}, "abcdefghié"},
        {"6 x é: the sixth would make 12", {"éééééé"}, "ééééé"},
        {"emoji are 4 bytes and count 2", {"😀😀😀😀😀😀"}, "😀😀😀😀😀"},
        {"mixed widths", {"a中é😀b", "c"}, "a中é😀bc"},
        {"a sequence cut short at the end is dropped", {"ab\xE4\xB8"}, "ab"},
        {"and is not completed by the next piece", {"ab\xE4\xB8", "\xAD"}, "ab"},
        {"a long paste keeps its accepted beginning",
         {"abcdefghijklmnopqrstuvwxyz0123456789"},
         "abcdefghijk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField* f = field(Point(400, 240), 5.5f);
        // Typing reaches only the field that has the keyboard, so it is opened by a tap first.
        driver.tap(400, 240);
        for (const std::string& piece : c.pieces) {
            // The cut sequence is two bytes of a three-byte character. They are dropped at once,
            // so the missing byte arriving later has nothing to complete and is dropped too.
            driver.type(piece);
        }
        EXPECT_EQ(f->getString(), c.kept);
        EXPECT_EQ(shown(f), c.kept);
        // The keyboard is closed before the field leaves, so the next case begins with nothing
        // attached.
        f->closeIME();
        f->removeFromParent();
    }
}

TEST_F(TextFieldTest, ReturnOnAnEmptyFieldClosesTheKeyboardAndReportsZero) {
    struct Case {
        const char* what;
        bool asPiece;  // a typed piece starting with a line break instead of the key
    };
    const Case cases[] = {{"the return key", false}, {"a piece starting with a line break", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField* f = field();
        // The delegate lives for one pass of the loop; the field is taken out of the scene before
        // the pass ends.
        KeyboardJournal delegate(&journal, "f");
        f->setMyTextFieldDelegate(&delegate);
        driver.tap(400, 240);
        EXPECT_TRUE(keyboard().isOpen());
        EXPECT_EQ(keyboard().keyboardType(), 9);
        EXPECT_EQ(journal, (Journal{"open:f"}));
        journal.clear();

        if (c.asPiece) {
            // The line break acts as the return key and the text after it is thrown away, so the
            // field stays empty.
            driver.type("\nmore");
        } else {
            driver.pressReturn();
        }
        EXPECT_FALSE(keyboard().isOpen());
        // The keyboard closes first and the report follows, so a listener that acts on return
        // finds it already closed.
        EXPECT_EQ(journal, (Journal{"close:f", "value:0"}));
        EXPECT_EQ(f->getString(), "");
        driver.type("lost");  // nothing is attached any more
        EXPECT_EQ(f->getString(), "");
        journal.clear();
        f->removeFromParent();
    }
}

TEST_F(TextFieldTest, ATouchOutsideEveryFieldTellsEachDelegateAndGoesOnBelow) {
    auto* below = testsupport::TouchRecorder::make();
    scene->addChild(below);
    TextField* account = field(Point(400, 300));
    TextField* password = field(Point(400, 200));
    KeyboardJournal accountJournal(&journal, "account");
    KeyboardJournal passwordJournal(&journal, "password");
    account->setMyTextFieldDelegate(&accountJournal);
    password->setMyTextFieldDelegate(&passwordJournal);

    driver.tap(50, 50);  // neither open: each is told all the same
    // The field registered last is told first, which gives password before account. The touch is
    // not claimed by either of them and goes on to the layer below.
    EXPECT_EQ(journal, (Journal{"close:password", "close:account"}));
    EXPECT_EQ(below->began.size(), 1u);

    journal.clear();
    // The password field, registered last, is asked first and closes; the
    // account field claims the touch, so nothing below hears of it.
    driver.tap(400, 300);
    EXPECT_EQ(journal, (Journal{"close:password", "open:account"}));
    EXPECT_EQ(below->began.size(), 1u);
    driver.type("ann");

    journal.clear();
    driver.tap(400, 200);  // asked first, it takes the keyboard over at once
    // There is no "close:account" here: the password field claims the touch before the account
    // field is asked, so that delegate is not told that its field lost the keyboard.
    EXPECT_EQ(journal, (Journal{"open:password"}));
    driver.type("pw");
    // Each text stayed with the field that was open when it was typed.
    EXPECT_EQ(account->getString(), "ann");
    EXPECT_EQ(password->getString(), "pw");

    journal.clear();
    driver.tap(700, 50);
    EXPECT_EQ(journal, (Journal{"close:password", "close:account"}));
    EXPECT_FALSE(keyboard().isOpen());
    // Of the four taps, only the two outside both fields came through.
    EXPECT_EQ(below->began.size(), 2u);
}

TEST_F(TextFieldTest, DeletingTrimsTheInputByAtMostWhatItHoldsAndNeverByHalfACharacter) {
    struct Case {
        const char* what;
        std::string typed;
        const char* shownFromOutside;  // null: what was typed is shown
        std::string afterDelete;
        std::string afterTypingX;
    };
    const Case cases[] = {
        {"a plain delete", "ab中", nullptr, "ab", "abx"},
        {"the last character is longer than the input", "a", "a中", "", "x"},
        {"the input would keep half a character", "中", "中a", "", "x"},
        {"an empty input: the field deletes from what it shows", "", "hello", "hell", "x"},
        {"shown text set from outside is replaced by the next piece", "ab", "zz", "a", "ax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField* f = field();
        driver.tap(400, 240);
        if (!c.typed.empty()) {
            driver.type(c.typed);
        }
        if (c.shownFromOutside) {
            // This changes what is shown but not the typed input, so the two disagree when the
            // delete arrives.
            f->setString(c.shownFromOutside);
        }
        driver.deleteBackward();
        // The delete takes the bytes of the last shown character off the input. With "a" typed and
        // "a中" shown, that is three bytes from an input of one, so it ends empty. With "中" typed
        // and "中a" shown, one byte from three would leave two, half a character, so the rest goes
        // as well.
        EXPECT_EQ(f->getString(), c.afterDelete);
        driver.type("x");
        // A new piece is added to the input that is left, and the result replaces the shown text.
        // That is why "hell", which was only shown, gives way to "x".
        EXPECT_EQ(f->getString(), c.afterTypingX);
        f->closeIME();
        f->removeFromParent();
    }
}

TEST_F(TextFieldTest, AClearedFieldStartsAgainFromNothing) {
    TextField* f = field();
    driver.tap(400, 240);
    driver.type("hello");
    f->setString("");  // as the broadcast bar empties its field
    driver.type("!");
    EXPECT_EQ(f->getString(), "hello!");  // the input was kept
    f->setString("");
    // Emptying the shown text is not enough to start afresh; the input has to be cleared as well,
    // or "hello" would come back with the next piece.
    f->clearInput();
    driver.type("!");
    EXPECT_EQ(f->getString(), "!");
}

TEST_F(TextFieldTest, ASecureFieldShowsStarsWhileItsTextStaysAsTyped) {
    TextField* f = field(Point(400, 240), 5.5f);
    f->setSecureTextEntry(true);
    driver.tap(400, 240);
    driver.type("pw中é");
    EXPECT_EQ(f->getString(), "pw中é");
    // One star stands for a character, not a byte: the text has seven bytes but four characters.
    EXPECT_EQ(shown(f), "****");
    // The text holds 1 + 1 + 2 + 2 = 6 units, so five more letters reach 11 and the f is dropped.
    // Counted by its four stars, all six would have fitted.
    driver.type("abcdef");  // the width rule counts the text, not the stars
    EXPECT_EQ(f->getString(), "pw中éabcde");
    EXPECT_EQ(shown(f), "*********");
    // A delete removes one character from the text and one star with it, so the two stay the same
    // length.
    driver.deleteBackward();
    EXPECT_EQ(f->getString(), "pw中éabcd");
    EXPECT_EQ(shown(f), "********");
}

TEST_F(TextFieldTest, TakesTouchesAtTheLevelCurrentWhenItEntersTheScene) {
    TextField* f = TextField::textFieldWithPlaceHolder("", "Arial", 20);
    f->setStringDisplaySize(eng::Size(200, 30));
    f->setPosition(400, 240);
    // The test keeps its own reference, since the field is taken out of the scene and put back
    // three times. It is released after the loop.
    f->retain();
    struct Step {
        int level;
        int priority;
    };
    // The levels go up and down, so a priority remembered from an earlier entry would be caught.
    // Each expected value is minus the level minus one.
    for (Step step : {Step{50, -51}, Step{10, -11}, Step{200, -201}}) {
        Level::getInstance()->setLevel(step.level);
        scene->addChild(f);
        EXPECT_EQ(priorityOf(f), step.priority) << "level " << step.level;
        EXPECT_EQ(f->getTouchPriority(), step.priority);
        f->removeFromParent();
        // Leaving the scene must also end the registration, or the dispatcher would go on asking a
        // field that is no longer there.
        EXPECT_FALSE(isRegistered(f));
    }
    f->release();

    // Created at 0, entering at 50: -51, ahead of a level-50 pop-up.
    Level::getInstance()->setLevel(0);
    // The level is still 0 while the field is made. A priority fixed at this point would be -1,
    // behind the pop-up at -50, which would then take the tap.
    TextField* late = TextField::textFieldWithPlaceHolder("", "Arial", 20);
    late->setStringDisplaySize(eng::Size(200, 30));
    late->setPosition(400, 240);
    Level::getInstance()->setLevel(50);
    scene->addChild(widgettest::PopupProbe::make(&journal, -50));
    scene->addChild(late);
    driver.tap(400, 240);
    EXPECT_TRUE(journal.empty());  // the field claimed and swallowed it
    EXPECT_EQ(eng::IMEDispatcher::getInstance().attached(), late);
    driver.tap(50, 50);
    // A touch outside the field is passed on even though the field is asked first, so the pop-up
    // gets it.
    EXPECT_EQ(journal, (Journal{"popup"}));
}

}  // namespace
