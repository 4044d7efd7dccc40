/*
 * Reads parsed JSON by checking the type before each access. The lookups return a reference either
 * into the given value or to one shared null, so they can be nested and a leaf reader at the end
 * still gets something it can test.
 */
#include "utils/JsonRead.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "utils/Utils.h"

namespace {
const Json::Value& nullValue() {
    static const Json::Value null;
    return null;
}
}  // namespace

const Json::Value& JsonRead::member(const Json::Value& value, const char* key) {
    if (!value.isObject() || !key) {
        return nullValue();
    }
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

const Json::Value& JsonRead::element(const Json::Value& value, int index) {
    if (!value.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= value.size()) {
        return nullValue();
    }
    return value[static_cast<Json::ArrayIndex>(index)];
}

int JsonRead::sizeOf(const Json::Value& array) {
    return array.isArray() ? static_cast<int>(array.size()) : 0;
}

int JsonRead::toInt(const Json::Value& value) {
    // isConvertibleTo alone would also accept booleans and null. It rejects numbers that asInt
    // would throw on: 3000000000 gives 0 here, but 2147483647 in looseInt.
    if (!value.isNumeric() || !value.isConvertibleTo(Json::intValue)) {
        return 0;
    }
    return value.asInt();
}

std::string JsonRead::toText(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

int JsonRead::looseInt(const Json::Value& value) {
    if (value.isInt()) {
        return value.asInt();
    }
    if (value.isBool()) {
        return value.asBool() ? 1 : 0;
    }
    if (value.isNumeric()) {
        const double v = value.asDouble();
        // NaN fails every comparison, so the clamp below would turn it into INT_MAX.
        if (std::isnan(v)) {
            return 0;
        }
        // Clamps before the cast, because casting a double outside the int range is undefined.
        return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, v)));
    }
    if (value.isString()) {
        return Utils::parseInt(value.asString());
    }
    return 0;
}

std::string JsonRead::looseText(const Json::Value& value) {
    // asString throws for arrays and objects, so they must not reach it.
    if (value.isString() || value.isNumeric() || value.isBool()) {
        return value.asString();
    }
    return std::string();
}
