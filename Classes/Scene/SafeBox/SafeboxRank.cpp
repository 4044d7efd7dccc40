/*
 * Lets the player search boxes and lists the answer, with a button on each row that starts the
 * open dialog. init() builds the input row and runs an empty search at once; later searches come
 * from buttonPressed(). search() clears the previous result, sends the request and schedules
 * waitList(), which polls the slot and puts up a list, an empty notice or a failure notice. boxes_
 * ties the rows to the dialog: a row's button tag is its index in boxes_ plus kFirstRowTag, so
 * list and array have to change together.
 */
#include "Scene/SafeBox/SafeboxRank.h"

#include <string>

#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/SafeBox/SafeBoxOpen.h"
#include "Scene/SafeBox/SafeBoxUi.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/TextField.h"

namespace {

constexpr int kSafesSearch = 1061;
constexpr float kRowHeight = 46;

// 9999 is shown in full, 10000 becomes "1W" and 25999 becomes "2W", since the division drops the
// rest.
std::string searchAmount(int money) {
    if (money < 0) {
        return "0";
    }
    if (money > 9999) {
        return TextFormat::format("%dW", {money / 10000});
    }
    return TextFormat::format("%d", {money});
}

}  // namespace

SafeboxRank::~SafeboxRank() = default;

bool SafeboxRank::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level* level = Level::getInstance();
    // Level is a shared singleton, so this value also holds for code that runs later; the
    // temporary changes below are therefore put back.
    level->setLevel(SafeBoxLayer::kLevel);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    safebox::addLabel(this, "保险箱ID", 20, eng::Point(240, 375));
    eng::Sprite* inputBg =
        safebox::addPicture(this, "Safebox/safebox_input_bg_01.png", eng::Point(365, 375));
    if (TextField* field = TextField::textFieldWithPlaceHolder("输入保险箱ID", "Arial", 18)) {
        field->maxWidth = 6;
        field->setColor(eng::Color3B::black());
        // Falls back to a fixed size when the background picture could not be loaded.
        field->setStringDisplaySize(inputBg ? inputBg->getContentSize() : eng::Size(160, 40));
        field->setPosition(365, 371);
        field->setTag(kFieldTag);
        addChild(field);
    }
    safebox::addButton(this, eng::Size(104, 38), "safebox_search_01.png", "safebox_search_02.png",
                       eng::Point(515, 375), kSearchTag, this,
                       eng::selector(&SafeboxRank::buttonPressed));
    safebox::addPicture(this, "Safebox/safebox_rank_bg.png", eng::Point(win.width / 2, 203));

    const int was = level->getLevel();
    level->setLevel(was - 3);
    // Two buttons with no picture and no callback, so they draw nothing and trigger nothing. They
    // are created 3 below the page's level, between it and the list, which is created 6 below.
    if (MyButton* top = safebox::addButton(this, eng::Size(165, 165), "", "",
                                           eng::Point(660, win.height), 0, nullptr, nullptr)) {
        top->setAnchorPoint(eng::Point(0.5f, 1));
    }
    if (MyButton* bottom = safebox::addButton(this, eng::Size(165, 50), "", "", eng::Point(660, 0),
                                              0, nullptr, nullptr)) {
        bottom->setAnchorPoint(eng::Point(0.5f, 0));
    }
    level->setLevel(was);
    // Comes last, so the first spinner is added above the widgets built here.
    search("");
    return true;
}

void SafeboxRank::search(const std::string& q) {
    // Removes whatever the last search left: list, empty notice, failure notice or a spinner still
    // turning. Without this a repeated search would stack its result on the old one.
    removeChildByTag(kListTag, true);
    removeChildByTag(kEmptyTag, true);
    removeChildByTag(kFailedTag, true);
    removeChildByTag(kSpinnerTag, true);
    // Emptied before the request, so a row tag arriving while the search is pending fails the
    // range check in buttonPressed().
    boxes_ = Json::Value(Json::arrayValue);
    HttpAgent::getInstance()->doSafeboxSearch(q.c_str());
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* spinner = safebox::addPicture(this, "Common/Loading/loading3.png",
                                                   eng::Point(win.width / 2, win.height / 2))) {
        spinner->setTag(kSpinnerTag);
        // One full turn a second without end; it stops when waitList() removes the spinner by its
        // tag.
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    }
    schedule(&SafeboxRank::waitList);
}

void SafeboxRank::waitList(float) {
    HttpPacket& packet = safebox::slot(kSafesSearch);
    if (packet.status == 0) {
        return;
    }
    unschedule(&SafeboxRank::waitList);
    removeChildByTag(kSpinnerTag, true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Refusals by the server and failed requests share this notice, and boxes_ stays empty from
    // search().
    if (!safebox::accepted(packet)) {
        if (eng::LabelTTF* notice =
                safebox::addLabel(this, "信息获取失败", 22, eng::Point(400, 230),
                                  eng::Point(0.5f, 0.5f), eng::Color3B::white(), "Arial-BoldMT")) {
            notice->setTag(kFailedTag);
        }
        return;
    }
    const Json::Value& data = JsonRead::member(packet.response, "data");
    // Copied, so the rows' data outlives a later reuse of the packet. Anything but an array
    // becomes an empty one, which keeps the indexing below valid and leads to the empty notice.
    boxes_ = data.isArray() ? data : Json::Value(Json::arrayValue);
    const int n = JsonRead::sizeOf(boxes_);
    if (n == 0) {
        if (eng::LabelTTF* none =
                safebox::addLabel(this, "无数据", 22, eng::Point(win.width / 2, 230),
                                  eng::Point(0.5f, 0.5f), eng::Color3B::white(), "Arial-BoldMT")) {
            none->setTag(kEmptyTag);
        }
        return;
    }
    Level* level = Level::getInstance();
    const int was = level->getLevel();
    // Lowered while the list and its row buttons are created, then restored at the end. The early
    // returns above come before this change, so they leave the level as it was.
    level->setLevel(was - 6);
    if (MyListView* list = MyListView::create()) {
        list->initView(630, 254, MyListView::kVertical, 50, "Common/list_tag.png");
        list->setScollBar("Common/list-scollbar.png");
        list->ignoreAnchorPointForPosition(false);
        list->setAnchorPoint(eng::Point(0.5f, 0.5f));
        list->setPosition(win.width / 2, 185);
        list->setTag(kListTag);
        const float h = kRowHeight;
        for (int i = 0; i < n; ++i) {
            const Json::Value& box = boxes_[i];
            eng::Layer* row = list->createItem();
            if (!row) {
                // A skipped row still uses up its index, so the tags of later rows keep matching
                // boxes_.
                continue;
            }
            row->setContentSize(eng::Size(630, h));
            if (eng::Sprite* img =
                    safebox::addPicture(row, "Safebox/safebox_img.png", eng::Point(42, h / 2))) {
                img->setScale(0.8f);
            }
            safebox::addLabel(row, searchAmount(JsonRead::looseInt(box["money"])), 18,
                              eng::Point(70, h / 2), eng::Point(0, 0.5f));
            safebox::addLabel(row, JsonRead::looseText(box["player_name"]), 18,
                              eng::Point(197, h / 2));
            safebox::addLabel(row, JsonRead::looseText(box["safe_id"]), 18, eng::Point(353, h / 2));
            safebox::addLabel(row, Utils::parseName(6, JsonRead::looseText(box["remark"])), 18,
                              eng::Point(494, h / 2));
            // The tag carries the index: row 3 gets 503, and buttonPressed() subtracts 500 to find
            // box 3. Other tags handled there must stay below kFirstRowTag.
            safebox::addButton(row, eng::Size(50, 34), "safebox_open_01.png", "safebox_open_02.png",
                               eng::Point(590, h / 2), kFirstRowTag + i, this,
                               eng::selector(&SafeboxRank::buttonPressed));
            list->addItem(row);
        }
        list->reflash(false);
        // The first box at the top, in view.
        list->setScollPercent(1);
        addChild(list);
    }
    level->setLevel(was);
}

void SafeboxRank::buttonPressed(int tag) {
    if (tag == kSearchTag) {
        auto* field = dynamic_cast<TextField*>(getChildByTag(kFieldTag));
        // A missing field searches for the empty text, the same request that init() makes.
        search(field ? field->getString() : std::string());
        return;
    }
    const int index = tag - kFirstRowTag;
    // Drops tags that match no current box, such as 503 when the latest answer held 3 boxes or
    // fewer.
    if (index < 0 || index >= JsonRead::sizeOf(boxes_)) {
        return;
    }
    const Json::Value& box = boxes_[index];
    if (SafeBoxOpen* dialog = SafeBoxOpen::startCreate()) {
        // Passes the record's "id", not the "safe_id" that the row displays.
        dialog->myInit(JsonRead::looseInt(box["money"]), JsonRead::looseText(box["remark"]),
                       JsonRead::looseInt(box["player_id"]), JsonRead::looseInt(box["id"]));
    }
}
