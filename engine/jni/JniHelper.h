#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

// A static method found by class, name and signature. `classID` is a local
// reference that the caller deletes (JniHelper::callStatic does).
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// A native method of a Java class: the Java name and its JNI signature. The
// function is found by its exported JNI name (see JniHelper::registerNatives).
struct JniNativeMethod {
    const char* name;
    const char* signature;
};

// Text that crosses to Java one byte per char (0..255) and back, so that any
// byte sequence, zero included, survives unchanged. For file contents that are
// not text (the scrambled saved-account file).
struct JniBytes {
    std::string bytes;
};

// The bridge to the Java side: one Java VM per process.
//
// - The VM is created here, once, by the program that hosts it.
// - getEnv() attaches the calling thread when it is not attached yet; a thread
//   attached here is detached again when it ends.
// - Texts go to Java as UTF-16 (NewString): UTF-8 is decoded with every
//   ill-formed sequence replaced by U+FFFD, so bad bytes never reach the VM.
//   Texts come back the same way: UTF-16 to UTF-8, a lone surrogate as U+FFFD.
// - A missing class or method, or an exception thrown by the Java method, is
//   logged and cleared; the call returns its default. Nothing aborts.
class JniHelper {
public:
    // Where the VM prints its own messages instead of standard error.
    using PrintHook = jint(JNICALL*)(FILE* stream, const char* format, va_list args);

    // Starts the process's Java VM with the given options ("-Djava.class.path=...")
    // and, optionally, a hook for its messages. False when it cannot start or a
    // VM exists already.
    static bool createJavaVM(const std::vector<std::string>& options,
                             PrintHook printHook = nullptr);
    // Ends the VM created by createJavaVM (waits for Java's non-daemon threads).
    static void destroyJavaVM();
    static JavaVM* getJavaVM();

    // The calling thread's JNI environment, attaching the thread when needed;
    // null without a VM.
    static JNIEnv* getEnv();

    // Looks up a static method ("com/vekt/jni/MiscHelper", "showToast",
    // "(Ljava/lang/String;I)V"). False, with nothing pending, when the class or
    // the method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Binds native methods of a class to the functions exported under their JNI
    // names (Java_<class>_<method>), the names the VM itself looks for in a
    // native library. False when a function or a Java declaration is missing.
    static bool registerNatives(const char* className, const std::vector<JniNativeMethod>& natives);

    // Text conversions. The jstring results are new local references (null on
    // failure, nothing pending).
    static std::u16string utf8ToUtf16(std::string_view utf8);
    static jstring newString(JNIEnv* env, std::string_view utf8);
    static std::string toUtf8(JNIEnv* env, jstring text);  // null gives ""
    static jstring newStringFromBytes(JNIEnv* env, std::string_view bytes);
    static std::string toBytes(JNIEnv* env, jstring text);  // null gives ""

    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env, const char* context);

    // Calls a static method. R is void, int, std::string (UTF-8 text) or
    // JniBytes; the arguments are int, float, std::string (UTF-8 text) or
    // JniBytes. The signature must describe exactly these types, else nothing is
    // called. Every local reference made is deleted. On any failure the result
    // is R's default: nothing, 0, "".
    template <typename R, typename... Args>
    static R callStatic(const char* className, const char* methodName, const char* signature,
                        const Args&... args);
};

// ---------------------------------------------------------------- details

namespace jni_detail {

// Local references made during one call, deleted when it ends.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_) {
            env_->DeleteLocalRef(ref);
        }
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    void add(jobject ref) {
        if (ref) {
            refs_.push_back(ref);
        }
    }
    JNIEnv* env() const { return env_; }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

template <typename T>
struct Arg;

template <>
struct Arg<int> {
    static constexpr const char* descriptor = "I";
    static bool put(LocalRefs&, int value, jvalue& out) {
        out.i = value;
        return true;
    }
};

template <>
struct Arg<float> {
    static constexpr const char* descriptor = "F";
    static bool put(LocalRefs&, float value, jvalue& out) {
        out.f = value;
        return true;
    }
};

template <>
struct Arg<std::string> {
    static constexpr const char* descriptor = "Ljava/lang/String;";
    static bool put(LocalRefs& refs, const std::string& value, jvalue& out) {
        out.l = JniHelper::newString(refs.env(), value);
        refs.add(out.l);
        return out.l != nullptr;
    }
};

template <>
struct Arg<JniBytes> {
    static constexpr const char* descriptor = "Ljava/lang/String;";
    static bool put(LocalRefs& refs, const JniBytes& value, jvalue& out) {
        out.l = JniHelper::newStringFromBytes(refs.env(), value.bytes);
        refs.add(out.l);
        return out.l != nullptr;
    }
};

template <typename R>
struct Result;

template <>
struct Result<void> {
    static constexpr const char* descriptor = "V";
    static void fallback() {}
    static void call(LocalRefs& refs, jclass cls, jmethodID method, const jvalue* args) {
        refs.env()->CallStaticVoidMethodA(cls, method, args);
    }
    static void finish(LocalRefs&) {}
};

template <>
struct Result<int> {
    static constexpr const char* descriptor = "I";
    static int fallback() { return 0; }
    static jint call(LocalRefs& refs, jclass cls, jmethodID method, const jvalue* args) {
        return refs.env()->CallStaticIntMethodA(cls, method, args);
    }
    static int finish(LocalRefs&, jint value) { return value; }
};

template <>
struct Result<std::string> {
    static constexpr const char* descriptor = "Ljava/lang/String;";
    static std::string fallback() { return std::string(); }
    static jobject call(LocalRefs& refs, jclass cls, jmethodID method, const jvalue* args) {
        jobject text = refs.env()->CallStaticObjectMethodA(cls, method, args);
        refs.add(text);
        return text;
    }
    static std::string finish(LocalRefs& refs, jobject text) {
        return JniHelper::toUtf8(refs.env(), static_cast<jstring>(text));
    }
};

template <>
struct Result<JniBytes> {
    static constexpr const char* descriptor = "Ljava/lang/String;";
    static JniBytes fallback() { return JniBytes(); }
    static jobject call(LocalRefs& refs, jclass cls, jmethodID method, const jvalue* args) {
        jobject text = refs.env()->CallStaticObjectMethodA(cls, method, args);
        refs.add(text);
        return text;
    }
    static JniBytes finish(LocalRefs& refs, jobject text) {
        return JniBytes{JniHelper::toBytes(refs.env(), static_cast<jstring>(text))};
    }
};

// The JNI signature that the C++ argument and result types stand for.
template <typename R, typename... Args>
std::string signatureOf() {
    std::string signature = "(";
    ((signature += Arg<Args>::descriptor), ...);
    signature += ")";
    signature += Result<R>::descriptor;
    return signature;
}

bool checkSignature(const char* methodName, const char* signature, const std::string& expected);

}  // namespace jni_detail

template <typename R, typename... Args>
R JniHelper::callStatic(const char* className, const char* methodName, const char* signature,
                        const Args&... args) {
    using ResultT = jni_detail::Result<R>;
    if (!jni_detail::checkSignature(methodName, signature, jni_detail::signatureOf<R, Args...>())) {
        return ResultT::fallback();
    }
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) {
        return ResultT::fallback();
    }
    jni_detail::LocalRefs refs(info.env);
    refs.add(info.classID);
    jvalue values[sizeof...(Args) + 1] = {};
    size_t index = 0;
    bool ready = (jni_detail::Arg<Args>::put(refs, args, values[index++]) && ... && true);
    if (!ready) {
        clearException(info.env, methodName);
        return ResultT::fallback();
    }
    if constexpr (std::is_void_v<R>) {
        ResultT::call(refs, info.classID, info.methodID, values);
        clearException(info.env, methodName);
    } else {
        auto raw = ResultT::call(refs, info.classID, info.methodID, values);
        if (clearException(info.env, methodName)) {
            return ResultT::fallback();
        }
        return ResultT::finish(refs, raw);
    }
}

}  // namespace eng
