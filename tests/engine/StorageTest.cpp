/*
 * Checks file lookup and atomic writing, the plist reader and writer, and the key-value store that
 * keeps its data in a plist file. Files are made under the headless driver's writable folder, and
 * helpers read them back or list the folder to see what really reached the disk. The store is a
 * shared instance that reads its file on first access, so its fixture purges it before and after
 * each test, and a purge followed by a new access plays the part of a restart. Log lines are
 * caught on the way to check what is reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::PlistValue;

// Makes the folders on the way first, since an ofstream creates a file but no folder. Binary mode
// keeps line ends as given, and the stream is closed on return, so the text can be read at once.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as empty text, so a result of "" alone does not prove that
// the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The order of a directory listing is unspecified and is not sorted here; the folders compared in
// these tests hold one entry each. A folder that does not exist makes the iterator throw.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A plist value as one line of text, so two values compare in one assertion.
std::string show(const PlistValue& v) {
    // Nested values are shown by recursion. Text stands in quotes, so an empty string, '', differs
    // from null.
    if (v.isDictionary()) {
        std::string out = "{";
        for (const auto& [key, member] : v.members()) {
            out += "[" + key + "]=" + show(member) + ";";
        }
        return out + "}";
    }
    if (v.isArray()) {
        std::string out = "(";
        for (const auto& item : v.items()) {
            out += show(item) + ",";
        }
        return out + ")";
    }
    // Numbers and flags have no form of their own here: the reader keeps them as text, so the
    // integer -42 shows as '-42'.
    return v.isString() ? "'" + v.asString() + "'" : "null";
}

// --- FileUtils ---

TEST(FileUtils, SearchPathsAreTriedInOrder) {
    testsupport::HeadlessDriver driver;
    FileUtils& files = FileUtils::getInstance();
    const std::string first = driver.writablePath() + "first/";
    const std::string second = driver.writablePath() + "second";  // no trailing slash
    writeFile(first + "shared.txt", "from first");
    writeFile(second + "/shared.txt", "from second");
    writeFile(second + "/only-second.txt", "second only");

    files.setSearchPaths({first, second});
    // Paths are given back with a trailing slash, whether or not they were set with one.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{first, second + "/"}));
    EXPECT_EQ(files.fullPathForFilename("shared.txt"), first + "shared.txt");
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "from first");
    EXPECT_EQ(files.getStringFromFile("only-second.txt"), "second only");

    // Same folders, other order: the result must change, which also shows that the earlier lookup
    // of shared.txt is not reused.
    files.setSearchPaths({second, first});
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "from second");

    // Setting replaces the whole list, so second is gone until it is added again.
    files.setSearchPaths({first});
    files.addSearchPath(second);  // added paths are tried last
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "from first");
    EXPECT_EQ(files.fullPathForFilename("only-second.txt"), second + "/only-second.txt");
}

TEST(FileUtils, AbsolutePathsAreUsedAsGiven) {
    testsupport::HeadlessDriver driver;
    FileUtils& files = FileUtils::getInstance();
    const std::string absolute = driver.writablePath() + "notes/absolute.txt";
    writeFile(absolute, "absolute");

    // With no search path at all, an absolute name must still be found.
    files.setSearchPaths({});
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    std::string text;
    EXPECT_TRUE(files.getContents(absolute, text));
    EXPECT_EQ(text, "absolute");

    // An absolute name is never joined to a search path, even where the
    // search path holds a file by that name.
    const std::string root = driver.writablePath() + "root/";
    writeFile(root + "cardhall-nowhere/absolute.txt", "under a search path");
    files.setSearchPaths({root});
    // The relative name proves that the file is there, so the empty result for the same name with
    // a leading slash comes from the slash alone.
    EXPECT_EQ(files.fullPathForFilename("cardhall-nowhere/absolute.txt"),
              root + "cardhall-nowhere/absolute.txt");
    EXPECT_EQ(files.fullPathForFilename("/cardhall-nowhere/absolute.txt"), "");
}

TEST(FileUtils, MissingFilesAreReportedAndReadAsNothing) {
    testsupport::HeadlessDriver driver;
    FileUtils& files = FileUtils::getInstance();
    const std::string base = driver.writablePath();
    // The folder exists, so the rows naming it fail for being a folder and not for being absent.
    fs::create_directories(base + "folder");
    files.setSearchPaths({base});

    const std::vector<std::string> names = {
        "",                   // no name at all
        "absent.txt",         // on no search path
        "folder",             // a folder is not a file
        base + "absent.txt",  // absolute, missing
        base + "folder",      // absolute, a folder
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name: '" + name + "'");
        // Four ways to ask, one answer. getStringFromFile gives "" for an empty file too, so it
        // takes the result of getContents to tell a missing file from an empty one.
        EXPECT_EQ(files.fullPathForFilename(name), "");
        EXPECT_FALSE(files.isFileExist(name));
        std::string text;
        EXPECT_FALSE(files.getContents(name, text));
        EXPECT_EQ(files.getStringFromFile(name), "");
    }
}

TEST(FileUtils, WritablePathIsCreatedOnFirstUse) {
    testsupport::HeadlessDriver driver;
    FileUtils& files = FileUtils::getInstance();

    const std::string chosen = driver.writablePath() + "saves/profile";
    files.setWritablePath(chosen);
    // Choosing a path touches nothing on disk; the call to getWritablePath below creates the
    // folder, parents included, and adds the slash.
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(files.getWritablePath(), chosen + "/");
    EXPECT_TRUE(fs::is_directory(chosen));

    // Without a chosen path, $CARDHALL_HOME decides.
    const char* saved = std::getenv("CARDHALL_HOME");
    // Copied because the pointer from getenv may not outlive the setenv call below. The
    // environment belongs to the whole process, so it has to be put back for later tests.
    const std::string savedValue = saved ? saved : "";
    const std::string home = driver.writablePath() + "home";
    ::setenv("CARDHALL_HOME", home.c_str(), 1);
    // An empty path means that none is chosen, which lets the environment decide.
    files.setWritablePath("");
    // Read while the variable still holds the test's folder; the checks wait until it has been
    // restored.
    const std::string fromEnvironment = files.getWritablePath();
    // A variable that was not set is removed again rather than left as an empty string.
    if (saved) {
        ::setenv("CARDHALL_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("CARDHALL_HOME");
    }
    EXPECT_EQ(fromEnvironment, home + "/");
    EXPECT_TRUE(fs::is_directory(home));
}

TEST(FileUtils, AtomicWriteReplacesTheWholeFile) {
    testsupport::HeadlessDriver driver;
    // None of these folders exists yet, so the first write has to create all three.
    const std::string folder = driver.writablePath() + "not/yet/there/";
    const std::string path = folder + "data.txt";
    // Much longer than the next text, so leftover bytes would show if the file were overwritten in
    // place without being cut.
    const std::string longer(4096, 'x');

    ASSERT_TRUE(FileUtils::writeFileAtomically(path, longer));
    EXPECT_EQ(readFile(path), longer);
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "short"));
    EXPECT_EQ(readFile(path), "short");  // nothing of the longer text is left
    // Empty data still makes a file; the listing below shows that it is there.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    // One entry means that no temporary file stayed behind after three writes.
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"data.txt"}));
}

TEST(FileUtils, FailedAtomicWriteLeavesNothingBehind) {
    testsupport::HeadlessDriver driver;
    const std::string base = driver.writablePath();
    // Sets up the two obstacles: a folder that already has the target's name, and a plain file
    // where a parent folder would have to be.
    fs::create_directories(base + "taken/by-a-folder");
    writeFile(base + "blocked/regular-file", "in the way");

    struct Case {
        const char* what;
        std::string folder;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"the target is a folder", base + "taken/", base + "taken/by-a-folder"},
        {"a folder on the way is a file", base + "blocked/", base + "blocked/regular-file/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = folderEntries(c.folder);
        EXPECT_FALSE(FileUtils::writeFileAtomically(c.target, "data"));
        // The same listing as before the call, so a failed write leaves no half-made or temporary
        // file.
        EXPECT_EQ(folderEntries(c.folder), before);
    }
    // The file in the way must come through unchanged.
    EXPECT_EQ(readFile(base + "blocked/regular-file"), "in the way");
}

// --- the plist reader and writer ---

TEST(Plist, ReadsEveryKindOfValue) {
    testsupport::HeadlessDriver driver;
    writeFile(driver.writablePath() + "sample.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>title</key>
    <string>Card Hall 牌局</string>
    <key>coins</key>
    <integer>-42</integer>
    <key>ratio</key>
    <real>0.75</real>
    <key>sound</key>
    <true/>
    <key>music</key>
    <false/>
    <key>hosts</key>
    <array>
        <string>a.example</string>
        <string>b.example</string>
    </array>
    <key>room</key>
    <dict>
        <key>id</key>
        <integer>7</integer>
        <key>limits</key>
        <dict>
            <key>min</key>
            <string>100</string>
        </dict>
    </dict>
</dict>
</plist>
)");
    // Lets the file be asked for by its bare name below.
    FileUtils::getInstance().setSearchPaths({driver.writablePath()});

    const PlistValue root = eng::readPlistDictionary("sample.plist");
    ASSERT_TRUE(root.isDictionary());
    // Counts the top level alone: five simple values, one array and one dictionary. The members of
    // room are not included.
    EXPECT_EQ(root.size(), 7u);
    EXPECT_EQ(root.stringFor("title"), "Card Hall 牌局");
    // Simple values are kept as text and turned into numbers when asked for, so -42 can be read
    // both ways. A true reads as "1" and a false as "0".
    EXPECT_EQ(root.stringFor("coins"), "-42");
    EXPECT_EQ(root["coins"].asInt(), -42);
    EXPECT_EQ(root.stringFor("ratio"), "0.75");
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.75);
    EXPECT_EQ(root.stringFor("sound"), "1");
    EXPECT_EQ(root.stringFor("music"), "0");

    ASSERT_TRUE(root["hosts"].isArray());
    EXPECT_EQ(show(root["hosts"]), "('a.example','b.example',)");

    const PlistValue& room = root["room"];
    ASSERT_TRUE(room.isDictionary());
    EXPECT_EQ(room["id"].asInt(), 7);
    EXPECT_EQ(room["limits"].stringFor("min"), "100");

    // Asking for an absent key gives a null value, so no check for the key is needed first.
    EXPECT_TRUE(root["absent"].isNull());
    EXPECT_EQ(root.stringFor("absent", "fallback"), "fallback");
    // The fallback also covers a key that is present but holds a dictionary, which has no text.
    EXPECT_EQ(root.stringFor("room", "not text"), "not text");
}

// Each bad file must read as an empty dictionary, not as null and not as half a result. The row
// that is cut short already has the key coins and part of its value, and none of it may come
// through. The array row is a proper plist, but not a dictionary.
TEST(Plist, UnusableFileGivesAnEmptyDictionary) {
    testsupport::HeadlessDriver driver;
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    };
    const std::vector<Case> cases = {
        {"missing", nullptr},
        {"empty", ""},
        {"not XML", "coins = 5"},
        {"cut short", "<plist version=\"1.0\"><dict><key>coins</key><string>5"},
        {"mismatched tags", "<plist><dict><key>coins</string></dict></plist>"},
        {"XML but not a plist", "<html><body><key>coins</key><string>5</string></body></html>"},
        {"an array at the top", "<plist><array><string>5</string></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = driver.writablePath() + "case.plist";
        // Clears the previous row's file, so that a row with null text really has no file.
        // Removing an absent file is no error.
        fs::remove(path);
        if (c.text) {
            writeFile(path, c.text);
        }
        const PlistValue root = eng::readPlistDictionary(path);
        EXPECT_TRUE(root.isDictionary());
        EXPECT_EQ(root.size(), 0u);
    }
}

// Whatever text goes in must come out the same, as key and as value. The hard rows are markup
// characters, text of spaces or line ends alone, and \r\n, which an XML reader turns into \n
// unless the writer has protected it.
TEST(Plist, WrittenDictionaryReadsBackTheSame) {
    const std::vector<std::string> awkward = {
        "plain",
        "a<b>c & d; &amp; \"quoted\" 'single'",
        "]]> <![CDATA[ <!-- not a comment -->",
        "中文 ✓ 🂡",
        "two\nlines\n",
        " padded ",
        " ",
        "\n",
        "\ttab",
        "a\r\nb",
        "",
    };
    PlistValue original = PlistValue::dictionary();
    PlistValue list = PlistValue::array();
    PlistValue nested = PlistValue::dictionary();
    for (size_t i = 0; i < awkward.size(); ++i) {
        // Keys meet the texts in reverse order: the first of the 11, "plain", gets the last, "",
        // and the empty key gets "plain". Each text so serves once as key and once as value.
        original.set(awkward[i], PlistValue(awkward[awkward.size() - 1 - i]));
        list.append(PlistValue(awkward[i]));
        nested.set("k" + std::to_string(i), PlistValue(awkward[i]));
    }
    // The list is complete before it goes into nested, and nested before it goes into original, so
    // nothing here depends on whether set copies its value.
    nested.set("list", list);
    original.set("nested", nested);

    const std::string xml = eng::writePlist(original);
    EXPECT_EQ(xml.find("a<b>c"), std::string::npos) << xml;  // escaped, not copied
    const PlistValue back = eng::parsePlistDictionary(xml);
    // Both sides are shown as text, so a failure prints the whole difference along with the XML.
    EXPECT_EQ(show(back), show(original)) << xml;
}

// --- UserDefault ---

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops a store that an earlier test may have left open. driver_ is already built at this
        // point, so the next access opens a store in this test's folder.
        eng::UserDefault::purgeSharedUserDefault();
        previousSink_ = eng::setLogSink([this](const std::string& line) {
            // Guards log_ in case a line is logged from another thread while a test counts.
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink refers to this fixture, so it has to be taken out before the fixture is
        // destroyed.
        eng::setLogSink(std::move(previousSink_));
        eng::UserDefault::purgeSharedUserDefault();
    }

    static eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    // The store as the next start of the game sees it.
    static eng::UserDefault& reopened() {
        // Changes that were not flushed are lost here, as in a real restart. A reference obtained
        // before this call must not be used afterwards; use the one returned.
        eng::UserDefault::purgeSharedUserDefault();
        return store();
    }
    std::string filePath() const { return driver_.writablePath() + "UserDefault.xml"; }
    // Counts lines, not occurrences, over the whole test. Tests that repeat a step therefore
    // compare with the count taken before it.
    size_t logLinesMentioning(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex_);
        size_t count = 0;
        for (const auto& line : log_) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    testsupport::HeadlessDriver driver_;

private:
    eng::LogSink previousSink_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Comparing bits is stricter than ==, which takes -0.0 and 0.0 as equal. memcpy reads the bits
// without breaking the aliasing rules a pointer cast would.
uint64_t bitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A separate overload, so a float is compared in its own 32 bits and not widened to double first.
uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    eng::UserDefault& s = store();
    // Without a given default each type falls back to its own zero: 0, false, 0.0 or an empty
    // string.
    EXPECT_EQ(s.getIntegerForKey("none"), 0);
    EXPECT_EQ(s.getIntegerForKey("none", 17), 17);
    EXPECT_FALSE(s.getBoolForKey("none"));
    EXPECT_TRUE(s.getBoolForKey("none", true));
    EXPECT_EQ(s.getFloatForKey("none"), 0.0f);
    EXPECT_EQ(s.getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(s.getDoubleForKey("none"), 0.0);
    EXPECT_EQ(s.getDoubleForKey("none", 6.25), 6.25);
    EXPECT_EQ(s.getStringForKey("none"), "");
    EXPECT_EQ(s.getStringForKey("none", "guest"), "guest");
    // The path is known even though no file exists yet.
    EXPECT_EQ(s.getXMLFilePath(), filePath());
    EXPECT_FALSE(fs::exists(filePath()));  // reading writes nothing
}

TEST_F(UserDefaultTest, NumbersAndFlagsReadBackExactlyAfterARestart) {
    const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX};
    // Values that a short decimal form would spoil: 0.1 + 0.2 differs from 0.3 in its last bits,
    // 4.9e-324 is the smallest double above zero, and -0.0 has to keep its sign.
    const std::vector<double> doubles = {0.1,     0.1 + 0.2, 1.0 / 3,  -2.5e-308,
                                         DBL_MAX, DBL_MIN,   4.9e-324, -0.0};
    const std::vector<float> floats = {0.1f, 1.0f / 3, FLT_MAX, FLT_MIN, -7.25f};

    eng::UserDefault& s = store();
    for (size_t i = 0; i < ints.size(); ++i) {
        s.setIntegerForKey("int" + std::to_string(i), ints[i]);
    }
    for (size_t i = 0; i < doubles.size(); ++i) {
        s.setDoubleForKey("double" + std::to_string(i), doubles[i]);
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        s.setFloatForKey("float" + std::to_string(i), floats[i]);
    }
    s.setBoolForKey("yes", true);
    s.setBoolForKey("no", false);

    // Takes the store as a parameter because the one used before the restart is gone afterwards.
    // The default 99 is not among the stored values, and the flags use the opposite of what was
    // stored, so a lost key cannot pass for a correct one.
    auto expectAll = [&](eng::UserDefault& from, const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < ints.size(); ++i) {
            EXPECT_EQ(from.getIntegerForKey("int" + std::to_string(i), 99), ints[i]);
        }
        for (size_t i = 0; i < doubles.size(); ++i) {
            const double back = from.getDoubleForKey("double" + std::to_string(i), 99);
            EXPECT_EQ(bitsOf(back), bitsOf(doubles[i])) << back << " vs " << doubles[i];
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            const float back = from.getFloatForKey("float" + std::to_string(i), 99);
            EXPECT_EQ(bitsOf(back), bitsOf(floats[i])) << back << " vs " << floats[i];
        }
        EXPECT_TRUE(from.getBoolForKey("yes", false));
        EXPECT_FALSE(from.getBoolForKey("no", true));
    };
    // Run before the flush as well, so a loss in memory can be told from one in the file.
    expectAll(s, "in memory");
    ASSERT_TRUE(s.flush());
    expectAll(reopened(), "after a restart");
}

TEST_F(UserDefaultTest, StringsAndKeysKeepAnyText) {
    // Keys need the same care as values: markup, line breaks, outer spaces and even the empty key
    // have to survive the file.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"plain", "hello"},
        {"<tag attr=\"x\">", "&amp; & < > ' \" ]]>"},
        {"名字", "玩家一号 🂡"},
        {"multi\nline key", "first\nsecond\n"},
        {" padded key ", " both ends "},
        {"blank", " "},
        {"newline only", "\n"},
        {"tab", "\t"},
        {"crlf", "a\r\nb"},
        {"empty value", ""},
        {"", "under the empty key"},
    };
    eng::UserDefault& s = store();
    for (const auto& [key, value] : pairs) {
        s.setStringForKey(key, value);
    }
    ASSERT_TRUE(s.flush());

    eng::UserDefault& again = reopened();
    for (const auto& [key, value] : pairs) {
        SCOPED_TRACE("key: '" + key + "'");
        // The default is not empty, so a value lost on the way is told apart from the stored "".
        EXPECT_EQ(again.getStringForKey(key, "missing"), value);
    }
}

TEST_F(UserDefaultTest, FlushWritesTheFileAtOnce) {
    eng::UserDefault& s = store();
    s.setIntegerForKey("coins", 1200);
    s.setStringForKey("nick", "ace");
    // Setting a value changes memory alone; the file appears with the flush.
    EXPECT_FALSE(fs::exists(filePath()));

    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(fs::exists(filePath()));
    // Reads the file with the plain plist reader instead of the store, which shows that the store
    // writes an ordinary plist with its numbers as text.
    const PlistValue onDisk = eng::readPlistDictionary(filePath());
    EXPECT_EQ(onDisk.stringFor("coins"), "1200");
    EXPECT_EQ(onDisk.stringFor("nick"), "ace");
    // The store's file stands alone in the folder, so the flush left no temporary file.
    EXPECT_EQ(folderEntries(driver_.writablePath()), (std::vector<std::string>{"UserDefault.xml"}));

    eng::UserDefault& again = reopened();
    EXPECT_EQ(again.getIntegerForKey("coins"), 1200);
    EXPECT_EQ(again.getStringForKey("nick"), "ace");
}

TEST_F(UserDefaultTest, ChangesAfterTheLastFlushAreNotOnDisk) {
    eng::UserDefault& s = store();
    s.setIntegerForKey("coins", 1);
    ASSERT_TRUE(s.flush());
    s.setIntegerForKey("coins", 2);
    s.setStringForKey("nick", "unsaved");
    EXPECT_EQ(s.getIntegerForKey("coins"), 2);

    // The restart brings back the 1 that was flushed. The later 2 is lost, and nick was never
    // written, so its default comes back.
    eng::UserDefault& again = reopened();
    EXPECT_EQ(again.getIntegerForKey("coins"), 1);
    EXPECT_EQ(again.getStringForKey("nick", "none"), "none");
}

TEST_F(UserDefaultTest, ReadsTheFileOfTheWritablePathAtFirstAccess) {
    // Written by hand with typed elements, where the tests above read files the store wrote
    // itself. The % marks the place of the coin count and is the one such sign in the text.
    const std::string typedPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>coins</key><integer>%</integer>
    <key>ratio</key><real>0.5</real>
    <key>sound</key><true/>
    <key>music</key><false/>
</dict>
</plist>
)";
    // Works on a copy, so the template can be filled in twice, with 11 and with 22.
    auto plistWithCoins = [&](const std::string& coins) {
        std::string text = typedPlist;
        return text.replace(text.find('%'), 1, coins);
    };
    const std::string first = driver_.writablePath() + "first/";
    const std::string second = driver_.writablePath() + "second/";
    writeFile(first + "UserDefault.xml", plistWithCoins("11"));
    writeFile(second + "UserDefault.xml", plistWithCoins("22"));

    // The path has to be set before the store is reopened, because the store settles on its file
    // at first access.
    FileUtils::getInstance().setWritablePath(first);
    eng::UserDefault& s = reopened();
    EXPECT_EQ(s.getIntegerForKey("coins"), 11);
    EXPECT_EQ(s.getDoubleForKey("ratio"), 0.5);
    // The defaults are the opposite of what the file says, so these pass only if the file's flags
    // were read.
    EXPECT_TRUE(s.getBoolForKey("sound", false));
    EXPECT_FALSE(s.getBoolForKey("music", true));
    EXPECT_EQ(s.getXMLFilePath(), first + "UserDefault.xml");

    // A store already open keeps its file until it is purged.
    FileUtils::getInstance().setWritablePath(second);
    EXPECT_EQ(s.getIntegerForKey("coins"), 11);
    // From here on s refers to the purged store and is not used again.
    EXPECT_EQ(reopened().getIntegerForKey("coins"), 22);
    EXPECT_EQ(store().getXMLFilePath(), second + "UserDefault.xml");
}

TEST_F(UserDefaultTest, TextThatIsNotANumberOfTheAskedTypeGivesTheDefault) {
    struct Case {
        // Kept as text, since the test stores a string and then asks for it as each of the other
        // types.
        std::string stored;
        std::optional<int> asInteger;  // none: the default
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // The whole text has to be a number, though spaces around it are allowed: " 42 " is 42, while
    // "12abc" gives the default. 99999999999 is too large for an int, so the integer read gives
    // the default, yet it is a fine double and counts as true. The words true and false work for
    // flags but not for numbers.
    const std::vector<Case> cases = {
        {"42", 42, 42.0, true}, {" 42 ", 42, 42.0, true},
        {"0", 0, 0.0, false},   {"2.5", {}, 2.5, {}},
        {"abc", {}, {}, {}},    {"12abc", {}, {}, {}},
        {"", {}, {}, {}},       {"99999999999", {}, 99999999999.0, true},
        {"true", {}, {}, true}, {"false", {}, {}, false},
    };
    eng::UserDefault& s = store();
    for (const Case& c : cases) {
        SCOPED_TRACE("stored: '" + c.stored + "'");
        s.setStringForKey("value", c.stored);
        EXPECT_EQ(s.getIntegerForKey("value", -1), c.asInteger.value_or(-1));
        EXPECT_EQ(s.getDoubleForKey("value", -1), c.asDouble.value_or(-1));
        // Asked with both defaults: a stored flag answers the same twice, while unusable text
        // follows the default each time.
        EXPECT_EQ(s.getBoolForKey("value", true), c.asBool.value_or(true));
        EXPECT_EQ(s.getBoolForKey("value", false), c.asBool.value_or(false));
        // A failed conversion leaves the stored text as it was, outer spaces included.
        EXPECT_EQ(s.getStringForKey("value", "x"), c.stored);
    }
}

TEST_F(UserDefaultTest, CorruptFileReadsAsEmptyAndIsRewrittenOnFlush) {
    // Each text is an existing file that cannot be used, the zero-length one included. The binary
    // row states its length because its first byte is a zero, which would otherwise end the string
    // at once.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not XML", "coins=5"},
        {"cut short", "<plist version=\"1.0\"><dict><key>coins</key><string>5"},
        {"XML but not a plist", "<settings><coins>5</coins></settings>"},
        {"binary", std::string("\0\xff\xfe\x01<dict>", 10)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Written before the store is reopened, since that is when the file is read.
        writeFile(filePath(), text);
        // The log keeps growing from row to row, so the checks below compare with this count.
        const size_t logged = logLinesMentioning(filePath());

        eng::UserDefault& s = reopened();
        // Even where the broken text mentions coins, nothing of it may be used.
        EXPECT_EQ(s.getIntegerForKey("coins", -1), -1);
        EXPECT_EQ(s.getStringForKey("coins", "none"), "none");
        EXPECT_EQ(logLinesMentioning(filePath()), logged + 1);  // once, not per read

        s.setIntegerForKey("coins", 9);
        // The flush has to replace the unusable file, so that the next start finds the 9.
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(reopened().getIntegerForKey("coins", -1), 9);
        EXPECT_EQ(logLinesMentioning(filePath()), logged + 1);  // the new file reads cleanly
    }
}

TEST_F(UserDefaultTest, UnwritablePlaceDoesNotStopTheGame) {
    // Three places that refuse the file, each for a different reason: a parent that is a plain
    // file, a folder that has the file's own name, and a folder without write permission.
    const std::string base = driver_.writablePath();
    writeFile(base + "blocker", "a file where a folder should be");
    fs::create_directories(base + "folder-named-like-the-file/UserDefault.xml");
    fs::create_directories(base + "read-only");
    ::chmod((base + "read-only").c_str(), 0555);

    const std::vector<std::pair<const char*, std::string>> places = {
        {"the folder cannot be created", base + "blocker/saves/"},
        {"the file's name is taken by a folder", base + "folder-named-like-the-file/"},
        {"the folder is read-only", base + "read-only/"},
    };
    for (const auto& [what, folder] : places) {
        SCOPED_TRACE(what);
        // Set before reopening, so that the new store picks up this row's folder.
        FileUtils::getInstance().setWritablePath(folder);
        eng::UserDefault& s = reopened();
        // Opening and reading must work even though nothing can be saved here.
        EXPECT_EQ(s.getIntegerForKey("coins", -1), -1);
        s.setIntegerForKey("coins", 5);
        EXPECT_EQ(s.getIntegerForKey("coins", -1), 5);  // kept in memory

        const std::string file = s.getXMLFilePath();
        // Root writes through permission bits; then the read-only folder is writable.
        const bool writable = ::access(folder.c_str(), W_OK) == 0 && !fs::is_directory(file);
        // In the first two rows this is false for any user: the folder cannot exist, or the file's
        // name is taken. The read-only row depends on who runs the test, so the expected result is
        // worked out above and not fixed.
        EXPECT_EQ(s.flush(), writable);
        EXPECT_EQ(fs::is_regular_file(file), writable);
        if (!writable) {
            // A flush that fails must also say so in the log and name the file; more than one such
            // line is accepted.
            EXPECT_GE(logLinesMentioning("could not write " + file), 1u);
        }
    }
    ::chmod((base + "read-only").c_str(), 0755);
}

}  // namespace
