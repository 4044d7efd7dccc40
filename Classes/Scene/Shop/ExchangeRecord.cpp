/*
 * Lists the player's past exchanges, one row with a text and a local date for each. The data stays
 * in the shared GoodsLog packet slot and is not copied into the page. init either draws from that
 * slot at once or starts a request and lets update watch the slot until an answer is there; both
 * ways end in initTableView. KazModel::shopDirty chooses between them, and its sense is easy to
 * misread: nonzero means the slot can be used as it is, zero means it must be fetched again.
 */
#include "Scene/Shop/ExchangeRecord.h"

#include <ctime>

#include "Scene/Shop/ShopParts.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyListView.h"

namespace {
constexpr int kRowWidth = 693;
constexpr int kRowHeight = 50;

// Formats seconds since the epoch in the device's time zone. A four-digit year gives 19
// characters, well within the buffer; if the conversion to local time fails, the result is an
// empty string.
std::string localDate(int seconds) {
    const std::time_t at = seconds;
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&at, &local)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}
}  // namespace

ExchangeRecord::~ExchangeRecord() = default;

bool ExchangeRecord::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setAnchorPoint(eng::Point(0, 0));
    setContentSize(win);
    setPosition(0, 0);
    shopparts::addPicture(this, "Common/public_bg2.png", eng::Point(win.width / 2, 212), -1);
    // The flag was set by an earlier successful fetch, so the list can be drawn without a request
    // or a loading sign. FastBuy puts it back to 0 after a purchase, which sends the next opening
    // down the other path.
    if (KazModel::getInstance()->shopDirty != 0) {
        initTableView();
        return true;
    }
    Loading::startLoading(this);
    scheduleUpdate();
    HttpAgent::getInstance()->doGoodsLog();
    return true;
}

void ExchangeRecord::update(float) {
    const HttpPacket& slot = shopparts::slot(shopparts::kGoodsLogAction);
    // Status 0 means the answer is still awaited. Any other value ends the wait, and the polling
    // and the loading sign are stopped before success and failure part ways.
    if (slot.status == 0) {
        return;
    }
    unscheduleUpdate();
    Loading::stopLoading(this);
    // Success needs both a completed transfer, status 3, and a "ret" of 0 in the answer. On
    // failure shopDirty is left alone, so opening the page again makes a new request.
    if (slot.status != 3 || JsonRead::intOf(slot.response, "ret") != 0) {
        showToast(KazModel::getStr("common_retry_Network"), 1);
        return;
    }
    KazModel::getInstance()->shopDirty = 1;
    initTableView();
}

void ExchangeRecord::initTableView() {
    // The list and the text for an empty list share kListTag, so this clears whichever was shown
    // before and a repeated call does not stack them.
    removeChildByTag(kListTag, true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Json::Value& logs = JsonRead::member(
        JsonRead::member(shopparts::slot(shopparts::kGoodsLogAction).response, "data"),
        "goodslogs");
    const int rows = JsonRead::sizeOf(logs);
    if (rows == 0) {
        shopparts::addLabel(this, KazModel::getStr("exchangeDialog_notBuy"), "Arial", 18,
                            eng::Point(win.width / 2, win.height / 2), eng::Point(0.5f, 0.5f),
                            kListTag);
        return;
    }
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    view->initView(kRowWidth, 350, kRowWidth, kRowHeight, rows, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, 212);
    addChild(view, 0, kListTag);
    // Positions are relative to the row: y 25 is the middle of its height of 50, and the separator
    // at y 0 lies on its bottom edge. A row the view does not supply is skipped and the others are
    // still filled.
    for (int row = 0; row < rows; ++row) {
        eng::Layer* item = view->getItem(row);
        if (!item) {
            continue;
        }
        const Json::Value& log = JsonRead::element(logs, row);
        shopparts::addPicture(item, "Common/common-line.png", eng::Point(346, 0));
        shopparts::addLabel(item, JsonRead::looseText(JsonRead::member(log, "text")), "Arial", 18,
                            eng::Point(45, 25), eng::Point(0, 0.5f), kTextTag);
        if (eng::LabelTTF* date =
                shopparts::addLabel(item, localDate(JsonRead::intOf(log, "date")), "Arial", 18,
                                    eng::Point(476, 25), eng::Point(0, 0.5f), kDateTag)) {
            date->setColor(eng::Color3B(125, 223, 255));
        }
    }
}
