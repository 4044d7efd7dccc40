#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

// A completion: the client that ran the request and the outcome. Runs on the
// main thread, during a frame, or while the client is being destroyed.
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

template <class T>
SEL_HttpResponse selector(void (T::*f)(HttpClient*, HttpResponse*)) {
    return static_cast<SEL_HttpResponse>(f);
}

// One HTTP request: method, URL, body, a tag for the caller's own bookkeeping
// and the completion. The request retains its completion target for as long as
// it holds it, and the client retains the request from send() until the
// completion has run, so a target whose other owners let go still gets its
// completion. Main thread only; changes made after send() do not affect the
// transfer already under way.
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post };

    ENGINE_CREATE_FUNC(HttpRequest)
    bool init() { return true; }
    ~HttpRequest() override;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }

    // The body of a POST, sent byte for byte; ignored for a GET.
    void setRequestData(std::string body) { body_ = std::move(body); }
    void setRequestData(const char* data, size_t size) { body_.assign(data, size); }
    const std::string& getRequestData() const { return body_; }

    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // A member of `target`, or any function with an optional target kept alive
    // alongside it. Replaces the previous completion and releases its target.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    template <class T>
    void setResponseCallback(T* target, void (T::*f)(HttpClient*, HttpResponse*)) {
        setResponseCallback(target, selector(f));
    }
    void setResponseCallback(Ref* target, HttpResponseCallback callback);

    Ref* getTarget() const { return target_; }

private:
    friend class HttpClient;
    // Runs the completion, if there is one.
    void complete(HttpClient* client, HttpResponse* response) const;

    Type type_ = Type::Get;
    std::string url_;
    std::string body_;
    std::string tag_;
    Ref* target_ = nullptr;
    HttpResponseCallback callback_;
};

}  // namespace eng
