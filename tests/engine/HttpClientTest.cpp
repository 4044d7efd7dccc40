// The engine's HTTP client against a real HTTP server on 127.0.0.1.

#include <gtest/gtest.h>

// The packaged library is built with TLS support, which adds a member to its
// request type; the header must see the same switch.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/servers/LoopbackPort.h"

#if defined(__SANITIZE_THREAD__)
#define HTTP_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HTTP_TEST_UNDER_TSAN 1
#endif
#endif

#ifdef HTTP_TEST_UNDER_TSAN
// The packaged server library is not built with ThreadSanitizer, so the
// sanitizer cannot see how its threads hand buffers to each other and reports
// the memcpy/memcmp calls it makes. Only calls made from inside that library
// are ignored; the handlers below and the client stay fully checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace {

using namespace std::chrono_literals;
using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using testsupport::LoopbackPort;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool mentionsTimeOut(std::string error) {
    for (char& c : error) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return contains(error, "timed out") || contains(error, "timeout");
}

// Waits, in short real sleeps, until `done` or the cap; true when done.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds cap = 5s) {
    auto deadline = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// One request as the server saw it.
struct Received {
    std::string method;
    std::string target;
    std::string body;
};

// An HTTP server on an ephemeral loopback port, running on its own thread for
// the life of the object. /hold and /late keep their answer back until the
// gate opens (or ten seconds pass); the destructor opens it.
class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection, so no server thread idles on a kept-alive
        // connection while other connections wait.
        server_.set_keep_alive_max_count(1);
        server_.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("GET " + req.target, "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "application/octet-stream");
        });
        server_.Get(R"(/status/(\d+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        record(req);
                        res.status = std::stoi(req.matches[1].str());
                        res.set_content("answer " + req.matches[1].str(), "text/plain");
                    });
        server_.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            waitForGate();
            res.set_content("held", "text/plain");
        });
        server_.Get("/late", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            waitForGate();
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        waitFor([this] { return server_.is_running(); });
    }

    ~LoopbackServer() {
        openGate();
        server_.stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const { return port_ > 0 && server_.is_running(); }
    std::string url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
    }

    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    size_t receivedCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_.size();
    }

    void openGate() {
        std::lock_guard<std::mutex> lock(mutex_);
        gateOpen_ = true;
        gate_.notify_all();
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back({req.method, req.target, req.body});
    }
    void waitForGate() {
        std::unique_lock<std::mutex> lock(mutex_);
        gate_.wait_for(lock, 10s, [this] { return gateOpen_; });
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    bool gateOpen_ = false;
    std::vector<Received> received_;
};

// One completion as the caller saw it.
struct Completion {
    std::string tag;
    bool succeeded = false;
    long status = -1;
    std::string body;
    std::string error;
    std::thread::id thread;
    HttpClient* client = nullptr;
};

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        HttpClient::destroyInstance();
        ASSERT_TRUE(server.listening());
    }
    void TearDown() override { HttpClient::destroyInstance(); }

    // A request whose completion is recorded in `completions`.
    HttpRequest* request(HttpRequest::Type type, const std::string& url, const std::string& tag,
                         const std::string& body = "") {
        HttpRequest* r = HttpRequest::create();
        r->setRequestType(type);
        r->setUrl(url);
        r->setTag(tag);
        r->setRequestData(body);
        r->setResponseCallback(nullptr, [this](HttpClient* client, HttpResponse* response) {
            const std::vector<char>& data = response->getResponseData();
            completions.push_back({response->getTag(), response->isSucceeded(),
                                   response->getResponseCode(),
                                   std::string(data.begin(), data.end()), response->getErrorText(),
                                   std::this_thread::get_id(), client});
        });
        return r;
    }
    void send(HttpRequest::Type type, const std::string& url, const std::string& tag,
              const std::string& body = "") {
        HttpClient::getInstance()->send(request(type, url, tag, body));
    }

    // Runs frames, with a short real sleep between them, until `done` or the cap.
    bool runFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds cap = 5s) {
        auto deadline = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            driver.frames(1);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool runFramesUntilCompleted(size_t count, std::chrono::milliseconds cap = 5s) {
        return runFramesUntil([&] { return completions.size() >= count; }, cap);
    }

    std::map<std::string, int> completionsByTag() const {
        std::map<std::string, int> counts;
        for (const Completion& c : completions) {
            ++counts[c.tag];
        }
        return counts;
    }

    testsupport::HeadlessDriver driver;
    LoopbackServer server;
    std::vector<Completion> completions;
    std::vector<std::string> journal;  // of completion targets
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndTag) {
    send(HttpRequest::Type::Get, server.url("/echo?say=hi%20there&n=1"), "1001");
    ASSERT_TRUE(runFramesUntilCompleted(1)) << "no completion";

    ASSERT_EQ(completions.size(), 1u);
    const Completion& c = completions[0];
    EXPECT_EQ(c.tag, "1001");
    EXPECT_TRUE(c.succeeded);
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.body, "GET /echo?say=hi%20there&n=1");
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.client, HttpClient::getInstance());

    std::vector<Received> seen = server.received();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/echo?say=hi%20there&n=1");
}

TEST_F(HttpClientTest, PostSendsTheBodyByteForByteAndGetsItBack) {
    const std::string binary("\x00\x01\xff\xfe\r\n\x00z", 8);
    std::string large(256 * 1024, 'x');
    for (size_t i = 0; i < large.size(); i += 97) {
        large[i] = static_cast<char>(i & 0xff);
    }
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"form text", "content=hi&uid=7"},
        {"binary with NUL bytes", binary},
        {"256 KiB", large},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        completions.clear();
        size_t before = server.receivedCount();
        send(HttpRequest::Type::Post, server.url("/echo"), "photo", tc.body);
        ASSERT_TRUE(runFramesUntilCompleted(1)) << "no completion";

        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].tag, "photo");
        EXPECT_TRUE(completions[0].succeeded);
        EXPECT_EQ(completions[0].status, 200);
        EXPECT_TRUE(completions[0].body == tc.body) << "answer differs from the body sent";
        std::vector<Received> seen = server.received();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().method, "POST");
        EXPECT_TRUE(seen.back().body == tc.body) << "server got a different body";
    }
}

TEST_F(HttpClientTest, OnlyStatus200IsSuccessAndEveryAnswerKeepsItsBody) {
    const struct {
        int status;
        bool succeeded;
    } cases[] = {{200, true},  {201, false}, {204, false}, {302, false},
                 {403, false}, {404, false}, {500, false}, {503, false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE("status " + std::to_string(tc.status));
        completions.clear();
        std::string code = std::to_string(tc.status);
        send(HttpRequest::Type::Get, server.url("/status/" + code), "s" + code);
        ASSERT_TRUE(runFramesUntilCompleted(1)) << "no completion";

        ASSERT_EQ(completions.size(), 1u);
        const Completion& c = completions[0];
        EXPECT_EQ(c.tag, "s" + code);
        EXPECT_EQ(c.succeeded, tc.succeeded);
        EXPECT_EQ(c.status, tc.status);
        // 204 carries no body by definition of the status.
        EXPECT_EQ(c.body, tc.status == 204 ? "" : "answer " + code);
        EXPECT_EQ(c.error.empty(), tc.succeeded) << c.error;
    }
}

TEST_F(HttpClientTest, FailedTransfersGiveExactlyOneFailedCompletion) {
    LoopbackPort refusing(LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    const struct {
        const char* name;
        std::string url;
    } cases[] = {
        {"refused connection", refusing.url("/echo")},
        {"port out of range", "http://127.0.0.1:99999/echo"},
        {"not a URL", "not a url at all"},
        {"empty URL", ""},
        {"local file", "file:///etc/hostname"},
        {"unsupported scheme", "gopher://127.0.0.1/"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        completions.clear();
        send(HttpRequest::Type::Get, tc.url, "1002");
        ASSERT_TRUE(runFramesUntilCompleted(1)) << "no completion";
        driver.frames(3);

        ASSERT_EQ(completions.size(), 1u);
        const Completion& c = completions[0];
        EXPECT_EQ(c.tag, "1002");
        EXPECT_FALSE(c.succeeded);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.body, "");
        EXPECT_NE(c.error, "");
    }
}

TEST_F(HttpClientTest, AnswerLaterThanTheTotalTimeOutFailsOnce) {
    // Values below one second still give a finite time-out.
    for (int seconds : {1, 0, -3}) {
        SCOPED_TRACE("time-out set to " + std::to_string(seconds));
        completions.clear();
        HttpClient::getInstance()->setTimeoutForRead(seconds);
        EXPECT_GE(HttpClient::getInstance()->getTimeoutForRead(), 1);
        send(HttpRequest::Type::Get, server.url("/late"), "1003");
        ASSERT_TRUE(runFramesUntilCompleted(1, 10s)) << "the transfer did not time out";
        driver.frames(3);

        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].tag, "1003");
        EXPECT_FALSE(completions[0].succeeded);
        EXPECT_TRUE(mentionsTimeOut(completions[0].error)) << completions[0].error;
    }
    EXPECT_EQ(server.receivedCount(), 3u);
}

TEST_F(HttpClientTest, ConnectTimeOutInForceAtSendAppliesToThatRequest) {
    LoopbackPort unanswering(LoopbackPort::Mode::Unanswering);
    ASSERT_TRUE(unanswering.ready());
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForRead(30);
    client->setTimeoutForConnect(1);
    send(HttpRequest::Type::Get, unanswering.url("/echo"), "short");
    client->setTimeoutForConnect(25);
    send(HttpRequest::Type::Get, unanswering.url("/echo"), "long");
    EXPECT_EQ(client->getTimeoutForConnect(), 25);

    ASSERT_TRUE(runFramesUntilCompleted(1, 10s)) << "the connection attempt did not time out";
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].tag, "short");
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_EQ(completions[0].status, 0);
    EXPECT_TRUE(mentionsTimeOut(completions[0].error)) << completions[0].error;

    // The second request is still connecting; shutting the client down ends it.
    HttpClient::destroyInstance();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[1].tag, "long");
    EXPECT_FALSE(completions[1].succeeded);
}

TEST_F(HttpClientTest, CompletionWaitsForAFrameAndRunsOnTheMainThread) {
    send(HttpRequest::Type::Get, server.url("/echo?frame=1"), "1004");
    // The transfer ends on the worker thread and its result waits in the main
    // thread's task queue, without a frame being run.
    ASSERT_TRUE(waitFor([] { return eng::MainThreadQueue::getInstance().pendingCount() > 0; }))
        << "the transfer did not finish";
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(completions.empty()) << "completed outside a frame";

    driver.frames(1);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].tag, "1004");
    EXPECT_TRUE(completions[0].succeeded);
    EXPECT_EQ(completions[0].thread, std::this_thread::get_id());
}

// A completion target that notes its calls and its end in a shared journal.
class Watcher : public eng::Ref {
public:
    explicit Watcher(std::vector<std::string>* journal) : journal_(journal) {}
    ~Watcher() override { journal_->push_back("destroyed"); }
    void onResponse(HttpClient*, HttpResponse* response) {
        journal_->push_back("completed " + response->getTag() + " " +
                            std::to_string(response->getResponseCode()));
    }

private:
    std::vector<std::string>* journal_;
};

TEST_F(HttpClientTest, TargetIsKeptAliveUntilItsCompletionHasRun) {
    const struct {
        const char* name;
        bool member;
    } cases[] = {{"member function", true}, {"function with a target", false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        journal.clear();
        auto* watcher = new Watcher(&journal);
        HttpRequest* r = HttpRequest::create();
        r->setUrl(server.url("/echo"));
        r->setTag("1005");
        if (tc.member) {
            r->setResponseCallback(watcher, &Watcher::onResponse);
        } else {
            r->setResponseCallback(watcher, [watcher](HttpClient* client, HttpResponse* response) {
                watcher->onResponse(client, response);
            });
        }
        HttpClient::getInstance()->send(r);
        watcher->release();  // the last reference outside the request
        EXPECT_TRUE(journal.empty());

        ASSERT_TRUE(runFramesUntil([&] {
            return !journal.empty() && journal.back() == "destroyed";
        })) << "the target was never let go";
        EXPECT_EQ(journal, (std::vector<std::string>{"completed 1005 200", "destroyed"}));
    }
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachCompleteOnce) {
    constexpr int kRequests = 60;
    for (int i = 0; i < kRequests; ++i) {
        std::string n = std::to_string(i);
        if (i % 2) {
            send(HttpRequest::Type::Post, server.url("/echo"), "t" + n, "body " + n);
        } else {
            send(HttpRequest::Type::Get, server.url("/echo?i=" + n), "t" + n);
        }
    }
    ASSERT_TRUE(runFramesUntilCompleted(kRequests, 10s))
        << completions.size() << " of " << kRequests << " completed";
    driver.frames(5);

    ASSERT_EQ(completions.size(), static_cast<size_t>(kRequests));
    std::map<std::string, int> counts = completionsByTag();
    EXPECT_EQ(counts.size(), static_cast<size_t>(kRequests));
    for (const Completion& c : completions) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(counts[c.tag], 1);
        EXPECT_TRUE(c.succeeded);
        int i = std::stoi(c.tag.substr(1));
        std::string n = std::to_string(i);
        EXPECT_EQ(c.body, i % 2 ? "body " + n : "GET /echo?i=" + n);
    }
    EXPECT_EQ(server.receivedCount(), static_cast<size_t>(kRequests));
}

// What a shutdown test waits for before the client goes.
enum class BeforeShutdown { Nothing, ServerHoldsAll, ResultsWaitForAFrame };

TEST_F(HttpClientTest, DestroyingTheClientCompletesEveryRequestOnceBeforeReturning) {
    const struct {
        const char* name;
        const char* path;
        BeforeShutdown stage;
        bool succeeded;
    } cases[] = {
        {"not yet started", "/echo", BeforeShutdown::Nothing, false},
        {"held by the server", "/hold", BeforeShutdown::ServerHoldsAll, false},
        {"finished, waiting for a frame", "/echo", BeforeShutdown::ResultsWaitForAFrame, true},
    };
    constexpr size_t kRequests = 5;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        completions.clear();
        size_t before = server.receivedCount();
        for (size_t i = 0; i < kRequests; ++i) {
            send(HttpRequest::Type::Get, server.url(tc.path), "d" + std::to_string(i));
        }
        if (tc.stage == BeforeShutdown::ServerHoldsAll) {
            ASSERT_TRUE(waitFor([&] { return server.receivedCount() == before + kRequests; }));
        } else if (tc.stage == BeforeShutdown::ResultsWaitForAFrame) {
            ASSERT_TRUE(waitFor(
                [] { return eng::MainThreadQueue::getInstance().pendingCount() == kRequests; }));
        }
        HttpClient* dying = HttpClient::getInstance();

        HttpClient::destroyInstance();
        ASSERT_EQ(completions.size(), kRequests);
        std::map<std::string, int> counts = completionsByTag();
        EXPECT_EQ(counts.size(), kRequests);
        for (const Completion& c : completions) {
            EXPECT_EQ(c.succeeded, tc.succeeded) << c.tag << ": " << c.error;
            EXPECT_EQ(c.client, dying);
        }
        driver.frames(3);
        EXPECT_EQ(completions.size(), kRequests) << "completed twice";
    }

    // A new client serves requests as usual.
    completions.clear();
    send(HttpRequest::Type::Get, server.url("/echo"), "after");
    ASSERT_TRUE(runFramesUntilCompleted(1));
    EXPECT_TRUE(completions[0].succeeded);
}

TEST_F(HttpClientTest, RequestSentFromACompletionDuringShutdownAlsoFails) {
    HttpRequest* first = request(HttpRequest::Type::Get, server.url("/hold"), "first");
    first->setResponseCallback(nullptr, [this](HttpClient* client, HttpResponse* response) {
        completions.push_back({response->getTag(), response->isSucceeded(),
                               response->getResponseCode(), "", response->getErrorText(),
                               std::this_thread::get_id(), client});
        client->send(request(HttpRequest::Type::Get, server.url("/echo"), "second"));
    });
    HttpClient::getInstance()->send(first);
    ASSERT_TRUE(waitFor([&] { return server.receivedCount() == 1; }));

    HttpClient::destroyInstance();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].tag, "first");
    EXPECT_FALSE(completions[0].succeeded);
    EXPECT_EQ(completions[1].tag, "second");
    EXPECT_FALSE(completions[1].succeeded);
    EXPECT_EQ(server.receivedCount(), 1u) << "sent after shutdown";
}

TEST_F(HttpClientTest, LogNamesTagAndOutcomeButNeverUrlOrBody) {
    std::mutex linesMutex;
    std::vector<std::string> lines;
    eng::LogSink previous = eng::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    LoopbackPort refusing(LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());

    send(HttpRequest::Type::Get, server.url("/echo?skey=SECRET-KEY&password=SECRET-PW"), "1006");
    send(HttpRequest::Type::Post, server.url("/echo?skey=SECRET-KEY"), "photo", "SECRET-BODY");
    send(HttpRequest::Type::Get, server.url("/status/500?skey=SECRET-KEY"), "1007");
    send(HttpRequest::Type::Get, refusing.url("/echo?skey=SECRET-KEY"), "1008");
    send(HttpRequest::Type::Get, "SECRET URL", "1009");
    bool done = runFramesUntilCompleted(5);
    eng::setLogSink(previous);
    ASSERT_TRUE(done);

    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    for (const char* tag : {"1006", "photo", "1007", "1008", "1009"}) {
        EXPECT_TRUE(contains(all, std::string("[") + tag + "]")) << all;
    }
    EXPECT_TRUE(contains(all, "succeeded")) << all;
    EXPECT_TRUE(contains(all, "failed")) << all;
    EXPECT_FALSE(contains(all, "SECRET")) << all;
    EXPECT_FALSE(contains(all, "127.0.0.1")) << all;
    EXPECT_FALSE(contains(all, "/echo")) << all;
}

}  // namespace
