#include "tests/support/JvmSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "jni/MiscNatives.h"

namespace testsupport {

namespace {

std::mutex g_messagesMutex;
std::string g_messages;

// The VM's own printing comes here: kept for the tests, copied to standard error.
jint JNICALL collectMessage(FILE* stream, const char* format, va_list args) {
    char buffer[4096];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    {
        std::lock_guard<std::mutex> lock(g_messagesMutex);
        g_messages += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return n;
}

jmethodID helperMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        ADD_FAILURE() << "MiscHelper." << name << signature << " is missing";
    }
    return method;
}

std::string ascii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

bool startJvm(const std::string& jarPath) {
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
    messages.swap(g_messages);
    return messages;
}

std::u16string javaChars(jstring text) {
    JNIEnv* env = eng::JniHelper::getEnv();
    if (!env || !text) {
        return std::u16string();
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    std::u16string out;
    for (jsize i = 0; i < length; ++i) {
        out += static_cast<char16_t>(chars[i]);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

std::vector<JavaCall> recordedJavaCalls() {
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
        for (jint i = 0; i < n && !env->ExceptionCheck(); ++i) {
            auto fields = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, call, i));
            if (env->ExceptionCheck() || !fields) {
                break;
            }
            JavaCall fieldTexts;
            const jsize size = env->GetArrayLength(fields);
            for (jsize k = 0; k < size; ++k) {
                auto field = static_cast<jstring>(env->GetObjectArrayElement(fields, k));
                fieldTexts.push_back(javaChars(field));
                env->DeleteLocalRef(field);
            }
            env->DeleteLocalRef(fields);
            calls.push_back(std::move(fieldTexts));
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            ADD_FAILURE() << "reading the recorded calls failed";
        }
    }
    env->DeleteLocalRef(cls);
    return calls;
}

void clearRecordedJavaCalls() {
    eng::JniHelper::callStatic<void>(kMiscHelperClass, "clearRecordedCalls", "()V");
}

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
        env->ExceptionClear();
        result = "fireNative threw";
    } else {
        result = ascii(javaChars(failure));
    }
    if (failure) {
        env->DeleteLocalRef(failure);
    }
    env->DeleteLocalRef(jname);
    env->DeleteLocalRef(info.classID);
    return result;
}

void setJavaProperty(const std::string& key, const std::string& value) {
    eng::JniHelper::callStatic<std::string>(
        "java/lang/System", "setProperty",
        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
}

}  // namespace testsupport
