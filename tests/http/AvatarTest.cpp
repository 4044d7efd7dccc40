// Avatar pictures: which local picture a screen shows, and the downloads into
// the ten slots, with the files kept by the Java part.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "tests/http/ApiTestSupport.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/JvmSupport.h"
#include "tests/support/servers/LoopbackPort.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using apitest::agent;
using apitest::pump;
using testsupport::ApiServer;
using testsupport::LoopbackPort;
using Reply = ApiServer::Reply;

using AvatarFiles = apitest::ApiFixture<testsupport::JvmFixture>;
using HttpAvatarsWithoutJava = apitest::ApiTest;

// Returns a reference into the agent's own packets, so a pump condition that calls it again sees
// the status a completion has just written. `slot` must be between 0 and
// HttpAgent::kImageSlotCount - 1, as nothing is checked here. In these tests status 0 is a
// download under way, 1 a failed transfer, 2 an answer that could not be kept as a picture and 3 a
// picture ready at `path`.
HttpImagePacket& image(int slot) {
    return agent()->imagePackets[slot];
}

// A file that cannot be opened gives an empty string instead of an error, so a missing picture
// shows up as a failed comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Creates the parent folders first, because a test may need a file before anything else has made
// avatar/. An existing file is replaced.
void writeAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

const std::string kPngSignature("\x89PNG\r\n\x1A\n", 8);

// A PNG's signature, then `text`.
std::string png(const std::string& text) {
    return kPngSignature + text;
}

// A picture's signature, then bytes no scrambler or text conversion would
// leave alone; `size` bytes in all.
std::string pictureBytes(size_t size, unsigned seed) {
    // The factor 31 is odd, so any 256 consecutive bytes hold every value once, zero and line ends
    // included. With seed 4, byte 8 is 8 * 31 + 4 = 252 and byte 9 is 283 & 0xFF = 27. Another
    // seed shifts every byte after the signature, which tells two pictures of one size apart.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    }
    // Both lengths are capped, so the result keeps exactly `size` bytes: for a size of 5, five
    // bytes are replaced by the first five of the signature.
    bytes.replace(0, std::min(size, kPngSignature.size()), kPngSignature, 0, size);
    return bytes;
}

// Limits the size of files this process writes, so that a write past it
// fails with EFBIG; undone when it goes. The Java VM already ignores SIGXFSZ
// and checks that nobody replaces its handlers, so the handler is only set
// when the signal still has its default action (which would end the process).
class FileSizeLimit {
public:
    // The limit holds for the whole process, log files included, so an object should live only
    // around the write under test. Every step feeds ok_, which the test has to check before it
    // relies on the limit.
    explicit FileSizeLimit(rlim_t bytes) {
        // The old handler and the old limit are read before anything is changed, because the
        // destructor puts these values back.
        ok_ = ::sigaction(SIGXFSZ, nullptr, &previous_) == 0 &&
              ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        // sa_handler may share its storage with sa_sigaction, so it has a meaning only when
        // SA_SIGINFO is not set; that flag is tested first.
        if (ok_ && !(previous_.sa_flags & SA_SIGINFO) && previous_.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            replaced_ = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
            ok_ = replaced_;
        }
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit goes back before the signal handler. In the other order, a write by another thread
    // between the two calls could meet the default action and end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (replaced_) {
            ::sigaction(SIGXFSZ, &previous_, nullptr);
        }
    }
    // A copy would restore the limit and the handler a second time, perhaps while the first object
    // still needs them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    struct sigaction previous_ {};
    // True only when this object installed the ignoring handler, so that a handler owned by the
    // Java VM is never written back over.
    bool replaced_ = false;
    bool ok_ = false;
};

TEST_F(AvatarFiles, TheSexDecidesTheDefaultAndADownloadedFileIsShown) {
    const std::string avatars = engine().writablePath() + "avatar/";
    // Player 41 has a file and player 42 has none. The rows with "mm.png" and "gg.png" show that a
    // default name wins over the existing 41.bin, and that the sex, not the name given, then picks
    // the default.
    writeAll(avatars + "41.bin", pictureBytes(64, 1));
    struct Case {
        int uid;
        const char* avatar;
        int sex;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {-1, "41.png", 1, "Common/system.png"}, {0, "gg.png", 0, "Common/system.png"},
        {41, "mm.png", 1, "Common/gg.png"},     {41, "gg.png", 2, "Common/mm.png"},
        {41, "41.png", 1, avatars + "41.bin"},  {41, "41.png", 0, avatars + "41.bin"},
        {42, "42.png", 1, "Common/gg.png"},     {42, "42.png", 0, "Common/mm.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agent()->getImagePath(c.uid, c.avatar, c.sex), c.expected)
            << c.uid << " " << c.avatar << " " << c.sex;
    }
}

// The file and the server's picture come from different seeds, so an unwanted download would show
// in the bytes as well as in the counts. No frame runs between the request and the first check:
// status 3 has to be set by the call itself.
TEST_F(AvatarFiles, AnExistingFileIsReadyAtOnceAndNothingIsSent) {
    const std::string file = engine().writablePath() + "avatar/21.bin";
    writeAll(file, pictureBytes(64, 2));
    server.picture("avatar/21.png", Reply::bytes(pictureBytes(64, 3)));
    apitest::LogCapture log;

    agent()->doGetImageByUri(0, 21, "avatar/21.png");
    EXPECT_EQ(image(0).status, 3);
    EXPECT_EQ(image(0).path, file);

    // Every request sent has had its completion once the client is gone.
    eng::HttpClient::destroyInstance();
    EXPECT_FALSE(log.hasLineWith("HttpClient: [2000]")) << log.all();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(readAll(file), pictureBytes(64, 2)) << "the old picture stays";
}

TEST_F(AvatarFiles, ADownloadIsSavedAsBinByteForByteAndReady) {
    const std::string bytes = pictureBytes(5000, 4);
    server.picture("avatar/9.png", Reply::bytes(bytes));

    agent()->doGetImageByUri(3, 9, "avatar/9.png");
    // Completions run in frames and none has run yet, so the slot must still be waiting here.
    EXPECT_EQ(image(3).status, 0);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), 15);
    ASSERT_TRUE(pump(engine(), [] { return image(3).status != 0; }));
    EXPECT_EQ(image(3).status, 3);

    const std::string saved = engine().writablePath() + "avatar/9.bin";
    EXPECT_EQ(image(3).path, saved);
    // 5000 bytes contain every byte value many times, so a text conversion or an unscrambling step
    // applied to pictures would break this comparison.
    EXPECT_EQ(readAll(saved), bytes);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/img/avatar/9.png");
    // From now on the screens show it.
    EXPECT_EQ(getAvatarFile(9), saved);
    EXPECT_EQ(agent()->getImagePath(9, "9.png", 1), saved);
}

TEST_F(AvatarFiles, AFullUrlIsDownloadedToThePlayersPath) {
    const std::string bytes = pictureBytes(300, 5);
    server.picture("code/qr.png", Reply::bytes(bytes));
    agent()->doGetImageByUrl(0, 0, server.imageUrl() + "/code/qr.png");
    ASSERT_TRUE(pump(engine(), [] { return image(0).status != 0; }));
    EXPECT_EQ(image(0).status, 3);
    EXPECT_EQ(image(0).path, engine().writablePath() + "avatar/0.bin");
    EXPECT_EQ(readAll(image(0).path), bytes);
}

TEST_F(AvatarFiles, EveryPngInThePathBecomesBin) {
    // The writable folder itself now contains ".png", so replacing only the file's ending would
    // give shots.png/avatar/31.bin.
    const std::string folder = engine().writablePath() + "shots.png/";
    testsupport::setJavaProperty("cardhall.writable", folder);
    // The rewritten path leads into this folder rather than shots.png/, so it has to exist for the
    // write to succeed.
    fs::create_directories(engine().writablePath() + "shots.bin/avatar");
    server.picture("avatar/31.png", Reply::bytes(pictureBytes(100, 6)));

    agent()->doGetImageByUri(1, 31, "avatar/31.png");
    ASSERT_TRUE(pump(engine(), [] { return image(1).status != 0; }));
    EXPECT_EQ(image(1).status, 3);
    const std::string saved = engine().writablePath() + "shots.bin/avatar/31.bin";
    EXPECT_EQ(image(1).path, saved);
    EXPECT_EQ(readAll(saved), pictureBytes(100, 6));
}

TEST_F(AvatarFiles, AFailedTransferOrAnUnwritableFileLeavesTheDefault) {
    const std::string avatars = engine().writablePath() + "avatar/";
    fs::create_directories(avatars + "53.bin");  // a folder where the file would go
    server.picture("avatar/51.png", Reply::withStatus(500));
    server.picture("avatar/53.png", Reply::bytes(pictureBytes(100, 7)));
    // Gives an address where the connection is refused, for the case in which no answer comes
    // back.
    LoopbackPort refusing(LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    struct Case {
        const char* what;
        // A transfer that fails ends in 1; for player 53 the transfer succeeds and only the saving
        // fails, which gives 2.
        int uid;
        std::string base;
        int status;
    };
    const std::vector<Case> cases = {
        {"status 500", 51, server.imageUrl(), 1},
        {"no such picture", 52, server.imageUrl(), 1},
        {"refused connection", 54, refusing.url("/img"), 1},
        {"the file cannot be opened", 53, server.imageUrl(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent()->setImageDownloadUrl(c.base);
        const std::string uri = "avatar/" + std::to_string(c.uid) + ".png";
        // Slot 5 serves every case, so the request must put its status back to 0. Otherwise pump
        // would return at once with the result of the case before.
        agent()->doGetImageByUri(5, c.uid, uri);
        ASSERT_TRUE(pump(engine(), [] { return image(5).status != 0; }));
        EXPECT_EQ(image(5).status, c.status);
        EXPECT_EQ(agent()->getImagePath(c.uid, uri, 1), "Common/gg.png");
    }
    EXPECT_TRUE(fs::is_directory(avatars + "53.bin")) << "what was there stays";
}

// The body has 65536 bytes and the limit is 1000, so the file can be opened and the failure comes
// during the write. That is a different path from the folder in the way, where opening already
// fails.
TEST_F(AvatarFiles, AWriteErrorGivesStatusTwoAndLeavesNoPartialFile) {
    server.picture("avatar/61.png", Reply::bytes(pictureBytes(64 * 1024, 8)));
    agent()->doGetImageByUri(2, 61, "avatar/61.png");
    // The answer is in; its completion runs in the frames below.
    ASSERT_TRUE(server.waitForRequests(1));
    {
        // Set only after the answer has arrived and lifted before the checks, so that it covers
        // little more than the frames in which the completion writes.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        ASSERT_TRUE(pump(engine(), [] { return image(2).status != 0; }));
    }
    EXPECT_EQ(image(2).status, 2);
    EXPECT_FALSE(fs::exists(engine().writablePath() + "avatar/61.bin"));
    EXPECT_EQ(agent()->getImagePath(61, "61.png", 0), "Common/mm.png");
}

TEST_F(AvatarFiles, OnlyAPngOrJpegAnswerIsKeptAsThePicture) {
    const std::string avatars = engine().writablePath() + "avatar/";
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF";
    // png(limit) adds the eight signature bytes and is therefore eight over the maximum, while
    // png(limit.substr(8)) comes out at exactly the maximum and must be accepted.
    const std::string limit(eng::HttpClient::kMaxResponseBytes, 'p');
    struct Case {
        const char* what;
        Reply reply;
        int status;
    };
    const std::vector<Case> cases = {
        {"an empty 200", Reply::empty(), 2},
        {"an error page", Reply::bytes("<html><body>Not here</body></html>"), 2},
        {"a PNG signature cut short", Reply::bytes(kPngSignature.substr(0, 7)), 2},
        {"a PNG signature further in", Reply::bytes(" " + png("x")), 2},
        {"JPEG's first two bytes", Reply::bytes("\xFF\xD8"), 2},
        {"a body past the size limit", Reply::bytes(png(limit)), 1},
        {"a body past the size limit, of no announced size", Reply::bytes(png(limit)).inChunks(),
         1},
        {"a PNG of no announced size", Reply::bytes(png("chunks")).inChunks(), 3},
        {"a PNG", Reply::bytes(png("x")), 3},
        {"a JPEG", Reply::bytes(jpeg), 3},
        {"a PNG as large as the limit", Reply::bytes(png(limit.substr(kPngSignature.size()))), 3},
    };
    int uid = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own player, starting with 71, because a file saved by an earlier case
        // would be found and no request sent.
        ++uid;
        const std::string uri = "avatar/" + std::to_string(uid) + ".png";
        server.picture(uri, c.reply);
        agent()->doGetImageByUri(6, uid, uri);
        ASSERT_TRUE(pump(
            engine(), [] { return image(6).status != 0; }, 20s));
        EXPECT_EQ(image(6).status, c.status);
        const std::string file = avatars + std::to_string(uid) + ".bin";
        if (c.status == 3) {
            EXPECT_EQ(readAll(file), c.reply.body);
            EXPECT_EQ(agent()->getImagePath(uid, uri, 1), file);
            continue;
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(agent()->getImagePath(uid, uri, 1), "Common/gg.png");
        // Nothing stands in the way of the next try.
        server.picture(uri, Reply::bytes(png("later")));
        // The retry uses the same slot, player and address. It can reach status 3 with the new
        // bytes only if the failed try left no file behind, since an existing file would be taken
        // as it is.
        agent()->doGetImageByUri(6, uid, uri);
        ASSERT_TRUE(pump(engine(), [] { return image(6).status != 0; }));
        EXPECT_EQ(image(6).status, 3);
        EXPECT_EQ(readAll(file), png("later"));
    }
}

// Two requests share slot 0 and the older one is answered last. Its completion may save its own
// file, but must not touch the slot, which belongs to the newer request.
TEST_F(AvatarFiles, AnOlderDownloadWritesOnlyItsOwnFileAndLeavesTheSlot) {
    const std::string avatars = engine().writablePath() + "avatar/";
    struct Case {
        const char* what;
        Reply older;                  // the answer to the first request, which comes last
        std::function<void()> newer;  // the slot's next request
        std::string newerPath;
        bool olderFileWritten;
    };
    // With this file in place the third case's newer request is ready without a download, so the
    // slot changes hands although only one request is ever sent.
    writeAll(avatars + "13.bin", pictureBytes(10, 13));
    const std::vector<Case> cases = {
        {"newer download", Reply::bytes(png("eleven")),
         [] { agent()->doGetImageByUri(0, 12, "avatar/12.png"); }, avatars + "12.bin", true},
        {"newer download, older fails", Reply::withStatus(500),
         [] { agent()->doGetImageByUri(0, 14, "avatar/14.png"); }, avatars + "14.bin", false},
        {"newer file already there", Reply::bytes(png("eleven")),
         [] { agent()->doGetImageByUri(0, 13, "avatar/13.png"); }, avatars + "13.bin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case saves 11.bin. Left there, it would satisfy the next case's older request
        // at once and nothing would be held back.
        fs::remove(avatars + "11.bin");
        // A server for each case starts its request count at zero, which the sum of expected
        // downloads below depends on.
        ApiServer fresh;
        ASSERT_TRUE(fresh.start());
        agent()->setImageDownloadUrl(fresh.imageUrl());
        fresh.picture("avatar/11.png", c.older.heldBack());
        fresh.picture("avatar/12.png", Reply::bytes(png("twelve")));
        fresh.picture("avatar/14.png", Reply::bytes(png("fourteen")));
        apitest::LogCapture log;

        agent()->doGetImageByUri(0, 11, "avatar/11.png");
        // Makes sure the older request is held at the server before the newer one takes the slot.
        ASSERT_TRUE(fresh.waitForArrivals(1));
        c.newer();
        ASSERT_TRUE(pump(engine(), [] { return image(0).status != 0; }));
        EXPECT_EQ(image(0).status, 3);
        EXPECT_EQ(image(0).path, c.newerPath);
        const std::string newerBytes = readAll(c.newerPath);

        // The newer request downloads too, unless its file was there.
        const size_t downloads = fresh.requestCount() + 1;
        // The held request is not yet in requestCount, so `downloads` is 1 + 1 = 2 when the newer
        // request was downloaded and 0 + 1 = 1 when its file was there.
        fresh.release();
        ASSERT_TRUE(fresh.waitForRequests(downloads));
        // Both requests log under tag 2000, and the slot already has status 3, so only the number
        // of log lines tells that the older completion has run too.
        ASSERT_TRUE(pump(engine(), [&] { return log.count("HttpClient: [2000]") == downloads; }))
            << log.all();
        EXPECT_EQ(image(0).status, 3);
        EXPECT_EQ(image(0).path, c.newerPath);
        EXPECT_EQ(readAll(c.newerPath), newerBytes) << "not overwritten by the older download";
        EXPECT_EQ(fs::exists(avatars + "11.bin"), c.olderFileWritten);
        if (c.olderFileWritten) {
            EXPECT_EQ(readAll(avatars + "11.bin"), png("eleven"));
        }
        fresh.stop();
    }
}

TEST_F(HttpAvatarsWithoutJava, ASlotOutsideTheTenIsIgnored) {
    server.picture("avatar/5.png", Reply::bytes(pictureBytes(10, 10)));
    apitest::LogCapture log;
    // The values are one below the first slot, one past the last, and a number that is a valid tag
    // but no slot index.
    for (int slot : {-1, HttpAgent::kImageSlotCount, 2000}) {
        agent()->doGetImageByUri(slot, 5, "avatar/5.png");
        agent()->doGetImageByUrl(slot, 5, server.imageUrl() + "/avatar/5.png");
    }
    // Every request sent has had its completion once the client is gone.
    eng::HttpClient::destroyInstance();
    // The search text stops at the bracket, so a completion under any tag would be noticed.
    EXPECT_FALSE(log.hasLineWith("HttpClient: [")) << log.all();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpAvatarsWithoutJava, AnEmptyAnswerForTheFileCountsAsNoFile) {
    if (eng::JniHelper::getJavaVM()) {
        GTEST_SKIP() << "a Java VM runs in this process; its stand-in never answers \"\"";
    }
    // The test rests on this: with no Java VM the lookup gives an empty string, which must be read
    // as no file and not as a path that is ready.
    ASSERT_EQ(getAvatarFile(77), "");
    EXPECT_EQ(agent()->getImagePath(77, "77.png", 1), "Common/gg.png");
    server.picture("avatar/77.png", Reply::bytes(pictureBytes(100, 9)));

    agent()->doGetImageByUri(4, 77, "avatar/77.png");
    ASSERT_TRUE(pump(engine(), [] { return image(4).status != 0; }));
    ASSERT_EQ(server.requestCount(), 1u) << "downloaded, as for \"noFile\"";
    EXPECT_EQ(server.requests()[0].target, "/img/avatar/77.png");
    // Without the Java part there is no path to write the picture to.
    EXPECT_EQ(image(4).status, 2);
}

}  // namespace
