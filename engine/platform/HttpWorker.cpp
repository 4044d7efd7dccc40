#include "engine/platform/HttpWorker.h"

#include <vector>

namespace eng {

namespace {

// How long the worker sleeps when nothing happens; curl_multi_wakeup and
// libcurl's own timers end the sleep sooner.
constexpr int kIdleWaitMs = 1000;

// Connections open at once to one host, as browsers do; further transfers to
// that host wait inside libcurl for a free connection (their total time-out
// running) instead of flooding a small server's accept queue.
constexpr long kConnectionsPerHost = 6;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse::Outcome failure(std::string errorText) {
    HttpResponse::Outcome outcome;
    outcome.errorText = std::move(errorText);
    return outcome;
}

}  // namespace

struct HttpWorker::Transfer {
    uint64_t id = 0;
    std::string body;  // libcurl reads a POST body in place
    std::vector<char> received;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { curl_slist_free_all(headers); }

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        self->received.insert(self->received.end(), data, data + size * count);
        return size * count;
    }
};

HttpWorker::HttpWorker(FinishedHandler onFinished) : onFinished_(std::move(onFinished)) {
    initCurlOnce();
}

HttpWorker::~HttpWorker() {
    stop();
}

void HttpWorker::submit(HttpJob job) {
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        if (!multi_) {
            report(job.id, failure("could not start the transfer"), "not started");
            return;
        }
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
        stopping_ = false;
        thread_ = std::thread(&HttpWorker::run, this);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    curl_multi_wakeup(multi_);
}

void HttpWorker::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        curl_multi_wakeup(multi_);
    }
    thread_.join();
    queue_.clear();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void HttpWorker::run() {
    for (;;) {
        std::deque<HttpJob> incoming;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                break;
            }
            incoming.swap(queue_);
        }
        for (HttpJob& job : incoming) {
            startTransfer(std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishTransfers();
        curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    abortTransfers();
}

void HttpWorker::startTransfer(HttpJob job) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->body = std::move(job.body);

    CURL* easy = curl_easy_init();
    if (!easy) {
        report(job.id, failure("could not start the transfer"), "not started");
        return;
    }
    Transfer* t = transfer.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, job.totalTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    if (job.post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.data());
        // The body is opaque bytes (a photo, say), not the form that libcurl
        // would otherwise announce and that servers parse and cap.
        t->headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    }
    CURLcode urlSet = curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    if (urlSet == CURLE_OK) {
        // Plain web requests only: no file:// or other schemes from a URL.
        urlSet = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    }
    if (urlSet != CURLE_OK || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        CURLcode code = urlSet != CURLE_OK ? urlSet : CURLE_FAILED_INIT;
        report(job.id, failure(curl_easy_strerror(code)), curl_easy_strerror(code));
        return;
    }
    active_.emplace(easy, std::move(transfer));
}

void HttpWorker::finishTransfers() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto found = active_.find(easy);
        if (found == active_.end()) {
            continue;
        }
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);

        HttpResponse::Outcome outcome;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.statusCode);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);

        outcome.body = std::move(transfer->received);
        std::string summary;
        if (code == CURLE_OK) {
            outcome.succeeded = outcome.statusCode == 200;
            summary = "status " + std::to_string(outcome.statusCode);
            if (!outcome.succeeded) {
                outcome.errorText = "HTTP status " + std::to_string(outcome.statusCode);
            }
        } else {
            summary = curl_easy_strerror(code);
            outcome.errorText = transfer->error[0] ? transfer->error : summary;
        }
        report(transfer->id, std::move(outcome), std::move(summary));
    }
}

void HttpWorker::abortTransfers() {
    for (auto& entry : active_) {
        curl_multi_remove_handle(multi_, entry.first);
        curl_easy_cleanup(entry.first);
    }
    active_.clear();
}

void HttpWorker::report(uint64_t id, HttpResponse::Outcome outcome, std::string summary) {
    onFinished_(HttpJobResult{id, std::move(outcome), std::move(summary)});
}

}  // namespace eng
