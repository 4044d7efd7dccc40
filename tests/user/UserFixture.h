#pragma once

// The launched game in the hall, as HallTest leaves it (the hall broadcast
// client on a loopback hall server, the API agent and the photo upload on the
// loopback API server, the Java stand-in behind), with a known profile in
// the central model and the player pages opened through their real buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/User/UserInfo.h"
#include "Scene/User/UserInfoEdit.h"
#include "Scene/User/UserInfoScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "jni/MiscValue.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/JvmSupport.h"
#include "widgets/Loading.h"

namespace usertest {

using namespace halltest;
using Reply = ApiServer::Reply;

// The editor's panel rests centred: its box starts here in the window.
constexpr float kPanelLeft = 400 - 294;
constexpr float kPanelBottom = 240 - 178;
// Where a point of the editor's panel lies in the window.
inline eng::Point onPanel(float x, float y) {
    return eng::Point(kPanelLeft + x, kPanelBottom + y);
}

class UserTest : public HallTest {
protected:
    static constexpr const char* kPickProperty = "cardhall.avatarPick";

    void SetUp() override {
        HallTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        HttpAgent::getInstance()->setImageUploadUrl(api_.uploadUrl());
        testsupport::setJavaProperty(kPickProperty, "");
        model_->sex = 1;
        model_->avatar = "gg.png";
        model_->ps = "今天手气不错";
        model_->userInfoChanged = 0;
        takeJavaCalls();
    }
    void TearDown() override {
        testsupport::setJavaProperty(kPickProperty, "");
        MiscValue::avatar = 0;
        HallTest::TearDown();
    }

    void openProfile() {
        eng::Director::getInstance()->replaceScene(UserInfoScene::scene());
        driver().frames(2);
    }
    UserInfo* panel() const { return dynamic_cast<UserInfo*>(driver().find("223/1")); }
    // Opens the editor with the panel's edit button and lets it slide in.
    void openEditor() {
        driver().tap(683, 358);
        live(UserInfoEdit::kSlideSeconds + 2 * kFrame);
    }
    UserInfoEdit* editor() const {
        return scene() ? dynamic_cast<UserInfoEdit*>(scene()->getChildByTag(UserInfoEdit::kTag))
                       : nullptr;
    }
    void tapOnPanel(float x, float y) {
        const eng::Point at = onPanel(x, y);
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    // Types into the editor's name or signature field.
    void typeName(const std::string& text) { typeAt(onPanel(300, 276), text); }
    void typeSignature(const std::string& text) { typeAt(onPanel(369, 127), text); }
    void typeAt(const eng::Point& at, const std::string& text) {
        driver().tap(at.x, at.y);
        driver().type(text);
        driver().frames(1);
    }
    void save() { tapOnPanel(294, 50); }
    bool spinning() const {
        return scene() && scene()->getChildByTag(Loading::kLoadingTag) != nullptr;
    }

    static std::string textOf(eng::Node* node) {
        auto* label = dynamic_cast<eng::LabelTTF*>(node);
        return label ? label->getString() : "<no label>";
    }
    static std::string picturePath(eng::Node* node) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "<no picture>";
    }
    static bool endsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    // The toasts' texts since the last look; the other calls are forgotten.
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            out.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return out;
    }
    static std::vector<std::string> keyText(const char* key) { return {KazModel::getStr(key)}; }
    // The parameters of every ModifyInfo the API server answered.
    std::vector<Json::Value> modifyParams() const {
        std::vector<Json::Value> out;
        for (const ApiServer::Request& request : api_.requestsFor("ModifyInfo")) {
            out.push_back(request.param());
        }
        return out;
    }
    static std::string modifyAnswer(const std::string& name, int sex, const std::string& ps,
                                    const std::string& avatar, int ret = 0) {
        Json::Value answer;
        answer["ret"] = ret;
        answer["desc"] = "";
        answer["data"]["name"] = name;
        answer["data"]["sex"] = sex;
        answer["data"]["ps"] = ps;
        answer["data"]["avatar"] = avatar;
        return Json::FastWriter().write(answer);
    }
    // A picture of the packaged assets that is not an avatar, to be picked.
    static std::string pickablePicture() {
        return eng::FileUtils::getInstance().fullPathForFilename("Common/paygift/money_gold.png");
    }
};

}  // namespace usertest
