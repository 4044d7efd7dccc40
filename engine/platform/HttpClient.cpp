#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/HttpWorker.h"

namespace eng {

// Results from the worker, waiting for the main thread. The main-thread task
// posted for each result only nudges the client to empty the mailbox, so a
// cleared task queue loses no result: the next nudge, or the client's
// destruction, delivers it.
struct HttpClient::Mailbox {
    std::mutex mutex;
    std::vector<HttpJobResult> results;
};

namespace {

std::unique_ptr<HttpClient>& instanceSlot() {
    // The task queue is made first so that it outlives a client destroyed at
    // exit.
    MainThreadQueue::getInstance();
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    std::unique_ptr<HttpClient>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new HttpClient());
    }
    return slot.get();
}

void HttpClient::destroyInstance() {
    // Out of the slot first: a completion run during the destruction that asks
    // for the client gets a new one.
    std::unique_ptr<HttpClient> client = std::move(instanceSlot());
    client.reset();
}

HttpClient::HttpClient() : mailbox_(std::make_shared<Mailbox>()) {
    std::weak_ptr<Mailbox> weak = mailbox_;
    Mailbox* mailbox = mailbox_.get();
    worker_ = std::make_unique<HttpWorker>([this, weak, mailbox](HttpJobResult result) {
        {
            std::lock_guard<std::mutex> lock(mailbox->mutex);
            mailbox->results.push_back(std::move(result));
        }
        MainThreadQueue::getInstance().post([this, weak] {
            if (weak.lock()) {
                deliverFinished();
            }
        });
    });
}

HttpClient::~HttpClient() {
    shuttingDown_ = true;
    worker_->stop();
    deliverFinished();
    HttpJobResult cancelled;
    cancelled.outcome.errorText = "cancelled: the HTTP client was shut down";
    cancelled.summary = "cancelled";
    while (!unfinished_.empty()) {
        auto first = unfinished_.begin();
        HttpRequest* request = first->second;
        unfinished_.erase(first);
        deliver(request, cancelled);
    }
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        return;
    }
    request->retain();
    HttpJob job;
    job.id = nextId_++;
    job.post = request->getRequestType() == HttpRequest::Type::Post;
    job.url = request->getUrl();
    if (job.post) {
        job.body = request->getRequestData();
    }
    job.connectTimeoutSeconds = connectTimeout_;
    job.totalTimeoutSeconds = readTimeout_;
    job.maxBodyBytes = kMaxResponseBytes;
    unfinished_.emplace(job.id, request);
    if (!shuttingDown_) {
        worker_->submit(std::move(job));
    }
}

void HttpClient::setTimeoutForConnect(int seconds) {
    connectTimeout_ = std::max(1, seconds);
}

void HttpClient::setTimeoutForRead(int seconds) {
    readTimeout_ = std::max(1, seconds);
}

void HttpClient::deliverFinished() {
    std::vector<HttpJobResult> results;
    {
        std::lock_guard<std::mutex> lock(mailbox_->mutex);
        results.swap(mailbox_->results);
    }
    for (HttpJobResult& result : results) {
        auto found = unfinished_.find(result.id);
        if (found == unfinished_.end()) {
            continue;
        }
        HttpRequest* request = found->second;
        unfinished_.erase(found);
        deliver(request, std::move(result));
    }
}

void HttpClient::deliver(HttpRequest* request, HttpJobResult result) {
    log("HttpClient: [%s] %s, %s", request->getTag().c_str(),
        result.outcome.succeeded ? "succeeded" : "failed", result.summary.c_str());
    auto* response = new HttpResponse(request, std::move(result.outcome));
    request->complete(this, response);
    response->release();
    request->release();
}

}  // namespace eng
