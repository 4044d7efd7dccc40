/*
 * Covers the services around the scene graph: notifications by name, tasks posted to the main
 * thread, text input with the soft keyboard, accelerometer readings and message boxes. Small
 * receivers append to a shared Journal of strings, and the tests compare the whole journal, so
 * missing, extra and misordered calls all show up. The services are reached through singletons or
 * the driver's backend, and each test, or each row of a table, starts a HeadlessDriver before
 * using them. Typing, shakes and frames are fed in through that driver.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/platform/InputMethod.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using Journal = std::vector<std::string>;

// --- NotificationCenter ---

class Sender : public eng::Ref {
public:
    explicit Sender(std::string label) : name(std::move(label)) {}
    const std::string name;
};

// Writes down who was called and for which sender, then runs an optional hook. The hook comes last
// so that the call is already in the journal when it changes the registrations.
class Listener : public eng::Ref {
public:
    Listener(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    // A null sender registers for the notification from anyone; otherwise only posts by that very
    // object are delivered.
    void listen(const std::string& notification, eng::Ref* sender = nullptr) {
        eng::NotificationCenter::getInstance().addObserver(this, &Listener::onNotification,
                                                           notification, sender);
    }
    void onNotification(eng::Ref* sender) {
        // The cast gives null both for a post without a sender and for a sender of another type,
        // so either is written as "nobody".
        auto* from = dynamic_cast<Sender*>(sender);
        journal_->push_back(name_ + "<-" + (from ? from->name : "nobody"));
        if (whenCalled) {
            whenCalled();
        }
    }
    std::function<void()> whenCalled;

private:
    Journal* journal_;
    std::string name_;
};

TEST(NotificationCenter, DeliversByNameInTheOrderObserversWereAdded) {
    testsupport::HeadlessDriver driver;
    eng::NotificationCenter& center = eng::NotificationCenter::getInstance();
    Journal journal;
    Listener a(&journal, "a"), b(&journal, "b"), c(&journal, "c");
    a.listen("score");
    b.listen("score");
    c.listen("chat");
    a.listen("score");  // a second registration is ignored
    // Three, not four: the same target and name count once, which is also why "a" appears only
    // once after the post below. The number is absolute, so no observer may be left over from an
    // earlier test.
    EXPECT_EQ(center.observerCount(), 3u);

    center.postNotification("score");
    EXPECT_EQ(journal, (Journal{"a<-nobody", "b<-nobody"}));
    journal.clear();
    center.postNotification("chat");
    EXPECT_EQ(journal, (Journal{"c<-nobody"}));
    journal.clear();
    // Names must match in full: a prefix of "score" and the empty name reach nobody.
    center.postNotification("scor");
    center.postNotification("");
    EXPECT_TRUE(journal.empty());
}

TEST(NotificationCenter, SenderFilterLimitsAnObserverToThatSender) {
    testsupport::HeadlessDriver driver;
    eng::NotificationCenter& center = eng::NotificationCenter::getInstance();
    Journal journal;
    Sender table("table"), lobby("lobby");
    Listener picky(&journal, "picky"), open(&journal, "open");
    picky.listen("score", &table);
    open.listen("score");

    center.postNotification("score", &table);
    center.postNotification("score", &lobby);
    center.postNotification("score");
    // Three posts give four entries. The one from table reaches both observers; the one from lobby
    // and the one without a sender pass the filtered observer by.
    EXPECT_EQ(journal, (Journal{"picky<-table", "open<-table", "open<-lobby", "open<-nobody"}));
}

// Changing the registrations in the middle of a post must take effect within that same post. The
// first observer does the change on every post it receives, so rows where it stays registered also
// show that removing an already removed observer does no harm.
TEST(NotificationCenter, ObserverRemovedDuringAPostIsNotCalledAgain) {
    struct Case {
        const char* what;
        std::function<void(Listener& a, Listener& b)> firstObserverDoes;
        Journal firstPost;
        Journal secondPost;
    };
    // An observer that removes itself is still journalled in the first post, because it was
    // already being called, and the ones after it are not skipped. When everything is removed,
    // only the first one has run, and the second post is empty.
    const std::vector<Case> cases = {
        {"removes a later observer",
         [](Listener&, Listener& b) {
             eng::NotificationCenter::getInstance().removeObserver(&b, "x");
         },
         {"a", "c"},
         {"a", "c"}},
        {"removes a later target from everything",
         [](Listener&, Listener& b) {
             eng::NotificationCenter::getInstance().removeAllObservers(&b);
         },
         {"a", "c"},
         {"a", "c"}},
        {"removes itself",
         [](Listener& a, Listener&) {
             eng::NotificationCenter::getInstance().removeObserver(&a, "x");
         },
         {"a", "b", "c"},
         {"b", "c"}},
        {"removes every observer",
         [](Listener&, Listener&) { eng::NotificationCenter::getInstance().removeAllObservers(); },
         {"a"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::HeadlessDriver driver;
        Journal journal;
        Listener a(&journal, "a"), b(&journal, "b"), third(&journal, "c");
        a.listen("x");
        b.listen("x");
        third.listen("x");
        // The hook holds references to this row and its listeners, so it may run only while this
        // iteration lasts.
        a.whenCalled = [&] { c.firstObserverDoes(a, b); };

        // Each post starts with an empty journal and returns just the observers' names, turning
        // "a<-nobody" into "a".
        auto post = [&] {
            journal.clear();
            eng::NotificationCenter::getInstance().postNotification("x");
            Journal names;
            for (const auto& entry : journal) {
                names.push_back(entry.substr(0, entry.find("<-")));
            }
            return names;
        };
        EXPECT_EQ(post(), c.firstPost);
        EXPECT_EQ(post(), c.secondPost);
    }
}

TEST(NotificationCenter, RemoveAllObserversOfATargetLeavesTheOthers) {
    testsupport::HeadlessDriver driver;
    eng::NotificationCenter& center = eng::NotificationCenter::getInstance();
    Journal journal;
    Listener leaving(&journal, "leaving"), staying(&journal, "staying");
    leaving.listen("score");
    leaving.listen("chat");
    staying.listen("score");

    center.removeAllObservers(&leaving);
    // Both registrations of the leaving listener are gone in one call, whatever their names.
    EXPECT_EQ(center.observerCount(), 1u);
    center.postNotification("score");
    center.postNotification("chat");
    EXPECT_EQ(journal, (Journal{"staying<-nobody"}));
}

// --- the main-thread task queue ---

struct TaskRun {
    int thread;
    // Counts from 0 within each posting thread, so it says nothing about the order between
    // threads.
    int sequence;
    std::thread::id ranOn;
    unsigned frame;
};

// next holds the sequence number expected from each thread. Runs (0,0), (1,0), (0,1) pass, as next
// goes from [0,0] to [1,0], [1,1] and [2,1]; having (0,1) before (0,0) fails. Threads may
// interleave freely. The size check comes first, because a lost last task would otherwise go
// unnoticed.
void expectInPostingOrderOnThisThread(const std::vector<TaskRun>& runs, int threads, int tasks) {
    ASSERT_EQ(runs.size(), static_cast<size_t>(threads * tasks));
    std::vector<int> next(static_cast<size_t>(threads), 0);
    for (const TaskRun& run : runs) {
        EXPECT_EQ(run.ranOn, std::this_thread::get_id());
        EXPECT_EQ(run.sequence, next[static_cast<size_t>(run.thread)]++)
            << "thread " << run.thread << " out of order";
    }
}

TEST(MainThreadQueue, TasksFromSeveralThreadsRunInTheNextFrameOnTheMainThread) {
    testsupport::HeadlessDriver driver;
    constexpr int kThreads = 4;
    constexpr int kTasks = 100;
    std::vector<TaskRun> runs;  // only ever touched by the tasks
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop goes on changing it, while runs is shared
        // by reference. No lock guards runs: the workers only post, and the tasks that append to
        // it run on the main thread.
        workers.emplace_back([&runs, t] {
            for (int i = 0; i < kTasks; ++i) {
                eng::MainThreadQueue::getInstance().post([&runs, t, i] {
                    runs.push_back({t, i, std::this_thread::get_id(),
                                    eng::Director::getInstance()->getTotalFrames()});
                });
            }
        });
    }
    // Joining before any frame runs makes the count below exact: 4 threads with 100 tasks each
    // leave 400 pending.
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_TRUE(runs.empty());  // nothing runs outside a frame
    EXPECT_EQ(eng::MainThreadQueue::getInstance().pendingCount(),
              static_cast<size_t>(kThreads * kTasks));

    // Read before the frame, and the tasks must see the same number: the queue is emptied before
    // the frame counter advances.
    const unsigned frame = eng::Director::getInstance()->getTotalFrames();
    driver.frames(1);
    expectInPostingOrderOnThisThread(runs, kThreads, kTasks);
    for (const TaskRun& run : runs) {
        EXPECT_EQ(run.frame, frame);
    }
    EXPECT_EQ(eng::MainThreadQueue::getInstance().pendingCount(), 0u);
}

// Here posting and draining overlap, so tasks arrive while the queue is being emptied. Only
// completeness and order within a thread are checked, as the frame in which a task lands depends
// on timing; the frame field is therefore left at 0.
TEST(MainThreadQueue, TasksPostedWhileFramesRunKeepEachThreadsOrder) {
    testsupport::HeadlessDriver driver;
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    std::vector<TaskRun> runs;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&runs, &finished, t] {
            for (int i = 0; i < kTasks; ++i) {
                eng::MainThreadQueue::getInstance().post([&runs, t, i] {
                    runs.push_back({t, i, std::this_thread::get_id(), 0});
                });
            }
            // Raised after the thread's last post, so once it reaches 4 all tasks are in the queue
            // or have run. It is atomic because the main thread reads it while the workers write.
            ++finished;
        });
    }
    // The bound keeps the loop from running forever if a worker never finishes.
    for (int frame = 0; frame < 10000 && finished < kThreads; ++frame) {
        driver.frames(1);
    }
    for (auto& w : workers) {
        w.join();
    }
    // Tasks posted after the last frame drained the queue are still waiting, so one more frame is
    // needed once no thread can post.
    driver.frames(1);
    expectInPostingOrderOnThisThread(runs, kThreads, kTasks);
}

// A frame runs only the tasks queued before it began draining, so a task that keeps posting itself
// cannot trap the main thread in one frame. The outer task runs at frame start and the inner one
// at start + 1.
TEST(MainThreadQueue, TaskPostedByATaskWaitsForTheNextFrame) {
    testsupport::HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    std::vector<std::pair<std::string, unsigned>> runs;
    eng::MainThreadQueue::getInstance().post([&] {
        runs.emplace_back("outer", director->getTotalFrames());
        eng::MainThreadQueue::getInstance().post(
            [&] { runs.emplace_back("inner", director->getTotalFrames()); });
    });
    const unsigned start = director->getTotalFrames();

    driver.frames(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(eng::MainThreadQueue::getInstance().pendingCount(), 1u);
    driver.frames(1);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, unsigned>>{{"outer", start},
                                                                   {"inner", start + 1}}));
}

// --- the input method and the soft keyboard ---

class TextReceiver : public eng::IMEDelegate {
public:
    TextReceiver(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { note("attached"); }
    void didDetachWithIME() override { note("detached"); }
    // Adds exactly length bytes rather than relying on a terminator. Since pieces are joined, the
    // tests do not depend on how the typed text is split up. Text goes to typed and not to the
    // journal.
    void insertText(const char* text, size_t length) override { typed.append(text, length); }
    void deleteBackward() override { note("delete"); }
    void editReturn() override { note("return"); }

    // The two flags are the receiver's answers when asked whether it may take or give up the
    // input; tests flip them to force a refusal.
    bool allowAttach = true;
    bool allowDetach = true;
    std::string typed;

private:
    void note(const char* what) { journal_->push_back(name_ + "." + what); }
    Journal* journal_;
    std::string name_;
};

eng::IMEDelegate* attachedReceiver() {
    return eng::IMEDispatcher::getInstance().attached();
}
bool keyboardOpen() {
    return eng::SoftKeyboard::getInstance().isOpen();
}

TEST(InputMethod, AttachingMovesTheInputFromOneReceiverToAnother) {
    testsupport::HeadlessDriver driver;
    Journal journal;
    TextReceiver first(&journal, "first"), second(&journal, "second");

    EXPECT_TRUE(first.attachWithIME());
    EXPECT_TRUE(first.attachWithIME());  // already attached: nothing happens again
    EXPECT_EQ(attachedReceiver(), &first);
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(attachedReceiver(), &second);
    // The old receiver is told it lost the input before the new one is told it has it. The
    // repeated attach returned true yet left no entry.
    EXPECT_EQ(journal, (Journal{"first.attached", "first.detached", "second.attached"}));

    journal.clear();
    eng::SoftKeyboard::getInstance().show(1);
    // Detaching a receiver that does not hold the input returns false and must leave the keyboard
    // open for the one that does; only the holder's own detach closes it.
    EXPECT_FALSE(first.detachWithIME());  // not attached
    EXPECT_TRUE(keyboardOpen());
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_FALSE(keyboardOpen());
    EXPECT_EQ(attachedReceiver(), nullptr);
    EXPECT_EQ(journal, (Journal{"second.detached"}));
}

// A takeover needs the consent of both sides, and both are settled before anything changes. If the
// holder were detached first, a newcomer's refusal would leave nobody attached and the keyboard
// closed.
TEST(InputMethod, RefusalsLeaveTheAttachedReceiverInPlace) {
    struct Case {
        const char* what;
        bool holderLets;    // the attached one may detach
        bool newcomerWill;  // the other one may attach
    };
    const std::vector<Case> cases = {
        {"the attached receiver will not let go", false, true},
        {"the newcomer will not attach", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::HeadlessDriver driver;
        Journal journal;
        TextReceiver holder(&journal, "holder"), newcomer(&journal, "newcomer");
        ASSERT_TRUE(holder.attachWithIME());
        eng::SoftKeyboard::getInstance().show(0);
        holder.allowDetach = c.holderLets;
        newcomer.allowAttach = c.newcomerWill;
        // Drops the "holder.attached" entry, so an empty journal below means that neither side was
        // notified of the failed attempt.
        journal.clear();

        EXPECT_FALSE(newcomer.attachWithIME());
        EXPECT_EQ(attachedReceiver(), &holder);
        EXPECT_TRUE(keyboardOpen());
        EXPECT_TRUE(journal.empty());
        // The holder's own request obeys the same flag: in the first row it is refused and the
        // holder stays, in the second it succeeds and nobody is attached.
        EXPECT_EQ(holder.detachWithIME(), c.holderLets);
        EXPECT_EQ(attachedReceiver(), c.holderLets ? nullptr : &holder);
        holder.allowDetach = true;  // so the test can tidy up
    }
}

TEST(InputMethod, TypingReachesOnlyTheAttachedReceiver) {
    testsupport::HeadlessDriver driver;
    Journal journal;
    TextReceiver name(&journal, "name"), password(&journal, "password");
    ASSERT_TRUE(name.attachWithIME());
    journal.clear();

    // Mixes one-byte and multi-byte characters, so cutting the text inside a character or dropping
    // bytes would show in the comparison.
    driver.type("héllo 牌友");
    driver.deleteBackward();
    driver.pressReturn();
    EXPECT_EQ(name.typed, "héllo 牌友");
    EXPECT_EQ(password.typed, "");
    EXPECT_EQ(journal, (Journal{"name.delete", "name.return"}));

    // Attaching the second field takes the input from the first without an explicit detach, and
    // the text already in the first stays as it was.
    ASSERT_TRUE(password.attachWithIME());
    driver.type("s3cret");
    EXPECT_EQ(password.typed, "s3cret");
    EXPECT_EQ(name.typed, "héllo 牌友");

    ASSERT_TRUE(password.detachWithIME());
    // Cleared after the detach, whose own entry would otherwise hide whether the keys below
    // reached anyone.
    journal.clear();
    driver.type("lost");
    driver.deleteBackward();
    driver.pressReturn();
    EXPECT_EQ(name.typed, "héllo 牌友");
    EXPECT_EQ(password.typed, "s3cret");
    EXPECT_TRUE(journal.empty());
}

TEST(InputMethod, DestroyedReceiverIsForgotten) {
    testsupport::HeadlessDriver driver;
    Journal journal;
    {
        // Leaves its block while still attached and with the keyboard open. Its destruction has to
        // clear both, or the dispatcher would keep a pointer to a dead object.
        TextReceiver gone(&journal, "gone");
        ASSERT_TRUE(gone.attachWithIME());
        eng::SoftKeyboard::getInstance().show(1);
    }
    EXPECT_EQ(attachedReceiver(), nullptr);
    EXPECT_FALSE(keyboardOpen());
    driver.type("into nothing");  // must not reach the destroyed receiver

    journal.clear();
    TextReceiver next(&journal, "next");
    EXPECT_TRUE(next.attachWithIME());
    EXPECT_EQ(journal, (Journal{"next.attached"}));  // nobody was asked to detach
}

// --- the accelerometer ---

class TiltProbe : public eng::Layer {
public:
    // Name and journal are set before the accelerometer is enabled, so no reading can find them
    // empty. Enabling a layer outside the scene only marks it; it takes readings once it has
    // entered.
    static TiltProbe* make(Journal* journal, const std::string& name) {
        auto* layer = eng::createAutoreleased<TiltProbe>();
        layer->journal_ = journal;
        layer->name_ = name;
        layer->setAccelerometerEnabled(true);
        return layer;
    }
    void didAccelerate(eng::Acceleration* a) override {
        char reading[64];
        // One decimal hides float noise, so the readings can be compared as text; snprintf keeps
        // within the buffer.
        std::snprintf(reading, sizeof reading, "(%.1f,%.1f,%.1f)", a->x, a->y, a->z);
        journal_->push_back(name_ + reading);
    }

private:
    Journal* journal_ = nullptr;
    std::string name_;
};

// One shake is three readings: a jolt one way, the same jolt the other way, then rest. The full
// list is compared, so a reading that went to another layer is noticed.
Journal shakeReadings(const std::string& name) {
    return {name + "(1.8,1.8,-1.0)", name + "(-1.8,-1.8,-1.0)", name + "(0.0,0.0,-1.0)"};
}

TEST(Accelerometer, ShakeReachesTheLayerThatEnteredLast) {
    testsupport::HeadlessDriver driver;
    Journal journal;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    TiltProbe* table = TiltProbe::make(&journal, "table");
    TiltProbe* popup = TiltProbe::make(&journal, "popup");
    // Made last, so if creation or enabling decided who gets the readings, this one would have
    // them.
    TiltProbe::make(&journal, "offstage");  // enabled, never entered
    scene->addChild(table);
    scene->addChild(popup);

    driver.shake();
    EXPECT_EQ(journal, shakeReadings("popup"));

    journal.clear();
    // Enabled layers act like a stack: switching off the top one gives the readings to the one
    // entered before it, and no reading goes to both.
    popup->setAccelerometerEnabled(false);
    driver.shake();
    EXPECT_EQ(journal, shakeReadings("table"));

    journal.clear();
    popup->setAccelerometerEnabled(true);  // while running: takes the readings at once
    driver.shake();
    EXPECT_EQ(journal, shakeReadings("popup"));
}

TEST(Accelerometer, LeavingTheSceneHandsReadingsBack) {
    testsupport::HeadlessDriver driver;
    Journal journal;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    scene->addChild(TiltProbe::make(&journal, "table"));
    TiltProbe* popup = TiltProbe::make(&journal, "popup");
    scene->addChild(popup);

    popup->removeFromParent();
    driver.shake();
    EXPECT_EQ(journal, shakeReadings("table"));

    journal.clear();
    // With the last enabled layer gone the readings have no receiver, and a shake must pass
    // without effect.
    scene->removeAllChildren();
    driver.shake();
    EXPECT_TRUE(journal.empty());
}

// --- the message box ---

TEST(MessageBox, GoesToTheBackend) {
    testsupport::HeadlessDriver driver;
    // The line break, the angle brackets, the ampersand and the non-ASCII text must arrive
    // unchanged, and the second call shows that an empty title is accepted and boxes are kept in
    // order.
    eng::messageBox("网络连接失败\n请重试 <code 3> & more", "提示");
    eng::messageBox("second", "");
    const auto& shown = driver.backend().messageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "网络连接失败\n请重试 <code 3> & more");
    EXPECT_EQ(shown[0].title, "提示");
    EXPECT_EQ(shown[1].message, "second");
    EXPECT_EQ(shown[1].title, "");
}

}  // namespace

namespace {

// Closes itself on the first reading, then writes to its own members, as a
// table that leaves on a shake would.
class ClosingOnShake : public eng::Layer {
public:
    // The removal drops the scene's reference, yet two statements still touch the object. Whoever
    // delivers the reading must therefore hold a reference of its own until this returns.
    // Switching off after leaving must also be harmless.
    void didAccelerate(eng::Acceleration*) override {
        removeFromParentAndCleanup(true);
        ++readings;
        setAccelerometerEnabled(false);
    }
    int readings = 0;
};

TEST(Accelerometer, ALayerMayCloseItselfWhileHandlingAReading) {
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    auto* layer = eng::createAutoreleased<ClosingOnShake>();
    layer->setAccelerometerEnabled(true);
    scene->addChild(layer);
    driver.shake();  // under AddressSanitizer a freed layer would be caught here
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The layer left on the first of the shake's readings, so the rest had no receiver, and no
    // pointer to it may remain.
    EXPECT_EQ(eng::Director::getInstance()->getAccelerometer()->current(), nullptr);
}

}  // namespace
