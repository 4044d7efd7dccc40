/*
 * Runs a report dialog from opening to answer. startGiveOut puts an empty dialog on the running
 * scene, and myInit must follow to store whom the report is about and build the panel, field and
 * button. The button handler checks the reason and the player's money, sends the report and
 * schedules waiting, which polls the shared slot. A refusal leaves the dialog open for another
 * try, while success updates the stored balance and removes it. The panel is found by tag, both
 * for reading the reason and for telling inside touches from outside ones.
 */
#include "Scene/User/JuBao.h"

#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace {

constexpr const char* kSheet = "Common/AlertDialog/dialog.plist";
constexpr const char* kFont = "Arial";
// The panel's size when its picture is missing, so that the dialog still
// works.
const eng::Size kPanelFallback(500, 300);

HttpPacket& reportSlot() {
    return HttpAgent::getInstance()->packets[JuBao::kAction - HttpAgent::kFirstAction];
}

// `at` is the label's centre, or the middle of its left edge when leftAnchored is set, which lets
// lines of different length start at the same x.
void addText(eng::Node* parent, const std::string& text, float size, const eng::Point& at,
             bool leftAnchored) {
    if (eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size)) {
        if (leftAnchored) {
            label->setAnchorPoint(eng::Point(0, 0.5f));
        }
        label->setPosition(at.x, at.y);
        parent->addChild(label);
    }
}

}  // namespace

// The running scene is tested before anything is created, so without one no dialog is left lacking
// a parent. The scene holds the dialog; the caller gets a plain pointer to call myInit on.
JuBao* JuBao::startGiveOut() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    JuBao* dialog = running ? JuBao::create() : nullptr;
    if (dialog) {
        running->addChild(dialog);
    }
    return dialog;
}

bool JuBao::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    enableTouches(kTouchPriority, true);
    return true;
}

void JuBao::myInit(int uid, std::string name, std::string info) {
    uid_ = uid;
    info_ = std::move(info);
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    // The hall loads the sheet too; a dialog opened elsewhere must not lack it.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);

    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150))) {
        addChild(dim);
    }
    // A missing picture is replaced by an empty sprite given the fallback size. The layout below
    // and the inside test both depend on the panel's size: at 500 by 300 the title and the button
    // are centred at x 250.
    eng::Sprite* panel = eng::Sprite::create("Common/cz-bg.png");
    if (!panel) {
        panel = eng::Sprite::create();
        if (!panel) {
            return;
        }
        panel->setContentSize(kPanelFallback);
    }
    panel->setPosition(400, 240);
    addChild(panel, 0, kPanelTag);
    const eng::Size box = panel->getContentSize();

    addText(panel, "举报", 24, eng::Point(box.width / 2, 260), false);
    addText(panel, TextFormat::format("被举报人：%s", {name}), 20, eng::Point(59, 228), true);
    addText(panel, "举报原因", 20, eng::Point(59, 193), true);

    const eng::Size fieldBox(389, 112);
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("regist-text-bg.png")) {
        const eng::Size own = frame->getContentSize();
        // Guards the divisions against a picture with no size. A 100 by 56 picture, for instance,
        // is scaled by 3.89 across and 2 down to fill 389 by 112.
        if (own.width > 0 && own.height > 0) {
            frame->setScaleX(fieldBox.width / own.width);
            frame->setScaleY(fieldBox.height / own.height);
        }
        frame->setAnchorPoint(eng::Point(0, 0.5f));
        frame->setPosition(59, box.height / 2 - 26);
        panel->addChild(frame);
    }
    const std::string placeholder =
        TextFormat::format("举报收取%d金币", {KazModel::getInstance()->jubao_money});
    // The field becomes a child of the panel under kReasonTag, and buttonPressedCallback looks it
    // up by exactly that path.
    if (TextField* field = TextField::textFieldWithPlaceHolder(placeholder, kFont, 18)) {
        field->maxWidth = kReasonWidth;
        field->setColor(eng::Color3B(0, 0, 0));
        field->setAnchorPoint(eng::Point(0, 0.5f));
        field->setPosition(59, box.height / 2 - 30);
        field->setStringDisplaySize(fieldBox);
        panel->addChild(field, 0, kReasonTag);
    }
    if (MyButton* submit = MyButton::create(eng::Size(112, 46))) {
        submit->setItem("common-ok01.png", "common-ok02.png");
        submit->setSelector(this, eng::selector(&JuBao::buttonPressedCallback));
        submit->setPosition(box.width / 2, 30);
        panel->addChild(submit, 0, kSubmitTag);
    }
}

void JuBao::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Returns true even when the touch has just closed the dialog, so that touch is still claimed
// here. No member is used after removeSelf.
bool JuBao::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!isTouchInside(touch)) {
        removeSelf();
    }
    return true;
}

void JuBao::keyBackClicked() {}

void JuBao::close() {}

// With no panel every touch counts as outside, so the dialog can still be closed by touching it.
bool JuBao::isTouchInside(eng::Touch* touch) const {
    eng::Node* panel = getChildByTag(kPanelTag);
    return panel && panel->containsTouch(touch);
}

void JuBao::buttonPressedCallback(int) {
    eng::Node* panel = getChildByTag(kPanelTag);
    auto* field = panel ? dynamic_cast<TextField*>(panel->getChildByTag(kReasonTag)) : nullptr;
    // A missing panel or field gives an empty reason and ends in the same toast as a field left
    // blank.
    const std::string reason = field ? field->getString() : std::string();
    if (reason.empty()) {
        showToast("举报人家必须要有个理由吧", 1);
        return;
    }
    KazModel* model = KazModel::getInstance();
    // A true result means the player cannot pay the report's price, and nothing is sent.
    if (model->checkNoMoney(model->jubao_money, 1, 2, true)) {
        return;
    }
    HttpAgent::getInstance()->doJuBao(uid_, reason.c_str(), info_.c_str());
    schedule(&JuBao::waiting);
    Loading::startLoading(nullptr);
}

void JuBao::waiting(float) {
    HttpPacket& slot = reportSlot();
    if (slot.status == 0) {
        return;
    }
    // Poll and spinner are stopped before the answer is examined, so every return below leaves the
    // dialog ready for another submit.
    unschedule(&JuBao::waiting);
    Loading::stopLoading(nullptr);
    // Ends without a message; the dialog and the typed reason stay.
    if (slot.status != 3) {
        return;
    }
    const Json::Value& answer = slot.response;
    const Json::Value& ret = JsonRead::member(answer, "ret");
    // The type is tested before the value, so an answer without "ret", or with the text "0" in it,
    // counts as refused and is not taken for success.
    if (!ret.isIntegral() || JsonRead::toInt(ret) != 0) {
        const std::string desc = JsonRead::textOf(answer, "desc");
        if (!desc.empty()) {
            showToast(desc, 1);
        }
        return;
    }
    KazModel* model = KazModel::getInstance();
    // A balance the answer lacks is not taken for zero.
    const Json::Value& money = JsonRead::member(JsonRead::member(answer, "data"), "money");
    if (money.isNumeric()) {
        model->money = JsonRead::toInt(money);
    }
    // Comes after the new balance is stored, so the room update runs with the model already
    // current.
    model->updateMoneyInRoom();
    showToast("举报成功，我们将会尽快处理，谢谢", 1);
    // Kept last because removal may destroy the dialog.
    removeSelf();
}

void JuBao::removeSelf() {
    removeFromParentAndCleanup(true);
}
