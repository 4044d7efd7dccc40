/*
 * Runs HTTP jobs on one background thread over a libcurl multi handle. submit() puts a job in a
 * locked queue and wakes run(), which admits it: the transfer starts, or waits while its host is
 * at the limit. A finished transfer is reported, and its place goes to the next job waiting for
 * that host. stop() must join the thread before it cleans up the multi handle, because the loop
 * uses that handle without a lock.
 */
#include "engine/platform/HttpWorker.h"

#include <vector>

namespace eng {

namespace {

// How long the worker sleeps when nothing happens; curl_multi_wakeup and
// libcurl's own timers end the sleep sooner.
constexpr int kIdleWaitMs = 1000;

// Transfers running at once to one host, as browsers do; further transfers to
// that host wait in the worker for one to end instead of flooding a small
// server's accept queue. They wait outside libcurl, which would count their
// total time-out from the moment they were handed to it.
constexpr int kConnectionsPerHost = 6;

// The constructor calls this, so libcurl's global state is set up before a worker thread exists,
// and once per process however many workers are made.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Scheme, host name and port of `url`; empty when it does not parse (the
// transfer then fails on its own, without waiting).
std::string hostOf(const std::string& url) {
    std::string key;
    CURLU* parsed = curl_url();
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // The default port is filled in, so an https URL without a port and one with :443 share a
        // key of the form "https|host|443|" and count against the same limit.
        for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* value = nullptr;
            if (curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK && value) {
                key += value;
            }
            key += '|';
            curl_free(value);
        }
    }
    curl_url_cleanup(parsed);
    return key;
}

HttpResponse::Outcome failure(std::string errorText) {
    HttpResponse::Outcome outcome;
    outcome.errorText = std::move(errorText);
    return outcome;
}

}  // namespace

// What libcurl points into while a transfer runs: the error buffer, POST body, header list and
// receive buffer. It must outlive its easy handle, so the code cleans up the handle first and
// destroys this afterwards.
struct HttpWorker::Transfer {
    uint64_t id = 0;
    std::string host;
    size_t maxBody = 0;
    bool tooLarge = false;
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
        // received never exceeds maxBody, so the subtraction cannot wrap. With a limit of 1000 and
        // 900 bytes held, a chunk of 100 is taken and one of 101 is refused whole.
        if (size * count > self->maxBody - self->received.size()) {
            // Taking less than offered ends the transfer.
            self->tooLarge = true;
            return 0;
        }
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

// A joinable thread_ means that the worker is running. The multi handle and stopping_ are set
// before the thread starts, since run() uses both at once. If no multi handle can be made, the
// failure is reported on the calling thread.
void HttpWorker::submit(HttpJob job) {
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        if (!multi_) {
            report(job.id, failure("could not start the transfer"), "not started");
            return;
        }
        stopping_ = false;
        thread_ = std::thread(&HttpWorker::run, this);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    // A wakeup sent while the worker is not yet polling makes its next poll return at once, so a
    // job queued just after the swap in run() does not wait out the idle time.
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
    // The thread has been joined, so nothing else touches these containers and no lock is needed.
    // Emptying them keeps dropped jobs out of a thread started later.
    queue_.clear();
    waiting_.clear();
    runningPerHost_.clear();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void HttpWorker::run() {
    for (;;) {
        std::deque<HttpJob> incoming;
        {
            // The lock covers only the swap, so submit() is not held up by URL parsing or network
            // work.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                break;
            }
            incoming.swap(queue_);
        }
        for (HttpJob& job : incoming) {
            admit(std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishTransfers();
        curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    abortTransfers();
}

void HttpWorker::admit(HttpJob job) {
    std::string host = hostOf(job.url);
    // Six transfers may run to one host; the seventh job waits. A job with an empty key skips the
    // limit and is not counted.
    if (!host.empty() && runningPerHost_[host] >= kConnectionsPerHost) {
        waiting_[host].push_back(std::move(job));
        return;
    }
    startTransfer(std::move(job), std::move(host));
}

// Reports the failure itself if the transfer cannot start. The host's count rises only after
// libcurl has accepted the handle, so a failed start takes no place and needs no startWaiting().
void HttpWorker::startTransfer(HttpJob job, std::string host) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->maxBody = job.maxBodyBytes;
    transfer->body = std::move(job.body);

    CURL* easy = curl_easy_init();
    if (!easy) {
        report(job.id, failure("could not start the transfer"), "not started");
        return;
    }
    // The Transfer is on the heap, so the addresses given to libcurl stay valid when the
    // unique_ptr moves into active_.
    Transfer* t = transfer.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    // Keeps libcurl from using signals for time-outs, which are unsuited to a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, job.totalTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    // Refuses at once an answer that announces a larger body.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes));
    if (job.post) {
        // The explicit size lets the body contain zero bytes; without it libcurl would measure the
        // body with strlen. Setting POSTFIELDS also makes the request a POST, and libcurl keeps
        // the pointer without copying the data.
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
    if (!host.empty()) {
        ++runningPerHost_[host];
        transfer->host = std::move(host);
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
        // Copied now, because removing the handle from the multi handle invalidates the message.
        CURLcode code = message->data.result;
        auto found = active_.find(easy);
        if (found == active_.end()) {
            continue;
        }
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);

        HttpResponse::Outcome outcome;
        // Has to be read before the handle is cleaned up. A transfer that broke off after the
        // status line still gives its status; one without an answer gives 0.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.statusCode);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);

        outcome.body = std::move(transfer->received);
        std::string summary;
        // Tested before the plain result code: when onData() refuses a chunk, libcurl reports only
        // a write error, while an announced size over the limit has its own code.
        if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            summary = "answer too large";
            outcome.errorText =
                "the answer is larger than " + std::to_string(transfer->maxBody) + " bytes";
        } else if (code == CURLE_OK) {
            // Status 200 alone is success. A 204 or 404 keeps its status and body but gets an
            // error text.
            outcome.succeeded = outcome.statusCode == 200;
            summary = "status " + std::to_string(outcome.statusCode);
            if (!outcome.succeeded) {
                outcome.errorText = "HTTP status " + std::to_string(outcome.statusCode);
            }
        } else {
            summary = curl_easy_strerror(code);
            // libcurl's detailed message goes only into the error text, since it can name the
            // host; the summary stays the fixed text for the code.
            outcome.errorText = transfer->error[0] ? transfer->error : summary;
        }
        report(transfer->id, std::move(outcome), std::move(summary));
        startWaiting(transfer->host);
    }
}

void HttpWorker::startWaiting(const std::string& host) {
    if (host.empty()) {
        return;
    }
    // The reference sees the increments startTransfer() makes to the same entry, and inserting
    // into an unordered_map does not move elements. When one of six ends, the count drops to 5,
    // one waiting job raises it to 6 and the loop stops. If that job fails to start, the count
    // stays at 5 and the next is tried.
    int& running = runningPerHost_[host];
    --running;
    auto found = waiting_.find(host);
    while (found != waiting_.end() && !found->second.empty() && running < kConnectionsPerHost) {
        HttpJob job = std::move(found->second.front());
        found->second.pop_front();
        startTransfer(std::move(job), host);
    }
    if (found != waiting_.end() && found->second.empty()) {
        waiting_.erase(found);
    }
    // Idle hosts are removed, so the map does not keep an entry for each host ever finished with.
    // The reference must not be used after this.
    if (running <= 0) {
        runningPerHost_.erase(host);
    }
}

// Runs on the worker thread as its last step, while the multi handle still exists. Nothing is
// reported here.
void HttpWorker::abortTransfers() {
    for (auto& entry : active_) {
        curl_multi_remove_handle(multi_, entry.first);
        curl_easy_cleanup(entry.first);
    }
    active_.clear();
    runningPerHost_.clear();
    waiting_.clear();
}

void HttpWorker::report(uint64_t id, HttpResponse::Outcome outcome, std::string summary) {
    onFinished_(HttpJobResult{id, std::move(outcome), std::move(summary)});
}

}  // namespace eng
