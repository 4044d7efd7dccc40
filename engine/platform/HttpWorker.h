#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/platform/HttpResponse.h"

namespace eng {

// What the worker needs of one request: plain values copied at send time, so
// that the worker thread never touches a reference-counted object.
struct HttpJob {
    uint64_t id = 0;
    bool post = false;
    std::string url;
    std::string body;
    long connectTimeoutSeconds = 0;
    long totalTimeoutSeconds = 0;
    // The longest body taken; a longer answer ends the transfer as a failure.
    size_t maxBodyBytes = 0;
};

struct HttpJobResult {
    uint64_t id = 0;
    HttpResponse::Outcome outcome;
    // A fixed description of the outcome, fit for the log: it never holds the
    // URL, the body or anything the server sent.
    std::string summary;
};

// One thread running every transfer on a libcurl multi handle. At most a few
// transfers run to one host (scheme, name and port) at a time; the others wait
// here, before libcurl sees them, so that their time-outs start only when
// their transfers do. The thread
// starts with the first job and sleeps in curl_multi_poll, woken by
// curl_multi_wakeup when a job arrives or the worker stops. Every job that
// runs to an end, however it ends, is reported once through `onFinished`, on
// the worker thread. Jobs still queued or running when stop() is called are
// dropped unreported; the owner accounts for them.
//
// submit() and stop() belong to the owner's thread; the queue between that
// thread and the worker is locked, and the multi handle is created before the
// worker starts and cleaned up after it has been joined.
class HttpWorker {
public:
    using FinishedHandler = std::function<void(HttpJobResult)>;

    explicit HttpWorker(FinishedHandler onFinished);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void submit(HttpJob job);
    // Aborts every transfer and joins the thread; the next submit() starts a
    // new one.
    void stop();

private:
    struct Transfer;

    void run();
    // Starts the job now, or keeps it waiting while its host has its share.
    void admit(HttpJob job);
    void startTransfer(HttpJob job, std::string host);
    void finishTransfers();
    // One transfer to `host` has ended: starts what waits for it.
    void startWaiting(const std::string& host);
    void abortTransfers();
    void report(uint64_t id, HttpResponse::Outcome outcome, std::string summary);

    FinishedHandler onFinished_;

    std::mutex mutex_;  // guards queue_ and stopping_
    std::deque<HttpJob> queue_;
    bool stopping_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;

    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
    std::unordered_map<std::string, int> runningPerHost_;
    std::unordered_map<std::string, std::deque<HttpJob>> waiting_;
};

}  // namespace eng
