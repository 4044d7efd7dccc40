#include "engine/platform/UserDefault.h"

#include <charconv>
#include <pugixml.hpp>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace eng {

namespace {

constexpr const char* kFileName = "UserDefault.xml";

// parsePlistDictionary reads a broken file as an empty dictionary; this tells
// a broken file from an empty one, so that only the broken one is reported.
bool isPlistDictionary(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    return static_cast<bool>(plist ? plist.child("dict") : doc.child("dict"));
}

// A number only when the whole text (give or take surrounding blanks) is one.
// charconv rather than strtod and printf: the text must not depend on the
// process locale, which a library may change under us.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return false;
    }
    size_t last = text.find_last_not_of(blanks) + 1;
    const char* end = text.data() + last;
    T value{};
    auto [stop, error] = std::from_chars(text.data() + first, end, value);
    if (error != std::errc() || stop != end) {
        return false;
    }
    out = value;
    return true;
}

// Enough significant digits that the value reads back bit for bit
// (%.17g for a double, %.9g for a float).
template <class T>
std::string formatExactly(T value, int digits) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, result.ptr);
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

void UserDefault::purgeSharedUserDefault() {
    UserDefault& store = getInstance();
    store.loaded_ = false;
    store.path_.clear();
    store.values_.clear();
}

void UserDefault::ensureLoaded() {
    if (!loaded_) {
        load();
    }
}

void UserDefault::load() {
    loaded_ = true;
    values_.clear();
    FileUtils& files = FileUtils::getInstance();
    path_ = files.getWritablePath() + kFileName;
    if (!files.isFileExist(path_)) {
        return;  // nothing saved yet
    }
    std::string xml;
    if (!files.getContents(path_, xml) || !isPlistDictionary(xml)) {
        log("UserDefault: %s is unreadable or corrupt; starting empty", path_.c_str());
        return;
    }
    const PlistValue saved = parsePlistDictionary(xml);
    for (const auto& [key, value] : saved.members()) {
        if (value.isString()) {
            values_[key] = value.asString();
        }
    }
}

const std::string* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* text = find(key);
    if (!text) {
        return defaultValue;
    }
    // "1" and "0" as written here; true and false as a plist spells them.
    if (*text == "true") {
        return true;
    }
    if (*text == "false") {
        return false;
    }
    long number = 0;
    return parseNumber(*text, number) ? number != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* text = find(key);
    int value = defaultValue;
    return text && parseNumber(*text, value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const std::string* text = find(key);
    float value = defaultValue;
    return text && parseNumber(*text, value) ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::string* text = find(key);
    double value = defaultValue;
    return text && parseNumber(*text, value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* text = find(key);
    return text ? *text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? "1" : "0");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    setStringForKey(key, formatExactly(value, 9));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    setStringForKey(key, formatExactly(value, 17));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    values_[key] = value;
}

bool UserDefault::flush() {
    ensureLoaded();
    PlistValue dictionary = PlistValue::dictionary();
    for (const auto& [key, value] : values_) {
        dictionary.set(key, PlistValue(value));
    }
    if (!FileUtils::writeFileAtomically(path_, writePlist(dictionary))) {
        log("UserDefault: could not write %s", path_.c_str());
        return false;
    }
    return true;
}

const std::string& UserDefault::getXMLFilePath() {
    ensureLoaded();
    return path_;
}

}  // namespace eng
