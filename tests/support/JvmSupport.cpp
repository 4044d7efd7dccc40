/*
 * Starts one Java VM for the whole test program and reads back what the class named by
 * kMiscHelperClass recorded. startJvm() has to succeed before the calls that reach Java are
 * useful. The call record lives on the Java side: javaCalls() copies it into C++ strings and
 * leaves it there, while clearJavaCalls() empties it. The VM's own messages take a separate path,
 * gathered in g_messages until takeJvmMessages() hands them over.
 */
#include "tests/support/JvmSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <ostream>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "jni/MiscNatives.h"

namespace testsupport {

namespace {

// Guards g_messages, since the VM may print from one of its own threads while a test takes the
// text.
std::mutex g_messagesMutex;
std::string g_messages;

// The VM's own printing comes here: kept for the tests, copied to standard error.
jint JNICALL collectMessage(FILE* stream, const char* format, va_list args) {
    char buffer[4096];
    // Text beyond 4095 characters is cut, yet n is still the full length, as a printf-style
    // function reports it.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    {
        // The inner block releases the lock before the slower write to the stream.
        std::lock_guard<std::mutex> lock(g_messagesMutex);
        g_messages += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return n;
}

jmethodID helperMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        ADD_FAILURE() << "MiscHelper." << name << signature << " is missing";
    }
    return method;
}

// The characters of a Java string as they are in the VM.
std::u16string javaChars(JNIEnv* env, jstring text) {
    // A null string reads as empty, so callers cannot tell the two apart.
    if (!text) {
        return std::u16string();
    }
    const jsize length = env->GetStringLength(text);
    // Takes UTF-16 units, not JNI's UTF-8 form, which encodes a surrogate pair as two separate
    // three-byte sequences. The buffer need not end in a zero, hence the explicit length.
    const jchar* chars = env->GetStringChars(text, nullptr);
    std::u16string out(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return out;
}

// One recorded call: the method name, then the arguments.
JavaCall readCall(JNIEnv* env, jobjectArray fields) {
    JavaCall call;
    const jsize size = env->GetArrayLength(fields);
    for (jsize k = 0; k < size; ++k) {
        auto field = static_cast<jstring>(env->GetObjectArrayElement(fields, k));
        std::string text = utf8(javaChars(env, field));
        // Freed on each pass: native code that does not return to Java would otherwise pile up
        // local references over a long record.
        env->DeleteLocalRef(field);
        if (k == 0) {
            call.method = std::move(text);
        } else {
            call.args.push_back(std::move(text));
        }
    }
    return call;
}

}  // namespace

bool startJvm(const std::string& jarPath) {
    // The static runs this once per process, so only the first jarPath counts and later calls
    // repeat the first result, a failure included. The natives are registered last because they
    // need a running VM. -Xcheck:jni has the VM report JNI misuse, and -Xrs reduces its use of
    // system signals.
    static const bool started = [&jarPath] {
        if (!eng::JniHelper::createJavaVM({"-Djava.class.path=" + jarPath, "-Xcheck:jni", "-Xrs"},
                                          &collectMessage)) {
            return false;
        }
        return registerMiscHelperNatives();
    }();
    return started;
}

std::string takeJvmMessages() {
    std::lock_guard<std::mutex> lock(g_messagesMutex);
    std::string messages;
    // Swapping under the lock takes and empties in one step, so no message is lost or returned
    // twice.
    messages.swap(g_messages);
    return messages;
}

std::string utf8(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // below as F0 9F 98 80. A surrogate without its partner skips this and takes the
            // three-byte branch, so D83D alone becomes ED A0 BD.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool operator==(const JavaCall& a, const JavaCall& b) {
    return a.method == b.method && a.args == b.args;
}

bool operator!=(const JavaCall& a, const JavaCall& b) {
    return !(a == b);
}

// GoogleTest finds this by name when a comparison fails and prints a call as showToast("hi"), with
// the arguments quoted.
void PrintTo(const JavaCall& call, std::ostream* out) {
    *out << call.method << "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        *out << (i ? ", " : "") << ::testing::PrintToString(call.args[i]);
    }
    *out << ")";
}

std::vector<JavaCall> javaCalls() {
    std::vector<JavaCall> calls;
    JNIEnv* env = eng::JniHelper::getEnv();
    if (!env) {
        ADD_FAILURE() << "no Java VM";
        return calls;
    }
    jclass cls = env->FindClass(kMiscHelperClass);
    if (!cls) {
        env->ExceptionClear();
        ADD_FAILURE() << "no class " << kMiscHelperClass;
        return calls;
    }
    jmethodID count = helperMethod(env, cls, "recordedCallCount", "()I");
    jmethodID call = helperMethod(env, cls, "recordedCall", "(I)[Ljava/lang/String;");
    if (count && call) {
        const jint n = env->CallStaticIntMethod(cls, count);
        // A pending exception ends the loop, because no further Java method may be called until it
        // is cleared. Calls read before that are still returned, next to the failure added below.
        for (jint i = 0; i < n && !env->ExceptionCheck(); ++i) {
            auto fields = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, call, i));
            // A null record ends the reading too, but without a failure.
            if (env->ExceptionCheck() || !fields) {
                break;
            }
            calls.push_back(readCall(env, fields));
            env->DeleteLocalRef(fields);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            ADD_FAILURE() << "reading the recorded calls failed";
        }
    }
    env->DeleteLocalRef(cls);
    return calls;
}

std::vector<JavaCall> javaCallsNamed(const std::string& method) {
    std::vector<JavaCall> named;
    // The list is a temporary that lives until the loop ends, so its calls can be moved out.
    for (JavaCall& call : javaCalls()) {
        if (call.method == method) {
            named.push_back(std::move(call));
        }
    }
    return named;
}

void clearJavaCalls() {
    eng::JniHelper::callStatic<void>(kMiscHelperClass, "clearRecordedCalls", "()V");
}

std::vector<std::string> takeToasts() {
    std::vector<std::string> texts;
    for (const JavaCall& call : javaCallsNamed("showToast")) {
        texts.push_back(call.args.empty() ? "" : call.args[0]);
    }
    // This empties the whole record, not just the toasts, so read any other calls of interest
    // first.
    clearJavaCalls();
    return texts;
}

// Gives back the string Java returns, with null read as empty, or a text of its own when the
// method is missing or throws.
std::string fireNativeOnJavaThread(const std::string& name, int first, int second) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, kMiscHelperClass, "fireNative",
                                             "(Ljava/lang/String;II)Ljava/lang/String;")) {
        return "no MiscHelper.fireNative";
    }
    JNIEnv* env = info.env;
    jstring jname = env->NewStringUTF(name.c_str());  // the tests' own ASCII names
    auto failure = static_cast<jstring>(
        env->CallStaticObjectMethod(info.classID, info.methodID, jname, first, second));
    std::string result;
    if (env->ExceptionCheck()) {
        // Cleared before anything else, since the string must not be read while an exception is
        // pending.
        env->ExceptionClear();
        result = "fireNative threw";
    } else {
        result = utf8(javaChars(env, failure));
    }
    if (failure) {
        env->DeleteLocalRef(failure);
    }
    env->DeleteLocalRef(jname);
    env->DeleteLocalRef(info.classID);
    return result;
}

void setJavaProperty(const std::string& key, const std::string& value) {
    // setProperty returns the previous value, so the call asks for a string to match the signature
    // and drops it.
    eng::JniHelper::callStatic<std::string>(
        "java/lang/System", "setProperty",
        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
}

void writeDeviceProperties(const std::string& writablePath, const std::string& content) {
    // The name is appended as is, so the path must end in a slash, as the driver's writablePath()
    // does. Earlier content is replaced.
    std::ofstream out(writablePath + "device.properties", std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace testsupport
