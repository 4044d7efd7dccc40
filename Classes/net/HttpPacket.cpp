#include "net/HttpPacket.h"

HttpPacket::~HttpPacket() = default;

void HttpPacket::end() {
    requestText = writer.write(params);
}

bool HttpPacket::parseResponse() {
    response = Json::Value();
    Json::Value parsed;
    if (!reader.parse(responseText, parsed, false) || !parsed.isObject()) {
        return false;
    }
    response = std::move(parsed);
    return true;
}
