/*
 * Builds a pop-up that shows which achievements the player at a seat has reached, as a grid of
 * badges for one group at a time. startRoomUserAchievement puts the layer on the running scene and
 * calls myInit, which draws the head and tabs, starts the poll and sends the request. The answer
 * lands in a shared HttpAgent slot: update waits for it there, writes the total and asks
 * tabCallback for group 1, and tabCallback reads the slot again when the group changes. closing_
 * marks the slide-out that close() starts and removeSelf ends; the profile tab skips the slide and
 * swaps the page for the card.
 */
#include "Scene/Room/RoomUserAchievement.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Scene/Room/RoomUserInfo.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "model/PlayerModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/GraySprite.h"
#include "widgets/Level.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

constexpr const char* kFont = "Thonburi-Bold";
constexpr const char* kBadge = "Common/UserInfo/prop/chengjiu_%d.png";
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kFailColour(39, 160, 53);
// The profile page's head, this far right.
constexpr float kHeadShift = 60;
// Ten lower than on the card, which passes 268 to the same addHead.
constexpr float kLevelY = 258;

// Shared by the backdrop picture and the grid, so moving it keeps the two together.
const eng::Point kGridAt(352, 95);
constexpr int kGridWidth = 539;
constexpr int kGridHeight = 170;
// Six columns of 89 take 534 of the grid's 539; two rows of 80 take 160 of its 170.
constexpr int kCellWidth = 89;
constexpr int kCellHeight = 80;
constexpr int kEdgeSize = 50;

// The tag does double duty: it is the tab item's tag, and tabCallback compares it with the model's
// getAchievementTagIndex. labelX is tabX + 60 because the labels sit on the panel itself, while
// the tab strip is placed 60 right of the panel's centre.
struct Group {
    int tag;
    float tabX;
    const char* label;
    float labelX;
};
const Group kGroups[] = {
    {1, 225, "个人", 285},
    {2, 358, "常规场", 418},
    {3, 492, "淘汰赛", 552},
};

// The slots are indexed by action number less kFirstAction. This is the live slot and not a copy,
// so its status and response can differ from one call to the next.
const HttpPacket& listSlot() {
    return HttpAgent::getInstance()
        ->packets[RoomUserAchievement::kListAction - HttpAgent::kFirstAction];
}

// Both conditions are needed: a packet at status 3 can still carry a "ret" other than 0. Below
// status 3 the response is not looked at.
bool succeeded(const HttpPacket& packet) {
    return packet.status == 3 && JsonRead::looseInt(JsonRead::member(packet.response, "ret")) == 0;
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Color3B& colour, const eng::Point& anchor, float x, float y,
                        int tag = eng::kNodeTagInvalid) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(anchor);
        label->setPosition(x, y);
        parent->addChild(label, 1, tag);
    }
    return label;
}

void addPicture(eng::Node* parent, const char* file, float x, float y) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) {
        sprite->setPosition(x, y);
        parent->addChild(sprite);
    }
}

}  // namespace

RoomUserAchievement::~RoomUserAchievement() = default;

// A page that is already open is returned as it stands, even if it shows another seat or is
// sliding out; myInit runs for a new page alone. The result is null without a running scene, or
// when the node under the tag is of another type.
RoomUserAchievement* RoomUserAchievement::startRoomUserAchievement(int seatid) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    if (eng::Node* open = scene->getChildByTag(kTag)) {
        return dynamic_cast<RoomUserAchievement*>(open);
    }
    RoomUserAchievement* page = RoomUserAchievement::create();
    if (!page) {
        return nullptr;
    }
    page->scene_ = scene;
    scene->addChild(page, 0, kTag);
    page->myInit(seatid);
    return page;
}

// Calls close() without testing closing_: during a slide-out this stops the movement and starts it
// again from where the panel is.
void RoomUserAchievement::stopRoomUserAchievement() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (auto* page =
            dynamic_cast<RoomUserAchievement*>(scene ? scene->getChildByTag(kTag) : nullptr)) {
        page->close();
    }
}

// An unknown seat gets one shared default record, so callers need no test for it. Otherwise the
// reference points into the model's own map and is good only while that seat's entry stays there.
const PlayerModel& RoomUserAchievement::seatRecord(int seatid) {
    const std::map<int, PlayerModel>& seats =
        KazModel::getInstance()->roomId == RoomMillionModel::kRoomId
            ? RoomMillionModel::getInstance()->players
            : KazModel::getInstance()->players;
    static const PlayerModel empty;
    const auto seat = seats.find(seatid);
    return seat != seats.end() ? seat->second : empty;
}

bool RoomUserAchievement::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, RoomUserInfo::kLevel, RoomUserInfo::kDimOpacity);
    setKeypadEnabled(true);
    panel_ = RoomUserInfo::addPanel(this);
    if (!panel_) {
        return false;
    }
    // The page stands at restAt_ from the start, so startAt_ serves here only as the target of the
    // slide-out.
    restAt_ = panel_->getPosition();
    startAt_ = eng::Point(restAt_.x, restAt_.y + RoomUserInfo::kSlideRise);
    return true;
}

void RoomUserAchievement::onEnter() {
    eng::Layer::onEnter();
}

void RoomUserAchievement::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomUserAchievement::myInit(int seatid) {
    seatid_ = seatid;
    const PlayerModel& player = seatRecord(seatid);
    const int uid = player.uid;
    RoomUserInfo::addHead(panel_, player, kHeadShift, kLevelY);
    RoomUserInfo::addTabs(panel_, this, eng::selector(&RoomUserAchievement::headTabCallback),
                          eng::selector(&RoomUserAchievement::closeCallback),
                          RoomUserInfo::kAchievementsTab, kHeadTabTag);
    addPicture(panel_, "Room/room-bigface-bg.png", kGridAt.x, kGridAt.y);

    // The ticks come from the main loop after myInit has returned, so the request at the end of
    // this method has been made by the first of them.
    schedule(&RoomUserAchievement::update, kPoll);
    const eng::Size size = panel_->getContentSize();
    if (eng::Sprite* spinner = eng::Sprite::create("Common/Loading/loading3.png")) {
        spinner->setPosition(size.width / 2, 100);
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
        panel_->addChild(spinner, 20, kSpinnerTag);
    }
    addGroupTabs();
    HttpAgent::getInstance()->updateAchievementList(uid);
}

void RoomUserAchievement::addGroupTabs() {
    const eng::Size size = panel_->getContentSize();
    if (Tab* groups = Tab::create(eng::Size(size.width, 40))) {
        groups->setPosition(size.width / 2 + 60, 212);
        for (const Group& group : kGroups) {
            groups->addItem("achievement01.png", "achievement02.png", "achievement02.png",
                            eng::Point(group.tabX, 20), group.tag);
        }
        groups->setCur(1);
        groups->setSelector(this, eng::selector(&RoomUserAchievement::tabCallback));
        panel_->addChild(groups, 5, kGroupTabTag);
    }
    for (const Group& group : kGroups) {
        addLabel(panel_, group.label, 25, kWhite, eng::Point(0.5f, 0.5f), group.labelX, 212);
    }
    addPicture(panel_, "Room/room-userinfo-line2.png", size.width / 2 + 30, 190);
    // The dividers stand between the labels: 350 between 285 and 418, 489 between 418 and 552.
    // Another group would need a divider of its own.
    addPicture(panel_, "Room/room-userinfo-line1.png", 350, 212);
    addPicture(panel_, "Room/room-userinfo-line1.png", 489, 212);
}

void RoomUserAchievement::update(float) {
    const HttpPacket& list = listSlot();
    if (list.status == 0) {
        return;
    }
    // Stopped before the result is judged, so success and failure are both handled once. Left
    // running, the poll would add another label at every tick.
    unschedule(&RoomUserAchievement::update);
    // The failure notice goes on the layer and not on the panel, so it stays in place while the
    // panel slides out.
    if (!succeeded(list)) {
        // The spinner keeps turning: the page has nothing to show.
        addLabel(this, "信息获取失败！", 16, kFailColour, eng::Point(0.5f, 0.5f), 69, 41,
                 kFailedTag);
        return;
    }
    panel_->removeChildByTag(kSpinnerTag, true);
    const Json::Value& entries = heldEntries();
    // The total runs over the whole list, whatever group an entry belongs to, and so does not
    // change with the tabs.
    int count = 0;
    for (int i = 0; i < JsonRead::sizeOf(entries); ++i) {
        if (reached(JsonRead::element(entries, i))) {
            ++count;
        }
    }
    // Anchored at its right middle, 40 inside the panel's edge, so a longer number grows to the
    // left.
    addLabel(panel_, TextFormat::format("已达成%d个成就", {count}), 20, kWhite, eng::Point(1, 0.5f),
             panel_->getContentSize().width - 40, 270, kCountTag);
    if (auto* groups = dynamic_cast<Tab*>(panel_->getChildByTag(kGroupTabTag))) {
        groups->setCur(1);
    }
    tabCallback(1);
}

// The static empty value gives callers a valid reference even when there is no usable answer;
// their loops then have nothing to walk.
const Json::Value& RoomUserAchievement::heldEntries() {
    static const Json::Value none;
    const HttpPacket& list = listSlot();
    const Json::Value& data = JsonRead::member(list.response, "data");
    // A failed request leaves the previous answer in the slot: another
    // player's list, not this one's.
    return succeeded(list) && data.isArray() ? data : none;
}

// Meeting the target exactly is enough. For kLevelType the raw count is experience: with a target
// of 5 and a cur_num of 5000 the test is getLevel(5000) >= 5, not 5000 >= 5.
bool RoomUserAchievement::reached(const Json::Value& entry) {
    KazModel* model = KazModel::getInstance();
    const int id = JsonRead::intOf(entry, "id");
    int counted = JsonRead::intOf(entry, "cur_num");
    if (model->getAchievementType(id) == kLevelType) {
        counted = KazModel::getLevel(counted);
    }
    return counted >= model->getAchievementNeedNums(id);
}

void RoomUserAchievement::tabCallback(int group) {
    // group_ starts at 0, which is no tag in kGroups, so the first group asked for gets past this
    // test.
    if (group == group_) {
        return;
    }
    group_ = group;
    // Each group gets a new grid under the same tag. The old one has to go first, or the two would
    // lie on top of each other.
    panel_->removeChildByTag(kGridTag, true);

    KazModel* model = KazModel::getInstance();
    const Json::Value& entries = heldEntries();
    std::vector<std::pair<int, bool>> kept;  // id, reached
    for (int i = 0; i < JsonRead::sizeOf(entries); ++i) {
        const Json::Value& entry = JsonRead::element(entries, i);
        const int id = JsonRead::intOf(entry, "id");
        // The bound is tested first, so the model is not asked here for the group of an id beyond
        // its achievementCount.
        if (id <= model->achievementCount && model->getAchievementTagIndex(id) == group) {
            kept.emplace_back(id, reached(entry));
        }
    }
    // Ordering by id gives the badges the same places whatever order the answer came in; entries
    // with equal ids keep the answer's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    MyListView* grid = MyListView::create();
    if (!grid) {
        return;
    }
    const int count = static_cast<int>(kept.size());
    // The row count is rounded up: 12 badges give 17 / 6 = 2 rows, 13 give 18 / 6 = 3, and an
    // empty group gives 5 / 6 = 0.
    grid->initView(kGridWidth, kGridHeight, kCellWidth, kCellHeight,
                   (count + kColumns - 1) / kColumns, kColumns, MyListView::kVertical, kEdgeSize,
                   "Common/list_tag.png");
    grid->setScollBar("Common/list-scollbar.png");
    grid->setAnchorPoint(eng::Point(0.5f, 0.5f));
    grid->setPosition(kGridAt);
    panel_->addChild(grid, 2, kGridTag);
    for (int k = 0; k < count; ++k) {
        // Filled row by row: badge 8 goes to row 1, column 2, both counted from 0.
        eng::Layer* cell = grid->getItem(k / kColumns, k % kColumns);
        if (!cell) {
            continue;
        }
        const std::string picture = TextFormat::format(kBadge, {kept[k].first});
        // One picture file serves both states, in colour when reached and through GraySprite when
        // not. If it cannot be loaded, the cell stays empty.
        eng::Sprite* badge =
            kept[k].second ? eng::Sprite::create(picture) : GraySprite::create(picture);
        if (badge) {
            badge->setPosition(kCellWidth / 2.0f, kCellHeight / 2.0f);
            cell->addChild(badge, -2);
        }
    }
}

void RoomUserAchievement::headTabCallback(int tab) {
    if (tab != RoomUserInfo::kProfileTab) {
        return;
    }
    // A tap during the slide-out is refused, and the bar is set back so that it does not show the
    // profile tab on a page that is still the achievements.
    if (closing_ != 0) {
        if (auto* bar = dynamic_cast<Tab*>(panel_->getChildByTag(kHeadTabTag))) {
            bar->setCur(RoomUserInfo::kAchievementsTab);
        }
        return;
    }
    // The seat and the table are read into locals before removeSelf, and nothing after it touches
    // the page's members. The room test is the one seatRecord makes, so the card opens for the
    // same table.
    const int seatid = seatid_;
    const bool million = KazModel::getInstance()->roomId == RoomMillionModel::kRoomId;
    removeSelf();
    eng::Layer* opened = million ? RoomMillionUserInfo::startRoomUserInfo(seatid)
                                 : RoomUserInfo::startRoomUserInfo(seatid);
    // A new card starts with a slide-in; toEnd puts it at rest at once, so that changing tabs
    // looks like a change within one panel.
    if (auto* card = dynamic_cast<RoomUserInfo*>(opened)) {
        card->toEnd();
    }
}

// Retain has to come before the removal, which may drop the parent's reference while this method
// and its caller are still running. Autorelease gives the extra reference back later.
void RoomUserAchievement::removeSelf() {
    // Called from the page's own buttons: it lives on to the end of the frame.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void RoomUserAchievement::closeCallback() {
    if (closing_ == 0) {
        close();
    }
}

// closing_ is never cleared again, so the page's own exits stay shut until it is gone. The panel
// does the moving while the layer waits the same kSlideSeconds; with unequal times the page would
// vanish mid-slide or linger after it.
void RoomUserAchievement::close() {
    closing_ = 1;
    panel_->stopAllActions();
    stopAllActions();
    panel_->runAction(eng::MoveTo::create(RoomUserInfo::kSlideSeconds, startAt_));
    runAction(eng::Sequence::create(
        eng::DelayTime::create(RoomUserInfo::kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomUserAchievement::removeSelf))));
}

// A touch outside the panel closes the page. True is returned in every case, so the page also
// claims touches on the panel and those made during the slide-out.
bool RoomUserAchievement::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (closing_ == 0 && !panel_->containsTouch(touch)) {
        close();
    }
    return true;
}

void RoomUserAchievement::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RoomUserAchievement::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RoomUserAchievement::keyBackClicked() {
    if (closing_ == 0) {
        close();
    }
}

// Defined here because the header only forward-declares eng::Sprite, and turning a Sprite pointer
// into a Node pointer needs the full type.
eng::Node* RoomUserAchievement::getPanel() const {
    return panel_;
}
