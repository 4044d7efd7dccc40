/*
 * Builds a small form for a QQ number on the shared safe-box frame and stores what is typed once
 * it has a legal form. startBinding creates the dialog and puts it on the running scene; from then
 * on the buttons drive it. Both report to one handler, which finds the text field again by its
 * tag, checks the text, and either shows a toast and stays open or writes the model and closes.
 */
#include "Scene/SafeBox/SafeBoxBinding.h"

#include "Scene/SafeBox/SafeBoxUi.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "widgets/AlertDialog.h"
#include "widgets/CloseButton.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

// The length is counted in bytes and tested first: "12345" passes, "1234" and a text of 12 digits
// fail. Signs, spaces and the bytes of multibyte characters lie outside '0' to '9' and fail too.
bool legalQQAccount(const std::string& text) {
    if (text.size() < 5 || text.size() > 11) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

SafeBoxBinding* SafeBoxBinding::startBinding() {
    SafeBoxBinding* dialog = SafeBoxBinding::create();
    // Null covers both a dialog that could not be built and one with no running scene to join.
    return dialog && dialog->attach() ? dialog : nullptr;
}

bool SafeBoxBinding::init() {
    // buildFrame has to come first, as it makes the panel_ that everything below is added to.
    if (!eng::Layer::init() || !buildFrame(kLevel, 50)) {
        return false;
    }
    // These repeat the panel size set in buildFrame and must change together with it.
    const float w = 488, h = 298;
    safebox::addLabel(panel_, "完善QQ账号", 22, eng::Point(w / 2, h - 40));
    safebox::addLabel(panel_, "为了保障赠送双方的保险箱资金安全请完善QQ号", 18,
                      eng::Point(w / 2, 210));
    if (eng::Sprite* bg = safebox::addPicture(panel_, "Safebox/safebox_input_bg_02.png",
                                              eng::Point(w / 2, 160))) {
        safebox::scaleTo(bg, eng::Size(230, 40));
    }
    if (TextField* field = TextField::textFieldWithPlaceHolder("请输入正确的QQ号", "Arial", 18)) {
        // The same 11 as the upper limit in legalQQAccount; keep the two in step.
        field->maxWidth = 11;
        field->setColor(eng::Color3B::black());
        field->setStringDisplaySize(eng::Size(230, 40));
        field->setPosition(w / 2, 153);
        field->setTag(kFieldTag);
        panel_->addChild(field);
    }
    safebox::addLabel(panel_, "请填写正确的QQ号码，将有客服人员联系并验证号码的正确性", 16,
                      eng::Point(w / 2, 40), eng::Point(0.5f, 0.5f), eng::Color3B(125, 223, 255));
    // One handler serves both buttons; the tag it receives tells help from OK.
    const auto press = eng::selector(&SafeBoxBinding::buttonPressedCallback);
    safebox::addButton(panel_, eng::Size(50, 50), "safebox_help_01.png", "safebox_help_02.png",
                       eng::Point(415, h - 40), kHelpTag, this, press);
    if (MyButton* ok = MyButton::create(eng::Size(112, 46))) {
        ok->setItemByFile("Common/common-ok01.png", "Common/common-ok02.png",
                          "Common/common-ok02.png");
        ok->setPosition(w / 2, 95);
        ok->setTag(kOkTag);
        ok->setSelector(this, press);
        panel_->addChild(ok);
    }
    addCloseButton(panel_, 50, eng::Point(w - 10, h - 10), this,
                   eng::selector(&SafeBoxBinding::removeSelf));
    return true;
}

void SafeBoxBinding::buttonPressedCallback(int tag) {
    if (tag == kHelpTag) {
        AlertDialog::startAlertDialog(0, 0, 23);
        return;
    }
    if (tag != kOkTag || !panel_) {
        return;
    }
    auto* field = dynamic_cast<TextField*>(panel_->getChildByTag(kFieldTag));
    // A missing field counts as empty text, which the check below refuses, so the model is not
    // touched.
    const std::string text = field ? field->getString() : std::string();
    if (!legalQQAccount(text)) {
        showToast("请输入合法的QQ账号", 0);
        // The dialog stays open with the text in place, so the player can correct it.
        return;
    }
    KazModel::getInstance()->verifyqq = text;
    removeSelf();
}
