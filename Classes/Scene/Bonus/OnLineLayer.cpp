/*
 * Lists the daily rewards that can be claimed within set hours and handles their claims. init()
 * makes a row for each entry of the model's daily_reward and gives it a button if the current
 * minute lies in its window, otherwise a picture. The button's tag is the row index, which leads
 * btnCallBack() to the entry and claimButton() to the button. btnCallBack() keeps the row in row_,
 * sends the request and starts listenClaim(), which polls the packet's status and then books the
 * result for that row.
 */
#include "Scene/Bonus/OnLineLayer.h"

#include <string>

#include "Scene/Load/LoginIntake.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

constexpr int kLevel = 60;
constexpr const char* kFont = "Arial";
constexpr int kRowWidth = 638;
constexpr int kRowHeight = 85;
const eng::Point kClaimAt(565, 43);

// Maps an action number to its packet by subtracting kFirstAction. The number is not checked, so
// it must be one that has a packet.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

// Reads the model's list on each call, so the list must keep its order while the page is open, or
// a button would claim another row's reward.
const Json::Value& reward(int row) {
    return JsonRead::element(KazModel::getInstance()->daily_reward, row);
}

// taskDefs is looked up by the task's id, not by the row.
std::string rewardText(int id) {
    return JsonRead::looseText(
        JsonRead::member(JsonRead::element(KazModel::getInstance()->taskDefs, id), "rewardNums"));
}

// `at` is the left end of the text at half its height, so texts of different lengths line up down
// the list.
eng::LabelTTF* addLabel(eng::Node* row, const std::string& text, const eng::Color3B& colour,
                        const eng::Point& at) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, 18);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(at);
        row->addChild(label);
    }
    return label;
}

}  // namespace

OnLineLayer::~OnLineLayer() = default;

bool OnLineLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    setAnchorPoint(eng::Point(0, 0));
    setPosition(0, 0);
    KazModel* model = KazModel::getInstance();
    const int rows = JsonRead::sizeOf(model->daily_reward);
    MyListView* list = MyListView::create();
    list->initView(kRowWidth, 355, kRowWidth, kRowHeight, rows, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    list->setScollBar("Common/list-scollbar.png");
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(getContentSize().width / 2, 223);
    addChild(list, 0, kListTag);

    // Taken once, so all rows are judged against the same moment; a row keeps its button or
    // picture until the page is built again.
    const int minute = Utils::getTimeM(model->cur_time);
    for (int i = 0; i < rows; ++i) {
        eng::Layer* row = list->getItem(i);
        if (!row) {
            continue;
        }
        const Json::Value& entry = reward(i);
        const int id = JsonRead::looseInt(JsonRead::member(entry, "id"));
        const int start = JsonRead::looseInt(JsonRead::member(entry, "start_time"));
        const int end = JsonRead::looseInt(JsonRead::member(entry, "end_time"));
        if (eng::Sprite* line = eng::Sprite::create("Common/common-line.png")) {
            line->setAnchorPoint(eng::Point(0, 0));
            row->addChild(line);
        }
        // Wrapping at 480 keeps the text clear of the button: it runs from 20 to 500 at most,
        // while the button, 87 wide around 565, begins at about 521.
        if (eng::LabelTTF* desc =
                eng::LabelTTF::create(LoginIntake::fillTaskDesc(model->getAchievementDesc(id),
                                                                model->getAchievementNeedNums(id)),
                                      kFont, 18, eng::Size(480, 0), eng::TextAlignment::Left)) {
            desc->setAnchorPoint(eng::Point(0, 0.5f));
            desc->setPosition(20, 60);
            row->addChild(desc);
        }
        addLabel(
            row,
            TextFormat::format(KazModel::getStr("onLineLayer_jiangli_golden"), {rewardText(id)}),
            eng::Color3B(255, 175, 0), eng::Point(20, 15));
        // The times count minutes and are split into hours and minutes: start 750 and end 810 fill
        // the text with 12, 30, 13 and 30.
        addLabel(row,
                 TextFormat::format(KazModel::getStr("onLineLayer_recive_time"),
                                    {start / 60, start % 60, end / 60, end % 60}),
                 eng::Color3B(116, 224, 42), eng::Point(300, 15));
        // Both ends belong to the window: with 750 to 810, minute 810 still gets a button and 811
        // the picture.
        if (minute < start || minute > end) {
            if (eng::Sprite* notYet = eng::Sprite::create("Reward/reward-time-not.png")) {
                notYet->setPosition(kClaimAt);
                row->addChild(notYet);
            }
            continue;
        }
        if (MyButton* claim = MyButton::create(eng::Size(87, 45))) {
            claim->setItemByFile("Reward/reward-get.png", "Reward/reward-get.png",
                                 "Reward/reward-get-suc.png");
            claim->setPosition(kClaimAt);
            claim->setSelector(this, eng::selector(&OnLineLayer::btnCallBack));
            // A reward already taken still shows its button, but disabled.
            claim->setEnabled(!AchievementModel::getInstance()->taskHasGetReward(id));
            row->addChild(claim, 1, i);
        }
    }
    return true;
}

// Null for a row without a button, such as one outside its hours, and when the list or the row is
// not found.
MyButton* OnLineLayer::claimButton(int row) const {
    auto* list = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    eng::Layer* item = list ? list->getItem(row) : nullptr;
    return item ? dynamic_cast<MyButton*>(item->getChildByTag(row)) : nullptr;
}

// Acts on row_, the row of the latest claim, so row_ must be set first.
void OnLineLayer::setBtn(bool enabled) {
    if (MyButton* claim = claimButton(row_)) {
        claim->setEnabled(enabled);
    }
}

void OnLineLayer::btnCallBack(int row) {
    const Json::Value& entry = reward(row);
    if (!entry.isObject()) {
        return;
    }
    // row_ goes first, since setBtn() reads it. The button is then disabled so that a second tap
    // on it cannot send the same claim again while this one is open.
    row_ = row;
    setBtn(false);
    // The status of an earlier claim would end the new wait at once with the old answer, so it is
    // cleared before sending.
    slot(kClaimAction).status = 0;
    HttpAgent::getInstance()->doTaskGetRewStart(JsonRead::looseInt(JsonRead::member(entry, "id")),
                                                0);
    Loading::startLoading(this);
    schedule(eng::selector(&OnLineLayer::listenClaim));
}

void OnLineLayer::listenClaim(float) {
    const HttpPacket& answer = slot(kClaimAction);
    if (answer.status == 0) {
        return;
    }
    unschedule(eng::selector(&OnLineLayer::listenClaim));
    Loading::stopLoading(this);
    if (answer.status != 3) {
        return;
    }
    switch (JsonRead::looseInt(JsonRead::member(answer.response, "ret"))) {
        case 0: {
            const Json::Value& data = JsonRead::member(answer.response, "data");
            KazModel* model = KazModel::getInstance();
            // These values replace the model's instead of being added to them, so the answer must
            // carry totals, not gains. The gain shown to the player comes from the task's own
            // definition below.
            model->money = JsonRead::looseInt(JsonRead::member(data, "money"));
            model->double_card = JsonRead::looseInt(JsonRead::member(data, "double_card"));
            model->forbidden_card = JsonRead::looseInt(JsonRead::member(data, "forbidden_card"));
            model->change_card = JsonRead::looseInt(JsonRead::member(data, "change_card"));
            const int id = JsonRead::looseInt(JsonRead::member(reward(row_), "id"));
            AchievementModel::getInstance()->overTask(id);
            model->showSomeAdd(model->getAchievementRewardType(id),
                               model->getAchievementRewardNums(id), 0);
            model->updateMoneyInRoom();
            break;
        }
        case 101:
            // The reward is already taken, so the button stays disabled as btnCallBack() left it.
            showToast(KazModel::getStr("onLineLayer_has_recived"), 1);
            break;
        case 102:
            // The claim was refused because its condition is not met, so the button is enabled
            // again for another try.
            setBtn(true);
            showToast(KazModel::getStr("onLineLayer_no_reciveCondition"), 1);
            break;
        default:
            break;
    }
}
