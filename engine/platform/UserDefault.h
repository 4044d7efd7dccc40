#pragma once

#include <map>
#include <string>

namespace eng {

// The game's saved settings: a key-value store kept in UserDefault.xml (a plist
// dictionary) in the writable path. The file is read on first access; set...()
// changes memory only and flush() writes the whole store at once. A corrupt or
// unreadable file reads as empty and is replaced on the next flush.
//
// Every value is kept as text; a getter parses it as the type asked for, and a
// missing key, or text that is not a number of that type, gives the default.
// Main thread only.
class UserDefault {
public:
    static UserDefault& getInstance();
    // Drops everything held in memory, unflushed changes included; the next
    // access reads the file again from the writable path as it is then.
    static void purgeSharedUserDefault();

    bool getBoolForKey(const std::string& key) { return getBoolForKey(key, false); }
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key) { return getIntegerForKey(key, 0); }
    int getIntegerForKey(const std::string& key, int defaultValue);
    float getFloatForKey(const std::string& key) { return getFloatForKey(key, 0.0f); }
    float getFloatForKey(const std::string& key, float defaultValue);
    double getDoubleForKey(const std::string& key) { return getDoubleForKey(key, 0.0); }
    double getDoubleForKey(const std::string& key, double defaultValue);
    std::string getStringForKey(const std::string& key) { return getStringForKey(key, ""); }
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the file now, atomically. False (and logged) when it cannot.
    bool flush();

    // The file this store reads and writes.
    const std::string& getXMLFilePath();

private:
    UserDefault() = default;
    void ensureLoaded();
    void load();
    const std::string* find(const std::string& key);

    bool loaded_ = false;
    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace eng
