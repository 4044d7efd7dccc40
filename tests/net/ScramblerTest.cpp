/*
 * Checks the XOR scrambling of messages and the settings file that supplies its one-byte key. Both
 * xorfunc forms change the string in place and return its length, taking the key from the single
 * AppSettings object. Since that object outlives each test, the fixture applies the build settings
 * before and after every one, so a key set by one test does not reach the next. Results are
 * compared with FrameServer's codec, and most settings tests load temporary files written here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppSettings.h"
#include "net/JPacket.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/FrameServer.h"
#include "utils/Utils.h"

namespace {

using nettest::LogCapture;
using testsupport::FrameServer;

// Holds each byte value once, at the index equal to the value, including the zero byte that would
// end a C string.
std::string allBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// A settings file of the test's own in a fresh folder.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& body) {
        // The process id separates test programs running at the same time, and the counter
        // separates objects within one program.
        dir_ = std::filesystem::temp_directory_path() /
               ("nettest-settings-" + std::to_string(::getpid()) + "-" + std::to_string(next()++));
        std::filesystem::create_directories(dir_);
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before a test loads it.
        std::ofstream(path())
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
            << "<dict>\n"
            << body << "</dict>\n</plist>\n";
    }
    // The folder goes with the object, so path() is usable only while the object lives.
    ~SettingsFile() { std::filesystem::remove_all(dir_); }
    std::string path() const { return (dir_ / "settings.plist").string(); }

private:
    static int& next() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
};

// Every value differs from the others, so a value stored under the wrong key, or a host list in
// the wrong order, shows up.
const char* kFullSettings =
    "<key>scramblerKey</key><integer>7</integer>\n"
    "<key>signKey</key><string>sign-secret</string>\n"
    "<key>loginKeyPlaceholder</key><string>placeholder</string>\n"
    "<key>apiHosts</key><array><string>http://a1/</string><string>http://a2/</string></array>\n"
    "<key>photoHosts</key><array><string>http://p1/</string><string>http://p2/</string></array>\n"
    "<key>imageHosts</key><array><string>http://i1/</string><string>http://i2/</string></array>\n"
    "<key>testPayHost</key><string>http://pay/</string>\n";

class ScramblerTest : public ::testing::Test {
protected:
    void SetUp() override { key_ = nettest::useBuildSettings(); }
    void TearDown() override { nettest::useBuildSettings(); }
    unsigned char key_ = 0;
};

TEST_F(ScramblerTest, ScramblingTwiceGivesBackEveryByte) {
    ASSERT_NE(key_, 0) << "a key of 0 would send plain text";
    std::string text = allBytes();
    EXPECT_EQ(xorfunc(text), 256);
    EXPECT_NE(text, allBytes());
    EXPECT_EQ(text, FrameServer::scramble(allBytes(), key_)) << "differs from the server's codec";
    // The second pass uses the member form on text scrambled by the free one: b ^ key ^ key is b
    // again, so each undoes the other.
    EXPECT_EQ(Utils::xorfunc(text), 256);
    EXPECT_EQ(text, allBytes());
}

TEST_F(ScramblerTest, EveryLengthAndStartMatchTheServersCodec) {
    // Whole words and tails of every length, from several places of the
    // byte table.
    const std::string source = allBytes();
    for (size_t start : {0u, 1u, 3u, 7u}) {
        for (size_t n = 0; n <= 20; ++n) {
            // The furthest slice starts at 47 and takes 20 bytes, well inside the 256, so substr
            // never shortens it; n of 0 covers the empty string.
            const std::string plain = source.substr(start + 40, n);
            std::string text = plain;
            EXPECT_EQ(xorfunc(text), static_cast<int>(n));
            EXPECT_EQ(text, FrameServer::scramble(plain, key_)) << "start " << start << ", " << n;
        }
    }
}

TEST_F(ScramblerTest, FreeAndMemberScramblerAreTheSame) {
    std::string a = "{\"cmd\":1002}\n";
    std::string b = a;
    xorfunc(a);
    Utils::xorfunc(b);
    EXPECT_EQ(a, b);
    std::string empty;
    EXPECT_EQ(xorfunc(empty), 0);
}

TEST_F(ScramblerTest, KeyByteScramblesToZeroAndBack) {
    std::string text = std::string("a") + static_cast<char>(key_) + "b";
    xorfunc(text);
    ASSERT_EQ(text.size(), 3u);
    // A byte equal to the key becomes zero, so scrambled text can hold zeros in the middle and its
    // length must come from the string, not from a terminator.
    EXPECT_EQ(text[1], '\0');
    xorfunc(text);
    EXPECT_EQ(text, std::string("a") + static_cast<char>(key_) + "b");
}

TEST_F(ScramblerTest, ValuesSetDirectlyAreUsed) {
    AppSettings::Values v;
    v.scramblerKey = 0x11;
    AppSettings::getInstance().setValues(v);
    std::string text = "A";
    xorfunc(text);
    // 'A' is 0x41, and 0x41 ^ 0x11 gives 0x50, which is 'P'.
    EXPECT_EQ(text, std::string(1, static_cast<char>('A' ^ 0x11)));
}

TEST_F(ScramblerTest, PackagedSettingsHoldTheServersKeyAndHosts) {
    auto& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(FrameServer::settingsPath()));
    EXPECT_EQ(settings.scramblerKey(),
              FrameServer::keyFromSettingsFile(FrameServer::settingsPath()));
    EXPECT_FALSE(settings.signKey().empty());
    EXPECT_EQ(settings.apiHosts().size(), 2u);
    EXPECT_EQ(settings.photoHosts().size(), 2u);
    EXPECT_EQ(settings.imageHosts().size(), 2u);
    EXPECT_FALSE(settings.testPayHost().empty());
}

TEST_F(ScramblerTest, EveryValueIsReadFromTheFile) {
    SettingsFile file(kFullSettings);
    auto& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(file.path()));
    EXPECT_EQ(settings.scramblerKey(), 7);
    EXPECT_EQ(settings.signKey(), "sign-secret");
    EXPECT_EQ(settings.loginKeyPlaceholder(), "placeholder");
    EXPECT_EQ(settings.apiHosts(), (std::vector<std::string>{"http://a1/", "http://a2/"}));
    EXPECT_EQ(settings.photoHosts(), (std::vector<std::string>{"http://p1/", "http://p2/"}));
    EXPECT_EQ(settings.imageHosts(), (std::vector<std::string>{"http://i1/", "http://i2/"}));
    EXPECT_EQ(settings.testPayHost(), "http://pay/");
}

TEST_F(ScramblerTest, EnvironmentVariableNamesTheFileReadOnFirstUse) {
    SettingsFile file(kFullSettings);
    ::setenv(AppSettings::kFileVariable, file.path().c_str(), 1);
    AppSettings::getInstance().reload();
    // Asked for while the variable is still set, so a load put off until first use finds the file;
    // signKey below then comes from the values already loaded.
    unsigned char key = AppSettings::getInstance().scramblerKey();
    ::unsetenv(AppSettings::kFileVariable);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(AppSettings::getInstance().signKey(), "sign-secret");
}

TEST_F(ScramblerTest, UnusableFileGivesEmptyValuesAndSaysSo) {
    struct Case {
        const char* name;
        const char* body;  // nullptr: no file at all
    };
    // The key must fit in one unsigned byte. Cut down to 8 bits, 256 would become 0 and -1 would
    // become 255, so both are refused instead. The case without a key has a usable signKey, which
    // must be dropped too: a failed load keeps nothing of the file.
    const Case cases[] = {
        {"missing file", nullptr},
        {"no key", "<key>signKey</key><string>s</string>\n"},
        {"key above 255", "<key>scramblerKey</key><integer>256</integer>\n"},
        {"negative key", "<key>scramblerKey</key><integer>-1</integer>\n"},
        {"key not a number", "<key>scramblerKey</key><string>abc</string>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file(c.body ? c.body : "");
        // The added suffix names a file that was never written, while the folder around it does
        // exist.
        std::string path = c.body ? file.path() : file.path() + ".absent";
        // A new capture for each case keeps the count at the lines of one load.
        LogCapture log;
        auto& settings = AppSettings::getInstance();
        EXPECT_FALSE(settings.loadFromFile(path));
        EXPECT_EQ(settings.scramblerKey(), 0);
        EXPECT_TRUE(settings.signKey().empty());
        EXPECT_TRUE(settings.apiHosts().empty());
        // Has to stop the test on failure, because the next check reads the first line.
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_NE(log.lines()[0].find("settings:"), std::string::npos) << log.all();
    }
}

}  // namespace
