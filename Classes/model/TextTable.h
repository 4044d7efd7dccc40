#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eng {
class PlistValue;
}

// A key-to-text table read from a plist dictionary (the UI text table, the
// configuration table). A looked-up text stays valid for the whole run: loading
// again keeps every unchanged text where it is and sets aside, never frees,
// the ones it replaces.
class TextTable {
public:
    // Takes the dictionary's text values (other values are not texts and are
    // left out) in place of the table's current content.
    void load(const eng::PlistValue& dictionary);

    // The text for `key` (exact, case-sensitive), or "" when there is none.
    const char* get(const char* key) const;
    bool has(const std::string& key) const { return texts_.count(key) != 0; }
    size_t size() const { return texts_.size(); }

private:
    using Map = std::map<std::string, std::string>;
    Map texts_;
    std::vector<Map::node_type> retired_;
};
