/*
 * Replaces a table's texts while pointers handed out by get() stay usable, by keeping unchanged
 * nodes and parking the others.
 */
#include "model/TextTable.h"

#include "engine/platform/Plist.h"

void TextTable::load(const eng::PlistValue& dictionary) {
    const auto& members = dictionary.members();
    for (auto it = texts_.begin(); it != texts_.end();) {
        auto found = members.find(it->first);
        if (found == members.end() || !found->second.isString() ||
            found->second.asString() != it->second) {
            auto next = std::next(it);
            // extract() moves the node without copying its string, so earlier c_str() pointers
            // hold.
            retired_.push_back(texts_.extract(it));
            it = next;
        } else {
            ++it;
        }
    }
    for (const auto& [key, value] : members) {
        if (value.isString()) {
            // emplace leaves a key that is still present untouched.
            texts_.emplace(key, value.asString());
        }
    }
}

const char* TextTable::get(const char* key) const {
    if (!key) {
        return "";
    }
    auto it = texts_.find(key);
    return it == texts_.end() ? "" : it->second.c_str();
}
