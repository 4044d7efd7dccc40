#pragma once

#include <json/json.h>

#include <string>

// One API action's result slot: what was asked and what came back. The
// screens read it directly and poll `status`:
//   0 the request is under way,
//   1 it failed (no connection, time-out, an HTTP status other than 200, or an
//     answer that is not a JSON object),
//   2 the answer is being parsed (only ever seen inside the completion),
//   3 the answer is parsed into `response`.
// A slot keeps its last answer until the next request of an action of that
// slot.
class HttpPacket {
public:
    HttpPacket() = default;
    virtual ~HttpPacket();
    HttpPacket(const HttpPacket&) = default;
    HttpPacket& operator=(const HttpPacket&) = default;

    // requestText = params written by the compact writer, every string made
    // valid UTF-8 (it ends in a line feed; a null params gives "null\n").
    void end();
    // Clears `response` and parses `responseText` into it. True when the text
    // is a JSON object; otherwise `response` is left null.
    bool parseResponse();

    int status = 0;
    std::string requestText;   // the request parameters as compact JSON
    std::string responseText;  // the answer's body, unscrambled
    Json::Value params;        // the request parameters; null for none
    Json::Value response;      // the parsed answer

    Json::Reader reader;
    Json::FastWriter writer;
};
