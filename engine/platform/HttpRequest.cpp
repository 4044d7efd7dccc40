#include "engine/platform/HttpRequest.h"

namespace eng {

HttpRequest::~HttpRequest() {
    safeRelease(target_);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    if (!target || !selector) {
        setResponseCallback(nullptr, HttpResponseCallback());
        return;
    }
    setResponseCallback(target, [target, selector](HttpClient* client, HttpResponse* response) {
        (target->*selector)(client, response);
    });
}

void HttpRequest::setResponseCallback(Ref* target, HttpResponseCallback callback) {
    // Retain first: the new target may be the one already held.
    if (target) {
        target->retain();
    }
    safeRelease(target_);
    target_ = target;
    callback_ = std::move(callback);
}

void HttpRequest::complete(HttpClient* client, HttpResponse* response) const {
    if (!callback_) {
        return;
    }
    // Copies, so that a completion may give its request a new one.
    HttpResponseCallback callback = callback_;
    Ref* target = target_;
    if (target) {
        target->retain();
    }
    callback(client, response);
    safeRelease(target);
}

}  // namespace eng
