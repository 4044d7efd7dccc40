/*
 * Shows one sub-tab's tasks as a scrolling list and lets the player claim the reward of a finished
 * one. showMessage rebuilds the whole list from KazModel's definitions and AchievementModel's
 * counts whenever a sub-tab is chosen. A claimable row's button carries its task id as tag;
 * btnCallBack keeps that id in taskId_, turns the button off and sends the request. listenClaim
 * then polls the shared packet until it is no longer pending, and setBtn finds the button again by
 * id, so no pointer to it is held across a rebuild.
 */
#include "Scene/Bonus/TaskLayer.h"

#include <string>
#include <utility>
#include <vector>

#include "Scene/Load/LoginIntake.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

constexpr int kLevel = 60;
constexpr const char* kFont = "Arial";
constexpr int kListWidth = 662;
constexpr int kListHeight = 305;

struct SubTab {
    const char* normal;
    const char* current;
};
// The position here is the sub-tab number; showMessage matches it to the model's tag index one
// higher, so entry 0 goes with tasks of tag index 1.
const SubTab kSubTabs[] = {
    {"Reward/reward-task-every-01.png", "Reward/reward-task-every-02.png"},
    {"Reward/reward-task-self-01.png", "Reward/reward-task-self-02.png"},
    {"Reward/reward-task-sys-01.png", "Reward/reward-task-sys-02.png"},
};

// The packets are numbered from kFirstAction, so an action below it would index before the start.
// The reference is to the shared packet itself: writing its status is seen by whoever polls it.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

std::string rewardText(int id) {
    return JsonRead::looseText(
        JsonRead::member(JsonRead::element(KazModel::getInstance()->taskDefs, id), "rewardNums"));
}

// Anchored at the middle of its left edge, so texts of different length line up in a column and
// stay level with the row's centre. Null, with nothing added, if the label could not be made.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const eng::Color3B& colour,
                        const eng::Point& at) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, 16);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(at);
        parent->addChild(label);
    }
    return label;
}

}  // namespace

TaskLayer::~TaskLayer() = default;

// The tabs are 110 points apart from 290 on: index 0 lies at 290, 1 at 400 and 2 at 510.
void TaskLayer::setTabPosition(int index, float& x, float& y) {
    x = 110.0f * index + 290;
    y = 0;
}

bool TaskLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    const eng::Size win = getContentSize();
    if (Tab* bar = Tab::create(eng::Size(win.width, 60))) {
        bar->setAnchorPoint(eng::Point(0.5f, 1));
        bar->setPosition(win.width / 2, win.height - 40);
        for (int index = 0; index < 3; ++index) {
            float x = 0;
            float y = 0;
            setTabPosition(index, x, y);
            bar->addItemByFile(kSubTabs[index].normal, kSubTabs[index].current,
                               kSubTabs[index].current, eng::Point(x, y), index);
        }
        bar->setSelector(this, eng::selector(&TaskLayer::tabCallback));
        addChild(bar, 10);
        KazModel::getInstance()->setSelector(nullptr, nullptr);
        // A request outside 0 to 2 opens no sub-tab: no list is built and subTab_ stays -1 until a
        // tab is touched.
        const int asked = KazModel::getInstance()->rewardTab;
        if (asked >= 0 && asked <= 2) {
            bar->setCur(asked);
            showMessage(asked);
        }
    }
    if (eng::Sprite* line = eng::Sprite::create("Reward/reward-task-line.png")) {
        line->setPosition(win.width / 2, 360);
        addChild(line, 100);
    }
    return true;
}

void TaskLayer::tabCallback(int subTab) {
    showMessage(subTab);
}

// Goes from the list to its single item and on to the content node; a missing link anywhere gives
// null, since the dynamic_cast of a null child is null too.
eng::Node* TaskLayer::getContent() const {
    auto* list = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    eng::Layer* item = list ? list->getItem(0) : nullptr;
    return item ? item->getChildByTag(kContentTag) : nullptr;
}

void TaskLayer::showMessage(int subTab) {
    Level::getInstance()->setLevel(kLevel);
    // The old list must go before the new one is added under the same tag, or getContent could
    // find the old rows. Its content node and buttons leave with it.
    if (eng::Node* old = getChildByTag(kListTag)) {
        old->removeFromParentAndCleanup(true);
    }
    subTab_ = subTab;
    KazModel* model = KazModel::getInstance();
    AchievementModel* progress = AchievementModel::getInstance();
    std::vector<std::pair<int, int>> rows;  // task id, state
    // Ids start at 1, and achievementCount itself is excluded: a count of 4 gives the ids 1, 2 and
    // 3.
    for (int id = 1; id < model->achievementCount; ++id) {
        if (model->getAchievementTagIndex(id) != subTab + 1) {
            continue;
        }
        int state = kClaimable;
        // The count is tested first, so a task counts as taken only while its need is met; below
        // the need it is shown as unfinished whatever taskHasGetReward would say.
        if (progress->getCurNums(model->getAchievementType(id)) <
            model->getAchievementNeedNums(id)) {
            state = kUnfinished;
        } else if (progress->taskHasGetReward(id)) {
            state = kTaken;
        }
        rows.emplace_back(id, state);
    }
    // Sorts by state, highest first: claimable 2, unfinished 1, taken 0. Rows of equal state may
    // change order: ids 1, 2, 3 with states 1, 1, 2 end as 3, 2, 1, because 3 and 1 trade places.
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        for (size_t k = j + 1; k < rows.size(); ++k) {
            if (rows[j].second < rows[k].second) {
                std::swap(rows[j], rows[k]);
            }
        }
    }

    eng::Node* content = eng::Node::create();
    content->setAnchorPoint(eng::Point(0, 0.5f));
    // Measured downwards from the top of the content; the nodes get the negated value, since the
    // engine's y grows upwards.
    float y = 6;
    for (const auto& [id, state] : rows) {
        eng::LabelTTF* desc =
            eng::LabelTTF::create(LoginIntake::fillTaskDesc(model->getAchievementDesc(id),
                                                            model->getAchievementNeedNums(id)),
                                  kFont, 16, eng::Size(160, 0), eng::TextAlignment::Left);
        MyButton* claim = MyButton::create(eng::Size(87, 45));
        const float buttonHeight = claim ? claim->getContentSize().height : 45;
        const float descHeight = desc ? desc->getContentSize().height : 0;
        float centre = 0;
        float next = 0;
        // The taller of button and description sets the row's height. From y = 6 with a button 45
        // high, a description of 20 gives centre 38.5 and next 61; one of 60 gives centre 38 and
        // next 66.
        if (descHeight < buttonHeight) {
            centre = y + buttonHeight / 2 + 10;
            next = y + buttonHeight + 10;
        } else {
            centre = y + descHeight / 2 + 2;
            next = y + descHeight;
        }
        if (desc) {
            desc->setAnchorPoint(eng::Point(0, 0.5f));
            desc->setPosition(120, -centre);
            content->addChild(desc);
        }
        if (claim) {
            if (state == kUnfinished) {
                claim->setItemByFile("Reward/reward-get-not.png", "Reward/reward-get-not.png",
                                     "Reward/reward-get-not.png");
                // No task has id 0, so neither setBtn nor btnCallBack can take this button for a
                // claimable one; it gets no selector either.
                claim->setTag(0);
            } else {
                claim->setItemByFile("Reward/reward-get.png", "Reward/reward-get.png",
                                     "Reward/reward-get-suc.png");
                claim->setTag(id);
                claim->setSelector(this, eng::selector(&TaskLayer::btnCallBack));
                // A taken row keeps its id and selector but is disabled, which is also how a row
                // looks while its claim is under way.
                claim->setEnabled(state != kTaken);
            }
            claim->setPosition(590, -centre);
            content->addChild(claim, 1, claim->getTag());
        }
        addLabel(content, model->getAchievementName(id), eng::Color3B(166, 224, 42),
                 eng::Point(0, -centre));
        addLabel(content,
                 std::string(KazModel::getStr("tasklayer_award")) + rewardText(id) +
                     KazModel::getStr("tasklayer_money"),
                 eng::Color3B(255, 175, 0), eng::Point(290, -centre));
        const std::string count =
            state == kUnfinished
                ? Utils::parseNums(progress->getCurNums(model->getAchievementType(id))) + "/" +
                      Utils::parseNums(model->getAchievementNeedNums(id))
                : std::string(KazModel::getStr("tasklayer_over"));
        addLabel(content, count, eng::Color3B(255, 255, 255), eng::Point(460, -centre));
        float lineHeight = 0;
        if (eng::Sprite* line = eng::Sprite::create("Common/Ann/common-ann-line.png")) {
            line->setAnchorPoint(eng::Point(0.5f, 1));
            line->setPosition(330, -next);
            content->addChild(line, 100);
            lineHeight = line->getContentSize().height;
        }
        y = next + lineHeight + 2;
    }
    // The content is at least 312 high, a little more than the 305 of the window, even with no
    // rows at all.
    const float height = y < kMinHeight ? kMinHeight : y;
    MyListView* list = MyListView::create();
    list->initView(kListWidth, kListHeight, kListWidth, static_cast<int>(height), 1, 1,
                   MyListView::kVertical, 50, "Common/list_tag.png");
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(getContentSize().width / 2, 204);
    addChild(list, 0, kListTag);
    if (eng::Layer* item = list->getItem(0)) {
        // The content's origin goes to the top of the item, so the rows' negative positions run
        // down from there.
        content->setPosition(16, height);
        item->addChild(content, 0, kContentTag);
    }
}

// Works on the sub-tab now shown. If the player has switched away during a claim, the id is not
// found among the new rows and nothing changes.
void TaskLayer::setBtn(bool enabled) {
    eng::Node* content = getContent();
    if (auto* claim = dynamic_cast<MyButton*>(
            content && taskId_ > 0 ? content->getChildByTag(taskId_) : nullptr)) {
        claim->setEnabled(enabled);
    }
}

void TaskLayer::btnCallBack(int taskId) {
    if (taskId <= 0) {
        return;
    }
    taskId_ = taskId;
    setBtn(false);
    // Cleared before the request, or the next listenClaim could take the status left by an earlier
    // claim for this one's answer.
    slot(kClaimAction).status = 0;
    HttpAgent::getInstance()->doTaskGetRewStart(taskId, 0);
    Loading::startLoading(this);
    schedule(eng::selector(&TaskLayer::listenClaim));
}

void TaskLayer::listenClaim(float) {
    const HttpPacket& answer = slot(kClaimAction);
    // 0 means still pending, so the poll goes on next frame. Any other status ends the polling and
    // the loading display, but only 3 brings a response to read.
    if (answer.status == 0) {
        return;
    }
    unschedule(eng::selector(&TaskLayer::listenClaim));
    Loading::stopLoading(this);
    if (answer.status != 3) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    switch (JsonRead::looseInt(JsonRead::member(answer.response, "ret"))) {
        // The button stays off after a paid claim, and the balance is the server's figure rather
        // than a sum made here.
        case 0:
            model->money = JsonRead::looseInt(
                JsonRead::member(JsonRead::member(answer.response, "data"), "money"));
            AchievementModel::getInstance()->overTask(taskId_);
            model->showSomeAdd(model->getAchievementRewardType(taskId_),
                               model->getAchievementRewardNums(taskId_), 0);
            model->updateMoneyInRoom();
            break;
        case 101:
            showToast(KazModel::getStr("tasklayer_tip2"), 1);
            break;
        case 102:
            // Only this answer gives the button back, so the same task can be claimed again; 101
            // leaves it off.
            setBtn(true);
            showToast(KazModel::getStr("tasklayer_tip1"), 1);
            break;
        default:
            break;
    }
}
