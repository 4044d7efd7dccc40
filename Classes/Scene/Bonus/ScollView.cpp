/*
 * Spins a reel of 52 cards down through a clipping window and brings a chosen card to rest in it.
 * callRun and callStop set the goal and, after their delay, start or change the phase that run
 * works through on each frame: 0 speeds up, 1 slows to cruising speed and waits for the target
 * card, 2 brakes, 3 is at rest. updateItemPosition moves the strip and sends a card that has left
 * the bottom back to the top. Its record of the last wrapped card tells run when to brake.
 */
#include "Scene/Bonus/ScollView.h"

#include <string>
#include <utility>

#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "widgets/ClipLayer.h"

ScollView* all[5] = {};

namespace {

constexpr float kPictureWidth = 58;
constexpr float kPictureHeight = 77;
// The strip starts one card above the window, so no card shows before the
// first run.
constexpr float kStripBottom = 144;

}  // namespace

ScollView::~ScollView() {
    // Clears this reel from the shared array, which would otherwise keep a pointer to a destroyed
    // object.
    for (ScollView*& reel : all) {
        if (reel == this) {
            reel = nullptr;
        }
    }
}

bool ScollView::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setContentSize(eng::Size(kWidth, kCardHeight));
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    if (eng::Sprite* background = eng::Sprite::create("Tigger/run-bg.png")) {
        background->setPosition(kWidth / 2.0f, kRestY);
        addChild(background, -10);
    }
    clip_ = ClipLayer::create(eng::Size(kWidth, kCardHeight));
    if (!clip_) {
        return false;
    }
    clip_->setAnchorPoint(eng::Point(0, 0));
    clip_->setPosition(0, 0);
    addChild(clip_, 0, kClipTag);

    int order[kCards];
    for (int i = 0; i < kCards; ++i) {
        order[i] = i;
    }
    KazModel* model = KazModel::getInstance();
    // Shuffles the places on the strip, not the cards: items_ stays indexed by card, so getItem
    // finds a card wherever it landed.
    for (int i = 1; i < kCards; ++i) {
        const long j = model->randomInt() % (i + 1);
        std::swap(order[i], order[j]);
    }
    for (int index = 0; index < kCards; ++index) {
        eng::Layer* holder = eng::Layer::create();
        holder->setContentSize(eng::Size(kWidth, kCardHeight));
        holder->setAnchorPoint(eng::Point(0.5f, 0.5f));
        // Index 25 gives 1 and 12 + 1 = 13, which in hex makes card_1d.png.
        const std::string file =
            TextFormat::format("Room/card/card_%d%x.png", {index / 13, index % 13 + 1});
        if (eng::Sprite* card = eng::Sprite::create(file)) {
            const eng::Size size = card->getContentSize();
            card->setScaleX(size.width > 0 ? kPictureWidth / size.width : 1);
            card->setScaleY(size.height > 0 ? kPictureHeight / size.height : 1);
            card->setAnchorPoint(eng::Point(0.5f, 0.5f));
            card->setPosition(kWidth / 2.0f, kRestY);
            holder->addChild(card);
        }
        clip_->addChild(holder, 0, index);
        items_[index] = holder;
    }
    for (int k = 0; k < kCards; ++k) {
        items_[order[k]]->setPosition(kWidth / 2.0f,
                                      kStripBottom + kCardHeight * static_cast<float>(k));
    }
    reset();
    return true;
}

void ScollView::reset() {
    currentIndex_ = -1;
    speed_ = 0;
}

int ScollView::indexOfCard(int n) {
    // A card number holds the suit in its high four bits and the rank in the low ones: 28 is suit
    // 1, rank 12, so index 25. 13 has a rank above 12 and gives kAnyCard.
    const int suit = n / 16;
    const int rank = n % 16;
    if (n < 0 || suit > 3 || rank > 12) {
        return kAnyCard;
    }
    return suit * 13 + rank;
}

eng::Node* ScollView::getItem(int index) const {
    return index >= 0 && index < kCards ? items_[index] : nullptr;
}

void ScollView::callRun(float delay) {
    acceleration_ = kRunAcceleration;
    speedLimit_ = kRunLimit;
    if (currentIndex_ == -1) {
        currentIndex_ = kCards - 1;
    }
    targetIndex_ = -1;
    phase_ = 0;
    scheduleOnce(&ScollView::startRun, delay);
}

void ScollView::callStop(float delay, int n, ScollView* leftNeighbour) {
    // Stored at once but not looked at in phase 0, so the reel keeps running fast until the delay
    // is over.
    targetIndex_ = indexOfCard(n);
    neighbour_ = leftNeighbour;
    scheduleOnce(&ScollView::stopRun, delay);
}

void ScollView::startRun(float) {
    unschedule(&ScollView::startRun);
    schedule(&ScollView::run);
}

void ScollView::stopRun(float) {
    unschedule(&ScollView::stopRun);
    // From here run subtracts acceleration_ and treats speedLimit_ as a floor, the reverse of
    // phase 0.
    acceleration_ = kCruiseStep;
    speedLimit_ = kCruiseSpeed;
    phase_ = 1;
}

void ScollView::run(float) {
    switch (phase_) {
        case 0:
            speed_ += acceleration_;
            if (speed_ > speedLimit_) {
                speed_ = speedLimit_;
            }
            updateItemPosition();
            break;
        case 1: {
            speed_ -= acceleration_;
            if (speed_ < speedLimit_) {
                speed_ = speedLimit_;
            }
            updateItemPosition();
            // A stop card outside the 52 takes whichever card wraps next.
            if (targetIndex_ == kAnyCard && wrapped_) {
                targetIndex_ = currentIndex_;
            }
            // A neighbour already at rest has braked before this reel, as
            // the order asks; waiting for it to brake again would never end.
            const bool neighbourReady =
                !neighbour_ || neighbour_->isStoping() || neighbour_->isStop();
            // The exact comparison works because the clamp above assigns the limit itself. The
            // target must be the card wrapped last, which puts it near the top of the strip with a
            // long way left for braking.
            if (speed_ == speedLimit_ && targetIndex_ == currentIndex_ && neighbourReady) {
                startBraking();
            }
            break;
        }
        case 2: {
            eng::Node* target = getItem(targetIndex_);
            speed_ = brakeStartSpeed_ - brakeDeceleration_ * brakeFrames_;
            if (speed_ <= 0) {
                // The last move is whatever distance is left, so the card lands exactly on kRestY
                // and rounding does not add up. It has to be set before updateItemPosition applies
                // it.
                speed_ = target ? target->getPositionY() - kRestY : 0;
                unschedule(&ScollView::run);
                phase_ = 3;
            }
            updateItemPosition();
            brakeFrames_ += 1;
            break;
        }
        default:
            unschedule(&ScollView::run);
            break;
    }
}

void ScollView::startBraking() {
    eng::Node* target = getItem(targetIndex_);
    if (!target) {
        return;
    }
    phase_ = 2;
    const float distance = target->getPositionY() - kRestY;
    const float v = speed_;
    // The frames move the strip by v, v - a, v - 2a and so on, in sum v * v / (2a) + v / 2; this
    // solves that for a. With v = 10 and a distance of 105 it gives 50 / 100 = 0.5, which is 20
    // frames.
    brakeDeceleration_ = (v * v * 0.5f) / (distance - v * 0.5f);
    brakeFrames_ = 0;
    brakeStartSpeed_ = v;
}

void ScollView::updateItemPosition() {
    int below = -1;
    for (int index = 0; index < kCards; ++index) {
        eng::Node* item = items_[index];
        const float y = item->getPositionY() - speed_;
        item->setPositionY(y);
        if (y + kRestY <= 0) {
            // One card wraps per call. If two are below the edge, the one with the higher index
            // goes and the other waits for the next call.
            below = index;
        }
    }
    wrapped_ = below >= 0;
    if (wrapped_) {
        currentIndex_ = below;
        // Moving up by the height of the whole strip keeps the spacing between cards, including
        // any overshoot below the edge.
        items_[below]->setPositionY(items_[below]->getPositionY() + kCardHeight * kCards);
    }
}
