/*
 * Plays the comparison as two sets of actions. Each card runs its own move out, wait and move
 * back, while the layer runs a timeline that calls step() with 0 to 4 for the lightning, fire,
 * box, own cards and final marks. start() records the positions, seats, loser and resting places
 * that the steps and stop() rely on, and running_ keeps a second start from overwriting them.
 * stop() finds both sets of actions by tag, so the tags must stay in step with start().
 */
#include "Scene/Room/CompareShow.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Sound.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/PlayerModel.h"
#include "utils/Utils.h"

namespace {

const char* const kLightningSheet = "Room/game_lightning.plist";
const char* const kLightningFrame = "game_lightning%d.png";
const char* const kLightningSound = "Sound/g_cmp_light.ogg";
const char* const kFireSheet = "Room/game_fire.plist";
const char* const kFireFrame = "game_fire%02d.png";
constexpr int kFireFrames = 8;
const char* const kNameFont = "Thonburi";
constexpr float kNameFontSize = 26;
// The compared rows' move, on each card.
constexpr int kRowActionTag = 0x5e0d;

// The frames `pattern` % 1..count of a sheet played by a new sprite, once or
// for ever; null when the sheet has none of them.
eng::Sprite* sheetAnimation(const char* sheet, const char* pattern, int count, bool forever) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
    // Loaded before the lookups by name below, which depend on it.
    cache.addSpriteFramesWithFile(sheet);
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        // The pattern takes exactly one int: 1 gives "game_lightning1.png" from one pattern and
        // "game_fire01.png" from the other.
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        // A missing frame is skipped, so the animation gets shorter and does not fail.
        if (eng::SpriteFrame* frame = cache.spriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) {
        return nullptr;
    }
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames.front());
    eng::Animation* animation =
        eng::Animation::createWithSpriteFrames(frames, CompareShow::kFrameDelay);
    // Without an animation the sprite is still returned, as a still picture of the first frame.
    if (!sprite || !animation) {
        return sprite;
    }
    eng::Animate* animate = eng::Animate::create(animation);
    if (forever) {
        sprite->runAction(eng::RepeatForever::create(animate));
    } else {
        sprite->runAction(animate);
    }
    return sprite;
}

}  // namespace

CompareShow::CompareShow(eng::Node& layer, Table& table, const Layout& layout)
    : layer_(layer), table_(table), layout_(layout) {
    // rests_ has room for kMaxRowCards per side, and rowCards bounds each loop that indexes it. A
    // layout asking for 7 gets 5, a negative one 0.
    layout_.rowCards = std::min(std::max(layout_.rowCards, 0), kMaxRowCards);
}

eng::Node* CompareShow::lightning() const {
    return layer_.getChildByTag(layout_.lightningTag);
}

eng::Node* CompareShow::fire() const {
    return layer_.getChildByTag(layout_.fireTag);
}

eng::Point CompareShow::showPlace(int side, int place) const {
    const eng::Size size = layer_.getContentSize();
    const float step = layout_.rowStep * static_cast<float>(place);
    // Both rows run left to right by place. With the default layout and a width of 800, the
    // actor's cards stand at 474 to 554 and the target's at 246 to 326, so each row's inner card
    // is 74 from the centre.
    const float x = side == 0
                        ? size.width / 2 + layout_.rowOffset + step
                        : size.width / 2 - layout_.rowOffset -
                              layout_.rowStep * static_cast<float>(layout_.rowCards - 1) + step;
    return eng::Point(x, size.height / 2 + layout_.rowY);
}

void CompareShow::start(int actor, int target, int loser, int actorSeatid, int targetSeatid) {
    // Only card 0 of each row is required; other cards that are missing are skipped in the loop
    // below. The test comes before any state changes, so a refused call leaves the running show
    // untouched.
    if (running_ || !table_.rowCard(actor, 0) || !table_.rowCard(target, 0)) {
        return;
    }
    running_ = true;
    positions_[0] = actor;
    positions_[1] = target;
    seatids_[0] = actorSeatid;
    seatids_[1] = targetSeatid;
    loser_ = loser;
    // Position 0 is the player's own.
    own_ = actor == 0 || target == 0;
    // Remembered now because the cards are turned face down below. Step 3 turns them up only if
    // this show turned them down.
    ownTurned_ = own_ && table_.ownCardsFaceUp();

    for (int side = 0; side < 2; ++side) {
        table_.hideMarkPictures(positions_[side]);
        for (int place = 0; place < layout_.rowCards; ++place) {
            eng::Sprite* sprite = table_.rowCard(positions_[side], place);
            if (!sprite) {
                continue;
            }
            const eng::Point rest = sprite->getPosition();
            // Kept for stop(), which may have to put the card back from the middle of its move.
            rests_[side][place] = rest;
            const int restZ = layout_.restZ;
            sprite->setZOrder(layout_.shownZ);
            // The move takes 1 + 3 + 1 = 5 seconds, so the cards are back when the last step runs
            // at kEndAt. The z order is restored only after they arrive.
            eng::Action* row = eng::Sequence::create(
                eng::MoveTo::create(kMove, showPlace(side, place)), eng::DelayTime::create(kStay),
                eng::MoveTo::create(kMove, rest),
                eng::CallFunc::create([sprite, restZ] { sprite->setZOrder(restZ); }));
            // The tag lets stop() end this move without touching other actions on the card.
            row->setTag(kRowActionTag);
            sprite->runAction(row);
        }
    }
    if (ownTurned_) {
        table_.showHolesCard(1);
    }
    if (own_) {
        table_.setHandTypeShown(false);
    }
    Sound::getInstance()->playGameEffect(kStartEffect, 0);

    // The order must match the cases in step(), since the index is passed on as the case number.
    static const float kSteps[] = {kLightningAt, kFireAt, kBoxHideAt, kOwnUpAt, kEndAt};
    std::vector<eng::FiniteTimeAction*> steps;
    for (int index = 0; index < 5; ++index) {
        // Spawn runs the five sequences side by side, so each delay counts from the start of the
        // show and not from the step before. The callbacks hold `this`, so the timeline must be
        // stopped before the show is destroyed.
        steps.push_back(
            eng::Sequence::create(eng::DelayTime::create(kSteps[index]),
                                  eng::CallFunc::create([this, index] { step(index); })));
    }
    eng::Action* timeline = eng::Spawn::create(steps);
    timeline->setTag(kStepsActionTag);
    layer_.runAction(timeline);
}

void CompareShow::step(int index) {
    const eng::Size size = layer_.getContentSize();
    const eng::Point centre(size.width / 2, size.height / 2);
    switch (index) {
        case 0:
            // Clears any earlier lightning first, so that one child at most carries the tag.
            layer_.removeChildByTag(layout_.lightningTag, true);
            if (eng::Sprite* bolt = sheetAnimation(kLightningSheet, kLightningFrame,
                                                   layout_.lightningFrames, true)) {
                bolt->setPosition(centre.x + layout_.lightningAt.x,
                                  centre.y + layout_.lightningAt.y);
                layer_.addChild(bolt, layout_.lightningZ, layout_.lightningTag);
            }
            // An earlier loop must end before sound_ is overwritten, or its id would be lost and
            // nothing could stop it.
            stopSound();
            sound_ = Sound::getInstance()->playEffect(kLightningSound, true);
            showBox();
            break;
        case 1: {
            Sound::getInstance()->playGameEffect(kFireEffect, 0);
            layer_.removeChildByTag(layout_.fireTag, true);
            if (eng::Sprite* flame = sheetAnimation(kFireSheet, kFireFrame, kFireFrames, false)) {
                // The actor's side is right of the centre, so the fire goes right when the actor
                // lost and left otherwise: at a width of 800 and the default fireX, x is 560 or
                // 240.
                const float side = actorLost() ? 1.0f : -1.0f;
                flame->setPosition(centre.x + side * layout_.fireX, centre.y + layout_.fireY);
                // The default fireLife of 8/15 second is the 8 frames at kFrameDelay each, so the
                // flame goes as its animation ends.
                flame->runAction(eng::Sequence::create(eng::DelayTime::create(layout_.fireLife),
                                                       eng::RemoveSelf::create()));
                layer_.addChild(flame, layout_.fireZ, layout_.fireTag);
            }
            break;
        }
        case 2:
            hideBox();
            layer_.removeChildByTag(layout_.lightningTag, true);
            stopSound();
            break;
        case 3:
            if (ownTurned_) {
                table_.showHolesCard(0);
            }
            break;
        default:
            if (own_) {
                table_.setHandTypeShown(true);
            }
            // Brings back the marks that start() hid. The loser's mark must come after this loop,
            // or his old kind would replace it.
            for (const int position : positions_) {
                table_.showFlag(position, table_.markKind(position));
            }
            table_.showFlag(loser_, 2);
            if (own_) {
                Sound::getInstance()->playGameEffect(loser_ == 0 ? kLoseEffect : kWinEffect, 0);
            }
            // From here a new start() is accepted.
            running_ = false;
            break;
    }
}

void CompareShow::stop() {
    // The timeline goes first, so no step can bring back what is removed below. This part also
    // runs when no show is on, and then clears whatever box or effects are left.
    layer_.stopActionByTag(kStepsActionTag);
    stopSound();
    removeEffects();
    hideBox();
    // Without a running show, rests_ holds places from an earlier one, or none, and must not be
    // applied.
    if (!running_) {
        return;
    }
    for (int side = 0; side < 2; ++side) {
        for (int place = 0; place < layout_.rowCards; ++place) {
            if (eng::Sprite* sprite = table_.rowCard(positions_[side], place)) {
                // Stopping the move also drops its last callback, so the z order has to be reset
                // here by hand.
                sprite->stopActionByTag(kRowActionTag);
                sprite->setPosition(rests_[side][place]);
                sprite->setZOrder(layout_.restZ);
            }
        }
    }
    running_ = false;
}

void CompareShow::showBox() {
    for (int tag : {layout_.boxTag, layout_.versusTag}) {
        if (eng::Node* node = layer_.getChildByTag(tag)) {
            node->setVisible(true);
        }
    }
    const eng::Size size = layer_.getContentSize();
    for (int side = 0; side < 2; ++side) {
        // Removed before being added again, so a repeated call does not stack pictures.
        layer_.removeChildByTag(layout_.avatarTags[side], true);
        layer_.removeChildByTag(layout_.nameTags[side], true);
        const PlayerModel* player = table_.seatPlayer(seatids_[side]);
        // A seat without a record leaves its side of the box empty.
        if (!player) {
            continue;
        }
        const float x = size.width / 2 + (side == 0 ? layout_.sideX : -layout_.sideX);
        if (eng::Sprite* avatar = Utils::getAvatar(player->uid, player->avatar, player->sex, 0)) {
            const eng::Size own = avatar->getContentSize();
            // Width and height are scaled separately, so the result is always square: for
            // avatarSize 60, a 120 by 80 picture gets 0.5 and 0.75. The tests on own also prevent
            // a division by zero.
            if (layout_.avatarSize > 0 && own.width > 0 && own.height > 0) {
                avatar->setScaleX(layout_.avatarSize / own.width);
                avatar->setScaleY(layout_.avatarSize / own.height);
            }
            avatar->setPosition(x, size.height / 2 + layout_.avatarY);
            layer_.addChild(avatar, 7, layout_.avatarTags[side]);
        }
        if (eng::LabelTTF* name = eng::LabelTTF::create(player->name, kNameFont, kNameFontSize)) {
            name->setColor(layout_.nameColour);
            name->setPosition(x, size.height / 2 + layout_.nameY);
            layer_.addChild(name, 7, layout_.nameTags[side]);
        }
    }
}

void CompareShow::hideBox() {
    // The box and "VS" belong to the table and are only hidden, ready for the next show; the
    // avatars and names were added by showBox and are removed.
    for (int tag : {layout_.boxTag, layout_.versusTag}) {
        if (eng::Node* node = layer_.getChildByTag(tag)) {
            node->setVisible(false);
        }
    }
    for (int side = 0; side < 2; ++side) {
        layer_.removeChildByTag(layout_.avatarTags[side], true);
        layer_.removeChildByTag(layout_.nameTags[side], true);
    }
}

void CompareShow::stopSound() {
    // Clearing the id makes a second call do nothing.
    if (sound_ != 0) {
        eng::AudioEngine::getInstance().stopEffect(sound_);
        sound_ = 0;
    }
}

void CompareShow::removeEffects() {
    layer_.removeChildByTag(layout_.lightningTag, true);
    layer_.removeChildByTag(layout_.fireTag, true);
}
