/*
 * Plays the game's HTTP servers inside the test process and keeps a record of what was asked. The
 * handlers registered by start() run on the library's threads: they count the arrival, check the
 * query where there is one, pick a reply, wait in hold() if it is held or late, and file the
 * request through finish() before the library sends the answer. The test's own thread sets replies
 * and waits for arrivals or finished requests. Both sides share the members under mutex_, and one
 * condition variable, changed_, wakes the waiting tests as well as the held answers.
 */
#include "tests/support/servers/ApiServer.h"

#include <openssl/evp.h>
#include <signal.h>

// The packaged library is built with TLS support, which adds a member to its
// request type; the header must see the same switch.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#if defined(__SANITIZE_THREAD__)
// GCC announces ThreadSanitizer with this macro, Clang through __has_feature.
#define API_SERVER_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Tested in an #if of its own because a preprocessor without __has_feature could not parse the
// call, even behind a defined() check in the same condition.
#define API_SERVER_UNDER_TSAN 1
#endif
#endif

#ifdef API_SERVER_UNDER_TSAN
// The packaged server library is not built with ThreadSanitizer, so the
// sanitizer cannot see how its threads hand buffers to each other and reports
// the memcpy/memcmp calls it makes. Only calls made from inside that library
// are ignored; the handlers and the client stay fully checked. It comes into
// every program that uses this server; weak, so that a program which also
// defines its own (the engine's HTTP client tests do) keeps that one.
extern "C" __attribute__((weak)) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace testsupport {

namespace {

// Compared as whole vectors with Request::names(), so a swapped, missing, extra or repeated member
// makes the request a 400.
const std::vector<std::string> kApiMembers = {"action", "ver", "uid", "skey", "sign", "param"};
const std::vector<std::string> kUploadMembers = {"action", "uid", "skey", "param"};

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Takes any JSON value, a bare number included, so a caller that needs an object must check for
// one. After a failure `out` may be partly filled and should not be used.
bool parseJson(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

// A file that cannot be opened reads as empty text, which the settings readers below then report
// as a key not found.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The raw query of a target, split into decoded members in order.
std::vector<std::pair<std::string, std::string>> queryOf(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> members;
    const size_t mark = target.find('?');
    if (mark == std::string::npos) {
        return members;
    }
    const std::string query = target.substr(mark + 1);
    size_t begin = 0;
    // `<=` lets an empty last piece count as a member: "a=1&" gives ("a","1") and ("",""), so a
    // stray "&" fails the name check. The loop still ends, because the last piece sets begin to
    // size + 1.
    while (begin <= query.size()) {
        size_t end = query.find('&', begin);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string piece = query.substr(begin, end - begin);
        // Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value cannot
        // break it up. Only the first "=" separates: "a=b=c" is the member "a" with the value
        // "b=c".
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            members.emplace_back(ApiServer::decode(piece), "");
        } else {
            members.emplace_back(ApiServer::decode(piece.substr(0, equals)),
                                 ApiServer::decode(piece.substr(equals + 1)));
        }
        begin = end + 1;
    }
    return members;
}

}  // namespace

// ------------------------------------------------------------ replies

ApiServer::Reply ApiServer::Reply::json(const std::string& plain) {
    Reply reply;
    reply.body = plain;
    return reply;
}

ApiServer::Reply ApiServer::Reply::withStatus(int code) {
    Reply reply;
    reply.status = code;
    reply.body = R"({"ret":1,"desc":"refused by the test server"})";
    return reply;
}

ApiServer::Reply ApiServer::Reply::empty() {
    return Reply();
}

ApiServer::Reply ApiServer::Reply::broken() {
    Reply reply;
    // The string and the object are both left open, so the client can unscramble the body but its
    // JSON parser has to fail.
    reply.body = R"({"ret":0,"desc":"cut off)";
    return reply;
}

ApiServer::Reply ApiServer::Reply::bytes(const std::string& bytes) {
    Reply reply;
    reply.body = bytes;
    reply.raw = true;
    return reply;
}

// Works on a copy, so one base reply can serve several variants and the modifiers can be chained.
// A second late() replaces the first delay and does not add to it.
ApiServer::Reply ApiServer::Reply::late(ms wait) const {
    Reply reply = *this;
    reply.delay = wait;
    return reply;
}

ApiServer::Reply ApiServer::Reply::inChunks() const {
    Reply reply = *this;
    reply.chunked = true;
    return reply;
}

ApiServer::Reply ApiServer::Reply::heldBack() const {
    Reply reply = *this;
    reply.held = true;
    return reply;
}

std::string ApiServer::Request::value(const std::string& name) const {
    for (const auto& member : query) {
        if (member.first == name) {
            return member.second;
        }
    }
    return std::string();
}

std::vector<std::string> ApiServer::Request::names() const {
    std::vector<std::string> out;
    for (const auto& member : query) {
        out.push_back(member.first);
    }
    return out;
}

Json::Value ApiServer::Request::param() const {
    Json::Value out;
    // On failure a fresh null is returned in place of `out`, which the parser may have begun to
    // fill.
    if (!parseJson(value("param"), out)) {
        return Json::Value();
    }
    return out;
}

// ------------------------------------------------------------ the codec

std::string ApiServer::scramble(std::string text, unsigned char key) {
    // XOR undoes itself, so the same call scrambles and unscrambles: with key 0x05, 'a' (0x61)
    // becomes 'd' (0x64), and 'd' becomes 'a' again.
    for (char& c : text) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
    }
    return text;
}

std::string ApiServer::md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Each byte gives two lower-case digits, high half first: 0x3F becomes "3f". The signature
    // check compares text, so a sign in upper case is refused.
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

// A "%" without two hex digits after it stays as it is: "%4" and "%zz" come out unchanged. "%2B"
// gives a real plus sign, while a bare "+" gives a space.
std::string ApiServer::decode(const std::string& text) {
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For "%E4" this is 14 * 16 + 4 = 228, the single byte 0xE4. Bytes are not checked as
            // UTF-8.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Writes the members as name=value& in byte order of their names, whatever order the text had:
// {"b":"x","a":1} gives "a=1&b=x&". Text that is not a JSON object gives "".
std::string ApiServer::flatten(const std::string& paramText) {
    Json::Value root;
    if (!parseJson(paramText, root) || !root.isObject()) {
        return std::string();
    }
    std::vector<std::string> names = root.getMemberNames();
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) {
        const Json::Value& value = root[name];
        std::string piece;
        if (value.isString()) {
            piece = name + "=" + value.asString() + "&";
        } else if ((value.type() == Json::intValue || value.type() == Json::uintValue) &&
                   value.isInt()) {
            piece = name + "=" + std::to_string(value.asInt()) + "&";
        } else if (value.type() == Json::realValue) {
            char number[512];
            // "%f" writes six decimals, so 1.5 signs as "1.500000". The largest double needs 309
            // digits before the point, which the buffer holds.
            std::snprintf(number, sizeof number, "%f", value.asDouble());
            piece = name + "=" + number + "&";
        } else {
            // Booleans, nulls, arrays, nested objects and integers outside the range of int leave
            // no trace in the signed text.
            continue;
        }
        // The limit covers name, "=", value and "&" together, in bytes. A string of 200 characters
        // named "abc" keeps its first 123 and loses its "&", so the next member follows on
        // directly.
        out += piece.substr(0, 127);
    }
    return out;
}

// The order and the braces are part of what is hashed. With the parameters {"a":1} the text ends
// in "&param={a=1&}&key=" and the key; the "&" before the closing brace comes from flatten().
std::string ApiServer::signedTextOf(const std::string& action, const std::string& ver,
                                    const std::string& uid, const std::string& skey,
                                    const std::string& param, const std::string& signKey) {
    return "action=" + action + "&ver=" + ver + "&uid=" + uid + "&skey=" + skey + "&param={" +
           flatten(param) + "}&key=" + signKey;
}

std::string ApiServer::settingsPath() {
    return std::string(CARDHALL_ASSET_DIR) + "/settings.plist";
}

int ApiServer::scramblerKeyFromSettings(const std::string& path) {
    // The integer must follow its key with nothing but white space between, and must be plain
    // digits; a minus sign makes the search fail.
    static const std::regex pattern(
        R"(<key>\s*scramblerKey\s*</key>\s*<integer>\s*([0-9]+)\s*</integer>)");
    const std::string content = readFile(path);
    std::smatch match;
    if (!std::regex_search(content, match, pattern)) {
        return -1;
    }
    const int key = std::stoi(match[1].str());
    // The key has to fit one byte. 256 is reported as -1, where a cast would have turned it into
    // 0.
    return key <= 255 ? key : -1;
}

std::string ApiServer::signKeyFromSettings(const std::string& path) {
    // The value ends at the first white space or "<", so a key with a space inside does not match
    // and reads as "".
    static const std::regex pattern(
        R"(<key>\s*signKey\s*</key>\s*<string>\s*([^<\s]*)\s*</string>)");
    const std::string content = readFile(path);
    std::smatch match;
    if (!std::regex_search(content, match, pattern)) {
        return std::string();
    }
    return match[1].str();
}

// ------------------------------------------------------------ the server

ApiServer::ApiServer()
    : ApiServer(static_cast<unsigned char>(std::max(0, scramblerKeyFromSettings(settingsPath()))),
                signKeyFromSettings(settingsPath())) {}

ApiServer::ApiServer(unsigned char scramblerKey, std::string signKey)
    : scramblerKey_(scramblerKey), signKey_(std::move(signKey)) {}

// The handlers use this object's members, so the server's threads must have ended before those are
// destroyed.
ApiServer::~ApiServer() {
    stop();
}

bool ApiServer::start() {
    if (server_) {
        return port_ > 0;
    }
    // The library ignores SIGPIPE when a server is made. A handler that was
    // there already (the Java VM's, which ignores it too and checks that it
    // stays) is put back.
    struct sigaction pipeAction {};
    // A null new action only reads the current one. It has to happen before the server is made,
    // since that changes the handler.
    const bool hadPipeAction = ::sigaction(SIGPIPE, nullptr, &pipeAction) == 0;
    server_ = std::make_unique<httplib::Server>();
    if (hadPipeAction && pipeAction.sa_handler != SIG_DFL) {
        ::sigaction(SIGPIPE, &pipeAction, nullptr);
    }
    // One request per connection, so no server thread idles on a kept-alive
    // connection while others wait.
    server_->set_keep_alive_max_count(1);

    // A request is filed even when serveApi() refuses it, with the 400 or 403 in `answered`. Paths
    // that match none of the three routes are neither counted nor filed.
    server_->Get("/api.php", [this](const httplib::Request& req, httplib::Response& res) {
        arrive();
        Request request;
        request.method = req.method;
        request.path = req.path;
        request.target = req.target;
        request.query = queryOf(req.target);
        int status = 200;
        std::string body;
        serveApi(request, status, body);
        request.answered = status;
        finish(std::move(request));
        res.status = status;
        res.set_content(body, "application/octet-stream");
    });
    server_->Post("/upload/api.php", [this](const httplib::Request& req, httplib::Response& res) {
        arrive();
        Request request;
        request.method = req.method;
        request.path = req.path;
        request.target = req.target;
        request.query = queryOf(req.target);
        request.body = req.body;
        int status = 200;
        std::string body;
        serveUpload(request, status, body);
        request.answered = status;
        finish(std::move(request));
        res.status = status;
        res.set_content(body, "application/octet-stream");
    });
    server_->Get(R"(/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        arrive();
        Request request;
        request.method = req.method;
        request.path = req.path;
        request.target = req.target;
        // Stays in place when no picture has this path. The 404's body is scrambled like other
        // replies that are not raw.
        Reply reply = Reply::withStatus(404);
        {
            // The reply is copied out under the lock and the lock dropped again, because hold()
            // takes the same mutex. Group 1 is everything after "/img/": "/img/a/b.png" looks up
            // "a/b.png".
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = pictures_.find(req.matches[1].str());
            if (found != pictures_.end()) {
                reply = found->second;
            }
        }
        hold(reply);
        request.answered = reply.status;
        finish(std::move(request));
        res.status = reply.status;
        // Shared, because the chunk provider runs after this handler has returned and its lambda
        // must keep the bytes alive.
        auto body = std::make_shared<std::string>(reply.raw ? reply.body
                                                            : scramble(reply.body, scramblerKey_));
        if (!reply.chunked) {
            res.set_content(*body, "application/octet-stream");
            return;
        }
        res.set_chunked_content_provider(
            "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                // At most 64 KiB a call: a body of 150000 bytes goes out as 65536, 65536 and
                // 18928. An empty body writes nothing and is done at the first call.
                const size_t size = std::min<size_t>(64 * 1024, body->size() - offset);
                if (size > 0 && !sink.write(body->data() + offset, size)) {
                    return false;  // the client has gone
                }
                if (offset + size >= body->size()) {
                    sink.done();
                }
                return true;
            });
    });

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The port is known once bound, but the listening thread may not be running yet; returning
    // only when it is spares tests a race with its start.
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Handlers waiting in hold() are woken first; otherwise the join would last until their waits ran
// out. Setting the flag under the mutex keeps a handler that is just about to sleep from missing
// it. A second call does no harm, as the thread is joined only while joinable.
void ApiServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) {
        server_->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Valid only after start(), since port_ is 0 until then. The closing "?" lets a client append its
// members directly.
std::string ApiServer::apiUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/api.php?";
}

// Already carries the first member, so a client continues with "&uid=".
std::string ApiServer::uploadUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/upload/api.php?action=ModifyImage";
}

std::string ApiServer::imageUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/img";
}

// Setting a script again starts it from its first reply, as the count of used replies goes back to
// 0.
void ApiServer::script(const std::string& action, std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[action] = std::move(replies);
    scriptUsed_[action] = 0;
}

void ApiServer::picture(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[path] = std::move(reply);
}

ApiServer::Reply ApiServer::nextReply(const std::string& action, const Reply& fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = script_.find(action);
    if (found == script_.end() || found->second.empty()) {
        return fallback;
    }
    size_t& used = scriptUsed_[action];
    // Stays on the last reply once the script is used up: two replies A and B answer four requests
    // with A, B, B, B. The check for an empty script above keeps size() - 1 from wrapping round.
    const size_t at = std::min(used, found->second.size() - 1);
    ++used;
    return found->second[at];
}

// The responder is copied out and called without the lock, so it may itself call methods that take
// the mutex, such as requests() or release(). Requests can be served at the same time, so state
// that a responder shares needs its own guard.
ApiServer::Reply ApiServer::replyTo(const std::string& action, const Request& request,
                                    const Reply& fallback) {
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = responders_.find(action);
        if (found != responders_.end()) {
            responder = found->second;
        }
    }
    return responder ? responder(request) : nextReply(action, fallback);
}

void ApiServer::respond(const std::string& action, Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responders_[action] = std::move(responder);
}

// Counts before any reply is chosen, which lets a test wait for a request whose answer is still
// held back.
void ApiServer::arrive() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++arrivals_;
    }
    changed_.notify_all();
}

// The two waits follow each other: a reply that is held and 200 ms late, released after one
// second, leaves after about 1.2 seconds. Waiting gives up the mutex, so other requests go on
// meanwhile. When the ten seconds pass without a release the answer is sent all the same.
void ApiServer::hold(const Reply& reply) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (reply.held) {
        changed_.wait_for(lock, std::chrono::seconds(10),
                          [this] { return stopping_ || released_; });
    }
    if (reply.delay > ms(0)) {
        changed_.wait_for(lock, reply.delay, [this] { return stopping_; });
    }
}

void ApiServer::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

// Affects replies that check the flag from now on; those already past hold() still go out.
void ApiServer::holdAgain() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = false;
}

void ApiServer::serveApi(Request& request, int& status, std::string& body) {
    // Must come before the check of the names, because this notice has other members and no
    // signature. Its record keeps signedText empty and signatureOk false.
    if (!request.query.empty() && request.query.front().first == "action" &&
        request.query.front().second == kTestPayAction) {
        const Reply reply = replyTo(kTestPayAction, request, Reply::withStatus(404));
        hold(reply);
        status = reply.status;
        body = reply.raw ? reply.body : scramble(reply.body, scramblerKey_);
        return;
    }
    if (request.names() != kApiMembers) {
        status = 400;
        return;
    }
    // Built from the decoded values, with `param` as the text that was sent, so the check does not
    // depend on how the client percent-encoded them.
    request.signedText =
        signedTextOf(request.value("action"), request.value("ver"), request.value("uid"),
                     request.value("skey"), request.value("param"), signKey_);
    request.signatureOk = md5Hex(request.signedText) == request.value("sign");
    if (!request.signatureOk) {
        status = 403;
        return;
    }
    // The default answer echoes what was understood, so a test can see how its parameters arrived;
    // a `param` that is not JSON comes back as null.
    Json::Value answer;
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"]["action"] = request.value("action");
    answer["data"]["param"] = request.param();
    const Reply reply = replyTo(request.value("action"), request, Reply::json(compact(answer)));
    hold(reply);
    status = reply.status;
    body = reply.raw ? reply.body : scramble(reply.body, scramblerKey_);
}

void ApiServer::serveUpload(Request& request, int& status, std::string& body) {
    // Uploads are not signed: only the names, their order and the action are checked. The posted
    // bytes are left to the test, in the record's `body`.
    if (request.names() != kUploadMembers || request.value("action") != "ModifyImage") {
        status = 400;
        return;
    }
    const Reply reply = replyTo("ModifyImage", request, Reply::json(R"({"ret":0,"desc":""})"));
    hold(reply);
    status = reply.status;
    body = reply.raw ? reply.body : scramble(reply.body, scramblerKey_);
}

// Runs after hold() but before the library writes the response, so a test woken by it may be ahead
// of the client receiving the answer.
void ApiServer::finish(Request request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

// Counts from the construction of the server, not from this call: after three requests, waiting
// for one more means passing 4. False means the time ran out.
bool ApiServer::waitForArrivals(size_t count, ms timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return arrivals_ >= count; });
}

bool ApiServer::waitForRequests(size_t count, ms timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::vector<ApiServer::Request> ApiServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t ApiServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::vector<ApiServer::Request> ApiServer::requestsFor(const std::string& action) const {
    std::vector<Request> out;
    // requests() returns a copy, so moving out of it leaves the server's record whole. Picture
    // requests are filed without their query, so they are not found by an action name.
    for (Request& request : requests()) {
        if (request.value("action") == action) {
            out.push_back(std::move(request));
        }
    }
    return out;
}

}  // namespace testsupport
