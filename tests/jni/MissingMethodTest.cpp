// A Java method that cannot be found, or that throws, gives the call's default
// and leaves nothing pending: the bridge goes on working.

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "tests/support/JvmFixture.h"

namespace {

using eng::JniBytes;
using eng::JniHelper;

struct FailureCase {
    const char* what;
    const char* className;
    const char* method;
};

const std::vector<FailureCase> kFailures = {
    {"missing method", "com/vekt/jni/MiscHelper", "noSuchMethod"},
    {"missing class", "com/vekt/jni/NoSuchClass", "showToast"},
    {"existing name, other parameters", "com/vekt/jni/MiscHelper", "showToast"},
    {"existing name, other result", "com/vekt/jni/MiscHelper", "checkInstall"},
};

class MissingMethodTest : public testsupport::JvmFixture {
protected:
    // After any failure the next real call must still arrive.
    void expectBridgeStillWorks() {
        JNIEnv* env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        testsupport::clearJavaCalls();
        showToast("still here", 0);
        const std::vector<testsupport::JavaCall> calls = testsupport::javaCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "showToast");
    }
};

TEST_F(MissingMethodTest, EachKindOfResultGivesItsDefault) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.what);
        // The signatures below describe the arguments given, so the lookup is
        // what fails: none of them exists with that name in that class.
        JniHelper::callStatic<void>(c.className, c.method, "(Ljava/lang/String;)V",
                                    std::string("text"));
        EXPECT_EQ(JniHelper::callStatic<int>(c.className, c.method, "(I)I", 5), 0);
        EXPECT_EQ(JniHelper::callStatic<std::string>(c.className, c.method, "(F)Ljava/lang/String;",
                                                     1.5f),
                  "");
        EXPECT_EQ(
            JniHelper::callStatic<JniBytes>(c.className, c.method, "()Ljava/lang/String;").bytes,
            "");
        expectBridgeStillWorks();
    }
}

TEST_F(MissingMethodTest, AMethodThatThrowsGivesTheDefault) {
    // A real Java method: Integer.parseInt throws NumberFormatException for "x".
    EXPECT_EQ(JniHelper::callStatic<int>("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I",
                                         std::string("x")),
              0);
    expectBridgeStillWorks();
    // The same path returns what the method returns when it does not throw.
    EXPECT_EQ(JniHelper::callStatic<int>("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I",
                                         std::string("42")),
              42);
    EXPECT_EQ(JniHelper::callStatic<std::string>("java/lang/String", "valueOf",
                                                 "(I)Ljava/lang/String;", -17),
              "-17");
}

TEST_F(MissingMethodTest, ASignatureThatDoesNotFitTheArgumentsIsNotCalled) {
    // Passing an int where the signature names a string would hand the VM a
    // bad reference; the call is refused before it reaches Java.
    JniHelper::callStatic<void>(kMiscHelperClass, "showToast", "(Ljava/lang/String;I)V", 5, 1);
    EXPECT_EQ(JniHelper::callStatic<int>(kMiscHelperClass, "getPhoneIMEI", "()I"), 0);
    EXPECT_TRUE(testsupport::javaCalls().empty());
    expectBridgeStillWorks();
}

TEST_F(MissingMethodTest, NativesThatDoNotMatchAreNotBound) {
    // No function is exported under that name.
    EXPECT_FALSE(JniHelper::registerNatives(kMiscHelperClass, {{"nativeNoSuchThing", "()V"}}));
    // The function exists, but Java declares it with other parameters.
    EXPECT_FALSE(JniHelper::registerNatives(kMiscHelperClass, {{"nativeSetWifi", "(II)V"}}));
    expectBridgeStillWorks();
    // The binding made at start-up is untouched.
    EXPECT_EQ(testsupport::fireNativeOnJavaThread("nativeSetWifi", 4), "");
}

}  // namespace
