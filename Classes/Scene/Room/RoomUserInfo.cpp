/*
 * Shows the card of the player at a seat: a panel that slides in with the player's details, a
 * strip of faces to throw and a tab leading to the achievements page. myInit fills the panel from
 * seatRecord and starts the slide; a tapped face goes through ItemClick, which checks the seats
 * and the pace, removes the card and sends the message. sliding_ is set during the slide-in and
 * the slide-out, and the input handlers do nothing lasting while it is. addPanel, addHead and
 * addTabs work on whatever they are given, and the achievements page builds its own panel with
 * them.
 */
#include "Scene/Room/RoomUserInfo.h"

#include <map>
#include <string>

#include "Scene/Room/RoomMessages.h"
#include "Scene/Room/RoomUserAchievement.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "model/PlayerModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

constexpr const char* kFont = "Thonburi-Bold";
constexpr const char* kSheet = "Room/roomuserinfo.plist";
constexpr const char* kPanelPicture = "Room/room-userinfo-bg.png";
// The panel's size when its picture is missing, so that the places on it hold.
const eng::Size kPanelSize(640, 360);
const eng::Size kAvatarBox(122, 124);
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kGold(244, 213, 141);
const eng::Color3B kWinColour(39, 160, 53);
const eng::Color3B kLoseColour(194, 76, 52);
constexpr float kCloseSide = 92;
constexpr float kCloseInset = 15;
constexpr float kGap = 5;

// A face's place in this table fixes its type: entry 0 is type 1, entry 5 is type 6. The type goes
// into the message and picks the price, so reordering the entries would make a picture throw a
// different face.
struct BigFace {
    const char* picture;
    const char* name;
};
const BigFace kBigFaces[RoomUserInfo::kFaceCount] = {
    {"Room/bigface/flower/flower1.png", "roomuserinfo_flower"},
    {"Room/bigface/cheers/cheers1.png", "roomuserinfo_cheers"},
    {"Room/bigface/kiss/kiss1.png", "roomuserinfo_kiss"},
    {"Room/bigface/eggs/egg1.png", "roomuserinfo_egg"},
    {"Room/bigface/shoe/shoe1.png", "roomuserinfo_shons"},
    {"Room/bigface/bomb/bomb1.png", "roomuserinfo_bomb"},
};
const eng::Point kStripAt(292, 95);
constexpr int kStripWidth = 540;
constexpr int kStripHeight = 174;
// The six faces at 90 each fill the strip's 540 exactly.
constexpr int kFaceCellWidth = 90;
constexpr int kEdgeSize = 50;

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Color3B& colour, const eng::Point& anchor, float x, float y,
                        int tag = eng::kNodeTagInvalid) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(anchor);
        label->setPosition(x, y);
        parent->addChild(label, 0, tag);
    }
    return label;
}

const eng::Point kLeftMiddle(0, 0.5f);
const eng::Point kCentre(0.5f, 0.5f);

// Lets one item follow another of unknown width. With a name starting at 170 and 100 wide, the
// result is 270 and the mark after it goes to 275 with kGap. If the label could not be made, the
// follower starts from the fallback.
float rightEdge(const eng::Node* node, float otherwise) {
    return node ? node->boundingBox().getMaxX() : otherwise;
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, float x, float y, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(x, y);
        parent->addChild(sprite, z);
    }
    return sprite;
}

}  // namespace

RoomUserInfo::~RoomUserInfo() = default;

eng::Layer* RoomUserInfo::startRoomUserInfo(int seatid) {
    return start<RoomUserInfo>(seatid);
}

// A seat without a record gets one shared default record, which draws as a blank card. The
// reference leads into the model's map, so myInit copies the uid and name the card keeps.
const PlayerModel& RoomUserInfo::seatRecord(int seatid) const {
    const std::map<int, PlayerModel>& seats = KazModel::getInstance()->players;
    static const PlayerModel empty;
    const auto seat = seats.find(seatid);
    return seat != seats.end() ? seat->second : empty;
}

// A negative value means the player has no seat; ItemClick tests for it.
int RoomUserInfo::ownSeatId() const {
    return KazModel::getInstance()->seatid;
}

// The result matters to ItemClick, which starts the pause between throws only after a successful
// send.
bool RoomUserInfo::sendBigFace(const Json::Value& message) {
    return RoomMessages::send(message);
}

// Works during a slide as well: close() takes over from wherever the panel is at that moment.
void RoomUserInfo::stopRoomUserInfo() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (auto* card = dynamic_cast<RoomUserInfo*>(scene ? scene->getChildByTag(kTag) : nullptr)) {
        card->close();
    }
}

bool RoomUserInfo::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, kDimOpacity);
    setKeypadEnabled(true);
    panel_ = addPanel(this);
    if (!panel_) {
        return false;
    }
    restAt_ = panel_->getPosition();
    // The point the slide-in starts from and the slide-out returns to; only the height differs
    // from the resting place.
    startAt_ = eng::Point(restAt_.x, restAt_.y + kSlideRise);
    return true;
}

void RoomUserInfo::onEnter() {
    eng::Layer::onEnter();
}

void RoomUserInfo::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Null comes back only if even an empty sprite cannot be made, and the init of both pop-ups then
// fails. A missing picture alone costs just the background, as the replacement is given a size for
// the places computed from it.
eng::Sprite* RoomUserInfo::addPanel(eng::Layer* popup) {
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    eng::Sprite* panel = eng::Sprite::create(kPanelPicture);
    if (!panel) {
        panel = eng::Sprite::create();
        if (!panel) {
            return nullptr;
        }
        panel->setContentSize(kPanelSize);
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel->setPosition(win.width / 2, win.height / 2);
    popup->addChild(panel, 1, kPanelTag);
    return panel;
}

// The whole head moves right by shift: the card passes 0, the achievements page 60, which puts the
// avatar at 146 and the text at 230. levelY sets the level line alone.
void RoomUserInfo::addHead(eng::Node* panel, const PlayerModel& player, float shift, float levelY) {
    if (eng::Sprite* avatar = Utils::getAvatar(player.uid, player.avatar, player.sex, 0)) {
        const eng::Size own = avatar->getContentSize();
        // The test avoids a division by zero. The axes are scaled separately to fill the box: 61
        // by 62 is doubled both ways, while 244 by 124 is halved in width only.
        if (own.width > 0 && own.height > 0) {
            avatar->setScaleX(kAvatarBox.width / own.width);
            avatar->setScaleY(kAvatarBox.height / own.height);
        }
        avatar->setPosition(86 + shift, 261);
        panel->addChild(avatar, 0, kAvatarTag);
    }
    // Level 0 or below has no badge; level 3 loads VIP13.png. The badge is anchored at its lower
    // right corner and placed on that of the avatar: 86 + 61 = 147 and 261 - 62 = 199. Its
    // enlargement therefore grows up and to the left, over the picture.
    if (player.vlevel > 0) {
        if (eng::Sprite* badge =
                eng::Sprite::create(TextFormat::format("Common/VIP1%d.png", {player.vlevel}))) {
            badge->setAnchorPoint(eng::Point(1, 0));
            badge->setScale(1.5f);
            badge->setPosition(147 + shift, 199);
            panel->addChild(badge, 1);
        }
    }
    const float left = 170 + shift;
    eng::LabelTTF* name =
        addLabel(panel, player.name, 29, kWhite, kLeftMiddle, left, 308, kNameTag);
    // Placed from the measured end of the name, so the name has to be made first. The number is
    // padded to two digits: 1 loads common-sex01.png.
    if (eng::Sprite* sex =
            eng::Sprite::create(TextFormat::format("Common/common-sex%02d.png", {player.sex}))) {
        sex->setAnchorPoint(kLeftMiddle);
        sex->setPosition(rightEdge(name, left) + kGap, 308);
        panel->addChild(sex, 0, kSexTag);
    }
    KazModel* model = KazModel::getInstance();
    // The level is worked out from experience and not stored. Its title goes in brackets right
    // after the measured end of the "LV" text.
    const int level = KazModel::getLevel(player.exp);
    eng::LabelTTF* lv =
        addLabel(panel, TextFormat::format("LV%d", {level}), 25, kWhite, kLeftMiddle, left, levelY);
    addLabel(panel, TextFormat::format("(%s)", {model->getLevelString(level)}), 25, kWhite,
             kLeftMiddle, rightEdge(lv, left) + kGap, levelY);
}

// Both callbacks go to target, so each pop-up handles its own tabs and close button. The tag is
// what the caller later uses to find the bar and set it back. On a null result the close button is
// already on the panel.
Tab* RoomUserInfo::addTabs(eng::Node* panel, eng::Ref* target, eng::SEL_CallFuncI onTab,
                           eng::SEL_CallFunc onClose, int current, int tag) {
    const eng::Size size = panel->getContentSize();
    if (MyButton* close = MyButton::create(eng::Size(kCloseSide, kCloseSide))) {
        close->setItem("room-btn-close01.png", "room-btn-close02.png");
        close->isClose = 1;
        close->setPosition(size.width - kCloseInset, size.height - kCloseInset);
        close->setSelector(target, onClose);
        panel->addChild(close, 10, kCloseTag);
    }
    Tab* tab = Tab::create(size);
    if (!tab) {
        return nullptr;
    }
    // As large as the panel and centred on it, so the item points below can be read as points of
    // the panel.
    tab->setPosition(size.width / 2, size.height / 2);
    tab->addItem("room-userinfo01.png", "room-userinfo02.png", "room-userinfo02.png",
                 eng::Point(36, 257), kProfileTab);
    tab->addItem("room-achievement01.png", "room-achievement02.png", "room-achievement02.png",
                 eng::Point(36, 90), kAchievementsTab);
    tab->setCur(current);
    tab->setSelector(target, onTab);
    panel->addChild(tab, 5, tag);
    return tab;
}

void RoomUserInfo::myInit(int seatid) {
    const PlayerModel& player = seatRecord(seatid);
    seatid_ = seatid;
    uid_ = player.uid;
    name_ = player.name;

    addHead(panel_, player, 0, 268);

    addPicture(panel_, "Common/common-money.png", 382, 308);
    addLabel(panel_, Utils::parseNums(player.money), 20, kWhite, kLeftMiddle, 403, 308);
    addPicture(panel_, "Common/common-rmb.png", 382, 276);
    addLabel(panel_, Utils::parseNums(player.rmb), 20, kWhite, kLeftMiddle, 403, 276);

    addLabel(panel_, KazModel::getStr("roomuserinfo_win"), 25, kWinColour, kCentre, 382, 245);
    addLabel(panel_, TextFormat::format("%d", {player.total_win}), 20, kWhite, kLeftMiddle, 403,
             245);
    addLabel(panel_, KazModel::getStr("roomuserinfo_lose"), 25, kLoseColour, kCentre, 481, 245);
    // No count of losses is read: every board not won is shown as lost, so 10 boards with 4 wins
    // give 6.
    addLabel(panel_, TextFormat::format("%d", {player.total_board - player.total_win}), 20, kWhite,
             kLeftMiddle, 498, 245);

    addPicture(panel_, "Room/room-ps-bg.png", 363, 211);
    addLabel(panel_, player.ps, 16, kWhite, kCentre, 363, 211, kSignatureTag);

    // The achievements tab lies over the strip's first cell: made after the
    // strip, it takes the touches there first.
    addFaces();
    addTabs(panel_, this, eng::selector(&RoomUserInfo::tabCallback),
            eng::selector(&RoomUserInfo::closeCallback), kProfileTab, kTabTag);

    // Input is shut off before the panel moves, and slideOver opens it again on arrival. addPanel
    // left the panel at its resting place, so it has to be put at startAt_ first.
    sliding_ = 1;
    panel_->setPosition(startAt_);
    panel_->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideSeconds, restAt_),
        eng::CallFunc::create(this, eng::selector(&RoomUserInfo::slideOver))));
}

// The backdrop and its title are decoration: without the picture the list is still built. The list
// is one row of kFaceCount cells, and its taps come back to this card as listener.
void RoomUserInfo::addFaces() {
    if (eng::Sprite* strip =
            addPicture(panel_, "Room/room-bigface-bg.png", kStripAt.x, kStripAt.y)) {
        const eng::Size size = strip->getContentSize();
        addLabel(strip, KazModel::getStr("roomuserinfo_title"), 16, kGold, kCentre, size.width / 2,
                 size.height - 20);
    }
    MyListView* faces = MyListView::create();
    if (!faces) {
        return;
    }
    faces->initView(kStripWidth, kStripHeight, kFaceCellWidth, kStripHeight, 1, kFaceCount,
                    MyListView::kHorizontal, kEdgeSize, "Common/list_tag.png");
    faces->setAnchorPoint(kCentre);
    faces->setPosition(kStripAt);
    faces->listener = this;
    panel_->addChild(faces, 2, kFacesTag);
    for (int i = 0; i < kFaceCount; ++i) {
        // Ids start at 1, which leaves 0 free to mean no face in ItemClick.
        faces->setItemId(i, i + 1);
        eng::Layer* cell = faces->getItem(i);
        if (!cell) {
            continue;
        }
        addPicture(cell, "Room/room-bigface-bg2.png", 45, 86);
        addPicture(cell, kBigFaces[i].picture, 45, 101, 1);
        addLabel(cell, KazModel::getStr(kBigFaces[i].name), 18, kGold, kCentre, 45, 55);
        addLabel(cell, KazModel::getStr("roomuserinfo_free"), 18, kWhite, kCentre, 45, 21);
    }
}

void RoomUserInfo::slideOver() {
    sliding_ = 0;
}

// Ends the slide-in at once, for a card opened from the achievements page. Stopping the panel's
// actions also drops the pending slideOver, so sliding_ has to be cleared here or the card would
// stay deaf to input.
void RoomUserInfo::toEnd() {
    panel_->stopAllActions();
    panel_->setPosition(restAt_);
    sliding_ = 0;
}

// The extra reference is needed by more than the buttons' own code: ItemClick still calls
// sendBigFace on this card after removing it. Retain must therefore come before the removal.
void RoomUserInfo::removeSelf() {
    // Called from the card's own buttons: it lives on to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void RoomUserInfo::closeCallback() {
    if (sliding_ == 0) {
        close();
    }
}

// Stopping the panel's actions matters when the slide-in is cut short: its slideOver would
// otherwise clear sliding_ in the middle of the slide-out. The layer then waits as long as the
// panel moves and removes itself; sliding_ stays set to the end.
void RoomUserInfo::close() {
    sliding_ = 1;
    panel_->stopAllActions();
    stopAllActions();
    panel_->runAction(eng::MoveTo::create(kSlideSeconds, startAt_));
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomUserInfo::removeSelf))));
}

// The card claims every touch, whether or not it closes on it. Only one that begins outside a
// resting panel closes it.
bool RoomUserInfo::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (sliding_ == 0 && !panel_->containsTouch(touch)) {
        close();
    }
    return true;
}

void RoomUserInfo::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RoomUserInfo::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RoomUserInfo::keyBackClicked() {
    if (sliding_ == 0) {
        close();
    }
}

void RoomUserInfo::tabCallback(int tab) {
    if (tab != kAchievementsTab) {
        return;
    }
    // Refused while the panel moves. The bar is set back to the profile tab so that it matches the
    // card still on show.
    if (sliding_ != 0) {
        if (auto* bar = dynamic_cast<Tab*>(panel_->getChildByTag(kTabTag))) {
            bar->setCur(kProfileTab);
        }
        return;
    }
    // The seat is copied before the card is removed. The achievements page is told the seat and
    // looks up the record itself.
    const int seatid = seatid_;
    removeSelf();
    RoomUserAchievement::startRoomUserAchievement(seatid);
}

void RoomUserInfo::ItemDown(int) {}

void RoomUserInfo::ItemUp(int) {}

// The checks run from silent to visible: a tap that cannot be a throw is ignored and leaves the
// card open, while one made too soon shows a notice and closes it.
void RoomUserInfo::ItemClick(int cell) {
    KazModel* model = KazModel::getInstance();
    // The own seat has nothing to throw at, nor has a player without a seat;
    // a sliding card takes no throw.
    const int own = ownSeatId();
    if (seatid_ == own || own < 0 || sliding_ != 0) {
        return;
    }
    const int now = Utils::getCurrentTime();
    // The time of the last throw is kept in the model, not in the card, so closing and reopening
    // the card does not get round the pause.
    if (!paced(model->lastUserInfoAction, now, kFaceGap)) {
        showToast(KazModel::getStr("roomuserinfo_tip"), 1);
        removeSelf();
        return;
    }
    MyListView* faces = dynamic_cast<MyListView*>(panel_->getChildByTag(kFacesTag));
    // The cell number is only a position in the list; the id set by addFaces is the face's type. A
    // missing list gives 0, which the range test turns away.
    const int type = faces ? faces->getItemId(cell) : 0;
    if (type < 1 || type > kFaceCount) {
        return;
    }
    const Json::Value message = RoomMessages::bigFace(own, seatid_, type, facePrice(type));
    removeSelf();
    // Only a successful send starts the pause, so after a failed one the player may try again at
    // once.
    if (sendBigFace(message)) {
        model->lastUserInfoAction = now;
    }
}

// A throw is allowed if none is recorded, if the recorded time lies ahead of the clock, or if more
// than gap has passed. The limit itself is still too soon: with last 100 and gap 5, a throw at 105
// is refused and one at 106 passes.
bool RoomUserInfo::paced(int last, int now, int gap) {
    return last <= 0 || last > now || now - last > gap;
}

// Types count from 1 and the price list from 0, so type 1 reads element 0. The list comes from the
// configuration answer held in its HttpAgent slot; nothing is requested here.
int RoomUserInfo::facePrice(int type) {
    const HttpPacket& config =
        HttpAgent::getInstance()->packets[kConfigAction - HttpAgent::kFirstAction];
    const Json::Value& prices =
        JsonRead::member(JsonRead::member(config.response, "data"), "price_face");
    return JsonRead::looseInt(JsonRead::element(prices, type - 1));
}

eng::Node* RoomUserInfo::getPanel() const {
    return panel_;
}
