/*
 * Shows four rankings under a tab bar, one list layer at a time. init builds the fixed parts, then
 * shows the gold list at once if the model marks the answer as read; otherwise it sends the
 * request and update polls the slot every 0.3 seconds. A tab choice goes through tabCallback to
 * initRank, which swaps the list and retitles the amount column. The ids 1 to 4 hold this
 * together: they number the tabs, tag the lists and, less one, index the amount titles.
 */
#include "Scene/User/Rank.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/User/CurRMBRank.h"
#include "Scene/User/LevelRank.h"
#include "Scene/User/MoneyRank.h"
#include "Scene/User/RMBRank.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"

namespace {

// The amount column's title for each tab, 1 to 4.
const char* const kAmountKeys[] = {"rankScene_today_rechargeAmount",
                                   "rankScene_yestoday_rechargeAmount",
                                   "rankScene_yestoday_win_goldNumber", "rankScene_gold_number"};

struct ColumnTitle {
    const char* key;
    float x;
};
// The order matters: init numbers the titles from kPlaceTitleTag, so the fourth gets 10 + 3 = 13,
// the kAmountTitleTag that initRank looks up. Its text here is the one for the gold tab, which the
// page opens on.
const ColumnTitle kColumns[] = {{"rankScene_placing", 139},
                                {"rankScene_nickname", 312},
                                {"rankScene_appellation", 479},
                                {"rankScene_gold_number", 644}};

struct TabItem {
    const char* normal;
    const char* current;
    float x;
};
// These stand in the order of the tab ids, since init hands out 1 to 4 down the table; swapping
// two rows would put a picture over another tab's list.
const TabItem kTabs[] = {{"Rank/crmb01.png", "Rank/crmb02.png", 235},
                         {"Rank/yrmb01.png", "Rank/yrmb02.png", 385},
                         {"Rank/ywin01.png", "Rank/ywin02.png", 535},
                         {"Rank/money01.png", "Rank/money02.png", 685}};

HttpPacket& rankSlot() {
    return HttpAgent::getInstance()->packets[Rank::kAction - HttpAgent::kFirstAction];
}

}  // namespace

eng::Scene* Rank::scene() {
    eng::Scene* scene = eng::Scene::create();
    // A layer that cannot be created leaves an empty scene, so the caller still gets one to show.
    if (Rank* layer = Rank::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Rank::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    KazModel* model = KazModel::getInstance();
    pageframe::addBackgrounds(this);
    const float tipY = 369;
    if (eng::Sprite* horn = eng::Sprite::create("Rank/rank-laba.png")) {
        horn->setPosition(131, tipY);
        addChild(horn);
    }
    if (eng::LabelTTF* tip = eng::LabelTTF::create(model->rank_tip, "Arial", 15)) {
        tip->setColor(eng::Color3B(200, 200, 200));
        tip->setAnchorPoint(eng::Point(0, 0.5f));
        tip->setPosition(155, tipY);
        tip->setTag(kTipTag);
        addChild(tip);
    }
    // The two lines frame the column titles, whose centre at y 328 lies between them.
    for (float y : {346.0f, 312.0f}) {
        if (eng::Sprite* line = eng::Sprite::create("Common/public_line.png")) {
            line->setScaleX(0.75f);
            line->setPosition(win.width / 2, y);
            addChild(line);
        }
    }
    int tag = kPlaceTitleTag;
    for (const ColumnTitle& column : kColumns) {
        if (eng::LabelTTF* title =
                eng::LabelTTF::create(KazModel::getStr(column.key), "Arial", 20)) {
            title->setColor(eng::Color3B(125, 223, 255));
            title->setPosition(column.x, 328);
            title->setTag(tag);
            addChild(title);
        }
        // Counting on even when a title could not be created keeps the tags of the later ones
        // right.
        ++tag;
    }

    MyButton* back = pageframe::addReturnButton(this, this, eng::selector(&Rank::closeCallBack));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!back || !bar) {
        return false;
    }

    int id = kToday;
    for (const TabItem& item : kTabs) {
        bar->addItemByFile(item.normal, item.current, item.current, eng::Point(item.x, 23), id++);
    }
    bar->setSelector(this, eng::selector(&Rank::tabCallback));
    bar->setCur(kGold);
    bar->setAnchorPoint(eng::Point(0.5f, 1));
    bar->setPosition(win.width / 2, win.height);
    bar->setTag(kTabTag);
    addChild(bar);

    // The lists read the answer from its slot, not from a copy, so once rankLoaded is set the slot
    // must keep that answer for later visits.
    if (model->rankLoaded == 0) {
        Loading::startLoading(this);
        schedule(&Rank::update, kPollSeconds);
        HttpAgent::getInstance()->doRankList();
    } else {
        initRank(kGold);
    }
    model->setSelector(nullptr, nullptr);
    return true;
}

void Rank::onExit() {
    // Undoes the setKeypadEnabled of init, so the layer no longer takes the back key after it
    // leaves.
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Rank::keyBackClicked() {
    closeCallBack();
}

void Rank::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}

void Rank::tabCallback(int id) {
    if (id == tabId_) {
        return;
    }
    // tabId_ remembers the last choice made on the bar, while shown_ follows the list. Showing the
    // gold list from init or update sets shown_ alone.
    tabId_ = id;
    initRank(id);
}

void Rank::initRank(int id) {
    // shown_ is also the tag of the list on the page, with 0 for none so far. The old list goes
    // before the new one is added, because showing the same id again would otherwise leave two
    // children under one tag.
    if (shown_ != 0) {
        removeChildByTag(shown_);
    }
    eng::Layer* list = nullptr;
    switch (id) {
        case kToday:
            list = CurRMBRank::create();
            break;
        case kYesterday:
            list = RMBRank::create();
            break;
        case kWon:
            list = LevelRank::create();
            break;
        case kGold:
            list = MoneyRank::create();
            break;
        default:
            break;
    }
    if (list) {
        list->setTag(id);
        addChild(list, 0);
        // A list exists only for ids 1 to 4, so the index stays within 0 to 3: the gold tab, 4,
        // takes kAmountKeys[3]. With no list the title keeps its last text.
        if (auto* title = dynamic_cast<eng::LabelTTF*>(getChildByTag(kAmountTitleTag))) {
            title->setString(KazModel::getStr(kAmountKeys[id - 1]));
        }
    }
    shown_ = id;
}

void Rank::update(float) {
    HttpPacket& slot = rankSlot();
    if (slot.status == 0) {
        return;
    }
    if (slot.status != 3 || JsonRead::looseInt(JsonRead::member(slot.response, "ret")) != 0) {
        // rankLoaded stays 0 on this path, so the next visit to the scene asks again.
        eng::messageBox(KazModel::getStr("rankScene_wrong_information"),
                        KazModel::getStr("common_wrong_label"));
    } else {
        KazModel::getInstance()->rankLoaded = 1;
        initRank(kGold);
    }
    // Both outcomes end here: the first answer stops the poll, and a failed one is not retried
    // while the page stays open.
    unschedule(&Rank::update);
    Loading::stopLoading(this);
}
