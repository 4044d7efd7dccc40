// Texts cross to Java as UTF-16 and come back as UTF-8: Chinese text and
// emoji unchanged, ill-formed bytes as U+FFFD, never an abort of the VM.

#include <string>
#include <vector>

#include "jni/MiscHelper.h"
#include "tests/jni/JniTestHelpers.h"
#include "tests/support/JvmFixture.h"

namespace {

// Sends texts over the bridge in both directions and compares them with a table of UTF-8 and
// UTF-16 spellings. Towards Java a text travels as a toast and is read from the recorded call;
// from Java it is written to the device properties and fetched as a meta value. Expected UTF-16 is
// turned into UTF-8 first, so all comparisons are made on bytes.
struct TextCase {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

// The zero-byte entry gives its length, 3, because a string built from the bare literal would stop
// at the zero and hold only "a".
const std::vector<TextCase> kWellFormed = {
    {"Chinese", "你好，世界", u"你好，世界"},
    {"an emoji outside the BMP", "😀", u"\U0001F600"},
    {"mixed", "牛牛 🂡 A 金币", u"牛牛 \U0001F0A1 A 金币"},
    {"a zero byte inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"empty", "", u""},
};

// Each maximal ill-formed subpart becomes one U+FFFD.
const std::vector<TextCase> kIllFormed = {
    {"a byte that starts nothing",
     "a\xFF"
     "b",
     u"a\uFFFDb"},
    {"a lone continuation byte", "\x80", u"\uFFFD"},
    {"a sequence cut short",
     "\xE4\xBD"
     "x",
     u"\uFFFDx"},
    {"cut short at the end", "ok\xF0\x9F\x98", u"ok\uFFFD"},
    {"an overlong zero", "\xC0\x80", u"\uFFFD\uFFFD"},
    {"an overlong slash", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"modified UTF-8 of an emoji", "\xED\xA0\xBD\xED\xB8\x80",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"a byte above F4",
     "\xF5"
     "a",
     u"\uFFFDa"},
    {"good text after a bad byte", "\xFE你好", u"\uFFFD你好"},
};

class TextConversionTest : public testsupport::JvmFixture {
protected:
    // The text as Java received it in a toast.
    std::string toastAsJavaSeesIt(const std::string& utf8) {
        // The helper runs many times in one test, so earlier toasts must go before the count below
        // can be 1.
        testsupport::clearJavaCalls();
        showToast(utf8, 1);
        const std::vector<testsupport::JavaCall> calls = testsupport::javaCalls();
        // Checked before indexing. The returned marker matches no table entry, so the caller's
        // comparison fails too.
        if (calls.size() != 1 || calls[0].args.size() != 2) {
            ADD_FAILURE() << "the toast did not reach Java";
            return "<missing>";
        }
        return calls[0].args[0];
    }
};

TEST_F(TextConversionTest, ChineseAndEmojiReachJavaUnchanged) {
    for (const TextCase& c : kWellFormed) {
        SCOPED_TRACE(c.what);
        const std::string received = toastAsJavaSeesIt(c.utf8);
        EXPECT_EQ(received, testsupport::utf8(c.utf16))
            << "Java received " << jnitest::hex(received);
    }
}

TEST_F(TextConversionTest, ChineseAndEmojiComeBackUnchanged) {
    for (const TextCase& c : kWellFormed) {
        if (c.utf8.find('\0') != std::string::npos) {
            continue;  // a properties file cannot hold a zero byte
        }
        SCOPED_TRACE(c.what);
        // The file is rewritten each round, so a value remembered from the round before would
        // fail.
        testsupport::writeDeviceProperties(driver().writablePath(),
                                           "meta.CHANNEL_NAME=" + c.utf8 + "\n");
        const std::string back = getAppInterMetaStr("CHANNEL_NAME");
        EXPECT_EQ(back, c.utf8) << jnitest::hex(back);
    }
}

TEST_F(TextConversionTest, IllFormedUtf8ArrivesAsReplacementCharacters) {
    // F0 9F 98 is a valid start of a four-byte sequence and gives one U+FFFD. In ED A0 80 the
    // second byte may not follow ED, so each of the three bytes gives its own.
    for (const TextCase& c : kIllFormed) {
        SCOPED_TRACE(c.what);
        const std::string received = toastAsJavaSeesIt(c.utf8);
        EXPECT_EQ(received, testsupport::utf8(c.utf16))
            << "Java received " << jnitest::hex(received);
    }
    // The right text is not enough: the VM must also have had nothing to report during the loop.
    EXPECT_EQ(testsupport::takeJvmMessages(), "");
}

TEST_F(TextConversionTest, ALoneSurrogateFromJavaComesBackAsAReplacementCharacter) {
    // Properties files spell UTF-16 units as \uXXXX escapes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\\uD800b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\\uDC00", "\xEF\xBF\xBD"},
        {"x\\uD83D", "x\xEF\xBF\xBD"},
        {"\\uDE00\\uD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
    };
    // Order decides: D83D then DE00 is a pair and gives F0 9F 98 80, while DE00 then D83D is two
    // lone surrogates and gives EF BF BD twice.
    for (const auto& [escapedValue, utf8] : cases) {
        SCOPED_TRACE(escapedValue);
        testsupport::writeDeviceProperties(driver().writablePath(),
                                           "meta.CHANNEL_NAME=" + escapedValue + "\n");
        const std::string back = getAppInterMetaStr("CHANNEL_NAME");
        EXPECT_EQ(back, utf8) << jnitest::hex(back);
    }
}

}  // namespace
