/*
 * Shows the cost of converting a box, takes a remark, sends the lock request and waits for its
 * answer. startUpgrade() puts up the frame, and myInit() must follow to fill it and to set the box
 * id that the request carries. The OK press checks the player's locks and QQ verification, sends
 * the request and schedules waiting(), which polls the packet slot. A failure leaves the dialog
 * open for another try; success copies the new values into KazModel, closes the dialog and starts
 * a notice that can refresh the safe-box window.
 */
#include "Scene/SafeBox/SafeBoxUpgrade.h"

#include "Scene/SafeBox/SafeBoxBinding.h"
#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/SafeBox/SafeBoxUi.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyColorLabel.h"
#include "widgets/TextField.h"

namespace {

// The slot that waiting() polls; it has to be the one doSafeboxLock() answers into, or the dialog
// would wait on the wrong request.
constexpr int kSafesLock = 1063;

MyButton* fileButton(eng::Node* parent, const char* normal, const char* pressed,
                     const eng::Point& at, int tag, eng::Ref* target, eng::SEL_CallFuncI press) {
    MyButton* button = MyButton::create(eng::Size(112, 46));
    if (button) {
        // Takes picture files, unlike safebox::addButton, which takes sprite frame names. The
        // pressed picture also serves as the third one.
        button->setItemByFile(normal, pressed, pressed);
        button->setPosition(at);
        button->setTag(tag);
        button->setSelector(target, press);
        parent->addChild(button);
    }
    return button;
}

}  // namespace

SafeBoxUpgrade* SafeBoxUpgrade::startUpgrade() {
    SafeBoxUpgrade* dialog = SafeBoxUpgrade::create();
    return dialog && dialog->attach() ? dialog : nullptr;
}

bool SafeBoxUpgrade::init() {
    return eng::Layer::init() && buildFrame(kLevel, 100);
}

void SafeBoxUpgrade::myInit(int money, int boxId) {
    // Without a panel there is nothing to attach to, and the box id stays 0.
    if (!panel_) {
        return;
    }
    money_ = money;
    boxId_ = boxId;
    KazModel* model = KazModel::getInstance();
    const float w = 488, h = 298;
    safebox::addFrame(panel_, "safebox_icon_close.png", eng::Point(53, 210));
    safebox::addLabel(panel_, safebox::shortAmount(money), 16, eng::Point(53, 175),
                      eng::Point(0.5f, 0.5f), safebox::kGreen);
    safebox::addLabel(panel_, "升级成赠送保险箱", 22, eng::Point(w / 2, h - 40),
                      eng::Point(0.5f, 0.5f), safebox::kYellow);
    safebox::addLabel(panel_, "您可以转赠他人，也可以随时开启该保险箱", 18,
                      eng::Point(w / 2 + 25, 205));
    // safes_lock is the price in locks and tax_card, shown further down, is what the player holds;
    // the OK press compares these two.
    if (MyColorLabel* cost =
            safebox::countLine("本次操作将消耗", model->safes_lock, "个加密锁", 18)) {
        cost->setPosition(136, 150);
        panel_->addChild(cost);
    }
    const auto press = eng::selector(&SafeBoxUpgrade::buttonPressedCallback);
    if (MyButton* buy =
            safebox::addButton(panel_, eng::Size(84, 42), "safebox_buy01.png", "safebox_buy02.png",
                               eng::Point(290, 150), kBuyTag, this, press)) {
        buy->setScale(0.85f);
    }
    if (MyColorLabel* locks = safebox::countLine("剩余加密锁", model->tax_card, "个", 16)) {
        locks->setPosition(410, 150);
        panel_->addChild(locks);
    }
    if (eng::Sprite* bg = safebox::addPicture(panel_, "Safebox/safebox_input_bg_02.png",
                                              eng::Point(w / 2, 108))) {
        safebox::scaleTo(bg, eng::Size(330, 30));
    }
    if (TextField* field =
            TextField::textFieldWithPlaceHolder("点击输入备注（不超过20字）", "Arial", 16)) {
        field->maxWidth = 20;
        field->setColor(eng::Color3B::black());
        field->setStringDisplaySize(eng::Size(330, 30));
        field->setPosition(w / 2, 101);
        // buttonPressedCallback() finds the field again through this tag, as no pointer to it is
        // kept.
        field->setTag(kFieldTag);
        panel_->addChild(field);
    }
    okButton_ = fileButton(panel_, "Common/common-ok01.png", "Common/common-ok02.png",
                           eng::Point(w / 4, 50), kOkTag, this, press);
    fileButton(panel_, "Common/common-cancel01.png", "Common/common-cancel02.png",
               eng::Point(3 * w / 4, 50), kCancelTag, this, press);
}

void SafeBoxUpgrade::buttonPressedCallback(int tag) {
    KazModel* model = KazModel::getInstance();
    if (tag == kBuyTag) {
        safebox::openShop(4);
        return;
    }
    if (tag == kCancelTag) {
        removeSelf();
        return;
    }
    if (tag != kOkTag) {
        return;
    }
    // Holding exactly the price is enough: with a price of 5, 5 locks pass and 4 stop here.
    // Nothing has been sent or disabled yet, so the player can simply press again.
    if (model->tax_card < model->safes_lock) {
        safebox::toast("提示：您当前没有足够的加密锁，请前往商店购买");
        return;
    }
    // Verification is demanded only when safes_verifyqq is nonzero. The binding dialog opens while
    // this one stays, so OK can be pressed again once verifyqq is filled.
    if (model->safes_verifyqq != 0 && model->verifyqq.empty()) {
        safebox::toast("提示：您还没有验证QQ号，请先验证QQ号");
        SafeBoxBinding::startBinding();
        return;
    }
    auto* field = panel_ ? dynamic_cast<TextField*>(panel_->getChildByTag(kFieldTag)) : nullptr;
    const std::string remark = field ? field->getString() : std::string();
    // Blocks a second request while the first is pending. waiting() enables the button again on
    // failure; on success the whole dialog goes.
    if (okButton_) {
        okButton_->setEnabled(false);
    }
    HttpAgent::getInstance()->doSafeboxLock(boxId_, model->verifyqq.c_str(), remark.c_str());
    Loading::startLoading(nullptr);
    schedule(&SafeBoxUpgrade::waiting);
}

void SafeBoxUpgrade::waiting(float) {
    HttpPacket& packet = safebox::slot(kSafesLock);
    // Status 0 means still pending, so the poll stays scheduled and looks again on its next call.
    if (packet.status == 0) {
        return;
    }
    unschedule(&SafeBoxUpgrade::waiting);
    Loading::stopLoading(nullptr);
    if (!safebox::accepted(packet)) {
        if (okButton_) {
            okButton_->setEnabled(true);
        }
        // Status 3 here means the server answered and refused, so its own text is shown; for other
        // statuses there is no such answer and the general retry text is used.
        if (packet.status == 3) {
            safebox::toastRefusal(packet);
        } else {
            safebox::toast(KazModel::getStr("common_retry_Network"));
        }
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(packet.response, "data");
    // The balances are replaced by the server's figures instead of being reduced locally, and the
    // box id and password are stored before the notice starts.
    model->tax_card = JsonRead::looseInt(JsonRead::member(data, "tax_card"));
    model->safeMoney = JsonRead::looseInt(JsonRead::member(data, "money"));
    model->safe_id = JsonRead::looseText(JsonRead::member(data, "safe_id"));
    model->safePassword = JsonRead::looseText(JsonRead::member(data, "password"));
    // The dialog may be destroyed by its removal, so the lines after this use no member of it.
    removeSelf();
    if (AlertDialog* notice = AlertDialog::startAlertDialog(0, 0, 24)) {
        // The window is looked up afresh; if it is gone, the notice gets no callback.
        if (SafeBoxLayer* window = SafeBoxLayer::find()) {
            notice->setSelector(window, eng::selector(&SafeBoxLayer::refreshResult));
        }
    }
}
