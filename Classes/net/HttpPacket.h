#pragma once

#include <json/json.h>

#include <string>

// One API action's result slot: what was asked and what came back. Screens
// poll `status`: 0 request sent, 1 transport failure, 3 answer parsed.
class HttpPacket {
public:
    HttpPacket() = default;
    virtual ~HttpPacket();

    int status = 0;
    std::string requestText;
    std::string responseText;
    Json::Value params;
    Json::Value response;
};
