#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

// A value read from a property-list file. Strings, integers, reals and
// booleans are all kept as text (true is "1", false "0"), as the game reads
// them; arrays and dictionaries nest.
class PlistValue {
public:
    enum class Type { Null, String, Array, Dictionary };

    PlistValue() = default;
    explicit PlistValue(std::string text) : type_(Type::String), text_(std::move(text)) {}
    static PlistValue array() { return PlistValue(Type::Array); }
    static PlistValue dictionary() { return PlistValue(Type::Dictionary); }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

    // Text of a string value; "" for anything else.
    const std::string& asString() const { return text_; }
    int asInt() const;
    double asDouble() const;

    // Arrays.
    const std::vector<PlistValue>& items() const { return items_; }
    void append(PlistValue v) { items_.push_back(std::move(v)); }

    // Dictionaries. A missing key reads as a null value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return members_.count(key) != 0; }
    void set(const std::string& key, PlistValue v) { members_[key] = std::move(v); }
    const std::map<std::string, PlistValue>& members() const { return members_; }
    // The text under `key`, or `fallback` when it is missing or not a string.
    std::string stringFor(const std::string& key, const std::string& fallback = "") const;

    size_t size() const { return isArray() ? items_.size() : members_.size(); }

private:
    explicit PlistValue(Type t) : type_(t) {}

    Type type_ = Type::Null;
    std::string text_;
    std::vector<PlistValue> items_;
    std::map<std::string, PlistValue> members_;
};

// Reads the top-level dictionary of a plist file (asset name or full path). A
// missing, unreadable or malformed file gives an empty dictionary.
PlistValue readPlistDictionary(const std::string& name);
// The same from text in memory.
PlistValue parsePlistDictionary(const std::string& xml);
// Writes a dictionary as plist XML (strings only, nested arrays and dictionaries).
std::string writePlist(const PlistValue& dictionary);

}  // namespace eng
