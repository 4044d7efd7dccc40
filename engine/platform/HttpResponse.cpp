/*
 * Ties an outcome to its request: the response retains the request while it lives, so the tag
 * stays readable.
 */
#include "engine/platform/HttpResponse.h"

#include "engine/platform/HttpRequest.h"

namespace eng {

HttpResponse::HttpResponse(HttpRequest* request, Outcome outcome)
    : request_(request), outcome_(std::move(outcome)) {
    request_->retain();
}

HttpResponse::~HttpResponse() {
    request_->release();
}

const std::string& HttpResponse::getTag() const {
    return request_->getTag();
}

}  // namespace eng
