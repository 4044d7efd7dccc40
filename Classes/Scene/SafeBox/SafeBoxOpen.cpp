/*
 * Works in two steps: startCreate puts an empty framed dialog on the scene, and myInit fills it
 * according to whether the owner is the player. A box of one's own needs only the open button;
 * another player's also gets a password field, the key cost and ways to buy keys or VIP. Opening
 * sends a request after local checks, and waiting polls its slot until the status leaves 0.
 * Success copies the new balances into the model and closes the dialog, while a failure leaves it
 * open with the button usable again.
 */
#include "Scene/SafeBox/SafeBoxOpen.h"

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

// Both are slot numbers: waiting polls the first, and buyVip reads the VIP prices from the
// configuration answer in the second.
constexpr int kSafesOpen = 1062;
constexpr int kGameConfig = 1034;
constexpr int kVipPaySource = 501;

}  // namespace

SafeBoxOpen* SafeBoxOpen::startCreate() {
    SafeBoxOpen* dialog = SafeBoxOpen::create();
    return dialog && dialog->attach() ? dialog : nullptr;
}

bool SafeBoxOpen::init() {
    return eng::Layer::init() && buildFrame(kLevel, 100);
}

// To be called once, after startCreate: each call adds its widgets to the panel without removing
// earlier ones. Without a panel it does nothing, and the ids stay 0.
void SafeBoxOpen::myInit(int money, const std::string& remark, int ownerId, int boxId) {
    if (!panel_) {
        return;
    }
    ownerId_ = ownerId;
    boxId_ = boxId;
    KazModel* model = KazModel::getInstance();
    const float w = 488, h = 298;
    const eng::Point left(0, 1);
    safebox::addLabel(panel_, "开启保险箱", 22, eng::Point(w / 2, h - 30), eng::Point(0.5f, 0.5f),
                      eng::Color3B::white(), "Arial-BoldMT");
    eng::Sprite* icon = safebox::addFrame(panel_, "safebox_icon_open.png", eng::Point(53, 220));
    eng::LabelTTF* amount =
        safebox::addLabel(panel_, safebox::shortAmount(money), 16, eng::Point(53, 180),
                          eng::Point(0.5f, 0.5f), safebox::kGreen);
    eng::LabelTTF* remarkKey =
        safebox::addLabel(panel_, "备注：", 16, eng::Point(60, 35), eng::Point(1, 1),
                          eng::Color3B(235, 0, 0), "Arial-BoldMT");
    eng::LabelTTF* remarkText = safebox::addLabel(panel_, remark, 16, eng::Point(60, 35), left);
    const auto press = eng::selector(&SafeBoxOpen::buttonPressedCallback);
    if ((openButton_ = MyButton::create(eng::Size(112, 46)))) {
        openButton_->setItemByFile("Common/common-ok01.png", "Common/common-ok02.png",
                                   "Common/common-ok02.png");
        openButton_->setPosition(w / 2, 70);
        openButton_->setTag(kOpenTag);
        openButton_->setSelector(this, press);
        panel_->addChild(openButton_);
    }

    // For the player's own box the amount and remark move to the middle, the remark wraps at a
    // width of 280, and the method ends before any password, key or VIP widget is made.
    if (ownerId == model->uid) {
        if (icon) {
            icon->setPosition(w / 2, 210);
        }
        if (amount) {
            amount->setPosition(w / 2, 170);
        }
        if (remarkKey) {
            remarkKey->setPosition(145, 145);
        }
        if (remarkText) {
            remarkText->setPosition(145, 145);
            remarkText->setDimensions(eng::Size(280, 0));
            remarkText->setHorizontalAlignment(eng::TextAlignment::Left);
        }
        return;
    }
    // Lifts the password and key rows by 20 when no VIP line is shown. Below VIP 1 they stay
    // lower, the input at 175 instead of 195, to make room for that line at 220.
    float y0 = 20;
    if (model->vlevel < 1) {
        y0 = 0;
        safebox::addLabel(panel_, "您还不是VIP，升级成为VIP获得开保险箱权限", 15,
                          eng::Point(240, 220), eng::Point(0.5f, 0.5f), safebox::kYellow,
                          "Arial-BoldMT");
        if (MyButton* vip = safebox::addButton(panel_, eng::Size(104, 42), "safebox_get01.png",
                                               "safebox_get02.png", eng::Point(435, 220), kVipTag,
                                               this, press)) {
            vip->setScale(0.8f);
        }
    }
    eng::Sprite* inputBg =
        safebox::addPicture(panel_, "Safebox/safebox_input_bg_02.png", eng::Point(w / 2, y0 + 175));
    if (TextField* field = TextField::textFieldWithPlaceHolder("点击输入密码", "Arial", 18)) {
        field->maxWidth = 12;
        field->setColor(eng::Color3B::black());
        field->setStringDisplaySize(inputBg ? inputBg->getContentSize() : eng::Size(330, 30));
        field->setPosition(w / 2, y0 + 171);
        // The open button's handler finds the field by this tag; no member points to it.
        field->setTag(kFieldTag);
        panel_->addChild(field);
    }
    if (MyColorLabel* cost =
            safebox::countLine("本次操作将消耗", model->safes_start_keys, "个钥匙", 16)) {
        cost->setPosition(170, y0 + 125);
        panel_->addChild(cost);
    }
    if (MyButton* buy =
            safebox::addButton(panel_, eng::Size(84, 42), "safebox_buy01.png", "safebox_buy02.png",
                               eng::Point(288, y0 + 125), kBuyTag, this, press)) {
        buy->setScale(0.7f);
    }
    if (MyColorLabel* keys = safebox::countLine("剩余钥匙：", model->keys_card, "", 16)) {
        keys->setPosition(400, y0 + 125);
        panel_->addChild(keys);
    }
    safebox::addButton(panel_, eng::Size(40, 40), "safebox_help_01.png", "safebox_help_02.png",
                       eng::Point(450, h - 30), kHelpTag, this, press);
}

void SafeBoxOpen::buttonPressedCallback(int tag) {
    KazModel* model = KazModel::getInstance();
    switch (tag) {
        case kOpenTag: {
            std::string password;
            // An own box skips the key and verification checks and is sent with an empty password.
            // For another player's box both checks return before the open button is disabled, so
            // it can be pressed again.
            if (ownerId_ != model->uid) {
                auto* field =
                    panel_ ? dynamic_cast<TextField*>(panel_->getChildByTag(kFieldTag)) : nullptr;
                password = field ? field->getString() : std::string();
                // Exactly enough keys will do: with a cost of 3, 3 keys pass and 2 are refused.
                if (model->keys_card < model->safes_start_keys) {
                    safebox::toast("提示：您当前没有足够的钥匙，请前往商店购买");
                    return;
                }
                // Asked for only when the configuration demands it. The binding dialog opens while
                // this one stays, so the player can return to it.
                if (model->safes_verifyqq != 0 && model->verifyqq.empty()) {
                    safebox::toast("提示：您还没有验证QQ号，请先验证QQ号");
                    SafeBoxBinding::startBinding();
                    return;
                }
            }
            if (openButton_) {
                // Prevents a second request while one is pending. waiting enables the button again
                // on both of its failure paths.
                openButton_->setEnabled(false);
            }
            HttpAgent::getInstance()->doSafeboxOpen(boxId_, ownerId_, password.c_str());
            Loading::startLoading(nullptr);
            schedule(&SafeBoxOpen::waiting);
            break;
        }
        case kHelpTag:
            AlertDialog::startAlertDialog(0, 0, 19);
            break;
        case kVipTag:
            buyVip();
            break;
        case kBuyTag:
            safebox::openShop(4);
            break;
        default:
            break;
    }
}

void SafeBoxOpen::buyVip() {
    KazModel* model = KazModel::getInstance();
    // With payOpen at 0 the configured price is not looked up: a fixed 30 goes where the other
    // path passes the price.
    if (model->payOpen == 0) {
        model->requestCZ(0, -1, 30, 2, false);
        return;
    }
    const Json::Value& config = JsonRead::member(safebox::slot(kGameConfig).response, "data");
    const Json::Value& vips = JsonRead::member(config, "vip");
    for (int i = 0; i < JsonRead::sizeOf(vips); ++i) {
        const Json::Value& vip = JsonRead::element(vips, i);
        // Only the entry with id 1 is of interest. If the configuration has none, or has not
        // arrived, the loop ends and nothing is requested.
        if (JsonRead::looseInt(JsonRead::member(vip, "id")) != 1) {
            continue;
        }
        // vmoney counts towards the price: 30 with a vmoney of 10 leaves 20 to pay. Once nothing
        // is left to pay, a message replaces the request.
        const int price = JsonRead::looseInt(JsonRead::member(vip, "rmb")) - model->vmoney;
        if (price <= 0) {
            safebox::toast(KazModel::getStr("uservip_vip_has_max"));
            return;
        }
        model->paySource = kVipPaySource;
        model->requestCZ(0, -1, static_cast<float>(price), 2, false);
        return;
    }
}

void SafeBoxOpen::waiting(float) {
    HttpPacket& packet = safebox::slot(kSafesOpen);
    if (packet.status == 0) {
        return;
    }
    unschedule(&SafeBoxOpen::waiting);
    Loading::stopLoading(nullptr);
    // A request that ended with a status other than 3 gets the network message; one that was
    // answered but turned down gets the refusal from its packet further down.
    if (packet.status != 3) {
        safebox::toast(KazModel::getStr("common_retry_Network"));
        if (openButton_) {
            openButton_->setEnabled(true);
        }
        return;
    }
    if (!safebox::accepted(packet)) {
        if (openButton_) {
            openButton_->setEnabled(true);
        }
        safebox::toastRefusal(packet);
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(packet.response, "data");
    const int gained = JsonRead::looseInt(JsonRead::member(data, "safes_money"));
    // Keys and money are set to the totals in the answer, not reduced or raised by a local sum.
    model->keys_card = JsonRead::looseInt(JsonRead::member(data, "keys_card"));
    model->money = JsonRead::looseInt(JsonRead::member(data, "player_money"));
    safebox::refreshHallMoney();
    // Worked out before removeSelf, which may destroy this dialog. After that call only locals and
    // the model are used.
    const bool own = ownerId_ == model->uid;
    removeSelf();
    if (own) {
        model->showSomeAdd(2, gained, 0);
        safebox::toast(TextFormat::format("成功开启了%d金币的保险箱", {gained}));
        safebox::refreshWindow();
        return;
    }
    // Stored before the notice starts, since the notice itself is given only its numbers.
    model->safeMoney = gained;
    if (AlertDialog* notice = AlertDialog::startAlertDialog(0, 0, 25)) {
        // Here the window is refreshed only when the notice is answered, whereas an own box
        // refreshes it at once. If the window is gone, the notice is left without a callback.
        if (SafeBoxLayer* window = SafeBoxLayer::find()) {
            notice->setSelector(window, eng::selector(&SafeBoxLayer::refreshResult));
        }
    }
}
