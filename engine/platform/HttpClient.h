#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace eng {

class HttpRequest;
class HttpWorker;
struct HttpJobResult;

// The engine's asynchronous HTTP client. send() hands a request to one worker
// thread (started with the first request) and returns at once; the request's
// completion runs later on the main thread, from the main-thread task queue
// that the director runs once a frame.
//
// Every request sent gets exactly one completion: on an answer (any status),
// on a failed transfer (refused connection, unknown host, time-out, bad URL)
// and when the client is destroyed with the request unfinished, so whoever
// waits on a request never waits for ever. The log gets one line per request,
// with its tag and outcome only: URLs and bodies carry secrets.
//
// Main thread only (requests and their targets are reference counted without
// locks); the worker thread sees copies of the URL and body.
class HttpClient {
public:
    // The longest answer body taken: API answers and pictures are far smaller,
    // and a server sending more only grows memory. A longer body ends the
    // transfer as a failure.
    static constexpr size_t kMaxResponseBytes = 4 * 1024 * 1024;

    static HttpClient* getInstance();
    // Destroys the client, if there is one; the next getInstance() makes a new
    // one. Used at shutdown and by tests.
    static void destroyInstance();

    // Stops the worker, then runs, before returning, the completion of every
    // request not yet completed: those already finished with their outcome,
    // the others (and any sent from those completions) as failures. Not to be
    // called from a completion.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer. The time-outs in force now apply to it.
    void send(HttpRequest* request);

    // Longest wait for the connection, in seconds. Default 30.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return connectTimeout_; }
    // Longest time for a whole transfer, connection included, in seconds; a
    // request waiting for a free connection to its host is not yet counted.
    // Default 60. Both time-outs are always finite: values below 1 count as 1.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return readTimeout_; }

private:
    struct Mailbox;

    HttpClient();
    void deliverFinished();
    void deliver(HttpRequest* request, HttpJobResult result);

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    uint64_t nextId_ = 1;
    bool shuttingDown_ = false;
    std::map<uint64_t, HttpRequest*> unfinished_;  // retained until delivered
    // Owned here alone; the main-thread nudges hold weak references, so those
    // still queued when the client is gone do nothing.
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace eng
