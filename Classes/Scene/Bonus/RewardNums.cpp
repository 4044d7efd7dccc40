/*
 * Shows a number on a small picture and keeps it current by polling AchievementModel for its kind.
 * init calls update once by hand, so the badge is right before the first interval has passed, and
 * then schedules the same method.
 */
#include "Scene/Bonus/RewardNums.h"

#include "engine/scene/LabelTTF.h"
#include "model/AchievementModel.h"
#include "utils/Utils.h"

RewardNums* RewardNums::create(float interval, int kind) {
    return eng::createAutoreleased<RewardNums>(interval, kind);
}

RewardNums::~RewardNums() = default;

bool RewardNums::init(float interval, int kind) {
    if (!eng::Sprite::init()) {
        return false;
    }
    kind_ = kind;
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    background_ = eng::Sprite::create(kBackground);
    if (!background_) {
        // Without its picture the badge is still a number.
        background_ = eng::Sprite::create();
    }
    // The badge takes the size of its picture, and both children are centred in it.
    setContentSize(background_->getContentSize());
    const eng::Size size = getContentSize();
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_);
    number_ = eng::LabelTTF::create("", "Arial", 16);
    number_->setPosition(size.width / 2, size.height / 2);
    addChild(number_, 1);
    update(0);
    schedule(eng::selector(&RewardNums::update), interval);
    return true;
}

void RewardNums::update(float) {
    const int count = AchievementModel::getInstance()->getGanGetNums(kind_);
    if (count >= 1) {
        number_->setString(Utils::parseNums(count));
        setVisible(true);
    } else {
        // The timer stays scheduled while the badge is hidden, so it comes back on the tick that
        // finds a count of 1 or more.
        setVisible(false);
    }
}
