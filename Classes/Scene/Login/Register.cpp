/*
 * Builds the sign-up form from a table of rows and finds the fields again by tag when submit is
 * pressed. Texts that pass the local checks go out in one HTTP request. The answer is not
 * delivered by a callback: gotoHall runs each frame and polls the request's slot in HttpAgent
 * until its status leaves 0. It then either shows a failure toast and keeps the form, or saves the
 * account and replaces the scene. KazModel::registerFrom must hold its value before init, which
 * lays out the buttons by it, and cancelCallback reads it again.
 */
#include "Scene/Login/Register.h"

#include "Scene/Load/GameLoadScene.h"
#include "Scene/Login/FormParts.h"
#include "Scene/Login/Login.h"
#include "Scene/User/SetScene.h"
#include "Scene/User/UserInfoScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"

namespace {

// A text must be longer than this: with 3, "abc" fails and "abc1" passes. Bytes equal characters
// here, since the length is tested only after the text has proved to be ASCII.
constexpr size_t kShortestBytes = 3;

// One line of the form. The label and the field share y, and registerCallback reads the field back
// by tag, so no two rows may share a tag.
struct Row {
    float y;
    const char* label;
    const char* placeholder;
    int tag;
    bool secure;
};

// Rows stand 55 apart, from 311 down to 146. Only the two password rows are secure.
const Row kRows[] = {
    {311, "register_amount", "register_amount_input_tip", Register::kAccountTag, false},
    {256, "register_password", "register_password_input_tip", Register::kPasswordTag, true},
    {201, "register_password2", "register_password2_input_tip", Register::kRepeatTag, true},
    {146, "register_yqm", "register_yqm_input_tip", Register::kCodeTag, false},
};

// Plain range tests do not depend on the locale, and a byte of a multi-byte UTF-8 character is
// simply not a letter.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// True for an empty text, so a caller that needs some text must test for that itself.
bool isAsciiAlnum(const std::string& text) {
    for (char c : text) {
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// The key of the toast for the first check the texts fail, or null.
const char* firstFailure(const std::string& account, const std::string& password,
                         const std::string& repeat, const std::string& code) {
    // The empty test must come first, as account[0] is read next. "1abc" fails on its first
    // character although it is alphanumeric.
    if (account.empty() || !isAsciiLetter(account[0]) || !isAsciiAlnum(account)) {
        return "register_tip1";
    }
    if (!isAsciiAlnum(password)) {
        return "register_tip2";
    }
    // An empty code passes, which is what makes the field optional.
    if (!isAsciiAlnum(code)) {
        return "register_tip3";
    }
    // Lengths are tested after all the character checks, so account "ab" with password "x!"
    // reports register_tip2 and not register_tip1.
    if (account.size() <= kShortestBytes) {
        return "register_tip1";
    }
    if (password.size() <= kShortestBytes) {
        return "register_tip2";
    }
    // The repeat needs no checks of its own: once equal to the password, it has passed the same
    // ones.
    if (password != repeat) {
        return "register_tip4";
    }
    return nullptr;
}

// Slots are indexed by action number counted from kFirstAction. The reference is to the agent's
// own packet, so gotoHall sees its status change from frame to frame.
HttpPacket& registerSlot() {
    return HttpAgent::getInstance()->packets[Register::kAction - HttpAgent::kFirstAction];
}

void toastKey(const char* key) {
    showToast(KazModel::getStr(key), 1);
}

}  // namespace

Register::~Register() = default;

eng::Scene* Register::scene() {
    eng::Scene* scene = eng::Scene::create();
    // When create gives null, the scene is still returned, without the form.
    if (Register* layer = Register::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Register::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    if (!formparts::addFrame(this, "Login/regist-title.png", this,
                             eng::selector(&Register::cancelCallback))) {
        return false;
    }
    if (eng::Sprite* icon = eng::Sprite::create("Common/room-back-sound.png")) {
        icon->setPosition(198, 363);
        addChild(icon);
    }
    formparts::addLabel(this, "register_title", eng::Point(232, 363), true);
    for (const Row& row : kRows) {
        formparts::addLabel(this, row.label, eng::Point(202, row.y), false);
        // The placeholder text is placed at x 441 and the field at x 322, 4 below the row's y.
        if (!formparts::addField(this, row.placeholder, eng::Point(441, row.y),
                                 eng::Point(322, row.y - 4), row.tag, row.secure)) {
            return false;
        }
    }

    const float middle = eng::Director::getInstance()->getWinSize().width / 2;
    KazModel* model = KazModel::getInstance();
    MyButton* submit = MyButton::create(eng::Size(112, 46));
    if (!submit) {
        return false;
    }
    submit->setItemByFile("Login/register01.png", "Login/register02.png", "Login/register02.png");
    submit->setSelector(this, eng::selector(&Register::registerCallback));
    addChild(submit);
    // With registerFrom non-zero there are two buttons, 100 either side of the middle: on an 800
    // wide screen, submit at 500 and login at 300. With 0, submit stands alone at 400.
    if (model->registerFrom != 0) {
        submit->setPosition(middle + 100, 86);
        MyButton* toLogin = MyButton::create(eng::Size(112, 46));
        if (!toLogin) {
            return false;
        }
        toLogin->setItemByFile("Login/exchange01.png", "Login/exchange02.png",
                               "Login/exchange02.png");
        toLogin->setSelector(this, eng::selector(&Register::loginCallBack));
        toLogin->setPosition(middle - 100, 86);
        addChild(toLogin);
    } else {
        submit->setPosition(middle, 86);
    }
    // Reached only when the whole form was built, since each failure above returns first and
    // leaves the model's selector as it was.
    model->setSelector(nullptr, nullptr);
    return true;
}

void Register::onExit() {
    // Undoes the setKeypadEnabled(true) of init.
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Register::editBoxEditingDidBegin(eng::EditBox*) {}
void Register::editBoxEditingDidEnd(eng::EditBox*) {}
void Register::editBoxTextChanged(eng::EditBox*, const std::string&) {}
void Register::editBoxReturn(eng::EditBox*) {}

void Register::registerCallback() {
    const std::string account = formparts::fieldText(this, kAccountTag);
    const std::string password = formparts::fieldText(this, kPasswordTag);
    const std::string repeat = formparts::fieldText(this, kRepeatTag);
    const std::string code = formparts::fieldText(this, kCodeTag);
    // Nothing has been scheduled or sent yet, so a failed check leaves the form ready for another
    // try.
    if (const char* failure = firstFailure(account, password, repeat, code)) {
        toastKey(failure);
        return;
    }
    schedule(&Register::gotoHall);
    Loading::startLoading(this);
    // These locals own the text behind the c_str() pointers, so they must live until doRegister
    // returns.
    const std::string device = getPhoneDeviceType();
    const std::string mac = getPhoneMAC();
    const std::string imei = getPhoneIMEI();
    const std::string imsi = getPhoneIMSI();
    const std::string os = getPhoneOSVersion();
    HttpAgent::getInstance()->doRegister(account.c_str(), password.c_str(), code.c_str(),
                                         device.c_str(), device.c_str(), mac.c_str(), imei.c_str(),
                                         imsi.c_str(), os.c_str(), getAppInterMetaInt("CHANNEL"));
}

void Register::gotoHall(float) {
    HttpPacket& slot = registerSlot();
    // Status 0 means no answer yet: keep polling.
    if (slot.status == 0) {
        return;
    }
    // Polling and the loading display end before the outcome is looked at, so every branch below
    // leaves both stopped.
    unschedule(&Register::gotoHall);
    Loading::stopLoading(this);
    // Only status 3 carries a response to read; any other non-zero status is reported as a network
    // failure.
    if (slot.status != 3) {
        toastKey("common_network_abnormal");
        return;
    }
    // The server's own result: 0 is success, kTakenRet has its own toast, and all other values
    // share register_tip6.
    const int ret = JsonRead::looseInt(JsonRead::member(slot.response, "ret"));
    if (ret == kTakenRet) {
        toastKey("register_tip5");
    } else if (ret != 0) {
        toastKey("register_tip6");
    } else {
        const Json::Value& data = JsonRead::member(slot.response, "data");
        // Saved before GameLoadScene is created, so the new scene can already find the account.
        formparts::saveAccount(JsonRead::looseText(JsonRead::member(data, "user")),
                               JsonRead::looseText(JsonRead::member(data, "password")));
        eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
        toastKey("register_tip7");
    }
}

void Register::loginCallBack() {
    // Set before Login::scene() runs, so the login screen is built with the value in place.
    KazModel::getInstance()->loginType = 1;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kSlideSeconds, Login::scene()));
}

void Register::keyBackClicked() {
    cancelCallback();
}

void Register::cancelCallback() {
    eng::Director* director = eng::Director::getInstance();
    // Back slides in from the left, the reverse of loginCallBack. A registerFrom of 0 has no
    // screen to return to, so the game ends; a value not listed, such as 2, leaves the form open.
    switch (KazModel::getInstance()->registerFrom) {
        case 1:
            director->replaceScene(
                eng::TransitionSlideInL::create(kSlideSeconds, SetScene::scene()));
            break;
        case 3:
            director->replaceScene(
                eng::TransitionSlideInL::create(kSlideSeconds, UserInfoScene::scene()));
            break;
        case 0:
            eng::log("cancelCallback");
            toExitGame();
            director->end();
            break;
        default:
            break;
    }
}
