/*
 * Shows the login reward ladder, claims today's reward and closes with a slide. init() draws the
 * panel from the configuration answer already held by the HTTP agent and from login_days in the
 * model, then sends the claim; update() polls the claim's slot until it has a status, and a good
 * answer sets the balance and animates today's stamp. Closing runs from stopBonus() through a
 * timed action to removeSelf(), with closing_ letting it start once. The stamps' tags link the
 * drawing to the later animation.
 */
#include "Scene/Hall/Bonus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Scene/Shop/Shop.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

constexpr int kLoginRewardAction = 1011;
constexpr int kGameConfigAction = 1034;
constexpr int kGoldGain = 2;
const char* const kFont = "Thonburi";
constexpr float kFontSize = 18;
// The panel's size when its picture is missing.
const eng::Size kPanelSize(524, 320);
constexpr float kDayY = 158;
constexpr float kVipY = 62;

HttpPacket& slotOf(int action) {
    // The agent keeps one slot per action, counted from kFirstAction. The index is not checked, so
    // the action must not lie below kFirstAction or past the last slot.
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

const Json::Value& configData() {
    return JsonRead::member(slotOf(kGameConfigAction).response, "data");
}

int daysReached() {
    // Clamped to the ladder: login_days of 9 gives 5 and -1 gives 0. The result is both the number
    // of stamps drawn and the tag of today's stamp.
    return std::max(0, std::min(KazModel::getInstance()->login_days, Bonus::kDays));
}

// The centre of day `day` (1 to 5) on the panel.
float dayX(int day) {
    // Days stand 100 apart, from 62 for day 1 to 462 for day 5, which leaves 62 on either side of
    // a panel 524 wide.
    return static_cast<float>(day * 100 - 38);
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const eng::Point& at,
                        const eng::Point& anchor) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, kFontSize);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label);
    }
    return label;
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Point& at) {
    eng::Sprite* picture = eng::Sprite::create(file);
    if (picture) {
        picture->setPosition(at);
        parent->addChild(picture);
    }
    return picture;
}

std::string plus(int amount) {
    return TextFormat::format("+%d", {amount});
}

}  // namespace

Bonus::~Bonus() {
    dropTarget();
}

Bonus* Bonus::startBonus(int, int) {
    return Bonus::create();
}

bool Bonus::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Set before the claim is even sent, so it stays 1 whatever the answer is.
    KazModel::getInstance()->is_get = 1;
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 150);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* panel = eng::Sprite::create("Common/Bonus/bonus-bg.png");
    if (!panel) {
        // An empty sprite of a fixed size stands in for a missing picture, so everything placed
        // relative to the panel's size still lands correctly.
        panel = eng::Sprite::create();
        if (!panel) {
            return false;
        }
        panel->setContentSize(kPanelSize);
    }
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);
    const eng::Size size = panel->getContentSize();

    addLabel(panel, KazModel::getStr("bonus_continueLogin_label"),
             eng::Point(size.width / 2, size.height - 50), eng::Point(0.5f, 0.5f));
    buildDays(panel);
    buildVipLine(panel);

    addCloseButton(panel, 50, eng::Point(size.width, size.height), this,
                   eng::selector(&Bonus::closeCallBack));
    if (MyButton* vip = MyButton::create(eng::Size(216, 32))) {
        vip->setItemByFile("Common/Bonus/bonus-vip01.png", "Common/Bonus/bonus-vip02.png",
                           "Common/Bonus/bonus-vip02.png");
        vip->setSelector(this, eng::selector(&Bonus::vipCallBack));
        vip->setPosition(size.width / 2, 26);
        panel->addChild(vip);
    }
    // Sent last, so that an init() that failed above has claimed nothing, and so that the panel
    // and the stamps exist before update() can look for them.
    getCallBack();
    return true;
}

void Bonus::buildDays(eng::Node* panel) {
    const Json::Value& rewards = JsonRead::member(configData(), "loginReward");
    const int reached = daysReached();
    for (int day = 1; day <= kDays; ++day) {
        const float x = dayX(day);
        addPicture(panel, TextFormat::format("Common/Bonus/bonus-day%02d.png", {day}),
                   eng::Point(x, kDayY));
        if (day <= reached) {
            if (eng::Sprite* stamp =
                    addPicture(panel, "Common/Bonus/bonus-ok.png", eng::Point(x, kDayY))) {
                // The day number is the tag by which claimed() finds the stamp again, so no other
                // child of the panel may use the tags 1 to 5.
                stamp->setTag(day);
            }
        }
        addPicture(panel, "Common/Bonus/bonus-icon.png", eng::Point(x - 22, kDayY - 56));
        // The rewards count from 0 and the days from 1, so day 1 shows entry 0. Its icon is
        // centred at x 40 and its amount starts at x 56, both at y 102.
        addLabel(panel, plus(JsonRead::intAt(rewards, day - 1)), eng::Point(x - 6, kDayY - 56),
                 eng::Point(0, 0.5f));
    }
}

void Bonus::buildVipLine(eng::Node* panel) {
    const float middle = panel->getContentSize().width / 2;
    const int level = KazModel::getInstance()->vlevel;
    if (level < 1) {
        addLabel(panel, KazModel::getStr("bonus_vip_tips"), eng::Point(middle, kVipY),
                 eng::Point(0.5f, 0.5f));
        return;
    }
    const Json::Value& vips = JsonRead::member(configData(), "vip");
    for (int i = 0; i < JsonRead::sizeOf(vips); ++i) {
        const Json::Value& vip = JsonRead::element(vips, i);
        // The level is matched against each entry's id, not its position. The first match is drawn
        // and ends the search; without a match the line stays empty.
        if (JsonRead::intOf(vip, "id") != level) {
            continue;
        }
        struct Part {
            std::string text;
            eng::Color3B color;
        };
        const Part parts[] = {
            {KazModel::getStr("bonus_vip_label"), eng::Color3B(255, 255, 255)},
            {JsonRead::textOf(vip, "name"), eng::Color3B(255, 255, 255)},
            {KazModel::getStr("bonus_Extras"), eng::Color3B(125, 223, 255)},
            {plus(JsonRead::intOf(vip, "loginMoney")), eng::Color3B(255, 255, 255)},
        };
        // Two passes, because the line can be centred only when its full width is known. Labels
        // 60, 40, 50 and 30 wide make 180; around a middle of 262 they start at 172, 232, 272 and
        // 322, and the last ends at 352. A label that could not be created takes no width.
        std::vector<eng::LabelTTF*> labels;
        float width = 0;
        for (const Part& part : parts) {
            if (eng::LabelTTF* label =
                    addLabel(panel, part.text, eng::Point(), eng::Point(0, 0.5f))) {
                label->setColor(part.color);
                labels.push_back(label);
                width += label->getContentSize().width;
            }
        }
        float x = middle - width / 2;
        for (eng::LabelTTF* label : labels) {
            label->setPosition(x, kVipY);
            x += label->getContentSize().width;
        }
        return;
    }
}

void Bonus::getCallBack() {
    scheduleUpdate();
    HttpAgent::getInstance()->doLoginReward();
}

void Bonus::update(float) {
    const HttpPacket& slot = slotOf(kLoginRewardAction);
    // Status 0 means there is no answer yet, so the next frame looks again.
    if (slot.status == 0) {
        return;
    }
    // Polling stops before the answer is read, so success and failure are both handled once.
    unscheduleUpdate();
    // Kept as a value rather than read as a number at once: a missing "ret" is not numeric and
    // counts as a failure, not as the 0 that means success.
    const Json::Value& ret = JsonRead::member(slot.response, "ret");
    const Json::Value& data = JsonRead::member(slot.response, "data");
    const Json::Value& money = JsonRead::member(data, "money");
    // An answer without the new balance would zero the player's gold.
    if (slot.status != 3 || !ret.isNumeric() || JsonRead::toInt(ret) != 0 || !money.isNumeric()) {
        showToast(KazModel::getStr("bonus_failed"), 1);
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->is_get = 1;
    // The answer's balance replaces the old one. The gain passed on below is only for show and is
    // not added to it.
    model->money = JsonRead::toInt(money);
    claimed(JsonRead::intOf(data, "add_money"));
}

void Bonus::claimed(int gain) {
    eng::Node* panel = getChildByTag(kPanelTag);
    // The day comes from the model, as it did when the stamps were drawn, so the tag matches as
    // long as login_days has not changed since. Day 0 has no stamp to animate.
    const int today = daysReached();
    if (eng::ParticleSystem* effect = eng::ParticleSystem::create("Common/bunosEffect.plist")) {
        effect->setPosition(dayX(today), kDayY);
        effect->setAutoRemoveOnFinish(true);
        panel->addChild(effect);
    }
    eng::Node* stamp = today >= 1 ? panel->getChildByTag(today) : nullptr;
    if (stamp) {
        // The stamp starts doubled and invisible, waits 0.5 s, appears within 0.1 s, shrinks to
        // half, overshoots to 1.3 and settles at its normal size after 1.2 s in all.
        stamp->setScale(2);
        stamp->setOpacity(0);
        stamp->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.5f), eng::FadeTo::create(0.1f, 255),
            eng::ScaleTo::create(0.3f, 0.5f), eng::ScaleTo::create(0.2f, 1.3f),
            eng::ScaleTo::create(0.1f, 1.0f)));
    }
    KazModel::getInstance()->showSomeAdd(kGoldGain, gain, 0);
}

void Bonus::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool Bonus::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!closing_ && !isTouchInside(touch)) {
        stopBonus();
    }
    return true;
}

void Bonus::ccTouchMoved(eng::Touch*, eng::Event*) {}

void Bonus::ccTouchEnded(eng::Touch*, eng::Event*) {}

bool Bonus::isTouchInside(eng::Touch* touch) const {
    const eng::Node* panel = getChildByTag(kPanelTag);
    return panel && panel->containsTouch(touch);
}

void Bonus::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    // The new target is retained before the old one is released, so setting the same target again
    // cannot free it in between.
    if (target) {
        target->retain();
    }
    dropTarget();
    target_ = target;
    callback_ = callback;
}

void Bonus::closeCallBack() {
    stopBonus();
}

void Bonus::stopBonus() {
    // One slide-out: the close button is still served while the panel leaves.
    if (closing_) {
        return;
    }
    closing_ = true;
    if (eng::Node* panel = getChildByTag(kPanelTag)) {
        panel->stopAllActions();
        panel->runAction(eng::MoveBy::create(kSlideSeconds, eng::Point(0, kSlideDistance)));
    }
    // The layer times its own removal to the length of the panel's slide, so the pop-up also goes
    // away when there is no panel to move.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideSeconds),
                              eng::CallFunc::create(this, eng::selector(&Bonus::removeSelf))));
}

void Bonus::removeSelf() {
    // Held through the removal, which may release the last other reference.
    retain();
    removeFromParentAndCleanup(true);
    // The reference held in target_ moves to a local and the members are cleared before the call.
    // The callback may then set a new target, and the destructor will not release the old one a
    // second time.
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    target_ = nullptr;
    callback_ = nullptr;
    if (target && callback) {
        (target->*callback)();
    }
    if (target) {
        target->release();
    }
    release();
}

void Bonus::vipCallBack() {
    // Leaves for the shop without passing through removeSelf(), so the close callback is not
    // called on this way; the destructor releases its target.
    KazModel::getInstance()->shopPage = 1;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kShopSlideSeconds, Shop::scene()));
}

void Bonus::dropTarget() {
    // callback_ may stay behind, since removeSelf() calls it only together with a target.
    if (target_) {
        target_->release();
        target_ = nullptr;
    }
}
