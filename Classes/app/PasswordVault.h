#pragma once

#include <string>

// The saved account in the key-value storage: "user" as it is, "password"
// sealed (libsodium's secretbox) under a key the app keeps in a key file of
// mode 0600 in the writable path.
//
// A sealed value is kSealPrefix followed by the base64 of nonce || box, so it
// is never taken for a password. A value without the prefix is a clear-text
// password an earlier installation left; it is read as it is and sealed on
// the next save. A sealed value that does not open (changed, or the key file
// lost or replaced) counts as no saved password.
//
// The password is never logged. Main thread only.
class PasswordVault {
public:
    static constexpr const char* kSealPrefix = "$sealed1$";
    static constexpr const char* kKeyFileName = "password.key";

    struct Account {
        std::string user;
        std::string password;  // "" when none, or when its seal does not open
    };

    // The saved pair, the password opened.
    static Account load();
    // Stores "user" and the sealed "password", then flushes the storage. When
    // no key can be had (the key file cannot be written) an empty password is
    // stored instead of the clear text, and the result is false.
    static bool save(const std::string& user, const std::string& password);

    // The stored form of `password` (any bytes), under the key file's key,
    // which is made on first use; "" when there is no key.
    static std::string seal(const std::string& password);
    // Opens a stored value: a sealed one under the key file's key, a clear
    // text as it is. False (and `password` empty) for a seal that does not
    // open.
    static bool open(const std::string& stored, std::string& password);
    static bool isSealed(const std::string& stored);

    // The key file: kKeyFileName in the writable path.
    static std::string keyFilePath();
};
