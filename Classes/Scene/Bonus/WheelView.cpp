/*
 * Builds a turning prize disc from the configuration's list and drives it with one per-frame
 * callback, run, which acts on phase_. callRun and callStop only record their orders and set
 * one-shot timers; startRun and stopRun carry them out when the delay ends. callStop belongs after
 * callRun, because callRun clears target_. The braking phase works out its deceleration once, from
 * the disc's angle at that moment, and run then unschedules itself at rest.
 */
#include "Scene/Bonus/WheelView.h"

#include <cmath>

#include "app/Sound.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"

namespace {

constexpr int kConfigAction = 1034;
constexpr const char* kFont = "Arial";
const eng::Size kHolderSize(100, 170);

// A picture, or an empty sprite of no size when the file is missing, so that
// the disc still turns.
eng::Sprite* pictureOrEmpty(const char* file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::Sprite::create();
}

}  // namespace

WheelView::~WheelView() = default;

// Looks the list up anew on each call and hands out a reference, not a copy. The pictures are
// placed once in init, so a list that arrives later changes what sectorOf finds but not what the
// disc shows.
const Json::Value& WheelView::prizes() {
    const HttpPacket& config =
        HttpAgent::getInstance()->packets[kConfigAction - HttpAgent::kFirstAction];
    return JsonRead::member(JsonRead::member(JsonRead::member(config.response, "data"), "roulette"),
                            "list");
}

int WheelView::sectorOf(int prizeId) {
    const Json::Value& list = prizes();
    const int count = JsonRead::sizeOf(list);
    // The index doubles as the sector number, since init places entry i in sector i. Entries past
    // the tenth have no sector and are not searched; of two equal ids the first wins.
    for (int i = 0; i < count && i < kSectors; ++i) {
        const Json::Value& prize = JsonRead::element(list, i);
        if (prize.isObject() && JsonRead::looseInt(JsonRead::member(prize, "id")) == prizeId) {
            return i;
        }
    }
    return -1;
}

bool WheelView::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    target_ = -1;
    speed_ = 0;
    phase_ = kStopped;
    sectorCount_ = kSectors;
    runLimit_ = kRunLimit;
    runAcceleration_ = kRunAcceleration;
    cruiseStep_ = kCruiseStep;
    cruiseSpeed_ = kCruiseSpeed;
    brakeDeceleration_ = 0.1f;
    setContentSize(eng::Director::getInstance()->getVisibleSize());
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));

    eng::Sprite* body = pictureOrEmpty("BigWheel/wheel-body.png");
    body->setPosition(kCentreX, kCentreY);
    addChild(body);
    eng::Sprite* disc = pictureOrEmpty("BigWheel/wheel-body-fg.png");
    disc->setPosition(kCentreX, kCentreY);
    addChild(disc, 10);
    disc_ = disc;

    const eng::Size discSize = disc->getContentSize();
    const Json::Value& list = prizes();
    const int count = JsonRead::sizeOf(list);
    for (int i = 0; i < count && i < kSectors; ++i) {
        const Json::Value& prize = JsonRead::element(list, i);
        eng::Node* holder = eng::Node::create();
        holder->setContentSize(kHolderSize);
        // The holder's bottom middle sits on the disc's centre, so rotating it swings the picture
        // and name out to the middle of its sector: entry 0 at 18 degrees, entry 1 at 54, entry 9
        // at 342. As a child of the disc it turns along.
        holder->setAnchorPoint(eng::Point(0.5f, 0));
        holder->setPosition(discSize.width / 2, discSize.height / 2);
        holder->setRotation(18 + 36.0f * static_cast<float>(i));
        disc->addChild(holder, 0, i);
        const std::string icon = TextFormat::format(
            "BigWheel/prop/%s.png", {JsonRead::looseText(JsonRead::member(prize, "icon"))});
        if (eng::Sprite* picture = eng::Sprite::create(icon)) {
            picture->setPosition(50, 120);
            holder->addChild(picture);
        }
        if (eng::LabelTTF* name = eng::LabelTTF::create(
                JsonRead::looseText(JsonRead::member(prize, "name")), kFont, 18)) {
            name->setColor(eng::Color3B(0, 0, 0));
            name->setPosition(50, 90);
            holder->addChild(name);
        }
    }

    if (eng::Sprite* pointer = eng::Sprite::createWithSpriteFrameName("wheel-pointer.png")) {
        pointer->setPosition(kCentreX, kPointerY);
        addChild(pointer, 10);
    }
    return true;
}

void WheelView::onExit() {
    stopSound();
    eng::Layer::onExit();
}

void WheelView::stopSound() {
    if (sound_ != 0) {
        eng::AudioEngine::getInstance().stopEffect(sound_);
        sound_ = 0;
    }
}

void WheelView::callRun(float delay) {
    acceleration_ = runAcceleration_;
    limit_ = runLimit_;
    target_ = -1;
    // Set before the delay starts, so isStop is already false while the wheel still stands waiting
    // for startRun.
    phase_ = kRunning;
    scheduleOnce(&WheelView::startRun, delay);
}

void WheelView::startRun(float) {
    unschedule(&WheelView::startRun);
    schedule(&WheelView::run);
    // A sound of an earlier run still looping would be left without its id.
    stopSound();
    sound_ = Sound::getInstance()->playEffect(kSound, true);
}

void WheelView::callStop(float delay, int prizeId) {
    int sector = sectorOf(prizeId);
    if (sector < 0) {
        // Not a prize on the wheel: it still comes to rest, somewhere.
        const int count = JsonRead::sizeOf(prizes());
        // A list shorter than ten limits the pick to sectors that have a prize: with 8 entries the
        // result is 0 to 7. An empty list, or one of ten or more, allows all ten.
        const int sectors = count > 0 && count < kSectors ? count : kSectors;
        sector = static_cast<int>(KazModel::getInstance()->randomInt() % sectors);
        // A remainder takes the sign of the dividend, so a negative one is shifted into range: -3
        // with 10 sectors becomes 7.
        if (sector < 0) {
            sector += sectors;
        }
    }
    target_ = sector;
    scheduleOnce(&WheelView::stopRun, delay);
}

// From here acceleration_ is the amount taken off each frame and limit_ is a floor instead of a
// ceiling. From 30 the wheel needs five frames to come down to 25.
void WheelView::stopRun(float) {
    unschedule(&WheelView::stopRun);
    acceleration_ = cruiseStep_;
    limit_ = cruiseSpeed_;
    phase_ = kSlowing;
}

void WheelView::run(float) {
    switch (phase_) {
        case kRunning:
            speed_ += acceleration_;
            if (speed_ > limit_) {
                speed_ = limit_;
            }
            updateItemPosition();
            break;
        case kSlowing: {
            speed_ -= acceleration_;
            if (speed_ < limit_) {
                speed_ = limit_;
            }
            updateItemPosition();
            // The exact comparison of floats holds because the clamp above assigns limit_, which
            // stopRun set to this same value.
            if (speed_ == cruiseSpeed_) {
                phase_ = kBraking;
                // The angle that brings the middle of the target sector to the top, plus two or
                // three whole turns: 1062 - 36 * target. Target 0 gives 1062, which is 342 on the
                // disc and cancels its holder's 18 degrees; target 9 gives 738.
                const int rest =
                    target_ * (-360) / sectorCount_ + 360 + (-180 / sectorCount_) + 720;
                const float distance =
                    static_cast<float>(rest) - (disc_ ? disc_->getRotation() : 0);
                const float u =
                    static_cast<float>(KazModel::getInstance()->randomInt() / 2147483648.0);
                const float v = cruiseSpeed_;
                // Braking moves v, v - a, v - 2a and so on, in total about v * v / (2a) + v / 2,
                // and this solves that for a. With the disc at 100 and target 0 the distance is
                // 962, so without the random part a is 312.5 / 949.5, about 0.33, and the wheel
                // rests after some 76 frames. The random part stays below half a sector, 18
                // degrees, so the pointer remains within the target.
                brakeDeceleration_ = (v * v * 0.5f) / (distance - v * 0.5f + (2 * u - 1) * kJitter);
                brakeFrames_ = 0;
                brakeStartSpeed_ = v;
            }
            break;
        }
        case kBraking:
            // Frame 0 still moves at full cruise speed, as the distance formula assumes; raising
            // brakeFrames_ before the move would stop the disc short.
            speed_ = brakeStartSpeed_ - brakeDeceleration_ * brakeFrames_;
            if (speed_ <= 0) {
                // At rest: the next run starts from standing.
                speed_ = 0;
                unschedule(&WheelView::run);
                phase_ = kStopped;
                stopSound();
                return;
            }
            updateItemPosition();
            brakeFrames_ += 1;
            break;
        default:
            unschedule(&WheelView::run);
            break;
    }
}

void WheelView::updateItemPosition() {
    if (!disc_) {
        return;
    }
    const float turned = disc_->getRotation() + speed_;
    // Keeps the angle below a full turn, 380 becoming 20. The braking distance relies on it: even
    // target 9 then leaves more than 378 degrees to go.
    disc_->setRotation(turned - std::trunc(turned / 360) * 360);
}
