// From a real sign-in through the loading scene to the profile and its
// editor, through the real HTTP and hall clients, the loopback API and hall
// servers and the Java stand-in's avatar picker.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Scene/Load/GameLoadScene.h"
#include "Scene/User/UserInfo.h"
#include "Scene/User/UserInfoEdit.h"
#include "Scene/User/UserInfoScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/HallButtons.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "widgets/Loading.h"

namespace {

using namespace logintest;
using Reply = ApiServer::Reply;
using testsupport::FrameServer;
namespace hall = testsupport::hall;

// The scripted sign-in answer carries this same uid, so the upload's uid field and the avatar file
// name can both be checked against it.
constexpr int kUid = 100000;
constexpr const char* kNewName = "新的名字";

// Reads in binary mode so the result can be compared byte for byte with an upload body. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ProfileEndToEndTest : public FormTest {
protected:
    // The timings go in before the base set-up runs, so any connection made from then on already
    // uses the short ones.
    void SetUp() override {
        for (TcpChannel* client : clients()) {
            client->setTimings(testsupport::fastTimings());
        }
        FormTest::SetUp();
        // An ASSERT that fails inside the base SetUp returns only from that function, so the
        // failure has to be checked here before more is built on it.
        if (HasFatalFailure()) {
            return;
        }
        // The key is checked while it is still an int: after the cast to unsigned char a negative
        // result would look like a valid key.
        const int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        ASSERT_GE(key, 0);
        hallServer_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        ASSERT_TRUE(hallServer_->start());
        eng::UserDefault& store = eng::UserDefault::getInstance();
        // The stored account, the card file and the avatar pick outlive a single test, so they are
        // overwritten here to give each run the same starting point.
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        saveFileToSDCard(".tamo", "");
        testsupport::setJavaProperty("cardhall.avatarPick", "");

        const std::string profile =
            R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest","user":"g_user",)"
            R"("password":"g_pass","avatar":"gg.png","sex":1,"ps":"你好","auto_register":1}})";
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        api_.script("AutoRegister", {Reply::json(profile)});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        // This answer can be scripted only once the hall server has started, because it hands the
        // client the port that server is listening on.
        api_.script("QxConfig",
                    {Reply::json(R"({"ret":0,"data":{"bigHorn":{"open":1,"ip":"127.0.0.1",)"
                                 R"("port":)" +
                                 std::to_string(hallServer_->port()) + "}}}")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        takeJavaCalls();
    }
    // The order matters: the heartbeat stops first, then the clients disconnect, and the server
    // they talk to goes last. The model may still be null when SetUp gave up early, hence the
    // check. The clients are shared instances, so their queued responses are cleared to keep them
    // out of the next test.
    void TearDown() override {
        testsupport::setJavaProperty("cardhall.avatarPick", "");
        if (model_) {
            model_->stopHeartbeat();
        }
        for (TcpChannel* client : clients()) {
            client->disconnect(1);
            client->reset_response_queue();
        }
        FormTest::TearDown();
        hallServer_.reset();
    }
    static std::vector<TcpChannel*> clients() {
        return {MyTcpClient::getInstance(), TcpClient::getInstance(),
                RoomMillionTcpClient::getInstance()};
    }
    // True while the current scene has a child under the loading tag; without a scene it is false.
    bool spinning() const {
        return scene() && scene()->getChildByTag(Loading::kLoadingTag) != nullptr;
    }
    // Null when there is no scene, no child under the tag, or a child of another type, so the same
    // call serves both to reach the editor and to wait for it to close.
    UserInfoEdit* editor() const {
        return scene() ? dynamic_cast<UserInfoEdit*>(scene()->getChildByTag(UserInfoEdit::kTag))
                       : nullptr;
    }
    void openEditor() {
        driver().tap(683, 358);
        // Lets the slide finish, with two frames to spare, because tapOnPanel assumes the panel is
        // at its resting place.
        live(UserInfoEdit::kSlideSeconds + 2 * kFrame);
    }
    // A point of the editor's panel, which rests centred, in the window.
    void tapOnPanel(float x, float y) {
        // The panel's centre is (294, 178) and the window's is (400, 240), which puts the panel's
        // origin at (106, 62). Panel point (294, 50) is therefore tapped at (400, 112).
        driver().tap(400 - 294 + x, 240 - 178 + y);
        driver().frames(1);
    }
    // Compares only the end of the path, since the directory in front depends on the machine. The
    // length is tested first because the subtraction is unsigned and would wrap:
    // "avatar/100000.bin" has 17 characters, while the "<no picture>" placeholder has 12 and is
    // turned away there.
    static bool showsOwnFile(eng::Node* node) {
        const std::string own = "avatar/" + std::to_string(kUid) + ".bin";
        const std::string path = picturePath(node);
        return path.size() >= own.size() &&
               path.compare(path.size() - own.size(), own.size(), own) == 0;
    }
    // A null node, a node that is not a sprite and a sprite without a texture all give the
    // placeholder, so a failed check prints something readable instead of crashing.
    static std::string picturePath(eng::Node* node) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "<no picture>";
    }

    std::unique_ptr<FrameServer> hallServer_;
};

// The two ModifyInfo answers are used in order. The first, for the name, still holds gg.png; the
// second, for the save that follows the upload, holds avatar/100000.png. The model's avatar can
// thus change only through the second one.
TEST_F(ProfileEndToEndTest, ANewNameAndANewAvatarAreSavedFromTheProfile) {
    show(GameLoadScene::scene());
    HttpAgent::getInstance()->setUrl(api_.apiUrl());
    ASSERT_TRUE(pump([&] { return showsType("GameHall"); })) << driver().dump();
    // Seeing the hall scene does not prove that the hall server was reached, so the login command,
    // 1001, is waited for separately.
    ASSERT_TRUE(pump([&] { return !hall::received(*hallServer_, 1001).empty(); }))
        << "the hall client did not log in";
    HttpAgent::getInstance()->setImageUploadUrl(api_.uploadUrl());
    takeJavaCalls();

    // The hall's avatar button opens the profile.
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kAvatarButtonTag));
    driver().advance(0.5);
    // This label is kept for the rest of the name check: reading it again after the save relies on
    // the panel changing the text in place and not building a new label.
    auto* name = dynamic_cast<eng::LabelTTF*>(driver().find("223/1/30"));
    ASSERT_TRUE(name) << driver().dump();
    EXPECT_EQ(name->getString(), "guest");

    // The name.
    api_.script("ModifyInfo", {Reply::json(R"({"ret":0,"data":{"name":"新的名字","sex":1,)"
                                           R"("ps":"你好","avatar":"gg.png"}})"),
                               Reply::json(R"({"ret":0,"data":{"name":"新的名字","sex":1,)"
                                           R"("ps":"你好","avatar":"avatar/100000.png"}})")});
    openEditor();
    ASSERT_TRUE(editor()) << driver().dump();
    // Panel point (300, 276), which is (406, 338) in the window. The tap has to come before the
    // typing so that the name field receives the text.
    driver().tap(400 - 294 + 300, 240 - 178 + 276);
    driver().type(kNewName);
    tapOnPanel(294, 50);
    // Waits for both ends of a successful save: the editor has closed itself and the spinner is
    // gone.
    ASSERT_TRUE(pump([&] { return !editor() && !spinning(); })) << driver().dump();
    ASSERT_EQ(api_.requestsFor("ModifyInfo").size(), 1u);
    const Json::Value sent = api_.requestsFor("ModifyInfo")[0].param();
    EXPECT_EQ(sent["name"].asString(), kNewName);
    // Only the name was edited, yet the save carries the sex and signature too, so they must go
    // out with the values from the sign-in.
    EXPECT_EQ(sent["sex"].asInt(), 1);
    EXPECT_EQ(sent["ps"].asString(), "你好");
    ASSERT_TRUE(pump([&] { return !hall::received(*hallServer_, 1003).empty(); }));
    const std::vector<Json::Value> told = hall::received(*hallServer_, 1003);
    ASSERT_EQ(told.size(), 1u);
    // The hall server is told only that something changed: the frame holds the command and no
    // profile values.
    EXPECT_EQ(told[0].getMemberNames(), std::vector<std::string>{"cmd"});
    EXPECT_EQ(model_->name, kNewName) << "the hall reads the name from the model";
    // The panel copies the model on a timer, so the new name needs one refresh period to reach the
    // label.
    live(UserInfo::kRefreshSeconds);
    EXPECT_EQ(name->getString(), kNewName);

    // The avatar.
    const std::string picture =
        eng::FileUtils::getInstance().fullPathForFilename("Common/paygift/money_gold.png");
    // The pick must be in place before the avatar is tapped, since that tap opens the picker.
    testsupport::setJavaProperty("cardhall.avatarPick", picture);
    openEditor();
    tapOnPanel(100, 208);
    // The second ModifyInfo is the last request of the avatar flow, so the upload can be checked
    // right after this without another wait.
    ASSERT_TRUE(pump([&] { return api_.requestsFor("ModifyInfo").size() == 2 && !spinning(); }))
        << driver().dump();
    const std::vector<ApiServer::Request> uploads = api_.requestsFor("ModifyImage");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/upload/api.php");
    EXPECT_EQ(uploads[0].value("uid"), std::to_string(kUid));
    EXPECT_EQ(uploads[0].body, readFile(picture));
    const Json::Value again = api_.requestsFor("ModifyInfo")[1].param();
    // The save after the upload must send the name changed a moment ago, not the "guest" of the
    // sign-in.
    EXPECT_EQ(again["name"].asString(), kNewName);
    EXPECT_EQ(model_->avatar, "avatar/100000.png");
    ASSERT_TRUE(editor()) << "an upload leaves the editor open";
    eng::Node* shown =
        editor()->getChildByTag(UserInfoEdit::kPanelTag)->getChildByTag(UserInfoEdit::kAvatarTag);
    // The model holds the server's .png path, while the picture on screen comes from the local
    // .bin file named after the uid.
    EXPECT_TRUE(showsOwnFile(shown)) << picturePath(shown);
    EXPECT_FLOAT_EQ(shown->boundingBox().size.width, 98);
    EXPECT_EQ(toasts(), textOf("useredit_avatar_upload_tip2"));

    driver().pressBack();
    // One refresh period lets the panel behind the editor pick up the new avatar; the extra frame
    // covers a timer that fires just after it.
    live(UserInfo::kRefreshSeconds + kFrame);
    EXPECT_TRUE(showsOwnFile(driver().find("223/1/10"))) << driver().dump();
}

}  // namespace
