#include "utils/JsonRead.h"

namespace {
const Json::Value& nullValue() {
    static const Json::Value null;
    return null;
}
}  // namespace

const Json::Value& JsonRead::member(const Json::Value& value, const char* key) {
    if (!value.isObject()) {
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

int JsonRead::toInt(const Json::Value& value) {
    if (!value.isNumeric() || !value.isConvertibleTo(Json::intValue)) {
        return 0;
    }
    return value.asInt();
}

std::string JsonRead::toText(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

int JsonRead::sizeOf(const Json::Value& array) {
    return array.isArray() ? static_cast<int>(array.size()) : 0;
}
