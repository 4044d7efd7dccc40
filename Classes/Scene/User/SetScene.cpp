/*
 * Builds a fixed list of settings rows and turns the player's actions there into setting changes
 * or a scene switch. init creates the list and calls fillRow for each index; a row gets either
 * controls wired to their own callbacks or an enter button. Enter buttons reach ItemClick through
 * btnCallBack, and the list has this layer as its listener, so both routes end in one dispatch.
 * The controls take their starting state from KazModel while the rows are built, and later changes
 * go through soundsettings.
 */
#include "Scene/User/SetScene.h"

#include <algorithm>
#include <string>

#include "Scene/Hall/GameHall.h"
#include "Scene/Login/Login.h"
#include "Scene/Login/Register.h"
#include "Scene/User/Help.h"
#include "app/Sound.h"
#include "app/SoundSettings.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/MySwitch.h"
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"

bool SetScene::m_switchAccount = false;

namespace {

constexpr const char* kFont = "Arial";
constexpr float kSlideSeconds = 0.23f;
constexpr float kRowMiddle = SetScene::kRowHeight / 2.0f;

struct RowLook {
    const char* icon;
    const char* caption;
    const char* description;  // null: the row holds a control there instead
};

// Indexed by row number, so the entries must stay in step with the Row enum and with the cases in
// fillRow and ItemClick. Raising kRowCount without adding an entry would leave a zero-filled one,
// with a null icon and caption.
const RowLook kRows[SetScene::kRowCount] = {
    {"Common/Setting/setting-hao.png", "setscene_zh", "setscene_zh_desc"},
    {"Common/Setting/setting-sound.png", "setscene_sound", nullptr},
    {"Common/Setting/setting-music.png", "setscene_music", nullptr},
    {"Common/Setting/setting-vibrate.png", "setscene_vibrate", nullptr},
    {"Common/Setting/setting-help.png", "setscene_help", "setscene_help_desc"},
    {"Common/Setting/setting-onback.png", "setscene_feedback", "setscene_feedback_desc"},
    {"Common/Setting/setting-update.png", "setscene_update", "setscene_upate_desc"},
};

enum Row {
    kAccount = 0,
    kSound = 1,
    kMusic = 2,
    kVibrate = 3,
    kHelp = 4,
    kFeedback = 5,
    kUpdate = 6,
    kAbout = 7
};

void addBadge(eng::Node* row) {
    eng::Sprite* badge = eng::Sprite::create("Common/new.png");
    if (!badge) {
        return;
    }
    badge->setPosition(135, 30);
    row->addChild(badge);
    // Up 10 in 0.1 s, down 10 in 0.3 s, then a rest of 1 s. The two moves cancel out, so each
    // round of 1.4 s starts at the same height and the badge does not drift.
    badge->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.1f, eng::Point(0, 10)), eng::MoveBy::create(0.3f, eng::Point(0, -10)),
        eng::DelayTime::create(1.0f))));
}

// Adds a switch that starts in the state `on`. That state must come from the model field which the
// callback toggles: the callbacks ignore the state they are passed and just flip the setting, so a
// switch started the wrong way round would stay opposite to it.
MySwitch* addSwitch(eng::Node* row, bool on, eng::Ref* target, eng::SEL_CallFuncI callback) {
    MySwitch* control = MySwitch::create(eng::Size(60, 50));
    if (!control) {
        return nullptr;
    }
    control->setItemByFile("Common/Setting/setting-switch-bg.png",
                           "Common/Setting/setting-switch01.png",
                           "Common/Setting/setting-switch02.png", on);
    control->setSelector(target, callback);
    control->setPosition(594, kRowMiddle);
    row->addChild(control);
    return control;
}

void addSlider(eng::Node* row, int tag, double value, eng::Ref* target) {
    eng::Slider* slider = eng::Slider::create("Common/Setting/setting-progress-bg.png",
                                              "Common/Setting/setting-progress-fg.png",
                                              "Common/Setting/setting-progress-thumb.png");
    if (!slider) {
        return;
    }
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    // The scale runs from 0 to 1, but the allowed range is a little narrower, from 0.01 to 0.99.
    slider->setMinimumAllowedValue(0.01f);
    slider->setMaximumAllowedValue(0.99f);
    // Set before the target is added below, so showing the stored volume does not itself call
    // valueChanged.
    slider->setValue(static_cast<float>(value));
    slider->setAnchorPoint(eng::Point(0, 0.5f));
    slider->setPosition(202, kRowMiddle);
    slider->addTarget(target, eng::controlSelector(&SetScene::valueChanged),
                      eng::ControlEvent::ValueChanged);
    row->addChild(slider, 0, tag);
}

// The anchor is the left middle, so texts of different lengths given the same `x` start in one
// column. Returns null when the label could not be made; a caller that styles it has to check.
eng::LabelTTF* addLabel(eng::Node* row, const char* key, float x) {
    eng::LabelTTF* label = eng::LabelTTF::create(KazModel::getStr(key), kFont, 20);
    if (label) {
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(x, kRowMiddle);
        row->addChild(label);
    }
    return label;
}

// Ways into another screen slide in from the right; closeCallBack uses the opposite direction for
// the way back.
void slideTo(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kSlideSeconds, scene));
}

}  // namespace

SetScene::~SetScene() = default;

eng::Scene* SetScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the caller still gets the scene, only without content.
    if (SetScene* layer = SetScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool SetScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // The flag is static and outlives the scene, so each opening resets it; choosing the account
    // row sets it.
    m_switchAccount = false;
    // The back key arrives as keyBackClicked only while this is on; onExit turns it off again.
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    pageframe::addBackgrounds(this);

    MyButton* back =
        pageframe::addReturnButton(this, this, eng::selector(&SetScene::closeCallBack));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    MyListView* list = MyListView::create();
    if (!back || !bar || !list) {
        return false;
    }

    bar->addItemByFile("Common/Setting/setting-set01.png", "Common/Setting/setting-set02.png",
                       "Common/Setting/setting-set02.png", eng::Point(685, 23), 1);
    bar->setCur(1);
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    addChild(bar);

    // Seven rows of 50 come to 350, which just fits the window height of 354. One more row would
    // make the content higher than the window.
    list->initView(kRowWidth, 354, kRowWidth, kRowHeight, kRowCount, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    list->setScollBar("Common/list-scollbar.png");
    list->setScollbarVisi(true);
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(win.width / 2, 214);
    list->listener = this;
    KazModel* model = KazModel::getInstance();
    if (model->hasUpdate == 1) {
        list->initPositionY(0);
    }
    addChild(list, 0, kListTag);
    for (int index = 0; index < kRowCount; ++index) {
        // A cell the list does not supply is skipped, but a row that cannot be given its enter
        // button makes the whole init fail.
        if (eng::Layer* row = list->getItem(index)) {
            if (!fillRow(row, index)) {
                return false;
            }
        }
    }
    model->setSelector(nullptr, nullptr);
    return true;
}

// Adds the parts the rows have in common, then picks controls or an enter button by index. Returns
// false only when the enter button cannot be created; without its icon, labels, line, slider or
// switch a row is still accepted. `index` is not checked and must be from 0 to kRowCount - 1.
bool SetScene::fillRow(eng::Layer* row, int index) {
    const RowLook& look = kRows[index];
    KazModel* model = KazModel::getInstance();
    if (eng::Sprite* icon = eng::Sprite::create(look.icon)) {
        icon->setPosition(60, kRowMiddle);
        row->addChild(icon);
    }
    addLabel(row, look.caption, 100);
    if (look.description) {
        if (eng::LabelTTF* text = addLabel(row, look.description, 202)) {
            text->setColor(eng::Color3B(157, 157, 157));
        }
    }
    if (eng::Sprite* line = eng::Sprite::create("Common/common-line.png")) {
        line->setPosition(346, 0);
        row->addChild(line);
    }
    if (eng::LayerColor* shade =
            eng::LayerColor::create(eng::Color4B(0, 0, 0, 50), kRowWidth, kRowHeight)) {
        // Its order of 100 puts the shade above the row's other children, so it has to start
        // hidden.
        shade->setVisible(false);
        row->addChild(shade, 100, kShadeTag);
    }

    switch (index) {
        case kSound:
            // Both sliders report to the same valueChanged, so the tag given here decides which
            // volume is changed. Volume and on/off state are separate model fields: sound and
            // soundon here, bgMusic and musicon for the music.
            addSlider(row, kSoundSliderTag, model->sound, this);
            addSwitch(row, model->soundon == 1, this, eng::selector(&SetScene::soundCallBack));
            return true;
        case kMusic:
            addSlider(row, kMusicSliderTag, model->bgMusic, this);
            addSwitch(row, model->musicon == 1, this, eng::selector(&SetScene::musicCallBack));
            return true;
        case kVibrate:
            addSwitch(row, model->vibrate == 1, this, eng::selector(&SetScene::vibrateCallBack));
            return true;
        default:
            break;
    }
    MyButton* enter = MyButton::create(eng::Size(60, 50));
    if (!enter) {
        return false;
    }
    enter->setItemByFile("Common/Setting/setting-enter01.png", "Common/Setting/setting-enter02.png",
                         "Common/Setting/setting-enter02.png");
    enter->setSelector(this, eng::selector(&SetScene::btnCallBack));
    enter->setPosition(594, kRowMiddle);
    // The tag carries the row number: help is row 4 and gets 1004, from which btnCallBack
    // subtracts 1000 to get 4 back.
    row->addChild(enter, 0, kEnterTag + index);
    // These are the same tests that ItemClick makes, so a badge marks a row that will lead to
    // registration or to the update prompt. Change them together.
    if ((index == kAccount && model->auto_register == 1) ||
        (index == kUpdate && model->hasUpdate == 1)) {
        addBadge(row);
    }
    return true;
}

void SetScene::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void SetScene::ItemDown(int) {}
void SetScene::ItemUp(int) {}

void SetScene::btnCallBack(int tag) {
    ItemClick(tag - kEnterTag);
}

// Runs a row's action, whichever route the click took. Model fields that go with a new scene are
// written before that scene is created, so they already hold their new values while it is being
// built.
void SetScene::ItemClick(int row) {
    KazModel* model = KazModel::getInstance();
    switch (row) {
        case kAccount:
            m_switchAccount = true;
            if (model->auto_register == 1) {
                model->registerFrom = 1;
                slideTo(Register::scene());
            } else {
                model->loginType = 1;
                slideTo(Login::scene());
            }
            break;
        case kHelp:
        case kFeedback:
            // Help and feedback open the same scene and differ only in this value: 1 for help, 2
            // for feedback.
            model->helpIndex = row == kHelp ? 1 : 2;
            slideTo(Help::scene());
            break;
        case kUpdate:
            if (model->hasUpdate == 1) {
                model->alertUpdate();
            } else {
                showToast(
                    Utils::cutAtCharacter(TextFormat::format(KazModel::getStr("setscene_upate_tip"),
                                                             {model->version}),
                                          kToastBytes),
                    1);
            }
            break;
        case kAbout:
            AlertDialog::startAlertDialog(50, 0, 12);
            break;
        default:
            // The volume and vibration rows: their controls act by themselves.
            break;
    }
}

void SetScene::soundCallBack(int) {
    soundsettings::toggleEffects();
}

void SetScene::musicCallBack(int) {
    soundsettings::toggleMusic("Sound/lob_bg.mp3");
}

void SetScene::vibrateCallBack(int) {
    soundsettings::toggleVibrate();
}

// Serves both sliders and tells them apart by tag. A sender that is not a slider, or one with
// another tag, changes nothing.
void SetScene::valueChanged(eng::Ref* sender, eng::ControlEvent) {
    auto* slider = dynamic_cast<eng::Slider*>(sender);
    if (!slider) {
        return;
    }
    if (slider->getTag() == kMusicSliderTag) {
        soundsettings::setMusicVolume(slider->getValue());
    } else if (slider->getTag() == kSoundSliderTag) {
        soundsettings::setEffectsVolume(slider->getValue());
    }
}

void SetScene::keyBackClicked() {
    closeCallBack();
}

// The hall is built anew and replaces this scene; no earlier hall is kept underneath to return to.
// The back key takes this path too.
void SetScene::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
