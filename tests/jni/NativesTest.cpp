// The Java part calls the exported natives on its own threads: the setters
// store their values, and a re-login request reaches the main loop, which
// changes the scene once, on its next frame.

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "jni/MiscValue.h"
#include "model/KazModel.h"
#include "tests/support/JvmFixture.h"

namespace {

// Calls the natives on a Java thread and checks the MiscValue atomics they write, then follows a
// re-login request into the main loop. Each NativeCase gives a native its arguments and lists the
// atomics it must change; stored and values are matched by index, so they need the same length.
// The atomics and the main-thread queue outlive a test, so TearDown zeroes the first and empties
// the second before the base fixture goes down.
struct NativeCase {
    const char* native;
    int first;
    int second;
    std::vector<std::pair<const char*, std::atomic<int>*>> stored;  // and the values expected
    std::vector<int> values;
};

const std::vector<NativeCase>& cases() {
    static const std::vector<NativeCase> all = {
        {"nativeSetWifi", 3, 0, {{"wifi", &MiscValue::wifi}}, {3}},
        {"nativeSetSignal", 4, 0, {{"mobile", &MiscValue::mobile}}, {4}},
        {"nativeSetBattery", 87, 0, {{"battery", &MiscValue::battery}}, {87}},
        {"nativeSetTime", 23, 59, {{"hour", &MiscValue::hour}, {"min", &MiscValue::min}}, {23, 59}},
        {"nativeSetAvatar", 2, 0, {{"avatar", &MiscValue::avatar}}, {2}},
        {"nativeExitGame", 1, 0, {{"exitGame", &MiscValue::exitGame}}, {1}},
        {"nativesetCZResult", -1, 0, {{"czIndex", &MiscValue::czIndex}}, {-1}},
    };
    return all;
}

class NativesTest : public testsupport::JvmFixture {
protected:
    void TearDown() override {
        for (const NativeCase& c : cases()) {
            for (const auto& stored : c.stored) {
                *stored.second = 0;
            }
        }
        eng::MainThreadQueue::getInstance().clear();
        JvmFixture::TearDown();
    }
};

TEST_F(NativesTest, SettersCalledFromAJavaThreadStoreTheirValues) {
    for (const NativeCase& c : cases()) {
        SCOPED_TRACE(c.native);
        // 1000 is no expected value in the table, so a native that stores nothing fails. For
        // nativeSetTime both hour and min start at 1000 and must become 23 and 59.
        for (const auto& stored : c.stored) {
            *stored.second = 1000;
        }
        ASSERT_EQ(testsupport::fireNativeOnJavaThread(c.native, c.first, c.second), "");
        for (size_t i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(c.stored[i].second->load(), c.values[i])
                << "MiscValue::" << c.stored[i].first;
        }
    }
}

TEST_F(NativesTest, SettersLeaveTheMainLoopAlone) {
    for (const NativeCase& c : cases()) {
        ASSERT_EQ(testsupport::fireNativeOnJavaThread(c.native, c.first, c.second), "");
    }
    // No frame runs after the calls, so work posted by a setter would still be counted here.
    EXPECT_EQ(eng::MainThreadQueue::getInstance().pendingCount(), 0u);
}

TEST_F(NativesTest, AReloginFromAJavaThreadChangesTheSceneOnceOnTheNextFrame) {
    KazModel::getInstance();
    eng::Scene* before = driver().runScene(eng::Scene::create());
    driver().frames(1);
    // The comparisons below mean something only if this scene is really the running one.
    ASSERT_EQ(eng::Director::getInstance()->getRunningScene(), before);

    // Two requests before the frame; the native itself changes nothing.
    ASSERT_EQ(testsupport::fireNativeOnJavaThread("nativeResetLogin"), "");
    ASSERT_EQ(testsupport::fireNativeOnJavaThread("nativeResetLogin"), "");
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), before);
    EXPECT_EQ(driver().findByType("GameLoadScene"), nullptr);

    driver().frames(1);
    eng::Scene* after = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(after, before);
    EXPECT_NE(driver().findByType("GameLoadScene"), nullptr) << driver().dump();

    // A second queued change would show within these frames; the same pointer afterwards means two
    // requests made one change.
    driver().frames(5);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), after)
        << "the second request changed the scene again";
}

}  // namespace
