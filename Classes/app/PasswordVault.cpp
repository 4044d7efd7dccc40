/*
 * Seals the account password with a secret key kept in its own file and opens it again when the
 * account is loaded. save goes through seal, which reads the key file or makes one; load goes
 * through open, which only reads it, since a new key could not open an old seal. A sealed value
 * holds a fresh random nonce and then the authenticated box, as base64 behind a prefix that tells
 * it from clear text. Key buffers are wiped after use and on failure.
 */
#include "app/PasswordVault.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

using Key = std::vector<unsigned char>;

constexpr const char* kUserKey = "user";
constexpr const char* kPasswordKey = "password";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

bool sodiumReady() {
    // sodium_init returns 0 the first time and 1 when already initialised, so both count as ready;
    // the static runs it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool readKey(const std::string& path, Key& key) {
    // O_NOFOLLOW refuses a symbolic link at the key's name, and the checks below use the open
    // descriptor, so they apply to the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // A key file others may read is no secret: take the access back.
    if ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        eng::log("password key file mode cannot be set: %s", std::strerror(errno));
    }
    // One byte more than a key, so an overlong file shows: with 32-byte keys, a 40-byte file fills
    // 33 bytes and fails the length test.
    key.assign(crypto_secretbox_KEYBYTES + 1, 0);
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Exactly one key's worth; anything else is not our key file.
    if (got != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key.data(), key.size());
        key.clear();
        return false;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    return true;
}

// A new key, written to a private temporary file (mode 0600 whatever the
// umask) and renamed over the key file, so no reader sees half a key.
bool makeKey(const std::string& path, Key& key) {
    key.assign(crypto_secretbox_KEYBYTES, 0);
    crypto_secretbox_keygen(key.data());
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    // O_EXCL fails on an existing name, which is why a leftover temporary file is unlinked first.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        eng::log("password key file cannot be created: %s", std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t put = 0;
    while (ok && put < key.size()) {
        const ssize_t n = ::write(fd, key.data() + put, key.size() - put);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        put += ok ? static_cast<size_t>(n) : 0;
    }
    // The call stands before "&& ok" so that it runs even after a failed write; the same order
    // makes sure the descriptor is closed. Syncing before the rename keeps the key file's name
    // from pointing at contents not yet on disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        eng::log("password key file cannot be written: %s", std::strerror(errno));
        ::unlink(temporary.c_str());
        sodium_memzero(key.data(), key.size());
        key.clear();
    }
    return ok;
}

}  // namespace

std::string PasswordVault::keyFilePath() {
    return eng::FileUtils::getInstance().getWritablePath() + kKeyFileName;
}

bool PasswordVault::isSealed(const std::string& stored) {
    // A stored text shorter than the prefix compares unequal, so "" counts as clear text.
    return stored.compare(0, std::strlen(kSealPrefix), kSealPrefix) == 0;
}

std::string PasswordVault::seal(const std::string& password) {
    Key key;
    const std::string path = keyFilePath();
    // A key is made only when none can be read; values sealed under an earlier key do not open
    // after that.
    if (!sodiumReady() || (!readKey(path, key) && !makeKey(path, key))) {
        return "";
    }
    // Room for the nonce, the authentication tag and the ciphertext. With a 24-byte nonce and a
    // 16-byte tag, an 8-byte password takes 48 bytes, or 64 base64 characters.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      password.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                          nonce, key.data());
    sodium_memzero(key.data(), key.size());

    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64), '\0');
    sodium_bin2base64(&text[0], text.size(), sealed.data(), sealed.size(), kBase64);
    // The encoded length counts the closing NUL, which is cut off here.
    text.resize(std::strlen(text.c_str()));
    return kSealPrefix + text;
}

bool PasswordVault::open(const std::string& stored, std::string& password) {
    password.clear();
    if (!isSealed(stored)) {
        password = stored;
        return true;
    }
    const std::string text = stored.substr(std::strlen(kSealPrefix));
    if (text.empty()) {
        return false;
    }
    std::vector<unsigned char> sealed(text.size());
    size_t length = 0;
    const char* end = nullptr;
    Key key;
    // The whole text must decode and be long enough for nonce and tag. The key is read last, so no
    // early return leaves a key in memory.
    if (!sodiumReady() ||
        sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length,
                          &end, kBase64) != 0 ||
        end != text.data() + text.size() ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES ||
        !readKey(keyFilePath(), key)) {
        return false;
    }
    const unsigned char* nonce = sealed.data();
    // For the 48 bytes of an 8-byte password, the box is 24 bytes and the clear text 8.
    const size_t boxLength = length - crypto_secretbox_NONCEBYTES;
    std::vector<unsigned char> clear(boxLength - crypto_secretbox_MACBYTES);
    const bool opened =
        crypto_secretbox_open_easy(clear.data(), nonce + crypto_secretbox_NONCEBYTES, boxLength,
                                   nonce, key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    // A changed box or a wrong key fails authentication, and the password then stays empty.
    if (opened) {
        password.assign(reinterpret_cast<const char*>(clear.data()), clear.size());
    }
    sodium_memzero(clear.data(), clear.size());
    return opened;
}

PasswordVault::Account PasswordVault::load() {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    Account account;
    account.user = store.getStringForKey(kUserKey, "");
    if (!open(store.getStringForKey(kPasswordKey, ""), account.password)) {
        eng::log("the saved password does not open; it counts as none");
    }
    return account;
}

bool PasswordVault::save(const std::string& user, const std::string& password) {
    const std::string sealed = seal(password);
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setStringForKey(kUserKey, user);
    store.setStringForKey(kPasswordKey, sealed);
    store.flush();
    // Even an empty password seals to non-empty text, so "" here means that sealing failed.
    return !sealed.empty();
}
