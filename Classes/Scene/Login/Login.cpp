/*
 * Shows the sign-in form and carries one login attempt from the button to the next scene. The
 * button handler copies both fields into members, starts a poll that runs each frame and sends the
 * request. The poll watches the shared HttpAgent slot for the login action and then either saves
 * the account and moves on or shows a message and leaves the form open. The back key and the back
 * button share one exit path, whose target depends on flags in KazModel.
 */
#include "Scene/Login/Login.h"

#include "Scene/Load/GameLoadScene.h"
#include "Scene/Login/FormParts.h"
#include "Scene/Login/Register.h"
#include "Scene/User/SetScene.h"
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

// Both texts must be longer than this many bytes.
constexpr size_t kShortestBytes = 3;

// The slots are stored by action number, counted from kFirstAction. The reference matters: a copy
// would never show the status change that gotoHall waits for.
HttpPacket& loginSlot() {
    return HttpAgent::getInstance()->packets[Login::kAction - HttpAgent::kFirstAction];
}

}  // namespace

Login::~Login() = default;

eng::Scene* Login::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Login* layer = Login::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Login::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    if (!formparts::addFrame(this, "Login/login-title.png", this,
                             eng::selector(&Login::closeCallBack))) {
        return false;
    }
    // Decoration only: the form opens without it, whereas a missing field or button makes init
    // fail.
    if (eng::Sprite* icon = eng::Sprite::create("Common/room-back-sound.png")) {
        icon->setPosition(296, 348);
        addChild(icon);
    }
    formparts::addLabel(this, "loginScene_input_accountNumber", eng::Point(319, 348), true);
    formparts::addLabel(this, "loginScene_accountNumber", eng::Point(241, 275), false);
    formparts::addLabel(this, "loginScene_passWord", eng::Point(241, 205), false);
    if (!formparts::addField(this, "loginScene_fill_accountNumber", eng::Point(468, 275),
                             eng::Point(349, 271), kAccountTag, false) ||
        !formparts::addField(this, "loginScene_fill_passWord", eng::Point(468, 205),
                             eng::Point(349, 201), kPasswordTag, true)) {
        return false;
    }
    MyButton* login = MyButton::create(eng::Size(112, 46));
    if (!login) {
        return false;
    }
    login->setItemByFile("Login/login01.png", "Login/login02.png", "Login/login02.png");
    login->setSelector(this, eng::selector(&Login::loginCallback));
    login->setPosition(eng::Director::getInstance()->getWinSize().width / 2, 86);
    addChild(login);
    return true;
}

// Counterpart of the setKeypadEnabled(true) in init, done before the base class leaves the scene.
void Login::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Login::loginCallback() {
    // Kept in members because the answer arrives frames later: gotoHall must save the pair that
    // was sent, even if the fields have been edited since.
    account_ = formparts::fieldText(this, kAccountTag);
    password_ = formparts::fieldText(this, kPasswordTag);
    // The limit counts bytes and is exclusive: "abc" is refused and "abcd" passes, while two
    // Chinese characters in UTF-8 already make 6 bytes.
    if (account_.size() > kShortestBytes && password_.size() > kShortestBytes) {
        // gotoHall takes any status other than 0 as the answer, so the slot has to be back at 0 by
        // the time the first poll runs.
        schedule(&Login::gotoHall);
        Loading::startLoading(this);
        HttpAgent::getInstance()->doLogin(account_.c_str(), password_.c_str());
    } else {
        showToast(KazModel::getStr("loginScene_wrong_number"), 1);
    }
}

void Login::gotoHall(float) {
    HttpPacket& slot = loginSlot();
    if (slot.status == 0) {
        return;
    }
    // Stops the poll before the result is handled, so one answer cannot save the account or show
    // its message twice.
    unschedule(&Login::gotoHall);
    Loading::stopLoading(this);
    if (slot.status == 3 && JsonRead::looseInt(JsonRead::member(slot.response, "ret")) == 0) {
        // Must come before the scene change, because the loading scene signs in with the saved
        // account.
        formparts::saveAccount(account_, password_);
        eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
        return;
    }
    // A failed transfer leaves the slot's last answer behind: its "desc"
    // belongs to another request.
    if (slot.status == 3) {
        showToast(JsonRead::looseText(JsonRead::member(slot.response, "desc")), 1);
    } else {
        showToast(KazModel::getStr("common_network_abnormal"), 1);
    }
}

void Login::closeCallBack() {
    keyBackClicked();
}

void Login::keyBackClicked() {
    KazModel* model = KazModel::getInstance();
    eng::Director* director = eng::Director::getInstance();
    // The order of the tests decides: with auto_register at 1 the way back leads to the
    // registration form, even if toLoginFromLoading is 1 as well. Only when both differ from 1 do
    // the settings open.
    if (model->auto_register == 1) {
        director->replaceScene(eng::TransitionSlideInL::create(kSlideSeconds, Register::scene()));
    } else if (model->toLoginFromLoading == 1) {
        director->end();
        toExitGame();
    } else {
        director->replaceScene(eng::TransitionSlideInL::create(kSlideSeconds, SetScene::scene()));
    }
}

void Login::registerCallback() {
    // Set before Register::scene() builds the form, so the flag is already in place while that
    // form is created.
    KazModel::getInstance()->registerFrom = 1;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kSlideSeconds, Register::scene()));
}
