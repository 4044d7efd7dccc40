/*
 * Draws the profile panel once from the central model, then keeps the parts that can change in
 * step with it. init places nodes at fixed coordinates and tags those that change later, so that
 * updateMsg and placeSexIcon find them by tag instead of through stored pointers. The editor never
 * calls this panel: it writes the model and raises userInfoChanged where the avatar must be
 * redrawn, and the next tick picks that up and clears the flag. Leaving the page, for the hall or
 * for registration, replaces the whole scene.
 */
#include "Scene/User/UserInfo.h"

#include <string>

#include "Scene/Hall/GameHall.h"
#include "Scene/Login/Register.h"
#include "Scene/User/UserInfoEdit.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"

namespace {

constexpr const char* kFont = "Thonburi-Bold";
const eng::Point kAvatarAt(157, 311);
const eng::Size kAvatarBox(138, 132);
constexpr float kSexGap = 20;
constexpr float kBoxX[3] = {89, 306, 520};

// The anchor is the middle of the left edge, so x is where the text starts, and rightEdge of one
// label can serve as the start of the next. The result is null when the label can't be made, and
// nothing is added then.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        float x, float y, int tag = eng::kNodeTagInvalid) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    if (label) {
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(x, y);
        parent->addChild(label, 0, tag);
    }
    return label;
}

// The edge is in the parent's coordinates, so it is of use only for placing siblings. A null node
// counts as 0: without the level label, the title would start at x = 10.
float rightEdge(const eng::Node* node) {
    return node ? node->boundingBox().getMaxX() : 0;
}

eng::Sprite* addBox(eng::Node* parent, const char* picture, float x, float y) {
    eng::Sprite* box = eng::Sprite::create(picture);
    if (box) {
        box->setAnchorPoint(eng::Point(0, 0.5f));
        box->setPosition(x, y);
        parent->addChild(box);
    }
    return box;
}

std::string sexIcon(int sex) {
    return TextFormat::format("Common/common-sex%02d.png", {sex});
}

}  // namespace

eng::Sprite* UserInfo::createAvatar(const eng::Size& box) {
    KazModel* model = KazModel::getInstance();
    eng::Sprite* avatar = Utils::getAvatar(model->uid, model->avatar, model->sex, 0);
    if (avatar) {
        const eng::Size own = avatar->getContentSize();
        // A picture of zero size keeps its scale, since the division needs a size above zero. Each
        // axis is fitted alone, so proportions are not kept: a 276 x 132 picture in the 138 x 132
        // box gets scales 0.5 and 1.
        if (own.width > 0 && own.height > 0) {
            avatar->setScaleX(box.width / own.width);
            avatar->setScaleY(box.height / own.height);
        }
    }
    return avatar;
}

int UserInfo::winRate(int wins, int hands) {
    if (hands <= 0) {
        return 0;
    }
    // The product is widened first because wins * 100 would overflow an int from 21,474,837 wins
    // on. The fraction is dropped: 2 wins in 3 hands give 66.
    return static_cast<int>(static_cast<long long>(wins) * 100 / hands);
}

bool UserInfo::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();

    if (eng::Sprite* avatar = createAvatar(kAvatarBox)) {
        avatar->setPosition(kAvatarAt.x, kAvatarAt.y);
        addChild(avatar, 0, kAvatarTag);
    }
    if (model->vlevel > 0) {
        // The 1 in the name is a fixed part of it, not a digit of the level: level 3 loads
        // Common/VIP13.png.
        if (eng::Sprite* badge =
                eng::Sprite::create(TextFormat::format("Common/VIP1%d.png", {model->vlevel}))) {
            badge->setScale(1.5f);
            // With the lower right corner as anchor, the badge sits on the lower right corner of
            // the avatar box: 157 + 138 / 2 = 226 and 311 - 132 / 2 = 245.
            badge->setAnchorPoint(eng::Point(1, 0));
            badge->setPosition(226, 245);
            addChild(badge, 10, kVipTag);
        }
    }

    // The name goes in before the sex icon, because placeSexIcon looks it up by tag to find where
    // it ends.
    addLabel(this, model->name, kFont, 29, 257, 352, kNameTag);
    placeSexIcon();
    addLabel(this, TextFormat::format("ID:%d", {model->uid}), kFont, 20, 257, 302);

    const int level = KazModel::getLevel(model->exp);
    eng::LabelTTF* lv = addLabel(this, TextFormat::format("LV.%d", {level}), kFont, 20, 257, 257);
    // The row is chained: the title starts 10 past the level and the bar 10 past the title, so a
    // longer title pushes the bar and its numbers to the right.
    eng::LabelTTF* title =
        addLabel(this, TextFormat::format("(%s)", {model->getLevelString(level)}), kFont, 20,
                 rightEdge(lv) + 10, 257);
    const float barX = rightEdge(title) + 10;
    if (eng::Sprite* bar = addBox(this, "Common/UserInfo/hall-lv-bg.png", barX, 257)) {
        if (eng::Sprite* fill = eng::Sprite::create("Common/UserInfo/hall-lv.png")) {
            // The fill is a child of the bar, so its position is local to the bar. Anchored at its
            // left edge, it grows to the right, and a scale of 0.5 covers half of its picture's
            // width.
            fill->setAnchorPoint(eng::Point(0, 0.5f));
            fill->setPosition(0, bar->getContentSize().height / 2);
            fill->setScaleX(model->getMyExpPercent());
            bar->addChild(fill);
        }
    }
    if (eng::LabelTTF* exp = eng::LabelTTF::create(
            TextFormat::format("%d/%d", {model->getCurLvExp(), model->getCurLvExpMax()}), "Arial",
            16)) {
        exp->setPosition(barX + 92, 257);
        addChild(exp, 1);
    }

    // The icons and the amounts are matched by index, so a change of order must be made in both
    // arrays.
    const char* icons[3] = {"Common/common-money.png", "Common/common-rmb.png",
                            "Common/common-jiangquan.png"};
    const int amounts[3] = {model->money, model->rmb, model->coin};
    for (int i = 0; i < 3; ++i) {
        addBox(this, "Common/UserInfo/userinfo-bg01.png", kBoxX[i], 204);
        // This start is used when the icon can't be loaded. With an icon 30 wide in the first box,
        // its centre is at 89 + 15 + 5 = 109 and the text starts at 109 + 15 + 10 = 134, instead
        // of 129.
        float textX = kBoxX[i] + 40;
        if (eng::Sprite* icon = eng::Sprite::create(icons[i])) {
            const float half = icon->getContentSize().width / 2;
            icon->setPosition(kBoxX[i] + half + 5, 204);
            addChild(icon, 1);
            textX = icon->getPositionX() + half + 10;
        }
        addLabel(this, Utils::parseNums(amounts[i]), kFont, 20, textX, 204);
    }

    addBox(this, "Common/UserInfo/userinfo-bg02.png", 89, 148);
    if (eng::LabelTTF* caption =
            eng::LabelTTF::create(KazModel::getStr("userinfo_ps"), kFont, 20)) {
        caption->setPosition(130, 148);
        addChild(caption, 1);
    }
    addLabel(this, model->ps, kFont, 18, 192, 148, kSignatureTag);

    // Each hand not won counts as lost: 10 hands with 3 wins show 3, 7 and 30％.
    const int hands = model->total_board;
    const int wins = model->total_win;
    const struct {
        const char* caption;
        std::string value;
    } stats[3] = {
        {"userinfo_win", TextFormat::format("%d", {wins})},
        {"userinfo_lose", TextFormat::format("%d", {hands - wins})},
        {"userinfo_win_persent", TextFormat::format("%d％", {winRate(wins, hands)})},
    };
    for (int i = 0; i < 3; ++i) {
        addBox(this, "Common/UserInfo/userinfo-bg01.png", kBoxX[i], 88);
        eng::LabelTTF* caption =
            addLabel(this, KazModel::getStr(stats[i].caption), kFont, 20, kBoxX[i] + 15, 88);
        addLabel(this, stats[i].value, kFont, 20, caption ? rightEdge(caption) + 10 : kBoxX[i] + 15,
                 88);
    }

    MyButton* edit = MyButton::create(eng::Size(70, 70));
    // The edit button is the one part the panel insists on; pictures, labels and the register
    // button are left out when they can't be made.
    if (!edit) {
        return false;
    }
    edit->setItemByFile("Common/UserInfo/user-info-edit01.png",
                        "Common/UserInfo/user-info-edit02.png",
                        "Common/UserInfo/user-info-edit02.png");
    edit->setSelector(this, eng::selector(&UserInfo::editCallback));
    edit->setPosition(683, 358);
    addChild(edit, 0, kEditTag);
    if (model->auto_register == 1 && model->cmgame_mode == 0) {
        if (MyButton* reg = MyButton::create(eng::Size(70, 70))) {
            reg->setItemByFile("Common/UserInfo/user-info-register01.png",
                               "Common/UserInfo/user-info-register02.png",
                               "Common/UserInfo/user-info-register02.png");
            reg->setSelector(this, eng::selector(&UserInfo::registerCallBack));
            reg->setPosition(550, 358);
            addChild(reg, 0, kRegisterTag);
        }
    }

    schedule(&UserInfo::updateMsg, kRefreshSeconds);
    model->checkRedPackets(this, kRedPacketAddress);
    return true;
}

void UserInfo::placeSexIcon() {
    // The old icon goes first, or each tick would add another under the same tag. It is made anew
    // every time because both its picture and its place can change: a name 100 wide puts it at 257
    // + 100 + 20 = 377.
    removeChildByTag(kSexTag, true);
    eng::Sprite* icon = eng::Sprite::create(sexIcon(KazModel::getInstance()->sex));
    if (!icon) {
        return;
    }
    eng::Node* name = getChildByTag(kNameTag);
    const float left = name ? rightEdge(name) + kSexGap : 257;
    icon->setAnchorPoint(eng::Point(0, 0.5f));
    icon->setPosition(left, 352);
    addChild(icon, 0, kSexTag);
}

void UserInfo::updateMsg(float) {
    KazModel* model = KazModel::getInstance();
    // The flag governs the avatar alone. The name, sex and signature are copied on each tick, so a
    // change to those needs no flag.
    if (model->userInfoChanged == 1) {
        removeChildByTag(kAvatarTag, true);
        if (eng::Sprite* avatar = createAvatar(kAvatarBox)) {
            avatar->setPosition(kAvatarAt.x, kAvatarAt.y);
            addChild(avatar, 0, kAvatarTag);
        }
    }
    if (auto* name = dynamic_cast<eng::LabelTTF*>(getChildByTag(kNameTag))) {
        name->setString(model->name);
    }
    // This comes after the name is set, since the icon is placed from the width of the new text.
    placeSexIcon();
    if (auto* signature = dynamic_cast<eng::LabelTTF*>(getChildByTag(kSignatureTag))) {
        signature->setString(model->ps);
    }
    model->userInfoChanged = 0;
}

void UserInfo::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void UserInfo::editCallback() {
    UserInfoEdit::startUserInfoEdit(50, 0);
}

void UserInfo::registerCallBack() {
    // Set before Register::scene() runs, so the value is already there while that scene is being
    // built.
    KazModel::getInstance()->registerFrom = 3;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kLeaveSeconds, Register::scene()));
}

void UserInfo::keyBackClicked() {
    closeCallBack();
}

void UserInfo::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
