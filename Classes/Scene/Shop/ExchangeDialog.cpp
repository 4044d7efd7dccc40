/*
 * Shows a modal form for name, phone number and address, and sends them with the award id when OK
 * is pressed. startUserInfoEdit puts the form on the running scene; the opener then has to give it
 * an award id and a callback, because init knows neither. OK reads the fields back by tag, checks
 * the phone number and starts the request, while Cancel sends nothing. Both end in finish, which
 * takes the form off the scene before it reports the result. The form does not wait for the
 * server's answer, so result 1 means sent, not accepted.
 */
#include "Scene/Shop/ExchangeDialog.h"

#include "Scene/Shop/ShopParts.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

ExchangeDialog::~ExchangeDialog() = default;

ExchangeDialog* ExchangeDialog::startUserInfoEdit() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The tag is what keeps the form single: a second call while one is open returns null, so a
    // caller must test the result before setting the award id or the callback.
    if (!running || running->getChildByTag(kTag)) {
        return nullptr;
    }
    ExchangeDialog* form = ExchangeDialog::create();
    if (form) {
        running->addChild(form, 0, kTag);
        form->scene_ = running;
    }
    return form;
}

void ExchangeDialog::stopAlertDialog() {
    if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
        running->removeChildByTag(kTag, true);
    }
}

bool ExchangeDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // The popup level is taken before any child is added, and the buttons and fields below are
    // built on top of it.
    Level::getInstance()->openPopup(this, kLevel, 0);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size size = background->getContentSize();
        // The picture is stretched to 548 by 350 whatever its own size; a picture 274 wide gets a
        // horizontal scale of 2. The test keeps an empty picture from causing a division by zero.
        if (size.width > 0 && size.height > 0) {
            background->setScaleX(548 / size.width);
            background->setScaleY(350 / size.height);
        }
        background->setPosition(win.width / 2, 230);
        addChild(background, -1);
    }
    const eng::Color3B grey(146, 146, 146);
    shopparts::addPicture(this, "Common/room-back-sound.png", eng::Point(301, 360));
    if (eng::LabelTTF* condition =
            shopparts::addLabel(this, KazModel::getStr("exchangeDialog_enough_condition"), "Arial",
                                20, eng::Point(322, 360), eng::Point(0, 0.5f))) {
        condition->setColor(grey);
    }
    if (eng::LabelTTF* fill =
            shopparts::addLabel(this, KazModel::getStr("exchangeDialog_fill_information"), "Arial",
                                18, eng::Point(win.width / 2, 320), eng::Point(0.5f, 0.5f))) {
        fill->setColor(grey);
    }

    // One entry per input row. The field sits 4 below its caption and box (271 against 275), and
    // the tag is the key by which fieldText finds the field again, so the tags must stay distinct.
    const struct {
        const char* caption;
        float y;
        const char* placeholder;
        float fontSize;
        float fieldY;
        float anchorY;
        float limit;
        int tag;
        bool tall;
    } rows[] = {
        {"exchangeDialog_realName", 275, "exchangeDialog_fill_realName", 18, 271, 0.5f, 12,
         kNameTag, false},
        {"exchangeDialog_tel_number", 230, "exchangeDialog_fill_number", 18, 226, 0.5f, 5.5f,
         kPhoneTag, false},
        {"exchangeDialog_address", 185, "exchangeDialog_fill_address", 16, 181, 0.75f, 200,
         kAddressTag, true},
    };
    for (const auto& row : rows) {
        shopparts::addLabel(this, KazModel::getStr(row.caption), "Arial", 20,
                            eng::Point(225, row.y), eng::Point(0, 0.5f));
        eng::Sprite* box = eng::Sprite::create("Login/regist-text-bg.png");
        eng::Size boxSize;
        if (box) {
            // The address box has double height but keeps its top edge in line with a normal box.
            // With a picture of height h, the scaled height is 2h and the anchor 0.75 leaves a
            // quarter of it, h/2, above row.y, just as a centred single box would; the extra
            // height all goes downwards.
            if (row.tall) {
                box->setAnchorPoint(eng::Point(0.5f, 0.75f));
                box->setScaleY(2);
            }
            box->setPosition(480, row.y);
            addChild(box);
            boxSize = box->getContentSize();
            // The content size does not include the scale, so the doubled height has to be applied
            // by hand before the field gets its display area.
            if (row.tall) {
                boxSize.height *= 2;
            }
        }
        TextField* field = TextField::textFieldWithPlaceHolder(KazModel::getStr(row.placeholder),
                                                               "Arial", row.fontSize);
        // A field that could not be made is skipped; fieldText then gives an empty string for its
        // tag.
        if (!field) {
            continue;
        }
        field->setColor(eng::Color3B(0, 0, 0));
        field->maxWidth = row.limit;
        field->setAnchorPoint(eng::Point(0, row.anchorY));
        field->setPosition(361, row.fieldY);
        field->setStringDisplaySize(boxSize);
        addChild(field, 0, row.tag);
    }

    // The two buttons differ only in pictures, side, handler and tag; dx puts them 100 to the left
    // and to the right of the middle of the window.
    const struct {
        const char* normal;
        const char* pressed;
        float dx;
        void (ExchangeDialog::*handler)();
        int tag;
    } buttons[] = {
        {"Common/common-ok01.png", "Common/common-ok02.png", -100, &ExchangeDialog::okCallBack,
         kOkTag},
        {"Common/common-cancel01.png", "Common/common-cancel02.png", 100,
         &ExchangeDialog::cancelCallBack, kCancelTag},
    };
    for (const auto& b : buttons) {
        if (MyButton* button = MyButton::create(eng::Size(112, 46))) {
            button->setItemByFile(b.normal, b.pressed, b.pressed);
            button->setSelector(this, eng::selector(b.handler));
            button->setPosition(win.width / 2 + b.dx, 104);
            addChild(button, 0, b.tag);
        }
    }
    return true;
}

void ExchangeDialog::onEnter() {
    eng::Layer::onEnter();
}

void ExchangeDialog::onExit() {
    eng::Layer::onExit();
}

bool ExchangeDialog::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void ExchangeDialog::ccTouchMoved(eng::Touch*, eng::Event*) {}

void ExchangeDialog::ccTouchEnded(eng::Touch*, eng::Event*) {}

void ExchangeDialog::keyBackClicked() {}

void ExchangeDialog::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

// The cast covers both a missing child and a child of another type: either gives an empty text
// instead of a crash. For the phone row that empty text then fails isPhoneNumber.
std::string ExchangeDialog::fieldText(int tag) const {
    auto* field = dynamic_cast<TextField*>(getChildByTag(tag));
    return field ? field->getString() : std::string();
}

// Accepts plain digits only, so spaces, dashes and a leading plus sign are refused. Ten digits
// fail the length test, eleven pass it, and there is no upper limit here. The length test also
// turns away the empty string, which the loop alone would accept.
bool ExchangeDialog::isPhoneNumber(const std::string& text) {
    if (text.size() < kPhoneShortest) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The phone number is checked before anything is sent. A refused number leaves the form open with
// its texts intact, so the player can correct it and press OK again.
void ExchangeDialog::okCallBack() {
    const std::string phone = fieldText(kPhoneTag);
    if (!isPhoneNumber(phone)) {
        showToast(KazModel::getStr("exchangeDialog_numberWrong"), 1);
        return;
    }
    const std::string name = fieldText(kNameTag);
    const std::string address = fieldText(kAddressTag);
    HttpAgent::getInstance()->doExchangeAward(awardId_, phone.c_str(), name.c_str(),
                                              address.c_str());
    finish(1);
}

void ExchangeDialog::cancelCallBack() {
    finish(0);
}

// Both buttons close through here. The target and the callback are copied to locals first because
// removing the form may destroy it, and its members with it. The callback runs last, when kTag is
// free again, so it may open a new form.
void ExchangeDialog::finish(int result) {
    eng::Ref* target = target_;
    eng::SEL_CallFuncI callback = callback_;
    // The scene may hold the last reference: nothing of this after it.
    stopAlertDialog();
    if (target && callback) {
        (target->*callback)(result);
    }
}
