#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpRequest;

// The outcome of one request, handed to its completion. Succeeded means the
// transfer completed and the server answered with status 200; any other
// answer still carries its status and body. A transfer that broke off keeps
// the status and the bytes that had arrived, and says why in the error text.
class HttpResponse : public Ref {
public:
    struct Outcome {
        bool succeeded = false;
        long statusCode = 0;     // 0 when no answer arrived
        std::vector<char> body;  // byte for byte as received
        std::string errorText;   // empty on success
    };

    // Retains the request.
    HttpResponse(HttpRequest* request, Outcome outcome);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    const std::string& getTag() const;
    bool isSucceeded() const { return outcome_.succeeded; }
    long getResponseCode() const { return outcome_.statusCode; }
    const std::vector<char>& getResponseData() const { return outcome_.body; }
    const std::string& getErrorText() const { return outcome_.errorText; }

private:
    HttpRequest* request_;
    Outcome outcome_;
};

}  // namespace eng
