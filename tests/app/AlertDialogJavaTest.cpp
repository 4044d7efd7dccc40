// The alert dialog with the Java part behind it: the update check from the
// server's answer to the download or the exit, and the share picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/scene/Sprite.h"
#include "net/HttpAgent.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/servers/ApiServer.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"

namespace {

using apptest::StartupTest;
using testsupport::ApiServer;
using testsupport::JavaCall;
using Calls = std::vector<JavaCall>;

// Two frames more than the slide takes, so the animation has ended before a tap is aimed or the
// dialog is looked for again.
constexpr double kSlide = AlertDialog::kSlideSeconds + 2 * testsupport::HeadlessDriver::kFrame;
constexpr const char* kApk = "http://127.0.0.1:9/cardhall-1.2.0.apk";

// The open dialog on the running scene, or null.
AlertDialog* openDialog(const testsupport::HeadlessDriver& driver) {
    return dynamic_cast<AlertDialog*>(driver.find(std::to_string(AlertDialog::kTag)));
}

// The offsets are the panel's own and become world coordinates at the moment of the tap, so the
// panel must have stopped sliding first.
void tapPanel(testsupport::HeadlessDriver& driver, AlertDialog* dialog, float x, float y) {
    const eng::Point at = dialog->getPanel()->convertToWorldSpace(eng::Point(x, y));
    driver.tap(at.x, at.y);
}

// One answer to the new-version prompt.
struct UpdateCase {
    int isForce;
    float buttonX;  // the prompt's ok at w/4, its cancel at 3w/4
    bool download, exits;
};

// Ok brings the download and force adds the exit on either button: unforced cancel gives neither,
// forced ok gives both.
const UpdateCase kUpdateCases[] = {
    {0, 122, true, false},
    {0, 366, false, false},
    {1, 366, false, true},  // forced: even cancel leaves
    {1, 122, true, true},
};

// GoogleTest calls this to name the parameter of a failed case. With ok at w/4 = 122 the panel is
// 488 wide, so 244 is its middle and tells the two buttons apart.
void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << (c.isForce ? "forced, " : "not forced, ") << (c.buttonX < 244 ? "ok" : "cancel");
}

// The launched game with the update check answered by the loopback API server;
// one answer a test, since leaving ends the game.
class UpdateCheckTest : public StartupTest, public ::testing::WithParamInterface<UpdateCase> {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(AppSettings::getInstance().loadFromFile(ApiServer::settingsPath()));
        model_->signKey = AppSettings::getInstance().signKey();
        model_->version = "1.1.0";
        // Transfers still open from the launch end here, before the agent is set up again and
        // pointed at the loopback server.
        eng::HttpClient::destroyInstance();
        ASSERT_TRUE(server_.start()) << "the loopback API server did not start";
        HttpAgent::getInstance()->init();
        HttpAgent::getInstance()->setUrl(server_.apiUrl());
        server_.script("Update", {ApiServer::Reply::json(R"({"ret":0,"data":{"verName":"1.2.0",)"
                                                         R"("features":"新增万人场","url":")" +
                                                         std::string(kApk) + R"("}})")});
    }
    // The HTTP client goes before the server it talks to. The agent and the model outlive the
    // test, so slot and force flag are reset by hand: a status left at 3 could end a later wait
    // before its answer came.
    void TearDown() override {
        eng::HttpClient::destroyInstance();
        server_.stop();
        slot() = HttpPacket();
        model_->isForce = 0;
        StartupTest::TearDown();
    }

    static HttpPacket& slot() {
        // The array starts at kFirstAction, so the slot of action 1022 lies at the difference, not
        // at index 1022.
        return HttpAgent::getInstance()->packets[1022 - HttpAgent::kFirstAction];
    }
    // Asks the server and runs frames until the answer is in its slot.
    ::testing::AssertionResult checkForUpdate() {
        HttpAgent::getInstance()->doUpdate();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (slot().status == 0) {
            if (std::chrono::steady_clock::now() > until) {
                return ::testing::AssertionFailure() << "no answer to the update check";
            }
            driver().frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A status other than 0 ends the wait, but 3 alone counts as an answer; another value is
        // reported as it stands.
        if (slot().status != 3) {
            return ::testing::AssertionFailure() << "the update check ended at " << slot().status;
        }
        return ::testing::AssertionSuccess();
    }

    ApiServer server_;
};

TEST_P(UpdateCheckTest, ThePromptShowsTheNewVersionAndItsButtonsDownloadOrExit) {
    const UpdateCase& c = GetParam();
    ASSERT_TRUE(checkForUpdate());
    EXPECT_EQ(server_.requestsFor("Update").size(), 1u);
    // The request's own device and channel look-ups, nothing the player sees.
    for (const JavaCall& call : takeJavaCalls()) {
        // rfind from position 0 can match at the start alone, so this asks for a name beginning
        // with "get". Taking the calls also empties the record, leaving the later comparison with
        // those of the tap.
        EXPECT_EQ(call.method.rfind("get", 0), 0u) << ::testing::PrintToString(call);
    }
    model_->isForce = c.isForce;
    model_->alertUpdate();
    AlertDialog* dialog = openDialog(driver());
    ASSERT_NE(dialog, nullptr) << driver().dump();
    EXPECT_EQ(dialog->getKind(), 4);
    const std::string title =
        TextFormat::format(KazModel::getStr("kazmodel_update_title"), {"1.2.0"});
    const std::string notes =
        TextFormat::format(KazModel::getStr("kazmodel_update_content"), {"新增万人场", "1.1.0"});
    EXPECT_NE(driver().findByText(title, dialog), nullptr) << driver().dump(dialog);
    EXPECT_NE(driver().findByText(notes, dialog), nullptr) << driver().dump(dialog);

    driver().advance(kSlide);
    tapPanel(driver(), dialog, c.buttonX, 50);
    // The vectors compare in order: forced ok must give the toast, then openURL, then toExitGame,
    // while unforced cancel must leave the list empty.
    Calls expected;
    if (c.download) {
        expected = {toast("kazmodel_update_download"), {"openURL", {kApk}}};
    }
    if (c.exits) {
        expected.push_back({"toExitGame", {}});
    }
    EXPECT_EQ(takeJavaCalls(), expected);
    EXPECT_EQ(eng::Director::getInstance()->isEnded(), c.exits);
    // After an exit the engine has ended, so the closing slide is run and checked just for the
    // answers that stay.
    if (!c.exits) {
        driver().advance(kSlide);
        EXPECT_EQ(openDialog(driver()), nullptr) << "the prompt stayed";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateCheckTest, ::testing::ValuesIn(kUpdateCases));

TEST_F(StartupTest, TheShareDialogShowsTheJavaPartsPictureOrTheIconAndLeavesOutWhatCannotLoad) {
    const std::filesystem::path avatar =
        std::filesystem::path(driver().writablePath()) / "avatar" / "0.bin";
    std::filesystem::create_directories(avatar.parent_path());
    const std::string picture = testsupport::HeadlessDriver::assetDir() + "/Common/gg.png";
    const struct {
        const char* what;
        std::string file;  // copied to the Java part's avatar file; "" none
        bool notAPicture;
        // The picture is fitted to a width of 180: the icon, 60 wide, is scaled by 3 and the 90
        // wide picture by 2.
        float scale;  // of the share picture; 0: none shown
    } cases[] = {
        {"no avatar file: the icon", "", false, 180.0f / 60},
        // Before the picture: the texture cache keeps what it loaded by path.
        {"a file that is no picture", "", true, 0},
        {"a picture", picture, false, 180.0f / 90},
    };
    for (const auto& c : cases) {
        // Each case starts without the file; copy_file would also fail on a target that already
        // exists.
        std::filesystem::remove(avatar);
        if (!c.file.empty()) {
            std::filesystem::copy_file(c.file, avatar);
        } else if (c.notAPicture) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the dialog looks for it.
            std::ofstream(avatar) << "not a picture";
        }
        AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 7);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(takeJavaCalls(), (Calls{{"getAvatarFile", {"0"}}})) << c.what;
        std::vector<eng::Node*> shown;
        for (eng::Node* node : dialog->getPanel()->getChildren()) {
            // The share picture has no tag to look for here, so it is told from the panel's other
            // children by its type and position.
            if (dynamic_cast<eng::Sprite*>(node) && node->getPosition() == eng::Point(413, 202)) {
                shown.push_back(node);
            }
        }
        if (c.scale == 0) {
            EXPECT_TRUE(shown.empty()) << c.what << "\n" << driver().dump(dialog);
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.what << "\n" << driver().dump(dialog);
            EXPECT_FLOAT_EQ(shown[0]->getScale(), c.scale) << c.what;
            EXPECT_FLOAT_EQ(shown[0]->getContentSize().width * shown[0]->getScale(), 180);
        }
        dialog->removeSelf();
    }
}

}  // namespace
