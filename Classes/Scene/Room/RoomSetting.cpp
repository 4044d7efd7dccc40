/*
 * Builds the settings pop-up from a small row table and runs its life from opening to removal.
 * startRoomSetting adds it to the running scene under a tag, and init lays out the box above the
 * window and starts the slide down. While a slide runs, moving_ is 1 and the close button, the
 * back key and outside touches are ignored. Closing slides the box back up and then removes the
 * layer. Switch and slider events go straight on to soundsettings, so the layer keeps no copy of
 * the values.
 */
#include "Scene/Room/RoomSetting.h"

#include "app/Sound.h"
#include "app/SoundSettings.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MySwitch.h"

namespace {

const char* const kPopupSheet = "Room/room-pop.plist";
// The children are placed in this box's own coordinates, and the background is stretched to its
// size.
const eng::Size kBox(442, 226);

// One line of the box: icon, caption, switch and, when the tag is not 0, a volume slider. y is
// measured inside the box.
struct Row {
    float y;
    const char* icon;
    const char* caption;
    int sliderTag;  // 0: no slider
    void (RoomSetting::*callback)(int);
};

// The order must match the on[] array in init, which is read by a running index: sound, music,
// vibration.
const Row kRows[] = {
    {158, "Common/Setting/setting-sound.png", "roomsetting_sound", RoomSetting::kSoundSliderTag,
     &RoomSetting::soundCallBack},
    {108, "Common/Setting/setting-music.png", "roomsetting_music", RoomSetting::kMusicSliderTag,
     &RoomSetting::musicCallBack},
    {58, "Common/Setting/setting-vibrate.png", "roomsetting_vibrate", 0,
     &RoomSetting::vibrateCallBack},
};

}  // namespace

eng::Node* RoomSetting::startRoomSetting() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    // The result is a plain Node because the node found under the tag need not be a RoomSetting.
    if (eng::Node* open = running->getChildByTag(kTag)) {
        return open;
    }
    RoomSetting* popup = RoomSetting::create();
    if (popup) {
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

// Fails when the layer, the container, the close button or a switch cannot be made. A missing
// icon, caption, line or slider is just left out.
bool RoomSetting::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 100);
    setKeypadEnabled(true);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPopupSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    rest_ = eng::Point(win.width / 2, win.height / 2);
    // In a window 480 high the box rests at y 240 and starts at 720. Its lower edge is then at 720
    // - 113 = 607, out of sight.
    hidden_ = eng::Point(rest_.x, rest_.y + kDrop);

    container_ = eng::Sprite::create();
    if (!container_) {
        return false;
    }
    container_->setContentSize(kBox);
    container_->setPosition(hidden_);
    addChild(container_, 0, kContainerTag);
    if (eng::Sprite* back = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size size = back->getContentSize();
        // The check avoids a division by zero. Each axis has its own scale, so the picture fills
        // the box whatever its proportions.
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(kBox.width / size.width);
            back->setScaleY(kBox.height / size.height);
        }
        back->setPosition(kBox.width / 2, kBox.height / 2);
        container_->addChild(back, -10);
    }
    MyButton* close = MyButton::create(eng::Size(92, 92));
    if (!close) {
        return false;
    }
    close->setItem("room-btn-close01.png", "room-btn-close02.png");
    close->isClose = 1;
    close->setPosition(kBox.width - 10, kBox.height - 10);
    close->setSelector(this, eng::selector(&RoomSetting::closeCallBack));
    container_->addChild(close);
    if (eng::LabelTTF* title =
            eng::LabelTTF::create(KazModel::getStr("roomsetting_title"), "Thonburi", 26)) {
        title->setPosition(kBox.width / 2, 199);
        container_->addChild(title);
    }

    KazModel* model = KazModel::getInstance();
    // Same order as kRows. A stored value other than 1 shows the switch as off.
    const bool on[] = {model->soundon == 1, model->musicon == 1, model->vibrate == 1};
    int index = 0;
    for (const Row& row : kRows) {
        if (eng::Sprite* icon = eng::Sprite::create(row.icon)) {
            icon->setPosition(36, row.y);
            container_->addChild(icon);
        }
        if (eng::LabelTTF* caption =
                eng::LabelTTF::create(KazModel::getStr(row.caption), "Arial", 20)) {
            caption->setPosition(87, row.y);
            container_->addChild(caption);
        }
        MySwitch* toggle = MySwitch::create(eng::Size(60, 50));
        if (!toggle) {
            return false;
        }
        toggle->setItemByFile("Common/Setting/setting-switch-bg.png",
                              "Common/Setting/setting-switch01.png",
                              "Common/Setting/setting-switch02.png", on[index++]);
        toggle->setSelector(this, eng::selector(row.callback));
        toggle->setPosition(385, row.y);
        container_->addChild(toggle);
        if (eng::Sprite* line = eng::Sprite::create("Room/room-setting-line.png")) {
            line->setPosition(kBox.width / 2, row.y - 21);
            container_->addChild(line);
        }
        // The vibration row ends here, as its slider tag is 0.
        if (row.sliderTag == 0) {
            continue;
        }
        eng::Slider* slider = eng::Slider::create("Common/Setting/setting-progress-bg2.png",
                                                  "Common/Setting/setting-progress-fg2.png",
                                                  "Common/Setting/setting-progress-thumb.png");
        if (!slider) {
            continue;
        }
        slider->setMinimumValue(0);
        slider->setMaximumValue(1);
        // The allowed range is narrower than 0 to 1, which keeps the thumb just short of both
        // ends.
        slider->setMinimumAllowedValue(0.01f);
        slider->setMaximumAllowedValue(0.99f);
        // The stored volume is set before the target is added, so this first value does not come
        // back through valueChanged.
        slider->setValue(
            static_cast<float>(row.sliderTag == kMusicSliderTag ? model->bgMusic : model->sound));
        slider->setAnchorPoint(eng::Point(0, 0.5f));
        slider->setPosition(116, row.y);
        slider->setTouchPriority(eng::Slider::kDefaultTouchPriority);
        slider->addTarget(this, eng::controlSelector(&RoomSetting::valueChanged),
                          eng::ControlEvent::ValueChanged);
        // The tag is how valueChanged tells the two sliders apart.
        container_->addChild(slider, 0, row.sliderTag);
    }

    // downOver ends the sequence and clears moving_; until then the pop-up cannot be closed by the
    // user.
    container_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, rest_),
                              eng::CallFunc::create(this, eng::selector(&RoomSetting::downOver))));
    moving_ = 1;
    return true;
}

void RoomSetting::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomSetting::downOver() {
    moving_ = 0;
}

// Does nothing unless this layer is the running scene's child under kTag. It does not look at
// moving_ itself; the three input handlers do that before calling.
void RoomSetting::stopRoomSetting() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running || running->getChildByTag(kTag) != this || !container_) {
        return;
    }
    // Drops an opening slide still under way together with its downOver, which would otherwise
    // clear moving_ during the closing slide.
    container_->stopAllActions();
    stopAllActions();
    container_->runAction(eng::MoveTo::create(kSlideSeconds, hidden_));
    // The layer waits as long as the box slides, 0.3 s, so it is removed when the box has left.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomSetting::removeSelf))));
    moving_ = 1;
}

void RoomSetting::removeSelf() {
    removeFromParentAndCleanup(true);
}

void RoomSetting::closeCallBack() {
    if (!moving_) {
        stopRoomSetting();
    }
}

void RoomSetting::keyBackClicked() {
    if (!moving_) {
        stopRoomSetting();
    }
}

// Claims the touch in every case, even during a slide or inside the box, where nothing else
// happens.
bool RoomSetting::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!moving_ && container_ && !container_->containsTouch(touch)) {
        stopRoomSetting();
    }
    return true;
}

void RoomSetting::soundCallBack(int) {
    soundsettings::toggleEffects();
}

// The music toggle is also given the table's track; the other two toggles take no argument.
void RoomSetting::musicCallBack(int) {
    soundsettings::toggleMusic(kTableMusic);
}

void RoomSetting::vibrateCallBack(int) {
    soundsettings::toggleVibrate();
}

// Shared by both sliders. A sender that is not a slider, or one with another tag, is ignored.
void RoomSetting::valueChanged(eng::Ref* sender, eng::ControlEvent) {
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
