#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/servers/LoopbackPort.h"

namespace testsupport {

// A game server's TCP end on 127.0.0.1 for tests: it listens on an ephemeral
// port, speaks the frame (4-byte little-endian length, then the JSON body
// scrambled with the one-byte key), records what the client sends, answers by
// "cmd" from a script, echoes on request, and produces faults on demand.
//
// Its codec is written here, independently of the game's, so a mistake made
// in one does not pass because the other repeats it.
//
// Every wait is bounded. Each connection is served by its own thread, which
// alone touches that connection's socket; the test's calls hand it commands
// and wait (bounded) until they are carried out. stop() (also run by the
// destructor) closes everything and joins every thread.
class FrameServer {
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms kWait{5000};

    struct Message {
        size_t connection;  // index in accept order
        int cmd;            // -1 when the body is not a JSON object with an integer "cmd"
        std::string text;   // the plain (unscrambled) body
    };

    explicit FrameServer(unsigned char key);
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Listens on 127.0.0.1 at an ephemeral port.
    bool start();
    // Holds a port on 127.0.0.1 without listening: every connect is refused.
    bool startRefusing();
    // Listens with a full backlog and never accepts: a connect gets no answer
    // and waits until its own time limit.
    bool startUnanswering();
    void stop();
    int port() const { return port_; }
    unsigned char key() const { return key_; }

    // Scripted answers: each message with this "cmd" is answered with these
    // plain JSON texts, one frame each, in one write per frame.
    void answer(int cmd, std::vector<std::string> replies);
    // Answers in turn: the n-th message with this "cmd" (counted over all
    // connections, from 0) gets replies[n], and every later one the last.
    void answerInTurn(int cmd, std::vector<std::string> replies);
    // Answers made from the message: `reply` gets its plain body and how many
    // messages of this "cmd" came before it, and gives the plain JSON texts to
    // send. It runs on the connection's thread, outside the server's lock.
    using Responder = std::function<std::vector<std::string>(const std::string& plain, size_t nth)>;
    void respond(int cmd, Responder reply);
    // Sends every received frame back as it came (length word and body).
    void setEcho(bool on);

    // To connection `connection` (-1: the newest one, waiting for one if need
    // be). Each returns once the connection's thread has done it; false when
    // there is no such connection or it did not happen in time.
    bool sendFrame(const std::string& plain, int connection = -1);
    bool sendRaw(const std::string& bytes, int connection = -1);
    // Each chunk in its own write, with `gap` between writes (and the socket
    // set to send at once), so they arrive as separate segments.
    bool sendChunks(const std::vector<std::string>& chunks, ms gap, int connection = -1);
    bool sendByteByByte(const std::string& bytes, ms gap, int connection = -1);
    // Closes the connection in order (the client reads the end of the stream).
    bool closeConnection(int connection = -1);
    // Aborts the connection (the client gets a reset).
    bool resetConnection(int connection = -1);

    bool waitForConnections(size_t count, ms timeout = kWait);
    bool waitForMessages(size_t count, ms timeout = kWait);
    // Until the client has closed connection `connection` (end of stream or
    // reset seen by the server).
    bool waitForPeerClose(size_t connection, ms timeout = kWait);
    size_t connectionCount() const;
    std::vector<Message> messages() const;
    // Every byte received on `connection`, as it came.
    std::string received(size_t connection) const;
    // The client sent a length of 0 or above 65,536 on `connection`.
    bool sawBadLength(size_t connection) const;

    // The codec.
    static std::string scramble(std::string text, unsigned char key);
    static std::string lengthWord(uint32_t length);
    static std::string frame(const std::string& plain, unsigned char key);
    // The scrambler key as the settings file states it; -1 when it does not.
    static int keyFromSettingsFile(const std::string& path);
    // The packaged settings file of this build.
    static std::string settingsPath();

private:
    // Opens the socket in `mode` and records its port.
    bool openSocket(LoopbackPort::Mode mode);
    struct Command;
    struct Connection;

    void acceptLoop();
    void serve(Connection& c);
    void takeBytes(Connection& c, const char* data, size_t n);
    bool run(int connection, std::shared_ptr<Command> command);
    Connection* find(int connection);

    const unsigned char key_;
    std::unique_ptr<LoopbackPort> socket_;
    int stopFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<Message> messages_;
    std::map<int, Responder> script_;
    std::map<int, size_t> answered_;  // messages of each scripted "cmd" so far
    bool echo_ = false;
};

}  // namespace testsupport
