// The engine's text field: placeholder, typing through the input method, the
// delegate's hooks, the soft keyboard and the text input it asks the backend
// for, compositions and the secure option.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/InputMethod.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextFieldTTF.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using eng::Color3B;
using eng::DrawCommand;
using eng::Point;
using eng::Rect;
using eng::TextFieldTTF;
using Journal = std::vector<std::string>;

// Ink and hint are different colours, so the colour of the drawn text command tells whether the
// text or the placeholder is on screen.
const Color3B kInk(10, 20, 30);
const Color3B kHint(150, 150, 150);

// Writes each hook into a journal and takes over what it is told to.
class HookJournal : public eng::TextFieldDelegate {
public:
    // True means refuse. The entry is written before the answer is given, so a refused attach
    // still shows up in the journal.
    bool onTextFieldAttachWithIME(TextFieldTTF*) override {
        journal.push_back("attach?");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override {
        journal.push_back("detach?");
        return refuseDetach;
    }
    // True means the delegate has dealt with the piece and the field leaves its text alone. The
    // entry is built from text and length, so it holds exactly the bytes the field passed.
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override {
        journal.push_back("insert:" + std::string(text, length));
        return handleInsert;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t length) override {
        journal.push_back("delete:" + std::string(text, length));
        return handleDelete;
    }
    bool onTextFieldReturn(TextFieldTTF*) override {
        journal.push_back("return");
        return handleReturn;
    }

    // With every flag false the delegate only listens: attach and detach go ahead and the field
    // does its own inserting, deleting and returning. A test sets a flag before the step it should
    // affect.
    bool refuseAttach = false;
    bool refuseDetach = false;
    bool handleInsert = false;
    bool handleDelete = false;
    bool handleReturn = false;
    Journal journal;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own driver and an
// empty scene. Inside one test the scene is shared by all fields added to it.
class TextFieldTTFTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = driver_.runScene(eng::Scene::create()); }

    // A 20-point field showing "your name", at `at`, drawn once.
    TextFieldTTF* field(Point at = Point(400, 240)) {
        TextFieldTTF* f = TextFieldTTF::textFieldWithPlaceHolder("your name", "Arial", 20);
        f->setColor(kInk);
        f->setColorSpaceHolder(kHint);
        f->setPosition(at);
        scene_->addChild(f);
        // The draw helpers read the last frame, so one has to run after the field joins the scene.
        driver_.frames(1);
        return f;
    }

    // The one text command of the last frame.
    static DrawCommand drawnText() {
        // ASSERT_EQ cannot be used in a function that returns a value. A wrong count is therefore
        // recorded as a failure, and an empty list gives a default command instead of calling
        // front() on it.
        auto commands = testsupport::lastFrameCommandsOf(DrawCommand::Kind::Text);
        EXPECT_EQ(commands.size(), 1u);
        return commands.empty() ? DrawCommand() : commands.front();
    }
    static std::string drawnLine() {
        DrawCommand cmd = drawnText();
        return cmd.lines().empty() ? std::string() : cmd.lines().front();
    }
    // Null when no field is attached.
    static eng::IMEDelegate* attached() { return eng::IMEDispatcher::getInstance().attached(); }
    static const eng::SoftKeyboard& keyboard() { return eng::SoftKeyboard::getInstance(); }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(TextFieldTTFTest, ShowsThePlaceHolderInItsColourOnlyWhileEmpty) {
    TextFieldTTF* f = field();
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(drawnLine(), "your name");
    EXPECT_EQ(drawnText().color, kHint);

    ASSERT_TRUE(f->attachWithIME());
    driver_.type("Ann");
    EXPECT_EQ(f->getString(), "Ann");
    EXPECT_EQ(drawnLine(), "Ann");
    EXPECT_EQ(drawnText().color, kInk);

    // "Ann" is three one-byte letters, so three deletes empty the field and bring the placeholder
    // back.
    for (int i = 0; i < 3; ++i) {
        driver_.deleteBackward();
    }
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(drawnLine(), "your name");
    EXPECT_EQ(drawnText().color, kHint);

    f->setString("Bo");  // from outside, the same rule
    // setString() is called on the field directly, not through the driver, so a frame is run
    // before the drawn commands are read.
    driver_.frames(1);
    EXPECT_EQ(drawnLine(), "Bo");
    EXPECT_EQ(drawnText().color, kInk);
}

TEST_F(TextFieldTTFTest, TellsItsDelegateAndLetsItTakeOver) {
    struct Case {
        const char* what;
        std::function<void(HookJournal&)> setUp;
        std::string start;  // the field's text before the steps
        std::function<void(testsupport::HeadlessDriver&)> steps;
        std::string text;  // afterwards
        Journal journal;
        bool stillAttached;
    };
    auto none = [](HookJournal&) {};
    // Each journal lists the hooks in calling order, without the attach question, which the loop
    // checks and clears first. For "ab\ncd" the insert hook hears the whole piece, yet the field
    // keeps "ab" and then goes through return.
    const Case cases[] = {
        {"typed pieces are appended when the delegate lets them",
         none,
         "",
         [](auto& d) {
             d.type("ab");
             d.type("中");
         },
         "ab中",
         {"insert:ab", "insert:中"},
         true},
        {"a handled piece is not inserted",
         [](HookJournal& h) { h.handleInsert = true; },
         "x",
         [](auto& d) { d.type("ab"); },
         "x",
         {"insert:ab"},
         true},
        {"delete tells the last whole character: 4, 3, 2 and 1 bytes",
         none,
         "aé中😀",
         [](auto& d) {
             // The start text is 1 + 2 + 3 + 4 = 10 bytes. Taking whole characters from the end
             // leaves 6, 3, 1 and then 0 bytes.
             for (int i = 0; i < 4; ++i) {
                 d.deleteBackward();
             }
         },
         "",
         {"delete:😀", "delete:中", "delete:é", "delete:a"},
         true},
        {"delete on a sequence cut short takes the broken piece",
         none,
         "a\xE4\xBD",
         [](auto& d) { d.deleteBackward(); },
         "a",
         {"delete:\xE4\xBD"},
         true},
        {"a handled delete removes nothing",
         [](HookJournal& h) { h.handleDelete = true; },
         "ab",
         [](auto& d) { d.deleteBackward(); },
         "ab",
         {"delete:b"},
         true},
        {"delete on an empty field tells nobody",
         none,
         "",
         [](auto& d) { d.deleteBackward(); },
         "",
         {},
         true},
        {"return detaches unless handled",
         none,
         "ab",
         [](auto& d) { d.pressReturn(); },
         "ab",
         {"return", "detach?"},
         false},
        {"a handled return keeps the field attached",
         [](HookJournal& h) { h.handleReturn = true; },
         "ab",
         [](auto& d) { d.pressReturn(); },
         "ab",
         {"return"},
         true},
        {"a line break inside a piece ends it and counts as return",
         none,
         "",
         [](auto& d) { d.type("ab\ncd"); },
         "ab",
         {"insert:ab\ncd", "return", "detach?"},
         false},
        {"a refused detach keeps the field attached",
         [](HookJournal& h) { h.refuseDetach = true; },
         "",
         [](auto& d) { d.pressReturn(); },
         "",
         {"return", "detach?"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* f = field();
        HookJournal hooks;
        c.setUp(hooks);
        // Set before attaching, or the attach question would not reach the journal.
        f->setDelegate(&hooks);
        f->setString(c.start);
        ASSERT_TRUE(f->attachWithIME());
        // The exact match also shows that setString() does not go through the insert hook: the
        // start text leaves no entry.
        EXPECT_EQ(hooks.journal, Journal{"attach?"});
        hooks.journal.clear();

        c.steps(driver_);
        EXPECT_EQ(f->getString(), c.text);
        EXPECT_EQ(hooks.journal, c.journal);
        // Keyboard and attachment must agree: open while this field is attached, closed once it
        // has let go.
        EXPECT_EQ(attached() == f, c.stillAttached);
        EXPECT_EQ(keyboard().isOpen(), c.stillAttached);

        // The case that refuses to detach would otherwise leave its field attached when the next
        // case begins. The delegate is cleared because hooks ends with this pass of the loop.
        hooks.refuseDetach = false;
        f->detachWithIME();
        f->setDelegate(nullptr);
        f->removeFromParent();
    }
}

TEST_F(TextFieldTTFTest, ARefusedAttachLeavesTheKeyboardClosed) {
    TextFieldTTF* f = field();
    HookJournal hooks;
    hooks.refuseAttach = true;
    f->setDelegate(&hooks);
    EXPECT_FALSE(f->attachWithIME());
    EXPECT_EQ(attached(), nullptr);
    EXPECT_FALSE(keyboard().isOpen());
    // With nothing attached, typed text has no receiver and the field stays empty.
    driver_.type("lost");
    EXPECT_EQ(f->getString(), "");
    // hooks is a local and goes before the scene that holds the field, so the field must not keep
    // pointing to it.
    f->setDelegate(nullptr);
}

TEST_F(TextFieldTTFTest, KeyboardOpensWithTheFieldsTypeAndBoxAndTheBackendTypesWhileItIsOpen) {
    // Frame pixels twice the design points, so the box must be mapped.
    driver_.backend().setFrameSize(eng::Size(1600, 960));
    TextFieldTTF* f = field(Point(200, 100));  // "your name": 90 x 25, centred
    f->setKeyboardType(9);
    EXPECT_FALSE(driver_.backend().textInputOn());
    // Changes are counted from here, so earlier ones do not matter to the checks below.
    unsigned changes = driver_.backend().textInputChanges();

    ASSERT_TRUE(f->attachWithIME());
    EXPECT_TRUE(keyboard().isOpen());
    EXPECT_EQ(keyboard().keyboardType(), 9);
    // The box is centred on (200, 100): 200 - 90 / 2 = 155 and 100 - 25 / 2 = 87.5 give its
    // lower-left corner.
    EXPECT_EQ(keyboard().fieldRect(), Rect(155, 87.5f, 90, 25));
    driver_.frames(2);
    // The box's top edge is at 87.5 + 25 = 112.5. Design y runs up and frame y runs down, so with
    // a design height of 960 / 2 = 480 the frame y is (480 - 112.5) * 2 = 735.
    EXPECT_TRUE(driver_.backend().textInputOn());
    // Top-left (155, 112.5) in design points is (310, 735) in frame pixels.
    EXPECT_EQ(driver_.backend().textInputRect(), Rect(310, 735, 180, 50));
    // One change after two frames: text input is switched on once, not again on each frame.
    EXPECT_EQ(driver_.backend().textInputChanges(), changes + 1);

    ASSERT_TRUE(f->detachWithIME());
    EXPECT_FALSE(keyboard().isOpen());
    driver_.frames(2);
    EXPECT_FALSE(driver_.backend().textInputOn());
    EXPECT_EQ(driver_.backend().textInputChanges(), changes + 2);
}

TEST_F(TextFieldTTFTest, ACompositionShowsAfterTheTextWithoutEnteringIt) {
    TextFieldTTF* f = field();
    ASSERT_TRUE(f->attachWithIME());

    driver_.compose("ni");  // over the placeholder, in the text's colour
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(drawnLine(), "ni");
    EXPECT_EQ(drawnText().color, kInk);

    // The committed text replaces "ni" instead of following it, so the field holds this one
    // character.
    driver_.type("你");  // committed: the composition goes
    driver_.compose("hao");
    EXPECT_EQ(f->getString(), "你");
    EXPECT_EQ(drawnLine(), "你hao");

    driver_.compose("");  // cancelled
    EXPECT_EQ(drawnLine(), "你");

    driver_.compose("hao");
    // Detaching drops the unfinished composition and does not commit it, so the text stays as it
    // was.
    ASSERT_TRUE(f->detachWithIME());  // the keyboard closed mid-composition
    driver_.frames(1);
    EXPECT_EQ(f->getComposition(), "");
    EXPECT_EQ(drawnLine(), "你");
    EXPECT_EQ(f->getString(), "你");
}

TEST_F(TextFieldTTFTest, ASecureFieldShowsAStarACharacterAndKeepsTheText) {
    TextFieldTTF* f = field();
    f->setSecureTextEntry(true);
    ASSERT_TRUE(f->attachWithIME());
    driver_.type("pä中😀");
    EXPECT_EQ(f->getString(), "pä中😀");
    // One star per character, not per byte: the text is 10 bytes long but four characters.
    EXPECT_EQ(drawnLine(), "****");
    driver_.compose("ab");
    // The composition is masked too: 4 + 2 = 6 stars.
    EXPECT_EQ(drawnLine(), "******");
    driver_.compose("");
    // Removes the whole four-byte character, so one star goes.
    driver_.deleteBackward();
    EXPECT_EQ(f->getString(), "pä中");
    EXPECT_EQ(drawnLine(), "***");

    // The option changes what is drawn, not what is stored, so turning it off shows the remaining
    // text again.
    f->setSecureTextEntry(false);
    driver_.frames(1);
    EXPECT_EQ(drawnLine(), "pä中");
}

}  // namespace
