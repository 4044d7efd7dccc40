// A wrapper called on a thread that the Java VM does not know yet attaches
// that thread for the call and detaches it again when the thread ends.

#include <thread>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "tests/support/JvmFixture.h"

namespace {

// Live Java threads in the main thread group, which attached threads join.
int javaThreadCount() {
    return eng::JniHelper::callStatic<int>("java/lang/Thread", "activeCount", "()I");
}

class ThreadAttachTest : public testsupport::JvmFixture {};

TEST_F(ThreadAttachTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    const int before = javaThreadCount();
    ASSERT_GT(before, 0);
    int during = 0;
    bool attachedBefore = true;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        attachedBefore = eng::JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&env),
                                                             JNI_VERSION_1_6) == JNI_OK;
        showToast("from a native thread", 0);
        during = javaThreadCount();
    });
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(javaThreadCount(), before) << "the thread was not detached when it ended";

    const std::vector<testsupport::JavaCall> calls = testsupport::javaCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (testsupport::JavaCall{"showToast", {"from a native thread", "0"}}));
}

}  // namespace
