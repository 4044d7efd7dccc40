#pragma once

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

// The game's HTTP servers on 127.0.0.1 for tests, on one ephemeral port: the
// API ("/api.php?"), the photo upload ("/upload/api.php?action=ModifyImage")
// and the avatar pictures ("/img/<path>").
//
// Every API request must carry exactly the query members action, ver, uid,
// skey, sign and param, in that order (else 400), and a signature that the
// server computes itself from the decoded values and the signing key (else
// 403). Answers are scrambled JSON, scripted per action; without a script an
// action is answered {"ret":0,"desc":"","data":{"action":A,"param":P}}, P
// being the parameters as the server read them. Faults on demand: any status,
// an empty or broken 200, a late answer.
//
// Its codec (query decoding, flattening, MD5, scrambler) is written here,
// apart from the game's, so a mistake made in one does not pass because the
// other repeats it. Every wait is bounded; stop() (also run by the
// destructor) cuts late answers short and joins the server's threads.
class ApiServer {
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms kWait{5000};
    // The pay platform's notice of a completed payment: "/api.php?" with
    // action first, then callbackinfo and what the platform adds; unsigned.
    // Answered by its script or responder, else 404.
    static constexpr const char* kTestPayAction = "Testpay";

    // One answer.
    struct Reply {
        int status = 200;
        std::string body;  // plain; scrambled on the wire unless `raw`
        bool raw = false;
        bool held = false;     // kept back until release()
        ms delay{0};           // then held back this long
        bool chunked = false;  // pictures: sent in chunks, with no length announced

        // 200 with this JSON text, scrambled.
        static Reply json(const std::string& plain);
        // This status with a scrambled refusal object as its body.
        static Reply withStatus(int code);
        // 200 with no body at all.
        static Reply empty();
        // 200 with scrambled text that is not JSON.
        static Reply broken();
        // 200 with these bytes as they are (pictures are not scrambled).
        static Reply bytes(const std::string& bytes);
        // The same answer, `delay` later.
        Reply late(ms delay) const;
        // The same answer, kept back until the test calls release() (at most
        // ten seconds, and never past stop()).
        Reply heldBack() const;
        // The same picture in chunks, so that the client learns its size only
        // as it arrives.
        Reply inChunks() const;
    };

    // One request as the server saw it.
    struct Request {
        std::string method;
        std::string path;
        std::string target;                                      // as sent: path and raw query
        std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
        std::string body;
        std::string signedText;  // what the server signed (API requests)
        bool signatureOk = false;
        int answered = 0;  // the status it was answered with

        // The decoded value of the first member so named; "" when none.
        std::string value(const std::string& name) const;
        std::vector<std::string> names() const;
        // The "param" member parsed; null when it is not JSON.
        Json::Value param() const;
    };

    // With the scrambler and signing keys of the build's settings file, read
    // by the server's own reader.
    ApiServer();
    ApiServer(unsigned char scramblerKey, std::string signKey);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Listens on 127.0.0.1 at an ephemeral port. False when it cannot.
    bool start();
    void stop();
    int port() const { return port_; }
    std::string apiUrl() const;     // the API base URL, ending in "api.php?"
    std::string uploadUrl() const;  // the photo upload URL
    std::string imageUrl() const;   // the picture base, without a closing slash

    // Answers to `action` ("ModifyImage" for the upload), in order; the last
    // one answers every further request.
    void script(const std::string& action, std::vector<Reply> replies);
    // Answers to `action` made from each request as it arrives, in place of
    // its script: for answers that depend on what was sent. Called on the
    // server's threads.
    using Responder = std::function<Reply(const Request&)>;
    void respond(const std::string& action, Responder responder);
    // The picture at imageUrl() + "/" + path.
    void picture(const std::string& path, Reply reply);

    // Lets every answer kept back by heldBack() go, now and from now on.
    void release();
    // Keeps answers marked heldBack() back again, until the next release().
    void holdAgain();

    // Until `count` requests have arrived (answered or not).
    bool waitForArrivals(size_t count, ms timeout = kWait) const;
    // Until `count` requests have been answered.
    bool waitForRequests(size_t count, ms timeout = kWait) const;
    // The answered requests, in the order of their answers.
    std::vector<Request> requests() const;
    size_t requestCount() const;
    // The requests of one action.
    std::vector<Request> requestsFor(const std::string& action) const;

    // The codec.
    static std::string scramble(std::string text, unsigned char key);
    static std::string md5Hex(const std::string& bytes);
    // A query value decoded as a web server does: %XX and "+" for a space.
    static std::string decode(const std::string& text);
    // The parameter part of the request signature for the JSON object text.
    static std::string flatten(const std::string& paramText);
    // What an API request with these decoded members signs.
    static std::string signedTextOf(const std::string& action, const std::string& ver,
                                    const std::string& uid, const std::string& skey,
                                    const std::string& param, const std::string& signKey);
    // The settings file of this build, and the keys as it states them (-1
    // or "" when it does not).
    static std::string settingsPath();
    static int scramblerKeyFromSettings(const std::string& path);
    static std::string signKeyFromSettings(const std::string& path);

    unsigned char scramblerKey() const { return scramblerKey_; }
    const std::string& signKey() const { return signKey_; }

private:
    void serveApi(Request& request, int& status, std::string& body);
    void serveUpload(Request& request, int& status, std::string& body);
    Reply nextReply(const std::string& action, const Reply& fallback);
    // The responder's answer to `request`, else the script's.
    Reply replyTo(const std::string& action, const Request& request, const Reply& fallback);
    void arrive();
    void hold(const Reply& reply);
    void finish(Request request);

    const unsigned char scramblerKey_;
    const std::string signKey_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    bool released_ = false;
    size_t arrivals_ = 0;
    std::vector<Request> requests_;
    std::map<std::string, std::vector<Reply>> script_;
    std::map<std::string, size_t> scriptUsed_;
    std::map<std::string, Reply> pictures_;
    std::map<std::string, Responder> responders_;
};

}  // namespace testsupport
