/*
 * Takes a gift code from the player and redeems it. The OK button sends the code and starts
 * waiting, which polls the packet slot until the request has ended. On success the new totals go
 * into KazModel, the gains are shown one after another, the hall is refreshed if it is open, and
 * the dialog leaves. On failure the dialog stays with the typed code and OK works again.
 * removeSelf is the common way out for success, the close button and a touch outside.
 */
#include "Scene/Shop/GetGift.h"

#include <string>

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace {

// Finds the slot of this dialog's action; packets are indexed by action number, counted from
// HttpAgent::kFirstAction.
HttpPacket& giftSlot() {
    return HttpAgent::getInstance()->packets[GetGift::kAction - HttpAgent::kFirstAction];
}

}  // namespace

GetGift* GetGift::startGiveOut() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    GetGift* dialog = running ? GetGift::create() : nullptr;
    if (dialog) {
        running->addChild(dialog);
    }
    return dialog;
}

bool GetGift::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 150);
    // The sheet must be loaded before the field's background is made below, since that picture is
    // looked up by frame name and not by file.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Point centre(win.width / 2, win.height / 2);

    eng::Sprite* bg = eng::Sprite::create("Common/common_dialog_bg.png");
    // The background is required, not just decoration: ccTouchBegan measures touches against it to
    // tell inside from outside.
    if (!bg) {
        return false;
    }
    const eng::Size bgSize = bg->getContentSize();
    // Stretched to 442 by 154 around the centre, which puts the upper right corner at +221, +77.
    // The close button at +211, +67 therefore sits 10 inside that corner both ways.
    if (bgSize.width > 0 && bgSize.height > 0) {
        bg->setScaleX(442 / bgSize.width);
        bg->setScaleY(154 / bgSize.height);
    }
    bg->setPosition(centre);
    bg->setTag(kBackgroundTag);
    addChild(bg);

    // A way out besides a touch outside: the close button of the corner.
    addCloseButton(this, 50, eng::Point(centre.x + 211, centre.y + 67), this,
                   eng::selector(&GetGift::removeSelf));

    if (eng::LabelTTF* title = eng::LabelTTF::create("领取礼包", "Arial", 20)) {
        title->setPosition(centre.x, centre.y + 50);
        addChild(title);
    }
    // These values serve when the frame is missing: a field 390 wide starting 195 left of the
    // centre. With the frame present, its bounding box replaces them, including the scale of 1.5,
    // so the text starts at the visible left edge.
    eng::Size fieldSize(390, 44);
    float fieldLeft = centre.x - fieldSize.width / 2;
    if (eng::Sprite* textBg = eng::Sprite::createWithSpriteFrameName("regist-text-bg.png")) {
        textBg->setScaleX(1.5f);
        textBg->setPosition(centre.x, centre.y + 4);
        addChild(textBg);
        const eng::Rect box = textBg->boundingBox();
        fieldSize = box.size;
        fieldLeft = box.getMinX();
    }
    if (TextField* field = TextField::textFieldWithPlaceHolder("", "Arial", 18)) {
        field->maxWidth = 25;
        field->setColor(eng::Color3B::black());
        field->setAnchorPoint(eng::Point(0, 0.5f));
        field->setStringDisplaySize(fieldSize);
        field->setPosition(fieldLeft, centre.y);
        field->setTag(kFieldTag);
        addChild(field);
    }
    if (MyButton* ok = MyButton::create(eng::Size(112, 46))) {
        ok->setItem("common-ok01.png", "common-ok02.png");
        ok->setPosition(centre.x, centre.y - 50);
        ok->setTag(kOkTag);
        ok->setSelector(this, eng::selector(&GetGift::buttonPressedCallback));
        addChild(ok);
    }
    return true;
}

void GetGift::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// A touch outside the background closes the dialog. Using it afterwards is still allowed within
// this call because removeSelf delays the release.
bool GetGift::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    eng::Node* bg = getChildByTag(kBackgroundTag);
    if (bg && !bg->containsTouch(touch)) {
        removeSelf();
    }
    return true;
}

void GetGift::keyBackClicked() {}

void GetGift::buttonPressedCallback(int) {
    auto* field = dynamic_cast<TextField*>(getChildByTag(kFieldTag));
    const std::string code = field ? field->getString() : std::string();
    // An empty code, or a missing field, sends nothing and leaves the button enabled.
    if (code.empty()) {
        return;
    }
    // OK stays disabled while the request is pending, so one code is not sent twice. The two
    // failure branches of waiting enable it again; success has no need to, as the dialog goes
    // away.
    if (auto* ok = dynamic_cast<MyButton*>(getChildByTag(kOkTag))) {
        ok->setEnabled(false);
    }
    HttpAgent::getInstance()->doGetGift(code.c_str());
    schedule(&GetGift::waiting);
    Loading::startLoading(nullptr);
}

// Polls until the status leaves 0, then stops the schedule and the loading sign before it looks at
// the result. The sign was started with a null owner and has to be stopped with the same one.
void GetGift::waiting(float) {
    HttpPacket& packet = giftSlot();
    if (packet.status == 0) {
        return;
    }
    unschedule(&GetGift::waiting);
    Loading::stopLoading(nullptr);
    auto* ok = dynamic_cast<MyButton*>(getChildByTag(kOkTag));
    if (packet.status != 3) {
        // A transport failure: the player may try again.
        if (ok) {
            ok->setEnabled(true);
        }
        showToast(KazModel::getStr("common_retry_Network"), 1);
        return;
    }
    const Json::Value& answer = packet.response;
    // The transfer worked but the server refused the code. Its own explanation from "desc" is
    // shown instead of the general network message.
    if (JsonRead::looseInt(JsonRead::member(answer, "ret")) != 0) {
        if (ok) {
            ok->setEnabled(true);
        }
        showToast(JsonRead::looseText(JsonRead::member(answer, "desc")), 1);
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(answer, "data");
    model->hasGetFreeGift = 1;
    // The answer holds new totals, not differences, so they replace the old values. The
    // differences come separately in "addValue" and are passed on below for display.
    model->money = JsonRead::looseInt(JsonRead::member(data, "money"));
    model->rmb = JsonRead::looseInt(JsonRead::member(data, "rmb"));
    model->coin = JsonRead::looseInt(JsonRead::member(data, "coin"));
    model->forbidden_card = JsonRead::looseInt(JsonRead::member(data, "forbidden_card"));
    model->change_card = JsonRead::looseInt(JsonRead::member(data, "change_card"));
    model->double_card = JsonRead::looseInt(JsonRead::member(data, "double_card"));
    const Json::Value& gains = JsonRead::member(data, "addValue");
    for (int i = 0; i < JsonRead::sizeOf(gains); ++i) {
        const Json::Value& gain = JsonRead::element(gains, i);
        // The last argument spaces the gains out: 0 for the first, kGainGap for the second, twice
        // kGainGap for the third.
        model->showSomeAdd(JsonRead::looseInt(JsonRead::member(gain, "type")),
                           JsonRead::looseInt(JsonRead::member(gain, "value")), kGainGap * i);
    }
    // The dialog can be open without a hall; the totals are then in the model only.
    if (GameHall* hall = GameHall::find()) {
        hall->updateMyMoney();
    }
    removeSelf();
    showToast("礼包领取成功", 1);
}

// The parent may hold the last reference, and callers such as ccTouchBegan are still running
// inside this object. Retaining it before the removal and handing that reference to the
// autorelease pool keeps it alive until they have returned. Without a parent nothing happens, so a
// second call does no harm.
void GetGift::removeSelf() {
    if (getParent()) {
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}
