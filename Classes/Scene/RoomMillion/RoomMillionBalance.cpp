/*
 * Dresses the settlement panel that RoomBalance builds for the million table. init loads the
 * button sheet and then runs the base init; after that the setters add pictures to background_, so
 * they need a panel whose init has succeeded. Each picture that cannot be created is skipped and
 * the rest of the panel still appears. Closing goes through removeSelf, which lets the base remove
 * the panel and then calls the stored target once.
 */
#include "Scene/RoomMillion/RoomMillionBalance.h"

#include "Scene/Room/RoomCard.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/MyButton.h"

namespace {

const char* const kMillionSheet = "Room/million/million-button.plist";
// The column centres run from 86 for position 0 in steps of 120, so position 4 lies at 86 + 4 *
// 120 = 566.
constexpr float kColumnX = 86, kColumnStep = 120;
constexpr float kCardY = 167, kCardStep = 17, kCardHalfStep = 8.5f;
constexpr float kCardScaleX = 56.0f / 62.0f, kCardScaleY = 78.0f / 86.0f;
const eng::Color3B kGreyCard(100, 100, 100);

}  // namespace

bool RoomMillionBalance::init() {
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kMillionSheet);
    if (!RoomBalance::init()) {
        return false;
    }
    closeTarget_ = nullptr;
    afterClose_ = nullptr;
    return true;
}

void RoomMillionBalance::addButtons() {
    MyButton* ready = MyButton::create(eng::Size(154, 42));
    if (!ready) {
        return;
    }
    ready->setItem("balance_ready01.png", "balance_ready02.png");
    ready->setPosition(background_->getContentSize().width / 2, 44);
    ready->setSelector(this, eng::selector(&RoomBalance::readyCallback));
    background_->addChild(ready);
}

void RoomMillionBalance::setSelector(eng::Ref* target, eng::SEL_CallFunc afterClose) {
    closeTarget_ = target;
    afterClose_ = afterClose;
}

void RoomMillionBalance::setMoneyWin(int result) {
    const char* title = result == 1    ? "Room/balance/balance-win.png"
                        : result == -1 ? "Room/balance/balance-other.png"
                                       : "Room/balance/balance-lose.png";
    eng::Sprite* banner = eng::Sprite::create(title);
    if (!banner) {
        return;
    }
    const eng::Size size = background_->getContentSize();
    banner->setAnchorPoint(eng::Point(0.5f, 0.5f));
    banner->setPosition(size.width / 2, size.height - 30);
    background_->addChild(banner);
}

void RoomMillionBalance::addItem(int position, int uid, const std::string& avatar, int sex,
                                 const char* name, int won, int amount, const Json::Value& player,
                                 int) {
    if (position < 0 || position >= kColumns) {
        return;
    }
    addColumn(position, uid, avatar, sex, name, won == 1, amount);
    const float x = kColumnX + kColumnStep * static_cast<float>(position);
    const Json::Value& holes = JsonRead::member(player, "holes");
    const int count = JsonRead::sizeOf(holes);
    // The row is centred on the column whatever the number of cards. Three cards in column 0 start
    // at 86 - 2 * 8.5 = 69 and follow at 86 and 103; a single card lies at 86. No holes means no
    // cards, and the column itself stays.
    for (int k = 0; k < count; ++k) {
        eng::Sprite* card = eng::Sprite::create(RoomCard::cardPicture(JsonRead::intAt(holes, k)));
        if (!card) {
            continue;
        }
        card->setScaleX(kCardScaleX);
        card->setScaleY(kCardScaleY);
        card->setAnchorPoint(eng::Point(0.5f, 0.5f));
        card->setPosition(
            x - static_cast<float>(count - 1) * kCardHalfStep + kCardStep * static_cast<float>(k),
            kCardY);
        // The tint darkens the picture that is already loaded, so a loser's cards need no pictures
        // of their own.
        if (won != 1) {
            card->setColor(kGreyCard);
        }
        background_->addChild(card);
    }
    const Json::Value& type = JsonRead::member(player, "card_type");
    if (!type.isNull()) {
        const std::string file =
            TextFormat::format("Room/douniu/card_type%02d.png", {JsonRead::looseInt(type)});
        if (eng::Sprite* picture = eng::Sprite::create(file)) {
            picture->setPosition(x, 148);
            picture->setScale(0.32f);
            background_->addChild(picture);
        }
    }
}

void RoomMillionBalance::setFanBei(int ratio) {
    const std::string name = TextFormat::format("fanbei_%d.png", {ratio});
    // A ratio without a frame in the cache ends here, before a sprite is asked for.
    if (!eng::SpriteFrameCache::getInstance().spriteFrameByName(name)) {
        return;
    }
    if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(name)) {
        picture->setAnchorPoint(eng::Point(0.5f, 0.5f));
        picture->setPosition(460, 375);
        background_->addChild(picture);
    }
}

void RoomMillionBalance::removeSelf() {
    // Removing may free the panel: the callback is taken first, and only the
    // first close calls it.
    eng::Ref* target = closeTarget_;
    const eng::SEL_CallFunc afterClose = afterClose_;
    closeTarget_ = nullptr;
    afterClose_ = nullptr;
    if (target) {
        // The extra reference keeps the target alive while the panel goes and while the callback
        // runs; the release at the end balances it.
        target->retain();
    }
    // From here on only the local copies are used, because the members may have gone with the
    // panel.
    RoomBalance::removeSelf();
    if (target && afterClose) {
        (target->*afterClose)();
    }
    if (target) {
        target->release();
    }
}
