/*
 * Finds broken UTF-8 in a JSON value and replaces it before the value is written. forWriting first
 * runs needsRepair, a recursive scan that stops at the first bad string or name; only then does
 * repaired rebuild the whole tree. A valid value therefore costs a scan but no second tree.
 */
#include "utils/JsonText.h"

#include <string>

#include "engine/base/Utf8.h"

namespace JsonText {

namespace {

std::string stringOf(const Json::Value& value) {
    const char* begin = nullptr;
    const char* end = nullptr;
    // getString keeps bytes after an embedded NUL, asString would too; this
    // avoids the copy through a C string.
    if (!value.getString(&begin, &end) || begin == nullptr) {
        return std::string();
    }
    return std::string(begin, end);
}

}  // namespace

bool needsRepair(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue:
            return !eng::utf8::isValid(stringOf(value));
        case Json::arrayValue:
            for (const Json::Value& element : value) {
                if (needsRepair(element)) {
                    return true;
                }
            }
            return false;
        case Json::objectValue:
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!eng::utf8::isValid(it.name()) || needsRepair(*it)) {
                    return true;
                }
            }
            return false;
        // Numbers, booleans and null hold no text.
        default:
            return false;
    }
}

Json::Value repaired(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue:
            return Json::Value(eng::utf8::repaired(stringOf(value)));
        case Json::arrayValue: {
            Json::Value out(Json::arrayValue);
            for (const Json::Value& element : value) {
                out.append(repaired(element));
            }
            return out;
        }
        case Json::objectValue: {
            Json::Value out(Json::objectValue);
            for (auto it = value.begin(); it != value.end(); ++it) {
                // Assignment overwrites, so when two names differ only in their broken byte, both
                // repair to the same name and the value visited last stays.
                out[eng::utf8::repaired(it.name())] = repaired(*it);
            }
            return out;
        }
        default:
            return value;
    }
}

// The result refers to one of the two arguments, so it is good only while that one lives and is
// unchanged. `store` keeps its old content when `value` is valid.
const Json::Value& forWriting(const Json::Value& value, Json::Value& store) {
    if (!needsRepair(value)) {
        return value;
    }
    store = repaired(value);
    return store;
}

}  // namespace JsonText
