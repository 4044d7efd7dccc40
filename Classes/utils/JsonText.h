#pragma once

#include <json/json.h>

// Values about to be written as JSON text. jsoncpp's writers read the bytes
// of a string as UTF-8 without checking them, so a broken sequence would be
// written as some other character, and reading the text back would give yet
// another one. Every writer of the game goes through forWriting().
namespace JsonText {

// Whether a string or a member name anywhere in the value is not valid UTF-8.
bool needsRepair(const Json::Value& value);

// The value with every string and member name repaired (each broken
// sequence becomes U+FFFD). Members whose names become equal merge, the
// later one winning, as a reader would take them.
Json::Value repaired(const Json::Value& value);

// The value itself when it is valid, else its repaired copy, held in `store`.
const Json::Value& forWriting(const Json::Value& value, Json::Value& store);

}  // namespace JsonText
