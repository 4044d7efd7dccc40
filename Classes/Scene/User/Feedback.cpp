/*
 * Builds the feedback form and carries one submission from the button to its answer.
 * submitCallback checks the text, sends it and schedules update, which watches the request's
 * shared slot until its status is no longer 0. The text field is kept as a tagged child, not as a
 * member, so both steps find it again through field(). The busy spinner runs from the send until
 * update has dealt with the answer.
 */
#include "Scene/User/Feedback.h"

#include <string>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace {

void tell(const char* key) {
    eng::messageBox(KazModel::getStr(key), KazModel::getStr("feedBack_tips_label"));
}

}  // namespace

HttpPacket& Feedback::feedbackSlot() {
    return HttpAgent::getInstance()->packets[kAction - HttpAgent::kFirstAction];
}

bool Feedback::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Loaded before the sprite below, which takes "msg-inputbox.png" by frame name and not from a
    // picture file.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    setContentSize(eng::Size(640, 630));
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));

    if (eng::Sprite* box = eng::Sprite::createWithSpriteFrameName("msg-inputbox.png")) {
        box->setAnchorPoint(eng::Point(0.5f, 1));
        box->setPosition(320, 620);
        addChild(box);
    }
    TextField* input =
        TextField::textFieldWithPlaceHolder(KazModel::getStr("feedBack_input"), "Thonburi", 30);
    MyButton* submit = MyButton::create(eng::Size(502, 72));
    if (!input || !submit) {
        return false;
    }
    input->maxWidth = kFieldWidth;
    input->setAnchorPoint(eng::Point(0, 1));
    input->setStringDisplaySize(eng::Size(480, 270));
    input->setPosition(90, 595);
    input->setTag(kFieldTag);
    addChild(input);

    submit->setItem("msg-submit01.png", "msg-submit02.png");
    submit->setTag(kSubmitTag);
    submit->setPosition(320, 250);
    submit->setSelector(this, eng::selector(&Feedback::submitCallback));
    addChild(submit);
    return true;
}

// Gives null when the tagged child is absent or is not a TextField, so callers check it.
TextField* Feedback::field() const {
    return dynamic_cast<TextField*>(getChildByTag(kFieldTag));
}

void Feedback::submitCallback() {
    TextField* input = field();
    if (!input) {
        return;
    }
    const std::string text = input->getString();
    // size() counts bytes, and both limits are themselves allowed. In UTF-8 three Chinese
    // characters take 9 bytes and pass, while two take 6 and are refused.
    if (text.size() < kShortestBytes) {
        tell("feedBack_tips_1");
    } else if (text.size() > kLongestBytes) {
        tell("feedBack_tips_2");
    } else {
        HttpAgent::getInstance()->doFeedback(text.c_str());
        schedule(&Feedback::update);
        Loading::startLoading(nullptr);
    }
}

void Feedback::update(float) {
    HttpPacket& slot = feedbackSlot();
    if (slot.status == 0) {
        return;
    }
    // A refusal keeps the text, so the player can send it again.
    if (slot.status == 3 && JsonRead::looseInt(JsonRead::member(slot.response, "ret")) == 0) {
        if (TextField* input = field()) {
            input->setString("");
            input->clearInput();
        }
        tell("feedBack_send_successd");
    } else {
        tell("feedBack_send_faield");
    }
    // Reached after success and failure alike; otherwise the next tick would show the box again
    // for the same answer.
    unschedule(&Feedback::update);
    Loading::stopLoading(nullptr);
}
