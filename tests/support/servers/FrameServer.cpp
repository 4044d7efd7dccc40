/*
 * An accept thread gives each incoming connection its own serving thread, and one mutex with one
 * condition variable ties these threads to the test's calls. Client bytes pass from serve() to
 * takeBytes(), which cuts out frames, records each message and sends the scripted replies on that
 * same thread. A test's send or close goes the other way: run() queues a Command, wakes the
 * connection's eventfd and waits until serve() marks it done. Connections stay in the vector until
 * destruction, even when closed, so their indexes and raw pointers remain valid. stopping_ is
 * never cleared, so one object serves for a single start and stop.
 */
#include "tests/support/servers/FrameServer.h"

#include <json/json.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <regex>
#include <sstream>

namespace testsupport {

namespace {

// Inclusive limit: a body of 65536 bytes is accepted, a length of 65537 marks the connection as
// broken.
constexpr uint32_t kMaxBody = 65536;

// The eventfd's counter stays above zero until it is read, so a wake sent before the other thread
// reaches poll() is not lost. Several wakes can merge into one, so the woken thread must take all
// queued work.
void wake(int efd) {
    uint64_t one = 1;
    ssize_t n = ::write(efd, &one, sizeof one);
    (void)n;
}

// Resets the counter to zero; otherwise poll() would return at once for ever. Call it only after
// poll() has reported the descriptor, because reading a zero counter blocks.
void drain(int efd) {
    uint64_t value = 0;
    ssize_t n = ::read(efd, &value, sizeof value);
    (void)n;
}

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error instead of a SIGPIPE that would end the test process. On false, some of the
// bytes may already have gone out.
bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Needs at least four bytes. Going through unsigned char avoids sign extension; the bytes 2C 01 00
// 00 give 44 + 1 * 256 = 300.
uint32_t readLength(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int cmdOf(const std::string& plain) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(plain.data(), plain.data() + plain.size(), &root, &errors) ||
        !root.isObject() || !root["cmd"].isInt()) {
        return -1;
    }
    return root["cmd"].asInt();
}

}  // namespace

// Shared by the waiting test and the connection's thread, so it stays alive for that thread even
// if run() gives up waiting first.
struct FrameServer::Command {
    enum Kind { kSend, kClose, kReset };
    Kind kind = kSend;
    std::vector<std::string> chunks;
    ms gap{0};
    bool done = false;  // guarded by the server's mutex
    bool ok = false;    // guarded by the server's mutex
};

struct FrameServer::Connection {
    size_t index = 0;
    int fd = -1;      // touched only by the connection's thread once it runs
    int wakeFd = -1;  // eventfd: commands or stop
    std::thread thread;
    // Guarded by the server's mutex.
    std::deque<std::shared_ptr<Command>> commands;
    // Set on end of stream or a receive error. The connection can still carry out commands after
    // that.
    bool peerClosed = false;
    // Once true, run() refuses new commands, as no thread is left to carry them out.
    bool finished = false;
    // Never goes back to false: later bytes are still added to received, but no longer parsed.
    bool badLength = false;
    std::string received;
    // The connection thread's own.
    std::string pending;
};

FrameServer::FrameServer(unsigned char key) : key_(key) {}

FrameServer::~FrameServer() {
    stop();
}

bool FrameServer::openSocket(LoopbackPort::Mode mode) {
    socket_ = std::make_unique<LoopbackPort>(mode);
    port_ = socket_->port();
    return socket_->ready();
}

// The eventfd must exist before the thread starts, since acceptLoop() polls it. After a failure
// here, stop() still closes whatever was opened.
bool FrameServer::start() {
    stopFd_ = ::eventfd(0, 0);
    if (stopFd_ < 0 || !openSocket(LoopbackPort::Mode::Listening)) {
        return false;
    }
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

bool FrameServer::startRefusing() {
    return openSocket(LoopbackPort::Mode::Refusing);
}

bool FrameServer::startUnanswering() {
    return openSocket(LoopbackPort::Mode::Unanswering);
}

// A second call, such as the destructor's after an explicit stop(), returns at once. The accept
// thread is joined first, so that no connection can be added while the others are being joined.
void FrameServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    if (stopFd_ >= 0) {
        wake(stopFd_);
    }
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    // The pointers are copied out so that the joins happen without the mutex. serve() needs the
    // mutex to finish, so holding it here would deadlock.
    std::vector<Connection*> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : connections_) {
            all.push_back(c.get());
        }
    }
    for (Connection* c : all) {
        // The eventfd is closed only after its thread has ended. run() writes to it under the
        // mutex and only while stopping_ is false, so it cannot reach a closed descriptor.
        wake(c->wakeFd);
        if (c->thread.joinable()) {
            c->thread.join();
        }
        ::close(c->wakeFd);
    }
    socket_.reset();
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
    changed_.notify_all();
}

void FrameServer::answer(int cmd, std::vector<std::string> replies) {
    respond(cmd, [replies](const std::string&, size_t) { return replies; });
}

// With replies {A, B}, message 0 gets A, message 1 gets B and message 5 still gets B. The empty
// case is handled first because size() - 1 would wrap around.
void FrameServer::answerInTurn(int cmd, std::vector<std::string> replies) {
    respond(cmd, [replies](const std::string&, size_t nth) {
        if (replies.empty()) {
            return std::vector<std::string>();
        }
        return std::vector<std::string>{replies[std::min(nth, replies.size() - 1)]};
    });
}

// Replaces an earlier script for this cmd and restarts its count, so a new answerInTurn() begins
// with its first reply.
void FrameServer::respond(int cmd, Responder reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[cmd] = std::move(reply);
    answered_[cmd] = 0;
}

void FrameServer::setEcho(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = on;
}

void FrameServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{socket_->fd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Stop is looked at before the listening socket, so clients still waiting in the backlog
        // are not accepted any more.
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        int fd = ::accept(socket_->fd(), nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        // Without TCP_NODELAY, small writes could be held back and merged, which would defeat
        // sendChunks() and sendByteByByte().
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A client that stops reading must not hold a send (and so stop()) for ever.
        timeval sendLimit{static_cast<time_t>(kWait.count() / 1000), 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        // Held until the thread member is assigned, so stop() can't see a connection whose thread
        // is not yet joinable.
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        auto c = std::make_unique<Connection>();
        c->index = connections_.size();
        c->fd = fd;
        c->wakeFd = ::eventfd(0, 0);
        Connection* raw = c.get();
        connections_.push_back(std::move(c));
        raw->thread = std::thread([this, raw] { serve(*raw); });
        changed_.notify_all();
    }
}

void FrameServer::serve(Connection& c) {
    std::vector<char> buffer(kMaxBody + 4);
    // A socket at end of stream is reported ready by every poll(). Leaving it out of the set
    // afterwards keeps the loop from spinning while commands can still arrive.
    bool readable = true;  // until the client's end of stream
    bool open = true;
    while (open) {
        pollfd fds[2] = {{c.wakeFd, POLLIN, 0}, {c.fd, POLLIN, 0}};
        if (::poll(fds, readable ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[0].revents != 0) {
            drain(c.wakeFd);
        }
        std::deque<std::shared_ptr<Command>> todo;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                break;
            }
            // Takes the whole queue at once, since several wakes may have merged into one, and
            // lets the sends run without the mutex.
            todo.swap(c.commands);
        }
        for (auto& command : todo) {
            // Commands queued behind a close in the same batch are marked done but not ok, so
            // their callers return without waiting for the timeout.
            bool ok = open;
            if (open) {
                switch (command->kind) {
                    case Command::kSend:
                        for (size_t i = 0; ok && i < command->chunks.size(); ++i) {
                            // The gap lies between chunks only: three chunks with a gap of 10 ms
                            // sleep 20 ms in all. The thread reads nothing meanwhile.
                            if (i > 0 && command->gap.count() > 0) {
                                std::this_thread::sleep_for(command->gap);
                            }
                            ok = sendAll(c.fd, command->chunks[i]);
                        }
                        break;
                    case Command::kClose:
                        ::shutdown(c.fd, SHUT_WR);
                        ::close(c.fd);
                        open = false;
                        break;
                    case Command::kReset: {
                        // Lingering switched on with a time of zero makes close() drop unsent data
                        // and send a reset instead of an orderly end.
                        linger hard{1, 0};
                        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                        ::close(c.fd);
                        open = false;
                        break;
                    }
                }
            }
            std::lock_guard<std::mutex> lock(mutex_);
            command->ok = ok;
            command->done = true;
            // Set under the same lock as done, so a caller returning from closeConnection()
            // already finds the connection finished.
            if (!open) {
                c.finished = true;
            }
            changed_.notify_all();
        }
        if (open && readable && fds[1].revents != 0) {
            ssize_t n = ::recv(c.fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero is the client's end of stream, a negative value an error such as a reset. The
            // loop goes on, because a client that only shut down its sending side can still
            // receive.
            if (n <= 0) {
                readable = false;
                std::lock_guard<std::mutex> lock(mutex_);
                c.peerClosed = true;
                changed_.notify_all();
            } else {
                takeBytes(c, buffer.data(), static_cast<size_t>(n));
            }
        }
    }
    // Skipped when a command has already closed the descriptor: its number may by then belong to
    // another connection.
    if (open) {
        ::close(c.fd);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    c.finished = true;
    changed_.notify_all();
}

void FrameServer::takeBytes(Connection& c, const char* data, size_t n) {
    bool broken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        c.received.append(data, n);
        broken = c.badLength;
    }
    if (broken) {
        return;
    }
    // TCP keeps no frame boundaries, so incomplete frames wait here. With a length of 300 a frame
    // needs 304 bytes: 100 pending bytes wait for more, while 310 yield one frame and leave 6.
    c.pending.append(data, n);
    while (c.pending.size() >= 4) {
        uint32_t length = readLength(c.pending);
        // After a bad length there is no telling where the next frame starts, so parsing ends for
        // good. The connection itself stays open.
        if (length == 0 || length > kMaxBody) {
            std::lock_guard<std::mutex> lock(mutex_);
            c.badLength = true;
            c.pending.clear();
            return;
        }
        if (c.pending.size() < 4 + static_cast<size_t>(length)) {
            return;
        }
        std::string raw = c.pending.substr(0, 4 + length);
        c.pending.erase(0, 4 + length);
        std::string plain = scramble(raw.substr(4), key_);
        int cmd = cmdOf(plain);
        std::vector<std::string> out;
        Responder reply;
        size_t nth = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(Message{c.index, cmd, plain});
            if (echo_) {
                out.push_back(raw);
            }
            auto it = script_.find(cmd);
            if (it != script_.end()) {
                reply = it->second;
                // The value before the increment is used, so the first message gets 0.
                nth = answered_[cmd]++;
            }
            changed_.notify_all();
        }
        // Called without the mutex, so a responder may use locking calls such as messages(). It
        // must not send through sendFrame() to its own connection: this very thread would have to
        // carry that out, and the call would time out.
        if (reply) {
            for (const auto& text : reply(plain, nth)) {
                out.push_back(frame(text, key_));
            }
        }
        for (const auto& bytes : out) {
            sendAll(c.fd, bytes);
        }
    }
}

// The caller must hold mutex_. Any negative number means the newest connection, even if that one
// is already closed.
FrameServer::Connection* FrameServer::find(int connection) {
    if (connection < 0) {
        return connections_.empty() ? nullptr : connections_.back().get();
    }
    size_t i = static_cast<size_t>(connection);
    return i < connections_.size() ? connections_[i].get() : nullptr;
}

// Waits up to kWait for the connection and again for the result, so a call can take about 10
// seconds. A command that times out stays queued and may still be carried out later.
bool FrameServer::run(int connection, std::shared_ptr<Command> command) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kWait, [&] { return stopping_ || find(connection) != nullptr; });
    Connection* c = stopping_ ? nullptr : find(connection);
    if (c == nullptr || c->finished) {
        return false;
    }
    c->commands.push_back(command);
    wake(c->wakeFd);
    changed_.wait_for(lock, kWait, [&] { return command->done || stopping_; });
    return command->done && command->ok;
}

bool FrameServer::sendFrame(const std::string& plain, int connection) {
    return sendRaw(frame(plain, key_), connection);
}

bool FrameServer::sendRaw(const std::string& bytes, int connection) {
    return sendChunks({bytes}, ms(0), connection);
}

bool FrameServer::sendChunks(const std::vector<std::string>& chunks, ms gap, int connection) {
    auto command = std::make_shared<Command>();
    command->kind = Command::kSend;
    command->chunks = chunks;
    command->gap = gap;
    return run(connection, command);
}

bool FrameServer::sendByteByByte(const std::string& bytes, ms gap, int connection) {
    std::vector<std::string> chunks;
    for (char b : bytes) {
        chunks.emplace_back(1, b);
    }
    return sendChunks(chunks, gap, connection);
}

bool FrameServer::closeConnection(int connection) {
    auto command = std::make_shared<Command>();
    command->kind = Command::kClose;
    return run(connection, command);
}

bool FrameServer::resetConnection(int connection) {
    auto command = std::make_shared<Command>();
    command->kind = Command::kReset;
    return run(connection, command);
}

// Counts every connection accepted so far, including closed ones.
bool FrameServer::waitForConnections(size_t count, ms timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return connections_.size() >= count; });
}

bool FrameServer::waitForMessages(size_t count, ms timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}

bool FrameServer::waitForPeerClose(size_t connection, ms timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return connection < connections_.size() && connections_[connection]->peerClosed;
    });
}

size_t FrameServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_.size();
}

std::vector<FrameServer::Message> FrameServer::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::string FrameServer::received(size_t connection) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connection < connections_.size() ? connections_[connection]->received : std::string();
}

bool FrameServer::sawBadLength(size_t connection) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connection < connections_.size() && connections_[connection]->badLength;
}

// XOR undoes itself, so the same call scrambles and unscrambles: 0x41 with key 0x5A gives 0x1B,
// and 0x1B gives 0x41 again.
std::string FrameServer::scramble(std::string text, unsigned char key) {
    for (auto& ch : text) {
        ch = static_cast<char>(static_cast<unsigned char>(ch) ^ key);
    }
    return text;
}

std::string FrameServer::lengthWord(uint32_t length) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return out;
}

// Does not apply kMaxBody, and an empty text yields the length 0, which takeBytes() counts as bad.
std::string FrameServer::frame(const std::string& plain, unsigned char key) {
    return lengthWord(static_cast<uint32_t>(plain.size())) + scramble(plain, key);
}

// A file that can't be read leaves the text empty and so gives -1, as does a number above 255,
// which would not fit the one-byte key.
int FrameServer::keyFromSettingsFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    static const std::regex pattern(
        R"(<key>\s*scramblerKey\s*</key>\s*<integer>\s*([0-9]+)\s*</integer>)");
    std::smatch match;
    std::string content = text.str();
    if (!std::regex_search(content, match, pattern)) {
        return -1;
    }
    int key = std::stoi(match[1].str());
    return key <= 255 ? key : -1;
}

std::string FrameServer::settingsPath() {
    return std::string(CARDHALL_ASSET_DIR) + "/settings.plist";
}

}  // namespace testsupport
