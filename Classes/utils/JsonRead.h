#pragma once

#include <json/json.h>

#include <string>

// Type-checked reads of server answers: a step into a value of the wrong type,
// a missing member or an index past the end reads as null, and the leaf reads
// give 0 or "" for what they cannot take. Nothing here throws.
class JsonRead {
public:
    // The member `key` of an object; null for anything else.
    static const Json::Value& member(const Json::Value& value, const char* key);
    // The element `index` of an array; null for anything else or out of range.
    static const Json::Value& at(const Json::Value& value, int index);
    // Numbers as their whole part (saturated), booleans as 0 or 1, texts by
    // their leading decimal digits; anything else 0.
    static int intOf(const Json::Value& value);
    // Texts as they are, numbers and booleans as written; anything else "".
    static std::string textOf(const Json::Value& value);
};
