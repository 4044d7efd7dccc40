/*
 * Builds the common parts of the account forms and stores the account they collect. A form first
 * adds its frame, then its labels and fields; each field is found again later by the tag it was
 * added with. The functions keep no state: widgets belong to the form passed in. Essential parts
 * report failure so that the form's init can give up, while decoration is left out quietly.
 */
#include "Scene/Login/FormParts.h"

#include "app/PasswordVault.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "widgets/MyButton.h"
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"
#include "widgets/TextField.h"

namespace formparts {

bool addFrame(eng::Node* form, const std::string& title, eng::Ref* target, eng::SEL_CallFunc back) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    pageframe::addBackgrounds(form);
    MyButton* backButton = pageframe::addReturnButton(form, target, back);
    // The height of 60 goes with the 30 subtracted in setPosition, which is half of it. Change
    // both together, or the bar leaves the top edge.
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!backButton || !bar) {
        return false;
    }

    // The title is the path of a picture, not a text to show: the login form passes
    // "Login/login-title.png".
    bar->addItemByFile(title, title, title, eng::Point(685, 23), 1);
    bar->setCur(1);
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    form->addChild(bar);
    return true;
}

void addLabel(eng::Node* form, const char* key, const eng::Point& leftMiddle, bool grey) {
    // A label that cannot be created is skipped; the form still works without it.
    if (eng::LabelTTF* label = eng::LabelTTF::create(KazModel::getStr(key), kFont, 20)) {
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(leftMiddle.x, leftMiddle.y);
        if (grey) {
            label->setColor(eng::Color3B(146, 146, 146));
        }
        form->addChild(label);
    }
}

TextField* addField(eng::Node* form, const char* placeholderKey, const eng::Point& frameCentre,
                    const eng::Point& leftMiddle, int tag, bool secure) {
    eng::Sprite* frame = eng::Sprite::create("Login/regist-text-bg.png");
    if (frame) {
        frame->setPosition(frameCentre.x, frameCentre.y);
        form->addChild(frame);
    }
    TextField* field =
        TextField::textFieldWithPlaceHolder(KazModel::getStr(placeholderKey), kFont, 18);
    // The frame may be missing, but the field may not: the caller gets null and has to handle it.
    if (!field) {
        return nullptr;
    }
    field->setColor(eng::Color3B(0, 0, 0));
    field->maxWidth = 10;
    field->setAnchorPoint(eng::Point(0, 0.5f));
    field->setPosition(leftMiddle.x, leftMiddle.y);
    if (frame) {
        // Ties the visible width of the typed text to the frame picture; without a frame the field
        // keeps its own size.
        field->setStringDisplaySize(frame->getContentSize());
    }
    field->setSecureTextEntry(secure);
    form->addChild(field, 0, tag);
    return field;
}

std::string fieldText(eng::Node* form, int tag) {
    // The cast gives null both for an unknown tag and for a node of another type, so either case
    // reads as empty text.
    auto* field = dynamic_cast<TextField*>(form->getChildByTag(tag));
    return field ? field->getString() : std::string();
}

void saveAccount(const std::string& user, const std::string& password) {
    PasswordVault::save(user, password);
    // xorfunc changes its argument in place, so it works on copies; the parameters keep the plain
    // texts.
    std::string scrambledUser = user;
    std::string scrambledPassword = password;
    xorfunc(scrambledUser);
    xorfunc(scrambledPassword);
    saveFileToSDCard(".tamo", scrambledUser + "/n" + scrambledPassword);
}

}  // namespace formparts
