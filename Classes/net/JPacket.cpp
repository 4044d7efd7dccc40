#include "net/JPacket.h"

#include <memory>

#include "engine/base/Log.h"
#include "utils/JsonText.h"
#include "utils/Utils.h"

int xorfunc(std::string& text) {
    return Utils::xorfunc(text);
}

JPacket::JPacket() : len(0) {}

JPacket::~JPacket() = default;

int JPacket::end() {
    Json::Value repairedStore;
    std::string text = JsonText::forWriting(val, repairedStore).toStyledString();
    str.clear();
    if (text.size() > kMaxBody) {
        // Every receiver would drop the connection on such a length.
        eng::log("JPacket: message of %zu bytes is over the %u-byte limit, not sent", text.size(),
                 static_cast<unsigned>(kMaxBody));
        len = 0;
        return -1;
    }
    xorfunc(text);
    len = static_cast<uint32_t>(text.size());
    str.reserve(4 + text.size());
    for (int shift = 0; shift < 32; shift += 8) {
        str.push_back(static_cast<char>((len >> shift) & 0xFF));
    }
    str.append(text);
    return 0;
}

namespace {

// A reader with the builder's default settings; readers keep parse state, so
// one per thread.
Json::CharReader& threadReader() {
    thread_local const std::unique_ptr<Json::CharReader> reader(
        Json::CharReaderBuilder().newCharReader());
    return *reader;
}

}  // namespace

int JPacket::parse(std::string& body) {
    xorfunc(body);
    const char* begin = body.data();
    if (!threadReader().parse(begin, begin + body.size(), &val, nullptr)) {
        return -1;
    }
    return 0;
}

int JPacket::sefe_check() {
    if (!val.isObject()) {
        return -2;
    }
    // Read through a const reference: the non-const operator[] would add a
    // "cmd": null member to a message that has none.
    const Json::Value& cmd = static_cast<const Json::Value&>(val)["cmd"];
    if (!cmd.isNumeric() || !cmd.isConvertibleTo(Json::intValue)) {
        return -2;
    }
    return cmd.asInt();
}
