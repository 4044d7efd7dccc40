/*
 * Shows achievements as a grid of badges with a detail pane and claims their rewards. init either
 * requests the list, which update then polls for, or goes straight to tabCallback when the held
 * answer may be reused. tabCallback rebuilds the grid through initMessage and selects the first
 * badge with ItemClick, which fills the pane. btnCallBack sends a claim and listenerGetAward polls
 * for its result. They share the JSON kept in the HTTP agent's packet: selectedEntry_ and the
 * grid's item ids are positions in its "data" array, so they are meaningful only until that answer
 * is replaced.
 */
#include "Scene/User/UserAchievement.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/GraySprite.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

constexpr const char* kFont = "Arial";
constexpr float kFontSize = 16;
constexpr const char* kSheet = "Common/UserInfo/achievement.plist";
constexpr const char* kBadge = "Common/UserInfo/prop/chengjiu_%d.png";

// The detail pane's column, top to bottom: name, picture, description,
// progress, reward, claim button.
constexpr float kPaneX = 660;
constexpr float kNameY = 358;
constexpr float kPictureY = 293;
constexpr float kDescY = 185;
constexpr float kProgressY = 171;
constexpr float kRewardY = 140;
constexpr float kClaimY = 93;

constexpr int kGridWidth = 520;
constexpr int kGridHeight = 310;
constexpr int kCellWidth = 86;
constexpr int kCellHeight = 103;
constexpr int kEdgeSize = 50;
const eng::Point kGridCentre(312, 212);

struct TabItem {
    int index;
    const char* normal;
    const char* selected;
    eng::Point at;
};
// `index` is the tab's number and also the group that initMessage compares with
// getAchievementTagIndex, so the two numberings must agree.
const TabItem kTabs[] = {
    {1, "achievement-personal01.png", "achievement-personal02.png", eng::Point(80, 20)},
    {2, "achievement-normal01.png", "achievement-normal02.png", eng::Point(246, 20)},
    {3, "achievement-taotaisai01.png", "achievement-taotaisai02.png", eng::Point(412, 20)},
};

// Packets are stored by action number less kFirstAction, so `action` must not be below that. The
// result refers to the agent's own packet, which is what lets listenerGetAward write into the held
// answer.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

// Both levels must report success: status 3 for the request and a "ret" of 0 in the answer. The
// pollers treat status 0 as still running and ask here only after it has changed.
bool succeeded(const HttpPacket& packet) {
    return packet.status == 3 && JsonRead::looseInt(JsonRead::member(packet.response, "ret")) == 0;
}

// The entries of the held list answer; null unless the last list request
// succeeded, so a failed one never shows an older answer's badges.
const Json::Value& heldEntries() {
    // Static because a reference to it is returned and has to outlive the call.
    static const Json::Value none;
    const HttpPacket& list = slot(UserAchievement::kListAction);
    return succeeded(list) ? JsonRead::member(list.response, "data") : none;
}

std::string badgePicture(int id) {
    return TextFormat::format(kBadge, {id});
}

// What the server counted; experience counts by its level.
int progressOf(const Json::Value& entry, int id) {
    const int counted = JsonRead::intOf(entry, "cur_num");
    KazModel* model = KazModel::getInstance();
    // Converting here keeps progress and target in one unit: for type 17 a level is compared with
    // the needed level, not raw experience.
    return model->getAchievementType(id) == UserAchievement::kLevelType
               ? KazModel::getLevel(counted)
               : counted;
}

bool taken(const Json::Value& entry) {
    return JsonRead::looseInt(JsonRead::member(entry, "is_get")) != 0;
}

// Type 2 with 500 gives "奖励金币：500". A type without wording gives an empty text, which also clears
// what the label showed for the badge before.
std::string rewardText(int type, int amount) {
    switch (type) {
        case 1:
            return TextFormat::format("奖励钻石：%d", {amount});
        case 2:
            return TextFormat::format("奖励金币：%d", {amount});
        case 3:
            return TextFormat::format("奖励兑奖券：%d", {amount});
        default:
            // No wording for the other rewards.
            return std::string();
    }
}

// A null node or one of another class is passed over, so a label that could not be created in init
// costs only its own text.
void setText(eng::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelTTF*>(node)) {
        label->setString(text);
    }
}

// A balance from the claim answer; one it does not carry as a number stays.
void takeBalance(const Json::Value& data, const char* key, int& balance) {
    const Json::Value& value = JsonRead::member(data, key);
    if (value.isNumeric()) {
        balance = JsonRead::toInt(value);
    }
}

}  // namespace

UserAchievement::~UserAchievement() = default;

bool UserAchievement::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Loaded before the page is built, because pictures such as achievement-ok.png are later
    // looked up by frame name and not by file path.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    // The pane's parts are created once, empty or hidden, and ItemClick refills them for each
    // badge. Their tags must stay within kNameTag to kClaimTag, the range showPane walks.
    addLabel(kNameTag, eng::Point(kPaneX, kNameY));
    if (eng::Sprite* picture = eng::Sprite::create()) {
        picture->setScale(1.2f);
        picture->setPosition(kPaneX, kPictureY);
        picture->setVisible(false);
        addChild(picture, 0, kPictureTag);
    }
    if (eng::LabelTTF* desc = eng::LabelTTF::create("", kFont, kFontSize, eng::Size(140, 0),
                                                    eng::TextAlignment::Center)) {
        // Anchored at its bottom edge, so a description that wraps to more lines at width 140
        // grows upwards towards the picture and does not run into the progress line below.
        desc->setAnchorPoint(eng::Point(0.5f, 0));
        desc->setPosition(kPaneX, kDescY);
        addChild(desc, 0, kDescTag);
    }
    addLabel(kProgressTag, eng::Point(kPaneX, kProgressY));
    addLabel(kRewardTag, eng::Point(kPaneX, kRewardY));
    MyButton* claim = MyButton::create(eng::Size(98, 33));
    if (!claim) {
        return false;
    }
    claim->setItem("user-info-get01.png", "user-info-get02.png");
    claim->setSelector(this, eng::selector(&UserAchievement::btnCallBack));
    claim->setPosition(kPaneX, kClaimY);
    claim->setVisible(false);
    addChild(claim, 0, kClaimTag);

    if (eng::Sprite* header = eng::Sprite::create("Common/UserInfo/user-info-ach-header.png")) {
        header->setAnchorPoint(eng::Point(0.5f, 1));
        header->setPosition(win.width / 2, 409);
        addChild(header);
    }
    if (eng::Sprite* line = eng::Sprite::create("Common/UserInfo/user-info-ach-line.png")) {
        line->setPosition(573, 230);
        addChild(line, -2);
    }

    Tab* tab = Tab::create(eng::Size(487, 40));
    if (!tab) {
        return false;
    }
    tab->setAnchorPoint(eng::Point(0.5f, 1));
    tab->setPosition(337, 409);
    for (const TabItem& item : kTabs) {
        tab->addItem(item.normal, item.selected, item.selected, item.at, item.index);
    }
    tab->setSelector(this, eng::selector(&UserAchievement::tabCallback));
    tab->setCur(1);
    addChild(tab, 10);

    KazModel* model = KazModel::getInstance();
    // A non-zero flag rules out the held answer, so nothing is drawn until update sees the new
    // one. With the flag at 0 the first tab is built at once from what the agent still holds.
    if (model->achievementRefresh != 0) {
        Loading::startLoading(this);
        schedule(&UserAchievement::update, kListPoll);
        HttpAgent::getInstance()->doAchievementList();
    } else {
        tabCallback(1);
    }
    return true;
}

void UserAchievement::addLabel(int tag, const eng::Point& at) {
    if (eng::LabelTTF* label = eng::LabelTTF::create("", kFont, kFontSize)) {
        label->setPosition(at);
        addChild(label, 0, tag);
    }
}

// Looked up by tag each time, since initMessage replaces the grid on every tab change and a kept
// pointer would go stale. Null until the first grid is built.
MyListView* UserAchievement::grid() const {
    return dynamic_cast<MyListView*>(getChildByTag(kGridTag));
}

// Returns while the request is running, then unschedules itself before looking at the result, so
// an answer is handled once. A failure leaves achievementRefresh set, and the next opening asks
// the server again.
void UserAchievement::update(float) {
    const HttpPacket& list = slot(kListAction);
    if (list.status == 0) {
        return;
    }
    unschedule(&UserAchievement::update);
    Loading::stopLoading(this);
    if (!succeeded(list)) {
        eng::messageBox("信息获取错误", "错误提示");
        return;
    }
    KazModel::getInstance()->achievementRefresh = 0;
    tabCallback(1);
}

// currentTab_ starts at -1, so the first call gets past the test. Afterwards either the first
// badge is selected or selectedEntry_ is -1, so a claim cannot refer to a badge of the previous
// tab.
void UserAchievement::tabCallback(int tab) {
    if (tab == currentTab_) {
        return;
    }
    currentTab_ = tab;
    initMessage(tab);
    if (badgeCount_ > 0) {
        ItemClick(0);
    } else {
        // Nothing of this group to show or claim.
        selectedEntry_ = -1;
        showPane(false);
    }
}

void UserAchievement::initMessage(int tab) {
    // The old grid goes with its schedules, which would keep it alive.
    removeChildByTag(kGridTag, true);
    // Stays 0 until the cells are filled. If the list cannot be made, tabCallback then hides the
    // pane and ItemClick refuses every cell.
    badgeCount_ = 0;

    KazModel* model = KazModel::getInstance();
    const Json::Value& entries = heldEntries();
    const int count = JsonRead::sizeOf(entries);
    std::vector<int> ids;
    std::map<int, int> firstEntry;  // id -> index of its first entry
    for (int i = 0; i < count; ++i) {
        const int id = JsonRead::intOf(JsonRead::element(entries, i), "id");
        // The range is tested first, so the model is asked for a group only for ids from 1 to
        // achievementCount.
        if (id >= 1 && id <= model->achievementCount && model->getAchievementTagIndex(id) == tab) {
            ids.push_back(id);
            // emplace does not overwrite: if an id occurs twice, both of its cells lead to the
            // earlier entry.
            firstEntry.emplace(id, i);
        }
    }
    std::sort(ids.begin(), ids.end());

    const int columns = kColumns;
    // Division rounded up: 13 badges give (13 + 5) / 6 = 3 rows, 12 give 17 / 6 = 2, and none give
    // 0.
    const int rows = (static_cast<int>(ids.size()) + columns - 1) / columns;
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    view->initView(kGridWidth, kGridHeight, kCellWidth, kCellHeight, rows, columns,
                   MyListView::kVertical, kEdgeSize, "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(kGridCentre);
    view->listener = this;
    addChild(view, 0, kGridTag);

    for (size_t k = 0; k < ids.size(); ++k) {
        const int id = ids[k];
        const int cellIndex = static_cast<int>(k);
        // The running number is split into row and column: cell 8 is row 1, column 2.
        eng::Layer* cell = view->getItem(cellIndex / columns, cellIndex % columns);
        const int entryIndex = firstEntry[id];
        // Cells are in order of id while the answer may be in another order, so each cell
        // remembers the position of its entry. ItemClick reads it back to find the entry.
        view->setItemId(cellIndex, entryIndex);
        if (!cell) {
            continue;
        }
        const Json::Value& entry = JsonRead::element(entries, entryIndex);
        const eng::Point centre(kCellWidth / 2.0f, kCellHeight / 2.0f);
        // Reaching the target exactly counts as finished. Unfinished badges use the same picture,
        // drawn through GraySprite.
        const bool done = progressOf(entry, id) >= model->getAchievementNeedNums(id);
        eng::Sprite* badge =
            done ? eng::Sprite::create(badgePicture(id)) : GraySprite::create(badgePicture(id));
        if (badge) {
            badge->setPosition(centre);
            cell->addChild(badge, -2);
        }
        // The mark appears under the condition that enables the claim button in ItemClick. Its tag
        // lets listenerGetAward remove it after a claim without rebuilding the grid.
        if (done && !taken(entry)) {
            if (eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName("achievement-ok.png")) {
                mark->setPosition(64, 64);
                cell->addChild(mark, 1, kClaimableTag);
            }
        }
    }
    badgeCount_ = static_cast<int>(ids.size());
}

void UserAchievement::ItemDown(int) {}

void UserAchievement::ItemUp(int) {}

// Selects a badge and fills the pane from its entry and the model's task table. With 13 badges in
// 3 rows of 6, cells 13 to 17 exist but hold nothing; clicking one keeps the present selection.
void UserAchievement::ItemClick(int cell) {
    MyListView* view = grid();
    // The cells after the last badge are empty.
    if (!view || cell < 0 || cell >= badgeCount_) {
        return;
    }
    selectedCell_ = cell;
    selectedEntry_ = view->getItemId(cell);
    const Json::Value& entry = JsonRead::element(heldEntries(), selectedEntry_);
    const int id = JsonRead::intOf(entry, "id");
    KazModel* model = KazModel::getInstance();

    showPane(true);
    setText(getChildByTag(kNameTag), model->getAchievementName(id));
    if (auto* picture = dynamic_cast<eng::Sprite*>(getChildByTag(kPictureTag))) {
        eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(badgePicture(id));
        // The sprite was created without a picture, so its visible area has to be set along with
        // the texture. A picture that fails to load gives an empty area.
        picture->setTexture(texture);
        const eng::Size size = texture ? texture->getContentSize() : eng::Size();
        picture->setTextureRect(eng::Rect(0, 0, size.width, size.height));
    }
    const int progress = progressOf(entry, id);
    const int target = model->getAchievementNeedNums(id);
    // The task table writes the target into its descriptions as "%d".
    setText(getChildByTag(kDescTag), TextFormat::format(model->getAchievementDesc(id), {target}));
    setText(getChildByTag(kProgressTag), TextFormat::format("（%d/%d）", {progress, target}));
    setText(getChildByTag(kRewardTag),
            rewardText(model->getAchievementRewardType(id), model->getAchievementRewardNums(id)));
    if (auto* claim = dynamic_cast<MyButton*>(getChildByTag(kClaimTag))) {
        // progressOf has already turned experience into a level where needed, so this compares
        // like with like; an entry already taken keeps the button disabled.
        claim->setEnabled(progress >= target && !taken(entry));
    }
}

// Relies on the pane's tags being consecutive, 10 to 15. A new part needs a tag inside that range,
// with kClaimTag still the last, or it will stay on screen when the pane is hidden.
void UserAchievement::showPane(bool visible) {
    for (int tag = kNameTag; tag <= kClaimTag; ++tag) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(visible);
        }
    }
}

void UserAchievement::btnCallBack(int) {
    const int id = JsonRead::intOf(JsonRead::element(heldEntries(), selectedEntry_), "id");
    // With no badge selected the index is -1, and an entry without a positive id cannot be named
    // to the server; in both cases no request is sent.
    if (selectedEntry_ < 0 || id < 1) {
        return;
    }
    Loading::startLoading(this);
    schedule(&UserAchievement::listenerGetAward);
    HttpAgent::getInstance()->doAchievementAward(id);
}

// Polls for the claim's result and stops itself once there is one. On success the held answer, the
// balances, the button and the grid cell are brought up to date in place, without fetching the
// list again.
void UserAchievement::listenerGetAward(float) {
    const HttpPacket& claim = slot(kClaimAction);
    if (claim.status == 0) {
        return;
    }
    unschedule(&UserAchievement::listenerGetAward);
    Loading::stopLoading(this);
    // The claimed entry, checked before the held answer is written.
    const bool known = JsonRead::element(heldEntries(), selectedEntry_).isObject();
    if (!succeeded(claim) || !known) {
        // Returning here leaves the entry and the button as they were, so the player can try the
        // claim again.
        showToast("领取奖励失败，请稍后再试", 1);
        return;
    }
    // The non-const operator[] of Json::Value creates whatever is missing, so a bad index would
    // add an empty entry to the held answer. That is why `known` is worked out first through the
    // read-only helpers.
    Json::Value& entry =
        slot(kListAction).response["data"][static_cast<Json::ArrayIndex>(selectedEntry_)];
    // Written into the held answer because later tab changes and openings that reuse it read the
    // flag there; otherwise the reward would be offered again.
    entry["is_get"] = 1;
    const int id = JsonRead::intOf(entry, "id");

    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(claim.response, "data");
    takeBalance(data, "money", model->money);
    takeBalance(data, "rmb", model->rmb);
    takeBalance(data, "coin", model->coin);
    model->showSomeAdd(model->getAchievementRewardType(id), model->getAchievementRewardNums(id), 0);

    // The pane is not refilled after a claim, so the button and the cell's mark are updated by
    // hand to match the changed entry.
    if (auto* button = dynamic_cast<MyButton*>(getChildByTag(kClaimTag))) {
        button->setEnabled(false);
    }
    if (MyListView* view = grid()) {
        if (eng::Layer* cell = view->getItem(selectedCell_)) {
            cell->removeChildByTag(kClaimableTag, true);
        }
    }
}
