// The demo server as ./tools/run.sh uses it: a separate process that writes a
// settings copy pointing at itself, answers the real HTTP agent and accepts
// the frame clients, serves the launcher in real time, and ends when its
// standard input does.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Load/LoginIntake.h"
#include "Scene/Room/ChestLayer.h"
#include "Scene/Room/Room.h"
#include "Scene/Room/RoomPlayer.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/Shop/PayGift.h"
#include "app/AppSettings.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Plist.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpChannel.h"
#include "net/TcpClient.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/servers/FrameServer.h"
#include "widgets/ItemMan.h"
#include "widgets/MyListView.h"

// Drives a demo game server as a real child process and checks it from outside, through the game's
// own HTTP agent, raw framed sockets, plain GET requests and headless scenes. A test starts the
// server, waits for its ready line, loads the settings copy it has written, and takes ports, keys
// and host bases from that copy and the configuration answer. Requests go out through agent slots
// whose status is reset to 0, and frames are pumped until it changes. Models, settings and network
// clients are process-wide singletons, so what one test leaves in them can reach the next. Closing
// the server's standard input is the normal way to end it, and a zero exit status then closes the
// test.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using testsupport::FrameServer;
using clock_type = std::chrono::steady_clock;

// A child process with its standard input and output on pipes held here.
class Child {
public:
    // `log`, when given, receives its standard output and error instead of the
    // output pipe.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& log = "") {
        // Both pipes are close-on-exec, so a child gets just the ends duplicated onto its standard
        // descriptors. If a child inherited the write end of its own input, closeInput() would not
        // produce an end of file and the server would not stop. The launcher, started while the
        // server runs, would hold the server's input open in the same way.
        int in[2];
        int out[2];
        // When a pipe cannot be made, the constructor returns with pid_ still -1, so started()
        // reports the failure.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // adddup2 gives the child a copy without the close-on-exec flag, which is why these
        // descriptors survive the exec while the pipe ends themselves do not.
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        if (log.empty()) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        } else {
            // The log is opened directly onto standard output, and standard error is then
            // duplicated from it, so the open has to come first. Both descriptors share one file
            // position, and the two streams land in one file without overwriting each other. A
            // file left by an earlier run is emptied.
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }

        // The child gets this process's environment with the names in `env` replaced. An inherited
        // entry of the same name is dropped first, since a lookup in a list with two entries for
        // one name may find the old one. The name ends at the first "=", so "A=b=c" is compared as
        // "A".
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (env.count(entry.substr(0, entry.find('='))) == 0) {
                environment.push_back(entry);
            }
        }
        for (const auto& [name, value] : env) {
            environment.push_back(name + "=" + value);
        }
        // The spawn call takes arrays of plain char pointers ended by a null. They point into
        // `argv` and `environment`, which both outlive the call.
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        // Pointers are collected after `environment` is complete, because a later push_back could
        // move the strings and leave the earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno, so anything but 0 is a
        // failure. It does not search PATH, so the first argument must be a path to the program.
        if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        // The parent drops the ends that belong to the child. With its own copy of the output's
        // write end closed, readLine() sees an end of file when the child exits instead of waiting
        // for the whole cap.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    // Also covers a test that an ASSERT has left early: a child that has not been reaped by
    // waitForExit() is killed and waited for, so no server or zombie process stays behind.
    ~Child() {
        closeInput();
        if (stdout_ >= 0) {
            ::close(stdout_);
        }
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // The child reads this as the end of its input. Setting the field to -1 makes a second call
    // harmless: the destructor calls this again, and by then the descriptor number may belong to
    // another file.
    void closeInput() {
        if (stdin_ >= 0) {
            ::close(stdin_);
            stdin_ = -1;
        }
    }
    // The first line of its output; "" when none came in time.
    std::string readLine(std::chrono::milliseconds cap) {
        // Reads one byte at a time so that nothing after the newline is taken from the pipe.
        // Polling in steps of 100 ms keeps the cap effective while the child is silent.
        std::string line;
        const auto until = clock_type::now() + cap;
        while (clock_type::now() < until) {
            pollfd fd{stdout_, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                continue;
            }
            char ch;
            // End of file or a read error ends the wait. A line begun but not finished is given
            // up, and the caller gets "".
            if (::read(stdout_, &ch, 1) != 1) {
                break;
            }
            if (ch == '\n') {
                return line;
            }
            line += ch;
        }
        return "";
    }
    // Its exit status once it has exited within the cap; -1 when it has not
    // (or died from a signal).
    int waitForExit(std::chrono::milliseconds cap) {
        const auto until = clock_type::now() + cap;
        while (clock_type::now() < until) {
            int status = 0;
            // WNOHANG lets the loop keep to its cap. Once the child is reaped its process id may
            // be reused, so exited_ must be set here to keep the destructor from signalling a
            // stranger. That also holds for a child ended by a signal, although the result is then
            // -1.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    bool exited_ = false;
};

// A frame client written here: sends one frame, reads frames until the cap.
class FrameClient {
public:
    // Connects at once to a port on the loopback address. A failure is not reported here but
    // through connected(), which tests check before they send.
    FrameClient(int port, unsigned char key) : key_(key) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~FrameClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    bool connected() const { return connected_; }
    // Frames and scrambles the text with the key given at construction, and is true just when the
    // whole frame was handed to the socket. MSG_NOSIGNAL turns a closed peer into a false result
    // instead of a SIGPIPE that would end the test program.
    bool send(const std::string& plain) {
        const std::string bytes = FrameServer::frame(plain, key_);
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // The "cmd" of each frame received until `count` have come or the cap.
    std::vector<int> receive(size_t count, std::chrono::milliseconds cap) {
        // Holds the commands decoded during this call. The result can be longer than `count`,
        // because one chunk may complete several frames and they are all decoded. Comparing it
        // with an exact list therefore also shows that no extra frame came in the same chunk.
        std::vector<int> cmds;
        const auto until = clock_type::now() + cap;
        while (cmds.size() < count && clock_type::now() < until) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                break;
            }
            // TCP does not keep frame borders, so bytes are gathered in a member. A frame cut off
            // at the end of one call is completed by the next.
            buffer_.append(chunk, static_cast<size_t>(n));
            while (buffer_.size() >= 4) {
                // The length is four bytes, lowest first, and counts just the body. Bytes 10 01 00
                // 00 (hex) give 0x0110, so 272 body bytes follow and the frame takes 276 in the
                // buffer. The cast to unsigned char keeps bytes from 0x80 up from being
                // sign-extended.
                uint32_t length = 0;
                for (int i = 3; i >= 0; --i) {
                    length =
                        (length << 8) | static_cast<unsigned char>(buffer_[static_cast<size_t>(i)]);
                }
                // The body is not complete yet. The header stays in the buffer and is read again
                // after the next chunk.
                if (buffer_.size() < 4 + length) {
                    break;
                }
                // The body is unscrambled with the same key that send() uses. The used bytes are
                // then erased, so the next header stands at the front of the buffer.
                const std::string plain = FrameServer::scramble(buffer_.substr(4, length), key_);
                buffer_.erase(0, 4 + length);
                frames_.push_back(plain);
                std::smatch match;
                static const std::regex cmd(R"("cmd"\s*:\s*(-?[0-9]+))");
                // A frame without a numeric "cmd" is reported as -1 instead of being dropped, so
                // an unexpected frame still makes a comparison fail.
                cmds.push_back(std::regex_search(plain, match, cmd) ? std::stoi(match[1]) : -1);
            }
        }
        return cmds;
    }

    // Every frame received so far, as plain JSON text.
    const std::vector<std::string>& frames() const { return frames_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    // One byte shared with the server. The tests take it from the settings copy, so both ends
    // scramble alike.
    unsigned char key_;
    // Bytes received but not yet decoded, kept from one receive() call to the next.
    std::string buffer_;
    // Grows with each decoded frame and is not cleared, so its last element is the latest one. A
    // test can then read fields beyond "cmd".
    std::vector<std::string> frames_;
};

// Accepts just a plain http URL on the loopback address with a port and a slash after it. Anything
// else gives 0, which tests reject as a port, so a host that was not redirected to the demo server
// is noticed.
int portOf(const std::string& url) {
    std::smatch match;
    static const std::regex pattern(R"(^http://127\.0\.0\.1:([0-9]+)/)");
    return std::regex_search(url, match, pattern) ? std::stoi(match[1]) : 0;
}

// The status of a plain GET of `target` on 127.0.0.1:`port`, as the pay
// platform sends its notice; 0 when there is no answer within five seconds.
int plainGet(int port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // "Connection: close" lets the reader below take the closing of the connection as the end
        // of the answer, with no need to parse a content length.
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            const auto until = clock_type::now() + 5s;
            while (clock_type::now() < until) {
                pollfd ready{fd, POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0) {
                    continue;
                }
                char chunk[1024];
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    // The server has closed the connection, or the read failed. What has arrived
                    // so far is still examined below.
                    break;
                }
                answer.append(chunk, static_cast<size_t>(n));
            }
        }
    }
    ::close(fd);
    std::smatch match;
    // Matches the status line at the very start: "HTTP/1.1 200 OK" gives 200. An empty or
    // malformed answer gives 0, the same result as a refused connection.
    static const std::regex status(R"(^HTTP/1\.[01] ([0-9]{3}) )");
    return std::regex_search(answer, match, status) ? std::stoi(match[1]) : 0;
}

// Gives each test a headless engine, a private directory and a path for the server's settings
// copy. The directory carries the process id, so test programs running side by side do not share
// files.
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::string(CARDHALL_TEST_OUTPUT_DIR) + "/demo-" + std::to_string(::getpid());
        home_ = dir_ + "/home";
        ::mkdir(dir_.c_str(), 0700);
        ::mkdir(home_.c_str(), 0700);
        // Tests run in one process share the directory, and mkdir failing on an existing one is
        // ignored. Removing the old copy matters more: a file found after the ready line was then
        // written by this test's server, not left by an earlier one.
        settings_ = dir_ + "/settings.plist";
        ::unlink(settings_.c_str());
    }
    void TearDown() override {
        // The tests load the server's copy into the shared AppSettings, and they end their HTTP
        // client themselves when they run through. Doing both here covers the tests that stop
        // early at an ASSERT.
        eng::HttpClient::destroyInstance();
        AppSettings::getInstance().reload();
    }

    // Runs frames until `done` or the cap, sleeping a little between them.
    bool pump(const std::function<bool()>& done, std::chrono::milliseconds cap = 10s) {
        // The condition is tested before the clock, so a condition that already holds returns true
        // without running a frame. The frames step the engine in this process, while the short
        // sleep gives the separate server process real time to answer.
        const auto until = clock_type::now() + cap;
        while (!done()) {
            if (clock_type::now() > until) {
                return false;
            }
            driver_.frames(1);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    testsupport::HeadlessDriver driver_;
    // Output directory of this process. It holds the settings copy, the launcher's log and its
    // home.
    std::string dir_;
    std::string home_;
    std::string settings_;
};

// Follows the demo from the settings copy through the HTTP answers and frame servers to a complete
// run of the launcher, in the order a game would meet them.
TEST_F(DemoServerTest, ServesTheGameFromItsSettingsCopyAndEndsWithItsInput) {
    // Declared first so that it is destroyed last. Its destructor ends the server even when an
    // ASSERT leaves the test halfway.
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    // The ready line has to be waited for before the copy is loaded: SetUp removed the old file,
    // and the line is the server's word that the new one is in place. It also confirms the path.
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);

    // The copy keeps the keys and points every host at the server, each base
    // ending in "/".
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    const AppSettings::Values copy = settings.values();
    ASSERT_EQ(copy.apiHosts.size(), 2u);
    // The test assumes no fixed port. The one found in the first API host is the reference for the
    // other hosts.
    const int port = portOf(copy.apiHosts[0]);
    ASSERT_GT(port, 0) << copy.apiHosts[0];
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    for (const auto& [name, list] :
         {std::make_pair("apiHosts", copy.apiHosts), std::make_pair("photoHosts", copy.photoHosts),
          std::make_pair("imageHosts", copy.imageHosts)}) {
        ASSERT_EQ(list.size(), 2u) << name;
        for (const std::string& host : list) {
            // rfind with position 0 can match just at the start, which makes it a prefix test. The
            // final slash is needed because paths such as "api.php?" are appended directly to a
            // host.
            EXPECT_EQ(host.rfind(base, 0), 0u) << name << ": " << host;
            EXPECT_EQ(host.back(), '/') << name << ": " << host;
        }
    }
    EXPECT_EQ(copy.testPayHost, base);

    // The real agent's signed requests: no newer version, and a configuration
    // naming the two frame servers.
    KazModel* model = KazModel::getInstance();
    // Requests are signed with the model's key, so it must match the copy's before the first one
    // goes out.
    model->signKey = copy.signKey;
    model->version = "1.1.0";
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(copy.apiHosts[0] + "api.php?");
    // An action number maps to its slot by subtracting kFirstAction. The agent writes the answer
    // there, with the raw text beside the parsed JSON.
    HttpPacket& update = agent->packets[1022 - HttpAgent::kFirstAction];
    HttpPacket& config = agent->packets[1034 - HttpAgent::kFirstAction];
    HttpPacket& feedback = agent->packets[1007 - HttpAgent::kFirstAction];
    // A status of 0 stands for "no answer yet" in these waits. A value left from an earlier
    // request would end the wait at once and let the test read an old answer. Success is 3.
    update.status = 0;
    config.status = 0;
    agent->doUpdate();
    agent->doGameConfig();
    agent->doFeedback("a demo player's feedback");
    ASSERT_TRUE(
        pump([&] { return update.status != 0 && config.status != 0 && feedback.status != 0; }));
    ASSERT_EQ(feedback.status, 3) << feedback.responseText;
    EXPECT_TRUE(feedback.response["ret"].isNumeric()) << feedback.responseText;
    EXPECT_EQ(feedback.response["ret"].asInt(), 0) << "the feedback form thanks the player";
    ASSERT_EQ(update.status, 3) << update.responseText;
    EXPECT_EQ(update.response["ret"].asInt(), 0);
    // An update would be offered for a version code above the model's own value, so equal or lower
    // means there is nothing newer.
    EXPECT_LE(update.response["data"]["verCode"].asInt(), model->updateVal);
    EXPECT_NE(update.response["data"]["app_status"].asInt(), 1);
    EXPECT_NE(update.response["data"]["app_status"].asInt(), 2);
    ASSERT_EQ(config.status, 3) << config.responseText;
    const Json::Value& data = config.response["data"];
    EXPECT_EQ(data["code_url"].asString().rfind(base + "img/", 0), 0u) << data["code_url"];

    // The events: every kind of activity, one challenge reached; its claim is
    // granted once, then refused as already claimed.
    HttpPacket& events = agent->packets[1026 - HttpAgent::kFirstAction];
    agent->doEventLog();
    ASSERT_TRUE(pump([&] { return events.status != 0; }));
    ASSERT_EQ(events.status, 3) << events.responseText;
    std::set<int> kinds;
    int reached = 0;
    for (const Json::Value& activity : events.response["data"]["list"]) {
        kinds.insert(activity["a_type"].asInt());
        // The whole condition adds 0 or 1. A challenge with cur_win 5 and goal_win 5 counts as
        // reached, one with 4 of 5 does not, and activities of the other kinds add nothing.
        reached += activity["a_type"].asInt() == 1 &&
                   activity["cur_win"].asInt() >= activity["goal_win"].asInt();
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(reached, 1);
    HttpPacket& claim = agent->packets[1027 - HttpAgent::kFirstAction];
    // The server remembers the claim between requests, so the order of the expected codes matters:
    // 0 for the first request, 101 for the repeat.
    for (const int ret : {0, 101}) {
        agent->doEventExchang();
        ASSERT_TRUE(pump([&] { return claim.status != 0; }));
        ASSERT_EQ(claim.status, 3) << claim.responseText;
        EXPECT_EQ(claim.response["ret"].asInt(), ret) << claim.responseText;
    }

    // The player pages' lists: messages of both kinds and four rank lists.
    HttpPacket& messages = agent->packets[1015 - HttpAgent::kFirstAction];
    HttpPacket& ranks = agent->packets[1020 - HttpAgent::kFirstAction];
    HttpPacket& today = agent->packets[1040 - HttpAgent::kFirstAction];
    agent->doMessageList();
    agent->doRankList();
    agent->doCurRMBRankList();
    ASSERT_TRUE(
        pump([&] { return messages.status != 0 && ranks.status != 0 && today.status != 0; }));
    // The pairs hold pointers to the packets, so the loop reads the agent's slots themselves and
    // not copies of them.
    for (const auto& [packet, lists] :
         {std::make_pair(&messages, std::vector<const char*>{"sysmsgs", "mymsgs"}),
          std::make_pair(&ranks, std::vector<const char*>{"r1_list", "r2_list", "r3_list"}),
          std::make_pair(&today, std::vector<const char*>{"r4_list"})}) {
        ASSERT_EQ(packet->status, 3) << packet->responseText;
        EXPECT_EQ(packet->response["ret"].asInt(), 0);
        for (const char* list : lists) {
            EXPECT_GE(packet->response["data"][list].size(), 2u) << list;
        }
    }

    // A profile edit is answered with what was sent; after an upload the
    // answer names the uploaded picture.
    agent->setUidAndSkey(10001, "demo");
    agent->setImageUploadUrl(copy.photoHosts[0] + "api.php?action=ModifyImage");
    HttpPacket& modify = agent->packets[1016 - HttpAgent::kFirstAction];
    // Each pass checks the edit before it uploads. The first answer therefore still names the
    // default picture, and the second names the one stored by the first pass, under the player's
    // uid 10001.
    for (const char* avatar : {"gg.png", "avatar/10001.png"}) {
        SCOPED_TRACE(avatar);
        modify.status = 0;
        // The name holds non-ASCII text, spaces, an ampersand and a percent sign. It comes back
        // unchanged just when the request is encoded on one side and decoded on the other; a bare
        // "&" would cut the name short.
        agent->doModifyInfo("新名字 & 100%", 2, "");
        ASSERT_TRUE(pump([&] { return modify.status != 0; }));
        ASSERT_EQ(modify.status, 3) << modify.responseText;
        const Json::Value& edited = modify.response["data"];
        EXPECT_EQ(edited["name"].asString(), "新名字 & 100%");
        EXPECT_EQ(edited["sex"].asInt(), 2);
        EXPECT_EQ(edited["ps"].asString(), "");
        EXPECT_EQ(edited["avatar"].asString(), avatar);
        // An upload has its own status field instead of a packet slot, but the same waiting rule:
        // reset, send, pump until it changes.
        agent->photoStatus = 0;
        // The settings copy serves as the file to upload, since it is sure to exist by now. The
        // check is on the transfer and the avatar name that follows, not on picture content.
        ASSERT_EQ(agent->doPostImage(settings_), 0);
        ASSERT_TRUE(pump([&] { return agent->photoStatus != 0; }));
        EXPECT_EQ(agent->photoStatus, 3);
    }

    // Each frame server welcomes its login: the hall with a system broadcast
    // after it, the lottery with the period's state.
    struct Channel {
        const char* member;
        std::vector<int> answers;
    };
    // The setting is wider than the single byte that the frame client scrambles with.
    const auto key = static_cast<unsigned char>(copy.scramblerKey);
    for (const Channel& channel :
         {Channel{"bigHorn", {4001, 4006}}, Channel{"lottery_ticket", {4001, 4007}}}) {
        SCOPED_TRACE(channel.member);
        EXPECT_EQ(data[channel.member]["open"].asInt(), 1);
        EXPECT_EQ(data[channel.member]["ip"].asString(), "127.0.0.1");
        const int framePort = data[channel.member]["port"].asInt();
        ASSERT_GT(framePort, 0);
        // The frame servers listen on ports of their own, apart from the HTTP port.
        EXPECT_NE(framePort, port);
        FrameClient client(framePort, key);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(R"({"cmd":1001,"uid":10001})"));
        // The exact list checks number and order: 4001 answers the login on both channels, and the
        // second command differs by channel.
        EXPECT_EQ(client.receive(channel.answers.size(), 5s), channel.answers);
    }
    // Ends this process's own HTTP traffic, so that from here on the launcher is the one game
    // talking to the server.
    eng::HttpClient::destroyInstance();

    // The launcher, headless in real time, reads the copy, signs in through the
    // loading scene and runs to its end: the Java part's toast greets the
    // player, and the goods list, asked for only on the way into the hall,
    // shows the way.
    const std::string log = dir_ + "/launcher.log";
    // Output goes to a log file because nobody reads a pipe while the launcher runs; a full pipe
    // would block it. The two environment entries replace inherited ones and point it at the copy
    // and at a home inside the test directory.
    Child game({CARDHALL_LAUNCHER, "--frames", "240", "--real-time", "--backend", "null"},
               {{"CARDHALL_SETTINGS", settings_}, {"CARDHALL_HOME", home_}}, log);
    ASSERT_TRUE(game.started());
    // The launcher ends by its frame count, so its input can be closed at once.
    game.closeInput();
    EXPECT_EQ(game.waitForExit(60s), 0) << "the launcher did not end well";
    // Read after the exit, when the launcher has written everything it will write.
    std::ifstream logFile(log);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string output((std::istreambuf_iterator<char>(logFile)),
                             std::istreambuf_iterator<char>());
    // The login bonus claims its reward as it opens over the hall.
    for (const char* answer :
         {"[1001] succeeded", "[1034] succeeded", "[1008] succeeded", "[1011] succeeded"}) {
        // The number in brackets is the action, as in the agent's slots. On failure the whole log
        // is printed, since the launcher's own state is gone by then.
        EXPECT_NE(output.find(answer), std::string::npos) << answer << " in\n" << output;
    }
    // The expected greeting is looked up in the language table instead of being written out here,
    // so the table must be loaded into this process too.
    KazModel::getInstance()->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
    // With an empty text the search below would look just for the prefix and could be satisfied by
    // some other toast.
    ASSERT_STRNE(KazModel::getStr("loadGame_login_succ"), "");
    const std::string greeting =
        std::string("MiscHelper: toast (1): ") + KazModel::getStr("loadGame_login_succ");
    EXPECT_NE(output.find(greeting), std::string::npos) << greeting << " in\n" << output;

    // The end of its input ends the server.
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0) << "the demo server outlived its input";
}

// Checks the badge list against the task definitions the client itself uses, then claims one
// badge. The demo's list has to agree with Common/task.xml.
TEST_F(DemoServerTest, AnswersTheAchievementsPage) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel* model = KazModel::getInstance();
    // The definitions must be loaded before the list is judged: the number of achievements, their
    // groups and their goals are asked of the model below.
    model->loadTaskDefs(eng::readPlistDictionary("Common/task.xml"));
    model->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");

    // A list with badges in every group, some of them finished.
    HttpPacket& list = agent->packets[1037 - HttpAgent::kFirstAction];
    list.status = 0;
    agent->doAchievementList();
    ASSERT_TRUE(pump([&] { return list.status != 0; }));
    ASSERT_EQ(list.status, 3) << list.responseText;
    EXPECT_EQ(list.response["ret"].asInt(), 0);
    const Json::Value& entries = list.response["data"];
    ASSERT_TRUE(entries.isArray());
    std::map<int, int> groups;
    int claimable = 0;
    for (const Json::Value& entry : entries) {
        // The types are checked before asInt() is called, because a conversion from an unsuitable
        // JSON type is an error in the JSON library and not a failed expectation.
        ASSERT_TRUE(entry["id"].isInt() && entry["cur_num"].isInt() && entry["is_get"].isInt())
            << entry;
        const int id = entry["id"].asInt();
        ASSERT_GE(id, 1);
        ASSERT_LE(id, model->achievementCount);
        // A missing key starts at 0, so the number of keys afterwards is the number of different
        // groups seen.
        ++groups[model->getAchievementTagIndex(id)];
        // A badge can be claimed when its goal is met and it has not been taken. With a goal of
        // 10, cur_num 10 and is_get 0 count; is_get 1 or cur_num 9 do not.
        if (entry["is_get"].asInt() == 0 &&
            entry["cur_num"].asInt() >= model->getAchievementNeedNums(id)) {
            ++claimable;
        }
    }
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_GT(claimable, 0);

    // A claim answers the balances after it.
    HttpPacket& claim = agent->packets[1038 - HttpAgent::kFirstAction];
    claim.status = 0;
    // Claims the first entry listed and expects success, so the demo's list must begin with a
    // badge that can be claimed. `entries` stays valid because the claim is answered in another
    // slot.
    agent->doAchievementAward(entries[0]["id"].asInt());
    ASSERT_TRUE(pump([&] { return claim.status != 0; }));
    ASSERT_EQ(claim.status, 3) << claim.responseText;
    EXPECT_EQ(claim.response["ret"].asInt(), 0);
    for (const char* balance : {"money", "rmb", "coin"}) {
        EXPECT_TRUE(claim.response["data"][balance].isInt()) << balance;
    }

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The rewards window's answers: a roulette open with free spins that every
// spin lowers, each prize on a cell; a claimable daily task and an online
// reward open all day; the lucky card open for the week with a draw of one of
// its five prizes.
TEST_F(DemoServerTest, AnswersTheRewardsWindow) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel* model = KazModel::getInstance();
    model->loadTaskDefs(eng::readPlistDictionary("Common/task.xml"));
    model->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    // Sends one request and returns a reference into its slot. The next request for the same
    // action overwrites that answer, so results needed for longer are copied. It uses EXPECT
    // because an ASSERT returns without a value, which a function with a result does not allow.
    auto answer = [&](int action, const std::function<void()>& send) -> const Json::Value& {
        HttpPacket& packet = agent->packets[action - HttpAgent::kFirstAction];
        packet.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return packet.status != 0; }));
        EXPECT_EQ(packet.status, 3) << packet.responseText;
        return packet.response;
    };

    // Copied out of the slot, so that `roulette`, `achievement` and the other references below
    // rest on a local value.
    const Json::Value config = answer(1034, [&] { agent->doGameConfig(); })["data"];
    const Json::Value& roulette = config["roulette_free"];
    EXPECT_EQ(roulette["open"].asInt(), 1);
    std::set<int> cells;
    for (const Json::Value& cell : roulette["content"]) {
        cells.insert(cell["id"].asInt());
    }
    // The set drops repeated ids, so 16 here means sixteen different cells.
    EXPECT_EQ(cells.size(), 16u);
    int spins = roulette["free_num"].asInt();
    ASSERT_GT(spins, 0);
    // Uses up the free spins. Starting from 3, the answers must report 2, 1 and 0, and the loop
    // ends there; the request after it is refused with 100.
    while (spins > 0) {
        const Json::Value spin = answer(1043, [&] { agent->doRouletteStart(); });
        ASSERT_EQ(spin["ret"].asInt(), 0);
        EXPECT_EQ(spin["data"]["free_num"].asInt(), spins - 1);
        // The drawn id must be one of the cells from the configuration, or the wheel would have no
        // place to stop.
        EXPECT_EQ(cells.count(spin["data"]["id"].asInt()), 1u) << spin;
        spins = spin["data"]["free_num"].asInt();
    }
    EXPECT_EQ(answer(1043, [&] { agent->doRouletteStart(); })["ret"].asInt(), 100);

    const Json::Value& achievement = config["achievement"];
    const Json::Value& online = achievement["daily_reward"][0];
    EXPECT_EQ(online["start_time"].asInt(), 0);
    // Together with the start at 0 this covers a whole day counted in minutes: 23 x 60 + 59 =
    // 1439.
    EXPECT_EQ(online["end_time"].asInt(), 1439);
    const int task = achievement["daily_ids"][0].asInt();
    // The day's play count has reached the goal of the first daily task, which is what makes the
    // claim below succeed.
    EXPECT_GE(achievement["st"]["daily_play_count"].asInt(), model->getAchievementNeedNums(task));
    EXPECT_EQ(model->getAchievementType(task), 29);
    const Json::Value claim = answer(1044, [&] { agent->doTaskGetRewStart(task, 0); });
    EXPECT_EQ(claim["ret"].asInt(), 0);
    EXPECT_TRUE(claim["data"]["money"].isInt());

    const Json::Value& cards = achievement["card_list"];
    EXPECT_EQ(cards["week_open"].asInt(), 1);
    EXPECT_GT(cards["week_status"].asInt(), 0);
    ASSERT_EQ(cards["content"].size(), 5u);
    const Json::Value draw = answer(1054, [&] { agent->doLuckyCard(); });
    ASSERT_EQ(draw["ret"].asInt(), 0);
    // Looks for the drawn card among the five faces by comparing the JSON ids directly, so their
    // types have to agree as well as their values.
    bool onAFace = false;
    for (const Json::Value& face : cards["content"]) {
        onAFace = onAFace || face["id"] == draw["data"]["id"];
    }
    EXPECT_TRUE(onAFace) << draw;

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// Covers what the card of a player needs: the face prices from the configuration and the
// achievements of someone else.
TEST_F(DemoServerTest, AnswersThePlayerCard) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel* model = KazModel::getInstance();
    model->loadTaskDefs(eng::readPlistDictionary("Common/task.xml"));
    model->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");

    // A price for each of the six big faces.
    HttpPacket& config = agent->packets[1034 - HttpAgent::kFirstAction];
    config.status = 0;
    agent->doGameConfig();
    ASSERT_TRUE(pump([&] { return config.status != 0; }));
    ASSERT_EQ(config.status, 3) << config.responseText;
    const Json::Value& prices = config.response["data"]["price_face"];
    ASSERT_TRUE(prices.isArray());
    // The number is checked as well as the types, since one missing price would leave a face
    // without one.
    ASSERT_EQ(prices.size(), 6u);
    for (const Json::Value& price : prices) {
        EXPECT_TRUE(price.isInt()) << price;
    }

    // Another player's list, with badges in every group.
    HttpPacket& list = agent->packets[1039 - HttpAgent::kFirstAction];
    list.status = 0;
    // Asks for uid 10002, not the demo player's 10001. This list has a slot of its own, 1039,
    // apart from the player's own list in 1037.
    agent->updateAchievementList(10002);
    ASSERT_TRUE(pump([&] { return list.status != 0; }));
    ASSERT_EQ(list.status, 3) << list.responseText;
    EXPECT_EQ(list.response["ret"].asInt(), 0);
    const Json::Value& entries = list.response["data"];
    ASSERT_TRUE(entries.isArray());
    std::map<int, int> groups;
    for (const Json::Value& entry : entries) {
        // Unlike the player's own list, this one is not checked for "is_get": nothing is claimed
        // from another player's badges here.
        ASSERT_TRUE(entry["id"].isInt() && entry["cur_num"].isInt()) << entry;
        ++groups[model->getAchievementTagIndex(entry["id"].asInt())];
    }
    EXPECT_EQ(groups.size(), 3u);

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The demo player signs in, and his hall lists the classic rooms; the quick
// start picks one for his gold, the table entry is told its port and the
// table server accepts the login.
TEST_F(DemoServerTest, TheDemoHallListsItsRoomsAndItsQuickStartReachesTheTable) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    const AppSettings::Values copy = settings.values();

    KazModel* model = KazModel::getInstance();
    model->signKey = copy.signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(copy.apiHosts[0] + "api.php?");
    // Shortens the slot lookup and returns a reference, so the statuses can be reset and watched
    // in place.
    auto slot = [agent](int action) -> HttpPacket& {
        return agent->packets[action - HttpAgent::kFirstAction];
    };
    // Both slots are reset before either request is sent, and one wait covers the two answers in
    // whatever order they come.
    slot(1010).status = 0;
    slot(1024).status = 0;
    agent->doLogin("demo10001", "demo-pass");
    agent->doVenueList();
    ASSERT_TRUE(pump([&] { return slot(1010).status != 0 && slot(1024).status != 0; }));
    ASSERT_EQ(slot(1010).status, 3) << slot(1010).responseText;
    ASSERT_EQ(slot(1024).status, 3) << slot(1024).responseText;
    // The intake moves the answers into the model. It has to run before the hall scene, because
    // the room list and the quick start work from the model's rooms and gold.
    LoginIntake::takeProfile(slot(1010).response["data"], *model);
    LoginIntake::takeRooms(slot(1024).response["data"], *model);

    // The table client, as the launch starts it.
    ASSERT_EQ(TcpClient::getInstance()->init(), 1);
    driver_.runScene(GameHall::scene());
    driver_.frames(1);
    // Finds the list again on each call, because its items change between the main page and the
    // room page. The tap goes to the middle of the item in world coordinates: an item of 200 x 80
    // is hit at its local point (100, 40). A failed ASSERT in here leaves the lambda, not the
    // test.
    auto tapItem = [this](int tag) {
        auto* list = dynamic_cast<MyListView*>(driver_.find("100000/31"));
        eng::Node* item = list ? list->getItemByTag(tag) : nullptr;
        ASSERT_NE(item, nullptr) << driver_.dump();
        const eng::Size size = item->getContentSize();
        const eng::Point at =
            item->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver_.tap(at.x, at.y);
        driver_.frames(1);
    };
    tapItem(GameHall::kRoomsItem);
    for (int room : {1, 2, 3}) {
        auto* list = dynamic_cast<MyListView*>(driver_.find("100000/31"));
        ASSERT_NE(list, nullptr);
        EXPECT_NE(list->getItemByTag(room), nullptr) << room;
    }
    // Leaves the room list, since the quick start item belongs to the hall's first page.
    driver_.pressBack();
    driver_.frames(1);

    // Reset before the tap, because the tap itself leads to request 1036. A reset after it could
    // wipe out the answer.
    slot(1036).status = 0;
    tapItem(GameHall::kQuickStartItem);
    driver_.frames(1);
    EXPECT_NE(driver_.findByType("LoadTable"), nullptr) << driver_.dump();
    const auto& rooms = model->rooms;
    // Checked with ASSERT because the at() below throws for a room that is not in the map.
    ASSERT_TRUE(rooms.count(model->roomId)) << model->roomId;
    EXPECT_GE(model->money, rooms.at(model->roomId).min_money);
    ASSERT_TRUE(pump([&] { return slot(1036).status != 0; }));
    ASSERT_EQ(slot(1036).status, 3) << slot(1036).responseText;
    EXPECT_GT(slot(1036).response["data"]["port"].asInt(), 0);
    // The demo's table server accepts the login: the table opens, seats the
    // player and deals him into a banker hand.
    ASSERT_TRUE(pump([&] { return driver_.findByType("Room") != nullptr; })) << driver_.dump();
    auto* table = dynamic_cast<Room*>(driver_.findByType("Room"));
    ASSERT_NE(table, nullptr);
    // The seat may still be empty during the first frames, so the pointer is tested before the
    // uid. The player is expected at seat 0.
    ASSERT_TRUE(pump([&] { return table->seat(0) && table->seat(0)->getUid() == model->uid; }))
        << driver_.dump();
    ASSERT_TRUE(pump([&] { return model->banker_uid != 0; }));
    // The dealt hand has a banker, and it is somebody else, so the player sits as an opponent.
    EXPECT_NE(model->banker_uid, model->uid);
    // The table client is shared by the whole process. Closing the connection and emptying its
    // queue keeps frames of this table away from later tests.
    TcpClient::getInstance()->disconnect(1);
    TcpClient::getInstance()->reset_response_queue();

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The shop's answers and the heartbeat share one wallet: what is bought or
// exchanged shows in the balances, the goods list and the exchange log.
TEST_F(DemoServerTest, TheShopAndTheHeartbeatShareOneWallet) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel::getInstance()->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    // Returns a reference into the slot, which is valid until the same action is asked again. That
    // is why the goods list and the heartbeat answers below are copied.
    auto ask = [&](int action, const std::function<void()>& send) -> const Json::Value& {
        HttpPacket& slot = agent->packets[action - HttpAgent::kFirstAction];
        slot.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return slot.status != 0; })) << action;
        EXPECT_EQ(slot.status, 3) << slot.responseText;
        return slot.response;
    };

    // Copied, because action 1008 is asked again after the purchase. `lists` and the loops over it
    // must go on showing the goods as they were before it.
    const Json::Value listed = ask(1008, [&] { agent->doGoodsList(); });
    const Json::Value& lists = listed["data"];
    for (const char* name : {"g1_list", "g2_list", "g3_list", "g4_list", "g5_list"}) {
        EXPECT_GT(lists[name].size(), 0u) << name;
    }
    const Json::Value limited = lists["g1_list"][0];
    // A limit_num of -1 would mean an offer without a limit, and the follow-up check below would
    // have nothing to test.
    ASSERT_NE(limited["limit_num"].asInt(), -1);
    bool followUp = false;
    for (const Json::Value& offer : lists["g3_list"]) {
        followUp = followUp || offer["id"] == limited["limit_nextid"];
    }
    EXPECT_TRUE(followUp) << "the limited pack's follow-up is listed";
    std::set<int> kinds;
    for (const Json::Value& prize : lists["g2_list"]) {
        // Folds the card types into two classes: below 1 becomes 0, the rest become 1. Types 0, 1
        // and 3 thus give the set {0, 1}, and both kinds are present.
        kinds.insert(prize["card_type"].asInt() < 1 ? 0 : 1);
    }
    EXPECT_EQ(kinds.size(), 2u) << "a physical and a virtual prize";

    // The balances before the first purchase. The expectations below are differences from these,
    // so they do not depend on the demo's starting amounts.
    const Json::Value start = ask(1009, [&] { agent->doHeartBeat(); })["data"];
    const Json::Value bought =
        ask(1006, [&] { agent->doExchangeMoney(limited["id"].asInt()); })["data"];
    // With 50 diamonds and a price of 10 the answer must say 40, while the gold grows by the
    // pack's give_money.
    EXPECT_EQ(bought["rmb"].asInt(), start["rmb"].asInt() - limited["price"].asInt());
    EXPECT_EQ(bought["money"].asInt(), start["money"].asInt() + limited["give_money"].asInt());
    EXPECT_EQ(ask(1008, [&] { agent->doGoodsList(); })["data"]["g1_list"][0]["id"],
              limited["limit_nextid"])
        << "the last unit gave way to the follow-up";
    const Json::Value beat = ask(1009, [&] { agent->doHeartBeat(); })["data"];
    // The heartbeat must repeat what the purchase answered, which shows that both read the same
    // wallet.
    EXPECT_EQ(beat["rmb"], bought["rmb"]);
    EXPECT_EQ(beat["money"], bought["money"]);

    // A prize for vouchers: too dear is refused, a virtual one goes.
    for (const Json::Value& prize : lists["g2_list"]) {
        const Json::Value got = ask(1005, [&] {
            agent->doExchangeAward(prize["id"].asInt(), "13800138000", "张三", "北京 1号");
        });
        const bool affordable = prize["price"].asInt() <= beat["coin"].asInt();
        // Compares two truths: the exchange succeeds exactly when the price is within the
        // vouchers. Refusing an affordable prize fails as much as granting one that is too dear.
        EXPECT_EQ(got["ret"].asInt() == 0, affordable) << prize;
        if (affordable) {
            EXPECT_EQ(got["data"]["coin"].asInt(), beat["coin"].asInt() - prize["price"].asInt());
        }
    }
    const Json::Value& logs = ask(1025, [&] { agent->doGoodsLog(); })["data"]["goodslogs"];
    // At least two lines are due by now, one for the limited pack and one for a prize. New lines
    // go to the front, so the first purchase is looked for at the end.
    ASSERT_GE(logs.size(), 2u);
    EXPECT_NE(logs[logs.size() - 1]["text"].asString().find(limited["name"].asString()),
              std::string::npos)
        << "the oldest line is the first purchase";
    EXPECT_TRUE(logs[0]["date"].isIntegral());

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The quick purchases come out of the shop's wallet, and a test payment is
// credited and told on the hall connection.
TEST_F(DemoServerTest, SellsQuickPurchasePacksAndCreditsATestPaymentOnTheHallConnection) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    const AppSettings::Values copy = settings.values();
    KazModel::getInstance()->signKey = copy.signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(copy.apiHosts[0] + "api.php?");
    // The reference returned stays good until the same action is fetched again. `config` and
    // `goods` rely on this: actions 1034 and 1008 are fetched once in this test, while the
    // heartbeat is reduced to plain numbers at once.
    auto fetch = [&](int action, const std::function<void()>& send) -> const Json::Value& {
        HttpPacket& packet = agent->packets[action - HttpAgent::kFirstAction];
        packet.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return packet.status != 0; })) << action;
        EXPECT_EQ(packet.status, 3) << packet.responseText;
        return packet.response;
    };

    // The quick gold packs with the pay channel and its tiers; diamond packs.
    const Json::Value& config = fetch(1034, [&] { agent->doGameConfig(); })["data"];
    EXPECT_EQ(config["payOpen"]["open"].asInt(), 1);
    EXPECT_EQ(config["pay"].size(), 3u);
    const Json::Value& packs = config["shopConfig"]["fastbuy"];
    ASSERT_GE(packs.size(), 2u);
    for (const Json::Value& pack : packs) {
        EXPECT_TRUE(pack["id"].isInt() && pack["money"].asInt() > 0 && pack["price"].asInt() > 0)
            << pack;
    }
    const Json::Value& goods = fetch(1008, [&] { agent->doGoodsList(); })["data"];
    ASSERT_GE(goods["g4_list"].size(), 2u);
    for (const Json::Value& pack : goods["g4_list"]) {
        EXPECT_TRUE(pack["sort"].isInt() && pack["name"].isString() && pack["price"].asInt() > 0)
            << pack;
    }
    // Reads gold and diamonds, in that order, from a fresh heartbeat. Returning them by value lets
    // several readings be compared.
    auto balances = [&] {
        const Json::Value& beat = fetch(1009, [&] { agent->doHeartBeat(); })["data"];
        return std::make_pair(beat["money"].asInt(), beat["rmb"].asInt());
    };
    const auto start = balances();

    // The hall connection of the player, logged in.
    const auto key = static_cast<unsigned char>(copy.scramblerKey);
    // Connected and logged in before the first payment, because the credit is pushed to the
    // player's open hall connection.
    FrameClient hall(config["bigHorn"]["port"].asInt(), key);
    ASSERT_TRUE(hall.connected());
    ASSERT_TRUE(hall.send(R"({"cmd":1001,"uid":10001})"));
    // Takes the login's own frames off the connection, so the next frame read below belongs to a
    // payment.
    EXPECT_EQ(hall.receive(2, 5s), (std::vector<int>{4001, 4006}));

    // The Java part's test payment of six diamonds, then of the first gold
    // pack: each credited, pushed as 4007 and kept in the balances.
    const int payPort = portOf(copy.testPayHost);
    const int firstPack = packs[0]["id"].asInt();
    const int firstGold = packs[0]["money"].asInt();
    // The first part of the callback text selects what is bought: 0 credits diamonds equal to the
    // price, 1 credits the gold of the pack named in the second part. The price sent is 6.0 in
    // both cases, yet the pack adds no diamonds.
    const struct {
        std::string info;
        int money, rmb;  // gained
    } payments[] = {{"0_-1_-1", 0, 6}, {"1_" + std::to_string(firstPack) + "_-1", firstGold, 0}};
    // Carries the balance from one payment to the next. From (1000, 5) the first payment must lead
    // to (1000, 11), and the second adds the pack's gold to that 1000.
    auto now = start;
    for (const auto& p : payments) {
        SCOPED_TRACE(p.info);
        EXPECT_EQ(plainGet(payPort, "/api.php?action=Testpay&callbackinfo=" + p.info +
                                        "&uid=10001&price=6.0"),
                  200);
        EXPECT_EQ(hall.receive(1, 5s), (std::vector<int>{4007}));
        const auto after = balances();
        EXPECT_EQ(after, std::make_pair(now.first + p.money, now.second + p.rmb));
        now = after;
    }
    // A notice that names no price or kind credits nothing.
    for (const char* bad : {"0_-1_-1&uid=10001", "7_-1_-1&uid=10001&price=6", "x&price=6"}) {
        EXPECT_EQ(plainGet(payPort, std::string("/api.php?action=Testpay&callbackinfo=") + bad),
                  400)
            << bad;
    }
    // Compared with the balance after the last good payment, so a rejected notice that still
    // credited something would show.
    EXPECT_EQ(balances(), now);

    // The diamonds pay for a pack through the exchange, on the same balances.
    int cheapest = 0;
    for (Json::ArrayIndex i = 1; i < packs.size(); ++i) {
        if (packs[i]["price"].asInt() < packs[cheapest]["price"].asInt()) {
            cheapest = static_cast<int>(i);
        }
    }
    const Json::Value& pack = packs[cheapest];
    // The six diamonds credited above are part of this amount. Without enough for the cheapest
    // pack the exchange would be refused and prove nothing.
    ASSERT_LE(pack["price"].asInt(), now.second) << "the account cannot afford a pack";
    const Json::Value& exchanged = fetch(1006, [&] { agent->doExchangeMoney(pack["id"].asInt()); });
    EXPECT_EQ(exchanged["ret"].asInt(), 0) << exchanged;
    const auto paid =
        std::make_pair(now.first + pack["money"].asInt(), now.second - pack["price"].asInt());
    // The amounts are checked twice, in the exchange's own answer and in the next heartbeat, so an
    // answer that is not backed by the wallet is caught.
    EXPECT_EQ(std::make_pair(exchanged["data"]["money"].asInt(), exchanged["data"]["rmb"].asInt()),
              paid);
    EXPECT_EQ(balances(), paid);
    eng::HttpClient::destroyInstance();

    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// Takes one safe box through its life from deposit to confirmed gift, then opens another player's
// box, and last redeems a code twice.
TEST_F(DemoServerTest, KeepsTheSafeBoxesAndTakesEachGiftCodeOnce) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel* model = KazModel::getInstance();
    model->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    // One request and its answer.
    auto ask = [&](int action, const std::function<void()>& send) -> Json::Value {
        HttpPacket& packet = agent->packets[action - HttpAgent::kFirstAction];
        packet.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return packet.status != 0; })) << action;
        EXPECT_EQ(packet.status, 3) << packet.responseText;
        return packet.response;
    };

    // A deposit debits gold and fee and lists the box.
    Json::Value answer = ask(1059, [&] { agent->doCreateSafeBox(100000, 0, ""); });
    ASSERT_EQ(answer["ret"].asInt(), 0) << answer;
    // The demo account starts with 250000 gold. A deposit of 100000 costs 5000 on top, so 145000
    // remain. The number depends on no earlier spending, which is why the deposit comes first.
    EXPECT_EQ(answer["data"]["cur_money"].asInt(), 250000 - 105000);
    answer = ask(1060, [&] { agent->doSafeListData(); });
    ASSERT_EQ(answer["data"].size(), 1u) << answer;
    const int id = answer["data"][0]["id"].asInt();
    EXPECT_EQ(answer["data"][0]["status"].asInt(), 1);
    // Locked into a gift box with an id and a password; a friend opens it,
    // then the owner confirms.
    answer = ask(1063, [&] { agent->doSafeboxLock(id, "", "for you"); });
    ASSERT_EQ(answer["ret"].asInt(), 0) << answer;
    EXPECT_FALSE(answer["data"]["safe_id"].asString().empty());
    EXPECT_FALSE(answer["data"]["password"].asString().empty());
    // The status moves with the listings: the first after the lock still shows 2, and the next
    // shows 3, when the box has been opened and can be confirmed. A further list request between
    // these lines would shift the states the test expects.
    EXPECT_EQ(ask(1060, [&] { agent->doSafeListData(); })["data"][0]["status"].asInt(), 2);
    EXPECT_EQ(ask(1060, [&] { agent->doSafeListData(); })["data"][0]["status"].asInt(), 3);
    EXPECT_EQ(ask(1064, [&] { agent->doSafeboxConfirm(id); })["ret"].asInt(), 0);
    // Once confirmed, the box has left its owner's list.
    EXPECT_EQ(ask(1060, [&] { agent->doSafeListData(); })["data"].size(), 0u);

    // The search lists other players' gift boxes; one opens with its password.
    answer = ask(1061, [&] { agent->doSafeboxSearch(""); });
    ASSERT_EQ(answer["data"].size(), 2u) << answer;
    // Copied, since `answer` is assigned again before the box's money is compared.
    const Json::Value box = answer["data"][0];
    const int owner = box["player_id"].asInt();
    // The wrong password comes first: it must be refused without using up the box, because the
    // right one has to open it afterwards.
    EXPECT_NE(
        ask(1062, [&] { agent->doSafeboxOpen(box["id"].asInt(), owner, "nope"); })["ret"].asInt(),
        0);
    answer = ask(1062, [&] { agent->doSafeboxOpen(box["id"].asInt(), owner, "246810"); });
    EXPECT_EQ(answer["ret"].asInt(), 0) << answer;
    EXPECT_EQ(answer["data"]["safes_money"].asInt(), box["money"].asInt());
    EXPECT_EQ(answer["data"]["keys_card"].asInt(), 2);

    // A gift code is taken once.
    answer = ask(1057, [&] { agent->doGetGift("DEMO-2026"); });
    EXPECT_EQ(answer["ret"].asInt(), 0) << answer;
    EXPECT_EQ(answer["data"]["addValue"].size(), 2u);
    answer = ask(1057, [&] { agent->doGetGift("DEMO-2026"); });
    // The same code is refused the second time, and the answer carries a text that the client can
    // show.
    EXPECT_NE(answer["ret"].asInt(), 0);
    EXPECT_FALSE(answer["desc"].asString().empty());

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The big wheel's answers: a wheel of ten prizes in the configuration; every
// spin takes "minBet" x the multiplier from the shared wallet and adds the
// drawn prize's amount x the multiplier in its kind, as the heartbeat then
// shows; a multiplier the wheel does not offer is refused.
TEST_F(DemoServerTest, DrawsWheelPrizesFromTheSharedWallet) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel::getInstance()->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    // The reference is valid until the same action is asked again. The loop below therefore copies
    // both the spin and the heartbeat.
    auto ask = [&](int action, const std::function<void()>& send) -> const Json::Value& {
        HttpPacket& slot = agent->packets[action - HttpAgent::kFirstAction];
        slot.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return slot.status != 0; })) << action;
        EXPECT_EQ(slot.status, 3) << slot.responseText;
        return slot.response;
    };

    const Json::Value roulette = ask(1034, [&] { agent->doGameConfig(); })["data"]["roulette"];
    EXPECT_EQ(roulette["open"].asInt(), 1);
    const int minBet = roulette["minBet"].asInt();
    ASSERT_GT(minBet, 0);
    // Keyed by id for the lookup after each spin. Prizes sharing an id would collapse into one
    // entry, so a size of ten also proves the ids different.
    std::map<int, Json::Value> prizes;
    for (const Json::Value& prize : roulette["list"]) {
        prizes[prize["id"].asInt()] = prize;
    }
    ASSERT_EQ(prizes.size(), 10u);

    // The balance that the next spin is measured against. It is renewed from the heartbeat at the
    // end of each pass, so wins and stakes do not add up in the expectations.
    Json::Value before = ask(1009, [&] { agent->doHeartBeat(); })["data"];
    for (int index : {1, 2, 5, 10, 1, 1}) {
        SCOPED_TRACE(index);
        const Json::Value spin = ask(1033, [&] { agent->doBigWheelStart(index); });
        ASSERT_EQ(spin["ret"].asInt(), 0) << spin;
        const Json::Value& data = spin["data"];
        ASSERT_EQ(prizes.count(data["id"].asInt()), 1u) << spin;
        const Json::Value& prize = prizes[data["id"].asInt()];
        // The multiplier raises the prize as well as the stake. With a minBet of 1000, index 5 and
        // a gold prize of 300, the money changes by -5000 + 1500 = -3500.
        const int gain = prize["property"].asInt() * index;
        // Type 1 pays diamonds, 2 gold and 3 vouchers. For another type the three sums below
        // expect just the stake to be gone, whatever else the prize brings.
        const int type = prize["type"].asInt();
        EXPECT_EQ(data["cur_money"].asInt(),
                  before["money"].asInt() - minBet * index + (type == 2 ? gain : 0));
        EXPECT_EQ(data["cur_rmb"].asInt(), before["rmb"].asInt() + (type == 1 ? gain : 0));
        EXPECT_EQ(data["cur_coin"].asInt(), before["coin"].asInt() + (type == 3 ? gain : 0));
        for (const char* card : {"double_card", "forbidden_card", "change_card"}) {
            EXPECT_TRUE(data[card].isInt()) << card;
        }
        before = ask(1009, [&] { agent->doHeartBeat(); })["data"];
        EXPECT_EQ(before["money"], data["cur_money"]);
        EXPECT_EQ(before["rmb"], data["cur_rmb"]);
        EXPECT_EQ(before["coin"], data["cur_coin"]);
    }
    // The multiplier 3 is refused with 100, and the heartbeat after it shows that no stake was
    // taken for the refused spin.
    EXPECT_EQ(ask(1033, [&] { agent->doBigWheelStart(3); })["ret"].asInt(), 100);
    EXPECT_EQ(ask(1009, [&] { agent->doHeartBeat(); })["data"]["money"], before["money"]);

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The slot machine: the demo deals five cards from the bet, changes one of
// the three left cards for part of the bet, and pays the result on collect.
TEST_F(DemoServerTest, DealsTheSlotMachineAndPaysOnCollect) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel::getInstance()->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    // Returns a copy, so `answer` can be replaced by the next request while `game` and `changed`
    // keep the hands to be compared.
    auto ask = [&](int action, const std::function<void()>& send) -> Json::Value {
        HttpPacket& packet = agent->packets[action - HttpAgent::kFirstAction];
        packet.status = 0;
        send();
        EXPECT_TRUE(pump([&] { return packet.status != 0; }));
        EXPECT_EQ(packet.status, 3) << packet.responseText;
        return packet.response;
    };
    // A card is sixteen times a number from 0 to 3 plus a number from 1 to 13. Value 45 passes,
    // being 2 x 16 + 13; 46 fails with a remainder of 14, and 64 fails with 4 sixteens. The set
    // drops repeats, so the last line asks for exactly five different cards.
    auto validCards = [](const Json::Value& cards) {
        std::set<int> seen;
        for (const Json::Value& card : cards) {
            const int value = card.asInt();
            if (value / 16 > 3 || value % 16 < 1 || value % 16 > 13) {
                return false;
            }
            seen.insert(value);
        }
        return cards.size() == 5 && seen.size() == 5;
    };

    const Json::Value solt = ask(1034, [&] { agent->doGameConfig(); })["data"]["solt"];
    EXPECT_EQ(solt["open"].asInt(), 1);
    const int bet = solt["minBet"].asInt();
    ASSERT_GT(bet, 0);
    // Two refusals while no game is open: a bet one above the maximum, and a collect with nothing
    // to collect. Had the first one started a game, the start below would be refused.
    EXPECT_NE(
        ask(1029, [&] { agent->doTiggerMachineStart(solt["maxBet"].asInt() + 1); })["ret"].asInt(),
        0);
    EXPECT_NE(ask(1031, [&] { agent->doTiggerMachineEnd(); })["ret"].asInt(), 0);

    Json::Value answer = ask(1029, [&] { agent->doTiggerMachineStart(bet); });
    ASSERT_EQ(answer["ret"].asInt(), 0) << answer;
    Json::Value game = answer["data"];
    EXPECT_TRUE(validCards(game["card"])) << game;
    EXPECT_GE(game["id"].asInt(), 1);
    EXPECT_LE(game["id"].asInt(), 10);
    EXPECT_GE(game["luck_color"].asInt(), 1);
    // One start at a time.
    EXPECT_NE(ask(1029, [&] { agent->doTiggerMachineStart(bet); })["ret"].asInt(), 0);

    // The gold after the bet was taken. It is followed through the changes, so each cost is
    // checked separately.
    int money = game["cur_money"].asInt();
    // Three changes are allowed, and `left` is the number that remains after each one.
    for (int left = 2; left >= 0; --left) {
        answer = ask(1030, [&] { agent->doTiggerMachineChange(1); });
        ASSERT_EQ(answer["ret"].asInt(), 0) << answer;
        const Json::Value changed = answer["data"];
        EXPECT_EQ(changed["count"].asInt(), left);
        EXPECT_TRUE(validCards(changed["card"])) << changed;
        // Just the card at index 1 was to be changed, so the other four must stay in place, and
        // the new card must differ from the old.
        for (const int k : {0, 2, 3, 4}) {
            EXPECT_EQ(changed["card"][k], game["card"][k]) << k;
        }
        EXPECT_NE(changed["card"][1], game["card"][1]);
        // The cost falls from change to change: for a bet of 1000 it is 1500, then 1000, then 500.
        // The multiplication comes before the division, so an odd bet loses its fraction once, at
        // the end.
        EXPECT_EQ(changed["cur_money"].asInt(), money - bet * (left + 1) / 2);
        money = changed["cur_money"].asInt();
        game = changed;
    }
    // A fourth change is refused with 101, even for a different card.
    EXPECT_EQ(ask(1030, [&] { agent->doTiggerMachineChange(0); })["ret"].asInt(), 101);

    answer = ask(1031, [&] { agent->doTiggerMachineEnd(); });
    ASSERT_EQ(answer["ret"].asInt(), 0) << answer;
    const int win = answer["data"]["add_money"].asInt();
    // Result 10 is the one that pays nothing; results 1 to 9 must pay something. The id compared
    // is that of the last changed hand, not of the first deal.
    EXPECT_EQ(win == 0, game["id"].asInt() == 10) << game;
    EXPECT_EQ(answer["data"]["cur_money"].asInt(), money + win);
    // Collecting closed the game, so a second collect cannot pay the same hand again.
    EXPECT_NE(ask(1031, [&] { agent->doTiggerMachineEnd(); })["ret"].asInt(), 0);

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// Follows the gift from the configuration through the intake into the hall's panel, and then its
// payment back over the hall connection.
TEST_F(DemoServerTest, OpensTheFirstRechargeGiftAndCreditsItsPaymentAsTheGift) {
    Child server({CARDHALL_DEMO_SERVER, settings_}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    const AppSettings::Values copy = settings.values();
    KazModel* model = KazModel::getInstance();
    model->signKey = copy.signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(copy.apiHosts[0] + "api.php?");
    HttpPacket& packet = agent->packets[1034 - HttpAgent::kFirstAction];
    packet.status = 0;
    agent->doGameConfig();
    ASSERT_TRUE(pump([&] { return packet.status != 0; }));
    ASSERT_EQ(packet.status, 3) << packet.responseText;
    const Json::Value data = packet.response["data"];

    // The configuration opens the gift, and the intake gives the panel up to
    // four items, each with its picture.
    static TcpChannel* neverStarted = new TcpChannel(TcpChannel::Traits());
    LoginIntake::takeConfig(data, *model, *neverStarted);
    EXPECT_EQ(model->giftOpen, 1);
    EXPECT_GT(model->giftPrice, 0);
    // The panel sets the value of the gift against its price, so the value has to be the higher
    // one.
    EXPECT_GT(model->giftValuation, model->giftPrice);
    EXPECT_GT(model->giftRmb, 0);
    const int items = static_cast<int>(data["gift_parcel"]["content"].size());
    EXPECT_GE(items, 1);
    EXPECT_LE(items, 4);
    for (int i = 0; i < items; ++i) {
        // The intake numbers the items from 0 in the order of the list, which is why the loop
        // index serves as the id.
        const Item* item = ItemMan::getInstance()->getItemById(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_FALSE(item->iconPath.empty()) << item->description;
        EXPECT_FALSE(item->description.empty()) << i;
    }
    // The hall offers it from its button, the panel showing those items.
    driver_.runScene(GameHall::scene());
    driver_.frames(1);
    GameHall* lobby = GameHall::find();
    ASSERT_NE(lobby, nullptr);
    EXPECT_NE(lobby->getChildByTag(GameHall::kGiftCodeTag), nullptr);
    eng::Node* button = lobby->getChildByTag(GameHall::kFirstRechargeTag);
    ASSERT_NE(button, nullptr) << driver_.dump();
    driver_.tap(button->getPositionX(), button->getPositionY());
    // The panel slides in. One frame beyond the slide time makes sure the movement has ended
    // before the panel is examined.
    driver_.advance(PayGift::kSlideSeconds + testsupport::HeadlessDriver::kFrame);
    auto* gift = dynamic_cast<PayGift*>(lobby->getChildByTag(GameHall::kPayGiftTag));
    ASSERT_NE(gift, nullptr) << driver_.dump();
    EXPECT_TRUE(gift->isShown());
    for (int i = 0; i < items; ++i) {
        const std::string name = ItemMan::getInstance()->getItemById(i)->description;
        EXPECT_NE(driver_.findByText(name, gift->getItemStrip()), nullptr) << name;
    }
    // Kept in a local, because the model is initialised again on the next line and the payment
    // below still needs the price.
    const int price = model->giftPrice;
    // The model, the item list and the chest flag are shared by the whole process. They are put
    // back here so that the gift does not show up in later tests.
    model->init();
    ItemMan::getInstance()->clear();
    ChestLayer::m_isHideLayer = 1;

    // Its test payment is credited as the gift: 4007 with "gift_parcel" on
    // the hall connection.
    FrameClient hall(data["bigHorn"]["port"].asInt(),
                     static_cast<unsigned char>(copy.scramblerKey));
    ASSERT_TRUE(hall.connected());
    ASSERT_TRUE(hall.send(R"({"cmd":1001,"uid":10001})"));
    EXPECT_EQ(hall.receive(2, 5s), (std::vector<int>{4001, 4006}));
    // The kind 2 marks the payment as the gift. The price is written with one decimal, so 12 is
    // sent as "12.0".
    EXPECT_EQ(plainGet(portOf(copy.testPayHost),
                       "/api.php?action=Testpay&callbackinfo=2_-1_-1&uid=10001&price=" +
                           std::to_string(price) + ".0"),
              200);
    ASSERT_EQ(hall.receive(1, 5s), (std::vector<int>{4007}));
    Json::Value credit;
    Json::CharReaderBuilder builder;
    std::string errors;
    // The frame just received is the last one kept. The reference holds because nothing more is
    // received on this connection.
    const std::string& text = hall.frames().back();
    // The builder hands over ownership of the reader, and the unique_ptr frees it.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &credit, &errors)) << text;
    EXPECT_EQ(credit["gift_parcel"].asInt(), 1) << text;
    EXPECT_EQ(credit["addrmb"].asInt(), price) << text;

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The hall's million-table item reaches the demo's million table: the table
// entry gets the million server's port for room 301, the player watches as
// audience, backs seat 1 in the betting phase, and the scripted hand that
// seat wins pays him back twice his stake.
TEST_F(DemoServerTest, TheDemoMillionTableTakesABetAndPaysTheBackerOfTheWinner) {
    Child server({CARDHALL_DEMO_SERVER, settings_, "--million-quick"}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    const AppSettings::Values copy = settings.values();

    KazModel* model = KazModel::getInstance();
    model->signKey = copy.signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(copy.apiHosts[0] + "api.php?");
    auto slot = [agent](int action) -> HttpPacket& {
        return agent->packets[action - HttpAgent::kFirstAction];
    };
    // Three answers are needed before the hall can open its million item: the profile, the rooms
    // and the configuration. The slots are reset together and waited for together.
    slot(1010).status = 0;
    slot(1024).status = 0;
    slot(1034).status = 0;
    agent->doLogin("demo10001", "demo-pass");
    agent->doVenueList();
    agent->doGameConfig();
    ASSERT_TRUE(pump([&] {
        return slot(1010).status != 0 && slot(1024).status != 0 && slot(1034).status != 0;
    }));
    for (int action : {1010, 1024, 1034}) {
        ASSERT_EQ(slot(action).status, 3) << slot(action).responseText;
    }
    LoginIntake::takeProfile(slot(1010).response["data"], *model);
    LoginIntake::takeRooms(slot(1024).response["data"], *model);
    // The configuration opens the million table's item and brings the tip
    // factors.
    ASSERT_EQ(MyTcpClient::getInstance()->init(), 1);
    LoginIntake::takeConfig(slot(1034).response["data"], *model, *MyTcpClient::getInstance());
    EXPECT_GT(model->total_factor_min, 0);
    const int gold = model->money;
    // The player must be able to pay one unit, or the bet below could not be placed.
    ASSERT_GE(gold, RoomMillionButtonLayer::kBetUnit);

    // The client of the million table has to be ready before the item is tapped, since the table
    // is entered through it.
    ASSERT_EQ(RoomMillionTcpClient::getInstance()->init(), 1);
    driver_.runScene(GameHall::scene());
    driver_.frames(1);
    auto* list = dynamic_cast<MyListView*>(driver_.find("100000/31"));
    eng::Node* item = list ? list->getItemByTag(GameHall::kMillionItem) : nullptr;
    ASSERT_NE(item, nullptr) << driver_.dump();
    const eng::Size size = item->getContentSize();
    const eng::Point at = item->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
    slot(1036).status = 0;
    driver_.tap(at.x, at.y);
    ASSERT_TRUE(pump([&] { return slot(1036).status != 0; }));
    ASSERT_EQ(slot(1036).status, 3) << slot(1036).responseText;
    // The port must differ from that of classic room 1. Where that room is not in the model the
    // comparison is with 0, so a missing port fails too.
    EXPECT_NE(slot(1036).response["data"]["port"].asInt(),
              model->rooms.count(1) ? model->rooms.at(1).port : 0);

    ASSERT_TRUE(pump([&] { return driver_.findByType("RoomMillionScene") != nullptr; }))
        << driver_.dump();
    auto* table = dynamic_cast<RoomMillionScene*>(driver_.findByType("RoomMillionScene"));
    ASSERT_NE(table, nullptr);
    RoomMillionModel* million = RoomMillionModel::getInstance();
    // Seat -1 is the audience. Waiting for it shows that the table's own answer has arrived and
    // not just the scene.
    ASSERT_TRUE(pump([&] { return million->mySeatId == -1; })) << driver_.dump();

    // The betting phase shows the bet buttons of the three seated players.
    eng::Node* bet = table->buttons()->getChildByTag(RoomMillionButtonLayer::kBetTagBase + 1);
    ASSERT_NE(bet, nullptr);
    // The button exists before betting opens, so the test waits for it to be visible and not just
    // present.
    ASSERT_TRUE(pump([&] { return bet->isVisible(); })) << driver_.dump();
    const eng::Point betAt = bet->convertToWorldSpace(
        eng::Point(bet->getContentSize().width / 2, bet->getContentSize().height / 2));
    driver_.tap(betAt.x, betAt.y);
    // The seat's count rises to one unit and the player's gold falls by the value of that unit.
    ASSERT_TRUE(pump([&] { return million->players[1].millionVal2 == 1; })) << driver_.dump();
    EXPECT_EQ(model->money, gold - RoomMillionButtonLayer::kBetUnit);

    // The hand runs to its end and the backed seat wins.
    ASSERT_TRUE(pump([&] { return model->money == gold + RoomMillionButtonLayer::kBetUnit; }, 30s))
        << model->money;

    // Both clients are shared by the process, so their connections are closed and their waiting
    // frames dropped before the server goes away.
    RoomMillionTcpClient::getInstance()->disconnect(1);
    RoomMillionTcpClient::getInstance()->reset_response_queue();
    MyTcpClient::getInstance()->disconnect(1);
    MyTcpClient::getInstance()->reset_response_queue();
    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

// The lottery runs its periods on a timer (here three seconds of betting and
// one of waiting): a watcher sees the draw and the next period come, and a
// bet placed in a fresh period is counted.
TEST_F(DemoServerTest, RunsLotteryPeriodsOnATimer) {
    Child server({CARDHALL_DEMO_SERVER, settings_, "--lottery-seconds", "3", "1"}, {});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.readLine(10s), "demo server ready: settings at " + settings_);
    AppSettings& settings = AppSettings::getInstance();
    ASSERT_TRUE(settings.loadFromFile(settings_));
    KazModel::getInstance()->signKey = settings.values().signKey;
    HttpAgent* agent = HttpAgent::getInstance();
    agent->init();
    agent->setUrl(settings.values().apiHosts[0] + "api.php?");
    HttpPacket& config = agent->packets[1034 - HttpAgent::kFirstAction];
    config.status = 0;
    agent->doGameConfig();
    ASSERT_TRUE(pump([&] { return config.status != 0; }));
    ASSERT_EQ(config.status, 3) << config.responseText;
    const int lotteryPort = config.response["data"]["lottery_ticket"]["port"].asInt();
    ASSERT_GT(lotteryPort, 0);

    FrameClient client(lotteryPort, static_cast<unsigned char>(settings.values().scramblerKey));
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(R"({"cmd":1001,"uid":10001})"));
    EXPECT_EQ(client.receive(2, 5s), (std::vector<int>{4001, 4007}));
    // Enters the lottery as a watcher. From here on the server sends the draws and new periods
    // without being asked.
    ASSERT_TRUE(client.send(R"({"cmd":1002,"action":1})"));
    EXPECT_EQ(client.receive(1, 5s), std::vector<int>{4003});
    // Frames until one with `cmd` (bounded), in order.
    auto until = [&](int cmd) {
        std::vector<int> seen;
        while (seen.empty() || seen.back() != cmd) {
            const std::vector<int> next = client.receive(1, 10s);
            if (next.empty()) {
                break;
            }
            seen.push_back(next[0]);
        }
        return seen;
    };
    EXPECT_EQ(until(4008), std::vector<int>{4008}) << "the first period's draw";
    EXPECT_EQ(until(4009), std::vector<int>{4009}) << "the next period";
    // Sent right after 4009, so it falls into the three seconds of betting and is confirmed with
    // 4005.
    ASSERT_TRUE(client.send(R"({"cmd":1003,"card_type":2,"my_bet":0})"));
    EXPECT_EQ(client.receive(1, 5s), std::vector<int>{4005});
    EXPECT_EQ(until(4008), std::vector<int>{4008});
    // Sent right after the draw, within the one second of waiting. The same bet that was accepted
    // before is now refused with 4006, so the difference lies in the phase and not in the bet.
    ASSERT_TRUE(client.send(R"({"cmd":1003,"card_type":2,"my_bet":0})"));
    EXPECT_EQ(client.receive(1, 5s), std::vector<int>{4006}) << "no bet once drawn";

    eng::HttpClient::destroyInstance();
    server.closeInput();
    EXPECT_EQ(server.waitForExit(10s), 0);
}

}  // namespace
