/*
 * Converts between a slot's JSON values and the texts exchanged over HTTP.
 */
#include "net/HttpPacket.h"

#include "utils/JsonText.h"

HttpPacket::~HttpPacket() = default;

void HttpPacket::end() {
    Json::Value repairedStore;
    requestText = writer.write(JsonText::forWriting(params, repairedStore));
}

bool HttpPacket::parseResponse() {
    response = Json::Value();
    // Parsed into a local first, so failed or non-object text never reaches `response`.
    Json::Value parsed;
    if (!reader.parse(responseText, parsed, false) || !parsed.isObject()) {
        return false;
    }
    response = std::move(parsed);
    return true;
}
