#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

// The scrambler of the TCP frames, the HTTP answers and the saved-account
// file; the same routine as Utils::xorfunc. Changes `text` in place and
// returns its length in bytes.
int xorfunc(std::string& text);

// One message of the TCP servers: a JSON object with an integer "cmd".
//
// Sending: fill tojson(), call end(), hand tostring() to a client's send_data.
// On the wire a frame is the body's length L (4 bytes, little-endian, 1 to
// 65,536), then the body: the styled JSON text with every byte scrambled.
//
// Receiving: parse() the body of a data event and dispatch on tojson()["cmd"].
//
// Messages are copied by assignment; a copy carries every member.
class JPacket {
public:
    // The largest body a receiver accepts.
    static constexpr uint32_t kMaxBody = 0x10000;

    JPacket();
    virtual ~JPacket();
    JPacket(const JPacket&) = default;
    JPacket& operator=(const JPacket&) = default;

    // The message: to be filled before end(), or read after parse().
    Json::Value& tojson() { return val; }

    // Builds the frame from the current value, from scratch each time. Returns
    // 0; or -1 when the body would be longer than kMaxBody, which no receiver
    // accepts: the frame is then left empty (and send_data sends nothing).
    int end();

    // The frame built by end(); empty before.
    std::string& tostring() { return str; }

    // Unscrambles `body` in place (the caller's string holds the plain text
    // afterwards) and parses it. 0 when it is valid JSON, -1 when not; after
    // -1 the value must not be read. Each thread parses with one reader of
    // its own, made on its first parse.
    int parse(std::string& body);

    // The value's integer "cmd", or -2 when there is none.
    int sefe_check();

    uint32_t len;     // byte length of the scrambled body, set by end()
    std::string str;  // the whole frame, set by end()
    Json::Value val;  // the message
};
