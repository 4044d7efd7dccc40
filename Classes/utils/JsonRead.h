#pragma once

#include <json/json.h>

#include <string>

// Reading what a server sent, by type. A member or element that is missing or
// of another type reads as null, 0, "" or nothing; no read throws, and none
// adds a member the way the non-const operator[] of a value does.
//
// Two kinds of leaf read: the strict ones (toInt, toText and the shorthands
// built on them) take only a value of their own type, for values that steer
// the game (card types, ids, counters); the loose ones take what a person
// would read as the number or the text, for values that are only shown or
// compared with a fixed flag.
class JsonRead {
public:
    // Member `key` of an object; null when `value` is not an object or has no
    // such member.
    static const Json::Value& member(const Json::Value& value, const char* key);
    // Element `index` of an array; null when `value` is not an array or the
    // index is outside it.
    static const Json::Value& element(const Json::Value& value, int index);
    // The number of elements of an array; 0 for anything else.
    static int sizeOf(const Json::Value& array);

    // A number within the int range (a real towards zero); anything else 0.
    static int toInt(const Json::Value& value);
    // A text; anything else "".
    static std::string toText(const Json::Value& value);

    static int intOf(const Json::Value& object, const char* key) {
        return toInt(member(object, key));
    }
    static int intAt(const Json::Value& array, int index) { return toInt(element(array, index)); }
    static std::string textOf(const Json::Value& object, const char* key) {
        return toText(member(object, key));
    }

    // Numbers as their whole part (saturated), booleans as 0 or 1, texts by
    // their leading decimal digits; anything else 0.
    static int looseInt(const Json::Value& value);
    // Texts as they are, numbers and booleans as written; anything else "".
    static std::string looseText(const Json::Value& value);
};
