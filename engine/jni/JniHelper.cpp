/*
 * Holds the process's single Java VM pointer and carries text, method lookups and exceptions
 * across JNI. createJavaVM publishes the pointer, and getEnv reads it and attaches the calling
 * thread when needed; getStaticMethodInfo and registerNatives both start from getEnv. Text is
 * converted by decodeUtf8 on the way to Java and by encodeUtf8 on the way back, while stringChars
 * and makeString do the JNI copying for both text and raw bytes. Failed JNI calls have their
 * exception cleared before control returns, because most JNI functions must not be called while
 * one is pending.
 */
#include "engine/jni/JniHelper.h"

#include <clocale>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Everything used here is in JNI 1.6, which every VM accepts (Android's goes no
// further).
constexpr jint kJniVersion = JNI_VERSION_1_6;

// Null until createJavaVM succeeds and again once destroyJavaVM starts. Atomic because getEnv may
// read it from any thread.
std::atomic<JavaVM*> g_vm{nullptr};
// Never set back to false, so the message about a missing VM is logged once per process, even if a
// VM is started and ended later.
std::atomic<bool> g_warnedNoVm{false};

// Detaches a thread that getEnv() attached, when the thread ends.
struct ThreadAttachment {
    // Stays null on a thread that was attached by other means, such as one started by Java, so
    // that thread is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm && vm == g_vm.load()) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16. Every maximal ill-formed subpart (a byte that cannot start
// a sequence, or the valid start of a sequence cut short) becomes one U+FFFD;
// overlong forms, surrogates and values above U+10FFFF are ill-formed.
template <typename Push>
void decodeUtf8(std::string_view in, Push push) {
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            push(static_cast<char16_t>(b0));
            ++i;
            continue;
        }
        size_t length = 0;
        // Allowed range of the next continuation byte. Only the second byte of a sequence is ever
        // held to a narrower range.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
        // 0x80; they fall through to the replacement branch.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            // E0 80 80 would be an overlong zero, so the second byte must be at least A0. ED A0 80
            // would be the surrogate D800, so after ED it may be at most 9F.
            if (b0 == 0xE0) {
                low = 0xA0;
            } else if (b0 == 0xED) {
                high = 0x9F;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is
            // U+10FFFF, the last one allowed.
            if (b0 == 0xF0) {
                low = 0x90;
            } else if (b0 == 0xF4) {
                high = 0x8F;
            }
        } else {
            push(kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k < length; ++k) {
            if (i + k >= n) {
                break;
            }
            const auto b = static_cast<unsigned char>(in[i + k]);
            if (b < low || b > high) {
                break;
            }
            low = 0x80;
            high = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Skips just the bytes that were valid so far, so the byte that broke the sequence is read
        // again as a start: E2 82 41 gives U+FFFD and then 'A'. k is at least 1 here, so the loop
        // always advances.
        if (k < length) {
            push(kReplacement);
            i += k;
            continue;
        }
        // Above U+FFFF two units are needed. U+1F600 leaves 0xF600 after the subtraction; its
        // upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            push(static_cast<char16_t>(0xD800 + (cp >> 10)));
            push(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            push(static_cast<char16_t>(cp));
        }
        i += length;
    }
}

// Expects a code point that is not a surrogate; encodeUtf8 replaces those first. For U+20AC the
// three-byte branch writes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string encodeUtf8(const jchar* units, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t u = units[i];
        // A high surrogate in the last position has no partner to read, so it drops to the
        // replacement below. One followed by anything but a low surrogate is replaced alone, and
        // the next unit is then handled by itself.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t next = units[i + 1];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Reverses the split in decodeUtf8: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = U+1F600. The extra increment then skips the low half.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(kReplacement) : u);
    }
    return out;
}

// Copies the UTF-16 units out, so nothing stays pinned and there is nothing to release. A null env
// or string gives an empty vector.
std::vector<jchar> stringChars(JNIEnv* env, jstring text) {
    std::vector<jchar> chars;
    if (!env || !text) {
        return chars;
    }
    const jsize length = env->GetStringLength(text);
    chars.resize(static_cast<size_t>(length));
    if (length > 0) {
        env->GetStringRegion(text, 0, length, chars.data());
    }
    return chars;
}

jstring makeString(JNIEnv* env, const std::vector<jchar>& chars) {
    // data() of an empty vector may be null, so an empty string is made from a valid pointer and
    // length 0.
    static const jchar kEmpty = 0;
    jstring text =
        env->NewString(chars.empty() ? &kEmpty : chars.data(), static_cast<jsize>(chars.size()));
    if (!text) {
        JniHelper::clearException(env, "NewString");
    }
    return text;
}

// JNI's escaping of a class or method name inside an exported function name.
void mangleInto(std::string& out, std::string_view name) {
    static const char kHex[] = "0123456789abcdef";
    // JNI escapes work on UTF-16 units, so a character above U+FFFF turns into two _0xxxx groups.
    for (char16_t unit : JniHelper::utf8ToUtf16(name)) {
        if ((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
            (unit >= u'A' && unit <= u'Z')) {
            out += static_cast<char>(unit);
        } else if (unit == u'/') {
            out += '_';
        } else if (unit == u'_') {
            // A plain underscore already stands for '/', so a real one needs its own escape:
            // "a/b_c" becomes "a_b_1c".
            out += "_1";
        } else if (unit == u';') {
            out += "_2";
        } else if (unit == u'[') {
            out += "_3";
        } else {
            // Four lower-case hex digits, as JNI requires: '$' becomes "_00024".
            out += "_0";
            out += kHex[(unit >> 12) & 0xF];
            out += kHex[(unit >> 8) & 0xF];
            out += kHex[(unit >> 4) & 0xF];
            out += kHex[unit & 0xF];
        }
    }
}

// The exported JNI name of a native method: "Java_" + class + "_" + method.
std::string nativeSymbolName(std::string_view className, std::string_view methodName) {
    // This is JNI's short form, without the signature suffix used for overloaded natives. Class
    // "p/My_C" with method "run" gives "Java_p_My_1C_run".
    std::string symbol = "Java_";
    mangleInto(symbol, className);
    symbol += '_';
    mangleInto(symbol, methodName);
    return symbol;
}

}  // namespace

bool JniHelper::createJavaVM(const std::vector<std::string>& options, PrintHook printHook) {
    if (g_vm.load()) {
        log("jni: the Java VM is running already");
        return false;
    }
    std::vector<JavaVMOption> vmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        // Borrows the caller's strings, which must stay alive until JNI_CreateJavaVM returns. The
        // cast is needed because the JNI struct declares a non-const pointer.
        vmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    // "vfprintf" is the option name JNI reserves for this hook; the function itself travels in
    // extraInfo.
    if (printHook) {
        vmOptions.push_back(
            JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(printHook)});
    }
    JavaVMInitArgs args;
    args.version = kJniVersion;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being ignored.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    // The VM switches the process to the user's locale; numbers in our files
    // and on the wire are always written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    if (rc != JNI_OK) {
        log("jni: the Java VM did not start (error %d)", static_cast<int>(rc));
        return false;
    }
    // Published only after a successful start, so getEnv cannot pick up a VM that failed.
    g_vm.store(vm);
    return true;
}

void JniHelper::destroyJavaVM() {
    // The exchange gives the pointer to one caller only; a second call finds null and does
    // nothing.
    JavaVM* vm = g_vm.exchange(nullptr);
    if (vm) {
        vm->DestroyJavaVM();
    }
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        // exchange returns the old value, so just the first caller logs, even when several threads
        // arrive together.
        if (!g_warnedNoVm.exchange(true)) {
            log("jni: no Java VM; Java calls return their defaults");
        }
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (rc == JNI_OK) {
        return env;
    }
    // JNI_EDETACHED is the one error that attaching can cure; others, such as an unsupported
    // version, end here.
    if (rc != JNI_EDETACHED) {
        log("jni: no JNI environment for this thread (error %d)", static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("jni: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Marks the thread for detaching at its end. Later calls on it return early through GetEnv and
    // do not come here again.
    t_attachment.vm = vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Clears what an earlier lookup left, so after a failure all fields are null.
    info = JniMethodInfo();
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        log("jni: class %s not found", className);
        return false;
    }
    // The lookup also initialises the class, so an exception can come from its static initialiser
    // too; either kind is cleared below.
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        log("jni: static method %s.%s%s not found", className, methodName, signature);
        return false;
    }
    // The env and the local class reference are valid only on this thread, so the filled info must
    // not be handed to another one.
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool JniHelper::registerNatives(const char* className,
                                const std::vector<JniNativeMethod>& natives) {
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    std::vector<JNINativeMethod> table;
    // The loop goes on after a miss so that one run logs every missing function, yet nothing is
    // registered unless all were found.
    bool complete = true;
    for (const JniNativeMethod& native : natives) {
        const std::string symbol = nativeSymbolName(className, native.name);
        // RTLD_DEFAULT searches the program and its globally loaded libraries, so the functions
        // must be visible in the dynamic symbol table.
        void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
        if (!function) {
            log("jni: native function %s is not exported", symbol.c_str());
            complete = false;
            continue;
        }
        table.push_back(JNINativeMethod{const_cast<char*>(native.name),
                                        const_cast<char*>(native.signature), function});
    }
    if (!complete) {
        return false;
    }
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        log("jni: class %s not found", className);
        return false;
    }
    const jint rc = env->RegisterNatives(cls, table.data(), static_cast<jint>(table.size()));
    // DeleteLocalRef is among the few JNI calls allowed with an exception pending, so the
    // reference can go before rc is checked.
    env->DeleteLocalRef(cls);
    if (rc != JNI_OK) {
        clearException(env, "RegisterNatives");
        log("jni: the native methods of %s do not match its Java declarations", className);
        return false;
    }
    return true;
}

std::u16string JniHelper::utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no byte yields more than one unit, and a four-byte sequence yields two.
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char16_t unit) { out += unit; });
    return out;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> chars;
    chars.reserve(utf8.size());
    // NewStringUTF would expect modified UTF-8, which writes zero and characters above U+FFFF
    // differently, so the units are built here.
    decodeUtf8(utf8, [&chars](char16_t unit) { chars.push_back(static_cast<jchar>(unit)); });
    return makeString(env, chars);
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    const std::vector<jchar> chars = stringChars(env, text);
    return encodeUtf8(chars.data(), chars.size());
}

jstring JniHelper::newStringFromBytes(JNIEnv* env, std::string_view bytes) {
    std::vector<jchar> chars(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a negative char would be sign-extended: byte 0xE9 would become 0xFFE9
        // instead of 0x00E9.
        chars[i] = static_cast<unsigned char>(bytes[i]);
    }
    return makeString(env, chars);
}

std::string JniHelper::toBytes(JNIEnv* env, jstring text) {
    const std::vector<jchar> chars = stringChars(env, text);
    std::string bytes(chars.size(), '\0');
    for (size_t i = 0; i < chars.size(); ++i) {
        // A char above 0xFF cannot have come from a byte; written as '?', as
        // Java's own ISO-8859-1 encoder does.
        bytes[i] = chars[i] <= 0xFF ? static_cast<char>(chars[i]) : '?';
    }
    return bytes;
}

bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    // The reference must be taken before ExceptionClear, which drops the pending exception, and
    // the clear must precede the calls below that ask the exception for its text.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string what = "an exception";
    if (thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString =
            cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString is Java code and may itself throw or return null; the log then keeps the
            // general wording.
            if (!env->ExceptionCheck() && text) {
                what = toUtf8(env, text);
            }
            env->ExceptionClear();
            if (text) {
                env->DeleteLocalRef(text);
            }
        } else {
            env->ExceptionClear();
        }
        if (cls) {
            env->DeleteLocalRef(cls);
        }
        env->DeleteLocalRef(thrown);
    }
    log("jni: %s: %s (cleared)", context, what.c_str());
    return true;
}

namespace jni_detail {

// The arguments travel as an untyped jvalue array, so JNI would not notice a mismatch. For a void
// call with a std::string and an int, expected is "(Ljava/lang/String;I)V"; the comparison is
// exact, character by character.
bool checkSignature(const char* methodName, const char* signature, const std::string& expected) {
    if (expected == signature) {
        return true;
    }
    log("jni: %s: signature %s does not match the arguments given (%s); not called", methodName,
        signature, expected.c_str());
    return false;
}

}  // namespace jni_detail

}  // namespace eng
