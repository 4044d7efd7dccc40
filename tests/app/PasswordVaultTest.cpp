// The saved account in the key-value storage: the password sealed under the
// key file, old clear texts still read, unopenable seals read as none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/PasswordVault.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/HeadlessDriver.h"

namespace {

// Returns the raw bytes of the file. A missing file and an empty one both give an empty string,
// with no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncating replaces the whole content, so a 16-byte key written over a 32-byte one leaves no
// tail of the old key. Binary mode keeps every byte as given.
void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

class PasswordVaultTest : public ::testing::Test {
protected:
    // Fetched anew on every call rather than kept in a member, because restart() purges the shared
    // object and a held reference would point at the old one.
    static eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    static std::string storedPassword() { return store().getStringForKey("password", ""); }
    // The store as the next start reads it: from its file.
    static void restart() { eng::UserDefault::purgeSharedUserDefault(); }

    testsupport::HeadlessDriver driver_;
};

TEST_F(PasswordVaultTest, TheSealIsNotTheClearTextAndOpensToItAfterARestart) {
    ASSERT_TRUE(PasswordVault::save("player1", "s3cret-pass"));
    const std::string stored = storedPassword();
    EXPECT_TRUE(PasswordVault::isSealed(stored));
    EXPECT_EQ(stored.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(readFile(store().getXMLFilePath()).find("s3cret-pass"), std::string::npos);

    restart();
    const PasswordVault::Account account = PasswordVault::load();
    EXPECT_EQ(account.user, "player1");
    EXPECT_EQ(account.password, "s3cret-pass");

    // A fresh nonce every time: the same password never seals the same way.
    EXPECT_NE(PasswordVault::seal("s3cret-pass"), PasswordVault::seal("s3cret-pass"));
}

TEST_F(PasswordVaultTest, TheKeyFileIsPrivateAndOneKeyLong) {
    ASSERT_TRUE(PasswordVault::save("u", "p"));
    struct stat info {};
    ASSERT_EQ(::stat(PasswordVault::keyFilePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask 07777 drops the file type bits and keeps the permissions with the setuid, setgid
    // and sticky bits, so the mode must be owner read and write and nothing more.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    // A second save keeps the key, so earlier seals still open.
    const std::string key = readFile(PasswordVault::keyFilePath());
    // A copy of the seal of "p", taken before the next save replaces it in the store with the seal
    // of "q".
    const std::string earlier = storedPassword();
    ASSERT_TRUE(PasswordVault::save("u", "q"));
    EXPECT_EQ(readFile(PasswordVault::keyFilePath()), key);
    std::string opened;
    EXPECT_TRUE(PasswordVault::open(earlier, opened));
    EXPECT_EQ(opened, "p");

    // A key file opened up by someone else is made private again on use.
    ASSERT_EQ(::chmod(PasswordVault::keyFilePath().c_str(), 0644), 0);
    EXPECT_EQ(PasswordVault::load().password, "q");
    ASSERT_EQ(::stat(PasswordVault::keyFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(PasswordVaultTest, AnOldClearTextIsReadAndSealedOnTheNextSave) {
    // Written straight to the two keys, past save(), so that the password lies there unsealed. The
    // flush must come before restart(), since the next instance reads the file.
    store().setStringForKey("user", "old");
    store().setStringForKey("password", "plain123");
    store().flush();
    restart();

    PasswordVault::Account account = PasswordVault::load();
    EXPECT_EQ(account.user, "old");
    EXPECT_EQ(account.password, "plain123");

    ASSERT_TRUE(PasswordVault::save(account.user, account.password));
    EXPECT_NE(storedPassword(), "plain123");
    EXPECT_TRUE(PasswordVault::isSealed(storedPassword()));
    restart();
    EXPECT_EQ(PasswordVault::load().password, "plain123");
}

TEST_F(PasswordVaultTest, ASealThatDoesNotOpenCountsAsNoPassword) {
    ASSERT_TRUE(PasswordVault::save("u", "pw"));
    const std::string good = storedPassword();
    const std::string prefix = PasswordVault::kSealPrefix;
    std::string flipped = good;
    // The middle of the part after the prefix: a prefix of 4 in a text of 84 would give 4 + 80 / 2
    // = 44. The prefix stays whole, so the value still counts as a seal and not as an old clear
    // text.
    const size_t middle = prefix.size() + (good.size() - prefix.size()) / 2;
    // Writing 'A', or 'B' where an 'A' already stands, always changes the character and keeps it a
    // base64 letter.
    flipped[middle] = flipped[middle] == 'A' ? 'B' : 'A';

    // Each of these keeps the prefix, so none may fall back to being read as clear text. Four
    // characters are one base64 group, which is why the cut and the addition are both four long.
    const struct {
        const char* name;
        std::string stored;
    } seals[] = {
        {"a changed byte", flipped},       {"cut short", good.substr(0, good.size() - 4)},
        {"only the prefix", prefix},       {"not base64", prefix + "!!!!"},
        {"trailing bytes", good + "AAAA"},
    };
    for (const auto& s : seals) {
        SCOPED_TRACE(s.name);
        store().setStringForKey("password", s.stored);
        PasswordVault::Account account = PasswordVault::load();
        EXPECT_EQ(account.user, "u");
        EXPECT_EQ(account.password, "");
    }

    // Under another key, and with the key file gone or damaged.
    const std::string keyPath = PasswordVault::keyFilePath();
    const struct {
        const char* name;
        std::string keyFile;
    } keys[] = {
        {"another key", std::string(32, '\x5a')},
        {"half a key", std::string(16, '\x01')},
        {"empty", ""},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        writeFile(keyPath, k.keyFile);
        // The loop over the seals left its last bad value in the store. Putting the good seal back
        // means that only the key can be the reason it does not open.
        store().setStringForKey("password", good);
        EXPECT_EQ(PasswordVault::load().password, "");
    }
    ASSERT_EQ(std::remove(keyPath.c_str()), 0);
    EXPECT_EQ(PasswordVault::load().password, "");

    // The next save makes a key that works again.
    ASSERT_TRUE(PasswordVault::save("u", "again"));
    EXPECT_EQ(PasswordVault::load().password, "again");
}

TEST_F(PasswordVaultTest, EveryByteValueSurvivesTheStore) {
    std::string every;
    // An int counter, because an 8-bit one would wrap before reaching 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        every.push_back(static_cast<char>(b));
    }
    // The explicit length 2 is needed, as a plain literal would stop at its first zero byte and
    // give an empty string. The last entry holds characters that have a meaning in XML, the format
    // of the storage file.
    const std::string passwords[] = {every, std::string("\0\0", 2), "", "\xff", "a\nb\tc<&>\""};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password.size());
        ASSERT_TRUE(PasswordVault::save("u", password));
        restart();
        EXPECT_EQ(PasswordVault::load().password, password);
    }
}

}  // namespace
