/*
 * Takes a text from the player, sends it through HttpAgent and reports the outcome in a message
 * box. submitCallback checks the length, then starts the request, the per-frame update and the
 * spinner. update waits for the slot's status to leave 0, and stops both itself and the spinner
 * before it reports. The field is not held in a member: both methods find it by its tag.
 */
#include "Scene/User/QAHelp.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace {

constexpr const char* kFont = "Thonburi";

void tell(const char* textKey, const char* titleKey) {
    eng::messageBox(KazModel::getStr(textKey), KazModel::getStr(titleKey));
}

// Slots are indexed by action number less the agent's first one, so the position follows kAction.
HttpPacket& feedbackSlot() {
    return HttpAgent::getInstance()->packets[QAHelp::kAction - HttpAgent::kFirstAction];
}

// The server took the text: a parsed answer whose "ret" is the number 0.
bool accepted(const HttpPacket& slot) {
    if (slot.status != 3) {
        return false;
    }
    const Json::Value& ret = JsonRead::member(slot.response, "ret");
    // The type is tested first, so a missing "ret" or one sent as text counts as a refusal,
    // whatever toInt would make of it.
    return ret.isNumeric() && JsonRead::toInt(ret) == 0;
}

}  // namespace

QAHelp::~QAHelp() = default;

bool QAHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setPosition(0, 0);
    const float middle = eng::Director::getInstance()->getWinSize().width / 2;
    if (eng::Sprite* frame = eng::Sprite::create("Help/help-edit-bg.png")) {
        frame->setAnchorPoint(eng::Point(0.5f, 1));
        frame->setPosition(middle, 293);
        addChild(frame);
    }
    if (eng::LabelTTF* title =
            eng::LabelTTF::create(KazModel::getStr("qaHelp_welcome_feedBack"), kFont, 24)) {
        title->setColor(eng::Color3B(125, 223, 255));
        title->setAnchorPoint(eng::Point(0, 0.5f));
        title->setPosition(89, 322);
        addChild(title);
    }
    TextField* field =
        TextField::textFieldWithPlaceHolder(KazModel::getStr("qaHelp_input_feedBack"), kFont, 24);
    MyButton* send = MyButton::create(eng::Size(137, 44));
    // Pictures and titles that cannot be created are left out, but without the field or the button
    // init fails.
    if (!field || !send) {
        return false;
    }
    field->setColor(eng::Color3B(164, 164, 164));
    field->maxWidth = kWidthLimit;
    field->setStringDisplaySize(eng::Size(614, 151));
    field->setAnchorPoint(eng::Point(0, 1));
    // The anchor is the top left corner, so the field starts 6 below the frame's top edge at 293.
    field->setPosition(97, 287);
    addChild(field, 0, kFieldTag);

    send->setItemByFile("Help/send01.png", "Help/send02.png", "Help/send02.png");
    send->setSelector(this, eng::selector(&QAHelp::submitCallback));
    send->setPosition(650, 79);
    addChild(send, 0, kSendTag);
    return true;
}

void QAHelp::submitCallback() {
    auto* field = dynamic_cast<TextField*>(getChildByTag(kFieldTag));
    if (!field) {
        return;
    }
    const std::string text = field->getString();
    // Both limits count bytes, not characters, and are themselves allowed. In UTF-8 a Chinese
    // character usually takes 3 bytes, so 24 bytes are 8 of them, and 200 bytes hold at most 66.
    if (text.size() < kShortestBytes) {
        tell("qaHelp_morethen_8", "common_feedBack_label");
        return;
    }
    if (text.size() > kLongestBytes) {
        tell("qaHelp_lessthen_200", "common_feedBack_label");
        return;
    }
    // update takes any status but 0 for the answer, so the slot has to read 0 while this request
    // is under way.
    HttpAgent::getInstance()->doFeedback(text.c_str());
    scheduleUpdate();
    Loading::startLoading(this);
}

void QAHelp::update(float) {
    const HttpPacket& slot = feedbackSlot();
    if (slot.status == 0) {
        return;
    }
    // Stopping the poll first makes one answer give one message box instead of one in every frame.
    unscheduleUpdate();
    Loading::stopLoading(this);
    if (accepted(slot)) {
        if (auto* field = dynamic_cast<TextField*>(getChildByTag(kFieldTag))) {
            field->setString("");
            field->clearInput();
        }
        tell("qaHelp_thanksFor_FeedingBack", "common_success_label");
    } else {
        tell("qaHelp_sendingfeedBack_wrong", "common_wrong_label");
    }
}
