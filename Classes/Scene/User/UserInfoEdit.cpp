/*
 * Runs the editor pop-up and two chains of requests, all polled from the scheduler instead of
 * answered by callbacks. A save goes from saveCallBack to update; a new picture goes from
 * modifyCallback through modifyUpdate, doPostImage and doPostImageUpdate to listenGetAvaterName,
 * each polling step stopping itself before the next begins. Both chains end by reading the same
 * answer slot of HttpAgent, and busy_ and the spinner cover the time a request is out. Answers are
 * copied into KazModel, from which the profile panel beneath refreshes itself.
 */
#include "Scene/User/UserInfoEdit.h"

#include <json/json.h>

#include "Scene/User/UserInfo.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "jni/MiscHelper.h"
#include "jni/MiscValue.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "net/JPacket.h"
#include "net/MyTcpClient.h"
#include "utils/JsonRead.h"
#include "utils/Utils.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/RadioButton.h"
#include "widgets/TextField.h"

namespace {

constexpr const char* kCaptionFont = "Thonburi-Bold";
constexpr const char* kFieldFont = "Arial";
const eng::Size kPanelSize(588, 356);
const eng::Point kAvatarAt(100, 276);
const eng::Size kAvatarBox(98, 98);
constexpr int kHallProfileChanged = 1003;
constexpr const char* kRadioOff = "Common/UserInfo/userinfo-radio-unselected.png";
constexpr const char* kRadioOn = "Common/UserInfo/userinfo-radio-selected.png";

// The agent's slots are indexed from its first action, so the action number less that one finds
// the slot. It is returned by reference, so each poll reads the current status and not a copy.
HttpPacket& modifySlot() {
    return HttpAgent::getInstance()->packets[UserInfoEdit::kAction - HttpAgent::kFirstAction];
}

void toastKey(const char* key) {
    showToast(KazModel::getStr(key), 1);
}

void addCaption(eng::Node* panel, const char* key, float x, float y) {
    if (eng::LabelTTF* label = eng::LabelTTF::create(KazModel::getStr(key), kCaptionFont, 18)) {
        label->setPosition(x, y);
        panel->addChild(label);
    }
}

void addPicture(eng::Node* panel, const char* picture, float x, float y) {
    if (eng::Sprite* sprite = eng::Sprite::create(picture)) {
        sprite->setPosition(x, y);
        panel->addChild(sprite, -1);
    }
}

// Success needs both status 3 and a numeric ret of 0. An answer without ret, or with ret as text
// such as "0", counts as failed.
bool answerSucceeded(const HttpPacket& slot) {
    if (slot.status != 3) {
        return false;
    }
    const Json::Value& ret = JsonRead::member(slot.response, "ret");
    return ret.isIntegral() && JsonRead::toInt(ret) == 0;
}

// Copies the profile of the answer's "data" into the central model; a member
// that is missing or of another kind keeps the model's value. True when the
// sex changed.
bool takeProfile(const Json::Value& answer) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(answer, "data");
    // Text and numbers are both taken, so a sex sent as "2" works like 2, while null, arrays and
    // objects leave the model as it is.
    const auto isValue = [](const Json::Value& v) { return v.isString() || v.isNumeric(); };
    bool sexChanged = false;
    const Json::Value& sex = JsonRead::member(data, "sex");
    if (isValue(sex)) {
        const int value = JsonRead::looseInt(sex);
        // Compared before the model is overwritten, or the two would always be equal. The caller
        // needs to know because the avatar is looked up by sex as well as by name.
        sexChanged = value != model->sex;
        model->sex = value;
    }
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &model->name}, {"ps", &model->ps}, {"avatar", &model->avatar}};
    for (const auto& [key, field] : texts) {
        const Json::Value& value = JsonRead::member(data, key);
        if (isValue(value)) {
            *field = JsonRead::looseText(value);
        }
    }
    return sexChanged;
}

void tellHallProfileChanged() {
    JPacket packet;
    packet.tojson()["cmd"] = kHallProfileChanged;
    packet.end();
    MyTcpClient::getInstance()->send_data(packet.tostring());
}

}  // namespace

void UserInfoEdit::startUserInfoEdit(int, int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running || running->getChildByTag(kTag)) {
        return;
    }
    UserInfoEdit* editor = UserInfoEdit::create();
    if (!editor) {
        return;
    }
    // The host is set only once create has returned, so it is still null while init runs.
    editor->host_ = running;
    running->addChild(editor, 0, kTag);
}

bool UserInfoEdit::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    animating_ = true;
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    // Before any widget: the handler registered first is asked last.
    enableTouches(-(kLevel + 1), true);
    KazModel* model = KazModel::getInstance();
    // Any model value other than 1 selects the girl button, 0 included. saveCallBack maps back the
    // other way, 0 to 1 and 1 to 2.
    girl_ = model->sex == 1 ? 0 : 1;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(win.width / 2, win.height / 2);
    // The panel waits 480 above the centre. In a window 480 high its centre is then at 720 and its
    // lower edge at 720 - 178 = 542, out of view; this holds for windows less than 604 high.
    hiddenPosition_ = eng::Point(win.width / 2, win.height / 2 + 480);

    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150))) {
        addChild(dim);
    }
    // All the widgets hang on this node, so one move slides them together while the dimming layer
    // stays put. Their positions count from the panel's lower left corner.
    eng::Node* panel = eng::Node::create();
    if (!panel) {
        return false;
    }
    panel->setContentSize(kPanelSize);
    panel->setAnchorPoint(eng::Point(0.5f, 0.5f));
    panel->setPosition(hiddenPosition_);
    addChild(panel, 0, kPanelTag);

    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size own = background->getContentSize();
        if (own.width > 0 && own.height > 0) {
            background->setScaleX(kPanelSize.width / own.width);
            background->setScaleY(kPanelSize.height / own.height);
        }
        background->setPosition(kPanelSize.width / 2, kPanelSize.height / 2);
        // The lowest z in the panel: the field pictures lie above it at -1, and the widgets above
        // those at 0.
        panel->addChild(background, -10);
    }
    if (eng::Sprite* avatar = UserInfo::createAvatar(kAvatarBox)) {
        avatar->setPosition(kAvatarAt.x, kAvatarAt.y);
        // The avatar and the panel both have tag 10. They don't clash, because the panel is looked
        // up among the editor's children and the avatar among the panel's.
        panel->addChild(avatar, 0, kAvatarTag);
    }
    MyButton* avatarButton = MyButton::create(eng::Size(100, 28));
    MyButton* save = MyButton::create(eng::Size(114, 50));
    RadioButton* boy = RadioButton::create(eng::Size(70, 32));
    RadioButton* girl = RadioButton::create(eng::Size(70, 32));
    TextField* name = TextField::textFieldWithPlaceHolder(KazModel::getStr("useredit_name_input"),
                                                          kFieldFont, 18);
    TextField* signature =
        TextField::textFieldWithPlaceHolder(KazModel::getStr("useredit_ps_input"), kFieldFont, 18);
    // These six are made and checked together before any is set up, because the editor can't work
    // without them. A missing caption, picture or avatar is just left out.
    if (!avatarButton || !save || !boy || !girl || !name || !signature) {
        return false;
    }
    avatarButton->setItemByFile("Common/UserInfo/user-info-img01.png",
                                "Common/UserInfo/user-info-img02.png",
                                "Common/UserInfo/user-info-img02.png");
    avatarButton->setSelector(this, eng::selector(&UserInfoEdit::modifyCallback));
    avatarButton->setPosition(100, 208);
    panel->addChild(avatarButton, 0, kAvatarButtonTag);

    addCaption(panel, "useredit_name", 185, 281);
    addPicture(panel, "Common/UserInfo/user-info-edit-name-bg.png", 368, 281);
    name->setColor(eng::Color3B(0, 0, 0));
    name->maxWidth = 6;
    name->setStringDisplaySize(eng::Size(246, 30));
    name->setAnchorPoint(eng::Point(0, 0.5f));
    name->setPosition(250, 276);
    name->setString(model->name);
    panel->addChild(name, 0, kNameTag);

    addCaption(panel, "useredit_sex", 185, 222);
    // One table sets up both buttons. girl_ is either 0 or 1, so exactly one row starts switched
    // on.
    const struct {
        RadioButton* button;
        int tag;
        float x;
        const char* caption;
        float captionX;
        void (UserInfoEdit::*callback)(int);
        bool on;
    } radios[] = {
        {boy, kBoyTag, 276, "useredit_sex_boy", 315, &UserInfoEdit::boyCallback, girl_ == 0},
        {girl, kGirlTag, 381, "useredit_sex_girl", 421, &UserInfoEdit::girlCallback, girl_ == 1},
    };
    for (const auto& radio : radios) {
        radio.button->setType(RadioButton::kRadio);
        radio.button->setItemByFile(kRadioOff, kRadioOn, radio.on ? 1 : 0);
        radio.button->setStatus(radio.on ? 1 : 0);
        radio.button->setSelector(this, eng::selector(radio.callback));
        radio.button->setPosition(radio.x, 224);
        panel->addChild(radio.button, 0, radio.tag);
        addCaption(panel, radio.caption, radio.captionX, 222);
    }

    addCaption(panel, "useredit_ps", 130, 144);
    addPicture(panel, "Common/UserInfo/user-info-edit-gx-bg.png", 369, 127);
    signature->setColor(eng::Color3B(0, 0, 0));
    signature->maxWidth = 18;
    signature->setStringDisplaySize(eng::Size(340, 60));
    signature->setPosition(369, 127);
    signature->setString(model->ps);
    panel->addChild(signature, 0, kSignatureTag);

    save->setItemByFile("Common/UserInfo/user-info-save01.png",
                        "Common/UserInfo/user-info-save02.png",
                        "Common/UserInfo/user-info-save02.png");
    save->setSelector(this, eng::selector(&UserInfoEdit::saveCallBack));
    save->setPosition(kPanelSize.width / 2, 50);
    panel->addChild(save, 0, kSaveTag);
    // The close button may be missing without failing init, since a touch outside the panel or the
    // back key also closes the editor.
    if (MyButton* close =
            addCloseButton(panel, 92, eng::Point(kPanelSize.width - 10, kPanelSize.height - 10),
                           this, eng::selector(&UserInfoEdit::closeCallback))) {
        close->setTag(kCloseTag);
    }

    // The call comes second in the sequence, so animating_ drops only when the panel has arrived;
    // until then a touch or the back key does nothing.
    panel->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideSeconds, shownPosition_),
        eng::CallFunc::create(this, eng::selector(&UserInfoEdit::slideInDone))));
    return true;
}

void UserInfoEdit::slideInDone() {
    animating_ = false;
}

void UserInfoEdit::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Every path returns true, which claims the touch for the editor. During a slide that is all it
// does; afterwards a touch outside the panel also closes the editor.
bool UserInfoEdit::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (animating_) {
        return true;
    }
    eng::Node* panel = getChildByTag(kPanelTag);
    if (!panel || !panel->containsTouch(touch)) {
        stopUserInfoEdit();
    }
    return true;
}

void UserInfoEdit::keyBackClicked() {
    // The spinner keeps touches away while a request is out, not the key; a
    // close then would stop the poll and leave the spinner for good.
    if (!animating_ && !busy_) {
        stopUserInfoEdit();
    }
}

void UserInfoEdit::editBoxReturn(eng::EditBox*) {
    // No edit box is made here, and no child 200 holds a text to copy into.
}

void UserInfoEdit::closeCallback() {
    stopUserInfoEdit();
}

// The editor is found through the running scene, so callers need no pointer, and the call does
// nothing when that scene has no editor.
void UserInfoEdit::stopUserInfoEdit() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    auto* editor = running ? dynamic_cast<UserInfoEdit*>(running->getChildByTag(kTag)) : nullptr;
    if (!editor) {
        return;
    }
    // Running actions are stopped first, so a second call during the slide-out restarts the move
    // and the wait together instead of adding a second removal.
    editor->stopAllActions();
    if (eng::Node* panel = editor->getChildByTag(kPanelTag)) {
        panel->stopAllActions();
        panel->runAction(eng::MoveTo::create(kSlideSeconds, editor->hiddenPosition_));
    }
    // The editor itself waits as long as the panel moves and then removes itself, taking the
    // dimming layer and the panel with it.
    editor->runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideSeconds), eng::RemoveSelf::create()));
    // Locks touches and the back key during the slide-out. Nothing clears it again, because the
    // editor is gone at the end.
    editor->animating_ = true;
}

// Both buttons are set from girl_, so switching one on always switches the other off. A tap on the
// sex already chosen ends at the first check.
void UserInfoEdit::selectSex(int girl) {
    if (girl == girl_) {
        return;
    }
    girl_ = girl;
    eng::Node* panel = getChildByTag(kPanelTag);
    if (!panel) {
        return;
    }
    if (auto* boy = dynamic_cast<RadioButton*>(panel->getChildByTag(kBoyTag))) {
        boy->setStatus(girl_ == 0 ? 1 : 0);
    }
    if (auto* girlButton = dynamic_cast<RadioButton*>(panel->getChildByTag(kGirlTag))) {
        girlButton->setStatus(girl_ == 1 ? 1 : 0);
    }
}

void UserInfoEdit::boyCallback(int) {
    selectSex(0);
}

void UserInfoEdit::girlCallback(int) {
    selectSex(1);
}

// A missing panel or field reads as empty text. For the name that means a refusal in saveCallBack,
// as 0 bytes is within the refused range.
std::string UserInfoEdit::fieldText(int tag) const {
    eng::Node* panel = getChildByTag(kPanelTag);
    auto* field = panel ? dynamic_cast<TextField*>(panel->getChildByTag(tag)) : nullptr;
    return field ? field->getString() : std::string();
}

void UserInfoEdit::saveCallBack() {
    const std::string name = fieldText(kNameTag);
    const std::string signature = fieldText(kSignatureTag);
    // size() counts bytes, not characters: "abc" is refused and "abcd" passes, while in UTF-8 a
    // single three-byte character is refused and two of them, 6 bytes, pass.
    if (name.size() <= kShortestName) {
        toastKey("useredit_erro_tip1");
        return;
    }
    // The checks mask their copies; the texts go to the server as typed.
    std::string nameCheck = name;
    if (Utils::isShield(nameCheck)) {
        toastKey("useredit_erro_tip2");
        return;
    }
    std::string signatureCheck = signature;
    if (Utils::isShield(signatureCheck)) {
        toastKey("useredit_erro_tip3");
        return;
    }
    // This only books update for later frames, so the request below goes out before the first
    // poll.
    scheduleUpdate();
    busy_ = true;
    Loading::startLoading(nullptr);
    HttpAgent::getInstance()->doModifyInfo(name.c_str(), girl_ == 1 ? 2 : 1, signature.c_str());
}

void UserInfoEdit::update(float) {
    HttpPacket& slot = modifySlot();
    // Status 0 means the answer is still awaited, so polling goes on. Any other status ends the
    // save, whether or not it succeeded.
    if (slot.status == 0) {
        return;
    }
    if (!answerSucceeded(slot)) {
        const Json::Value& ret = JsonRead::member(slot.response, "ret");
        // The code is read only from an answer with status 3 and a numeric ret; otherwise it stays
        // 0 and no message appears. The tips don't follow the codes in order: 302 shows the third
        // and 303 the second.
        const int code = slot.status == 3 && ret.isIntegral() ? JsonRead::toInt(ret) : 0;
        const char* key = code == 301   ? "useredit_respone_tip1"
                          : code == 303 ? "useredit_respone_tip2"
                          : code == 302 ? "useredit_respone_tip3"
                                        : nullptr;
        if (key) {
            toastKey(key);
        }
    } else {
        // Only a new sex needs the flag, for the avatar; the profile panel copies the name and
        // signature on each tick anyway.
        if (takeProfile(slot.response)) {
            KazModel::getInstance()->userInfoChanged = 1;
        }
        tellHallProfileChanged();
    }
    // Success and failure both end here. Polling stops and the spinner goes before the panel
    // slides out, so a failed save closes the editor too.
    unscheduleUpdate();
    busy_ = false;
    Loading::stopLoading(nullptr);
    stopUserInfoEdit();
}

void UserInfoEdit::modifyCallback() {
    // Cleared before the dialog opens, so that a result left by an earlier choice is not taken for
    // this one. busy_ stays false during the choice, as no request is out yet.
    MiscValue::avatar = 0;
    showAvatarDialog(KazModel::getInstance()->uid);
    schedule(&UserInfoEdit::modifyUpdate);
}

void UserInfoEdit::modifyUpdate(float) {
    const int result = MiscValue::avatar;
    // 0 means no choice has been made yet. 2 leads on to the upload, and any other value ends the
    // chain here with nothing sent.
    if (result == 0) {
        return;
    }
    unschedule(&UserInfoEdit::modifyUpdate);
    if (result != 2) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->userInfoChanged = 1;
    doPostImage(geAvatarPath(model->uid));
    AchievementModel::getInstance()->checkUpLoadAvater(1);
}

void UserInfoEdit::doPostImage(const std::string& path) {
    HttpAgent::getInstance()->doPostImage(path);
    schedule(&UserInfoEdit::doPostImageUpdate);
    // busy_ and the spinner stay on across two requests, the upload and the profile change after
    // it. They are released when the upload fails or when listenGetAvaterName gets its answer.
    busy_ = true;
    Loading::startLoading(nullptr);
}

void UserInfoEdit::doPostImageUpdate(float) {
    // The agent resets the status for each upload and takes only the latest
    // upload's answer.
    const int status = HttpAgent::getInstance()->photoStatus;
    if (status == 0) {
        return;
    }
    unschedule(&UserInfoEdit::doPostImageUpdate);
    // Status 2 is a failed upload: the user is told and the editor stays open for another try. Any
    // other status but 0 goes on to the profile request.
    if (status == 2) {
        toastKey("useredit_avatar_upload_tip1");
        busy_ = false;
        Loading::stopLoading(nullptr);
        return;
    }
    KazModel* model = KazModel::getInstance();
    // Sends the model's name, sex and signature, not what stands in the fields, so edits not yet
    // saved stay out of this request.
    HttpAgent::getInstance()->doModifyInfo(model->name.c_str(), model->sex, model->ps.c_str());
    // Uses the same slot as a save but its own poll, because update would close the editor when
    // the answer comes.
    schedule(&UserInfoEdit::listenGetAvaterName);
}

void UserInfoEdit::listenGetAvaterName(float) {
    HttpPacket& slot = modifySlot();
    if (slot.status == 0) {
        return;
    }
    unschedule(&UserInfoEdit::listenGetAvaterName);
    // Released before the answer is judged, so a failure also frees the editor, which then stays
    // open without a message.
    busy_ = false;
    Loading::stopLoading(nullptr);
    if (!answerSucceeded(slot)) {
        return;
    }
    // This comes before the cached texture is dropped, because the key there is built from the
    // avatar name just received. The result is ignored, as the flag is raised in any case.
    takeProfile(slot.response);
    KazModel* model = KazModel::getInstance();
    // Raised again although modifyUpdate did so: the profile panel may have used up that flag
    // during the upload, before the new avatar name was known.
    model->userInfoChanged = 1;
    eng::Node* panel = getChildByTag(kPanelTag);
    if (!panel) {
        return;
    }
    panel->removeChildByTag(kAvatarTag, true);
    // The file under this name has changed: read it again.
    eng::TextureCache::getInstance().removeTextureForKey(
        HttpAgent::getInstance()->getImagePath(model->uid, model->avatar, model->sex));
    if (eng::Sprite* avatar = UserInfo::createAvatar(kAvatarBox)) {
        avatar->setPosition(kAvatarAt.x, kAvatarAt.y);
        panel->addChild(avatar, 0, kAvatarTag);
    }
    toastKey("useredit_avatar_upload_tip2");
}
