/*
 * Keeps one set of server settings in memory and loads it from a plist file when a value is first
 * asked for. The getters lock the mutex, make sure a load has been tried and return a copy, so a
 * later reload or setValues cannot change what a caller holds. scramblerKey first tries an atomic
 * copy of the key, which publishKeyLocked must refresh after a change of loaded_ or values_.
 * Methods ending in Locked expect the caller to hold mutex_, which is not recursive.
 */
#include "app/AppSettings.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

namespace {
std::vector<std::string> stringList(const eng::PlistValue& value) {
    std::vector<std::string> out;
    for (const auto& item : value.items()) {
        out.push_back(item.asString());
    }
    return out;
}

bool parseKey(const eng::PlistValue& value, int& key) {
    const std::string& text = value.asString();
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and fails, and "300" fails the range.
    // A number too large for a long comes back as LONG_MAX or LONG_MIN, which the range test also
    // refuses.
    if (*end != '\0' || n < 0 || n > 255) {
        return false;
    }
    key = static_cast<int>(n);
    return true;
}
}  // namespace

AppSettings& AppSettings::getInstance() {
    static AppSettings instance;
    return instance;
}

bool AppSettings::loadFromFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
    const bool read = readLocked(path);
    publishKeyLocked();
    return read;
}

void AppSettings::setValues(const Values& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = values;
    loaded_ = true;
    publishKeyLocked();
}

void AppSettings::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
    values_ = Values();
    publishKeyLocked();
}

void AppSettings::publishKeyLocked() {
    // -1 cannot clash with a key, since the mask keeps keys within 0 to 255; a set value of 300
    // becomes 44. After a failed read the published key is 0, not -1.
    loadedKey_.store(loaded_ ? (values_.scramblerKey & 0xFF) : -1, std::memory_order_release);
}

void AppSettings::ensureLoadedLocked() {
    if (loaded_) {
        return;
    }
    // Set before the read so that a failing file is tried once, not again at each getter call.
    loaded_ = true;
    const char* env = std::getenv(kFileVariable);
    // A variable that is set but empty counts as not set.
    readLocked((env && *env) ? env : kDefaultFile);
    publishKeyLocked();
}

bool AppSettings::readLocked(const std::string& path) {
    // Cleared first, so a failed read leaves no values from an earlier file.
    values_ = Values();
    eng::PlistValue dict = eng::readPlistDictionary(path);
    int key = 0;
    if (!parseKey(dict["scramblerKey"], key)) {
        eng::log("settings: %s is missing or has no scramblerKey from 0 to 255", path.c_str());
        return false;
    }
    values_.scramblerKey = key;
    values_.signKey = dict["signKey"].asString();
    values_.loginKeyPlaceholder = dict["loginKeyPlaceholder"].asString();
    values_.apiHosts = stringList(dict["apiHosts"]);
    values_.photoHosts = stringList(dict["photoHosts"]);
    values_.imageHosts = stringList(dict["imageHosts"]);
    values_.testPayHost = dict["testPayHost"].asString();
    return true;
}

unsigned char AppSettings::scramblerKey() {
    // Two threads may both see -1 here; the second to get the lock then finds loaded_ set and does
    // not read again.
    const int key = loadedKey_.load(std::memory_order_acquire);
    if (key >= 0) {
        return static_cast<unsigned char>(key);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return static_cast<unsigned char>(values_.scramblerKey);
}

std::string AppSettings::signKey() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.signKey;
}

std::string AppSettings::loginKeyPlaceholder() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.loginKeyPlaceholder;
}

std::vector<std::string> AppSettings::apiHosts() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.apiHosts;
}

std::vector<std::string> AppSettings::photoHosts() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.photoHosts;
}

std::vector<std::string> AppSettings::imageHosts() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.imageHosts;
}

std::string AppSettings::testPayHost() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.testPayHost;
}

AppSettings::Values AppSettings::values() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_;
}
