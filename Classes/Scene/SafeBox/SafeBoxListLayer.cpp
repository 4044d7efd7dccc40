/*
 * Draws the page at once from the balances and configuration held in the model, then fills in the
 * list when the box request answers. Nothing here waits on a callback: a scheduled method looks at
 * a packet slot until its status leaves 0, waitList for the list and waitAnswer for the action
 * kept in waiting_. The page's buttons, the row buttons and one dialog's answer all arrive in
 * buttonPressed, told apart by tag. An accepted action ends with a window refresh, so no label or
 * row is updated in place.
 */
#include "Scene/SafeBox/SafeBoxListLayer.h"

#include <algorithm>
#include <string>

#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/SafeBox/SafeBoxUi.h"
#include "Scene/SafeBox/SafeBoxUpgrade.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/TextField.h"

namespace {

// Slot numbers for safebox::slot. waitList reads kSafesList; the other three pass through send and
// waiting_ to waitAnswer.
constexpr int kSafes = 1059;
constexpr int kSafesList = 1060;
constexpr int kSafesOpen = 1062;
constexpr int kSafesConfirm = 1064;
constexpr float kRowHeight = 41;

// A box's status; a missing one reads -1.
int statusOf(const Json::Value& box) {
    // -1 keeps a box without a status apart from status 0: buildList gives the first an open
    // button and the second none.
    const Json::Value& status = JsonRead::member(box, "status");
    return status.isNull() ? -1 : JsonRead::looseInt(status);
}
// The status the list sorts by: a missing one counts as 0.
int sortKey(const Json::Value& box) {
    const Json::Value& status = JsonRead::member(box, "status");
    return status.isNull() ? 0 : JsonRead::looseInt(status);
}

void addSpinnerImage(eng::Node* parent, const eng::Point& at) {
    // The tag is how waitList finds the spinner again to remove it. One turn takes a second and
    // repeats until then.
    if (eng::Sprite* spinner = safebox::addPicture(parent, "Common/Loading/loading3.png", at)) {
        spinner->setTag(SafeBoxListLayer::kSpinnerTag);
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    }
}

}  // namespace

SafeBoxListLayer::~SafeBoxListLayer() = default;

// Level 7 reads entry 5 and level -2 reads entry 0. No limit becomes the largest int so that
// depositRange can compare it like any other quota.
int SafeBoxListLayer::quotaOf(int vipLevel) {
    const KazModel* model = KazModel::getInstance();
    const int level = std::min(5, std::max(0, vipLevel));
    const int quota = model->safes_money_max[level];
    return quota == -1 ? kNoLimit : quota;
}

// The fee comes on top of the deposit, so the affordable part is money / (1 + rate). With
// 1,000,000 coins and a rate of 0.25 that is 800,000, so max is 80; a quota of 500,000 lowers it
// to 50. max can end up below min when the player has too little, and the caller has to check for
// that.
void SafeBoxListLayer::depositRange(int& min, int& max) {
    const KazModel* model = KazModel::getInstance();
    const double quota = quotaOf(model->vlevel);
    const double affordable = model->money / (1 + model->safes_rate);
    const double top = affordable > quota ? quota : affordable;
    // Rounding down keeps deposit and fee together within the money: 809,999 affordable coins
    // still give 80.
    max = static_cast<int>(top / 10000);
    min = model->safes_money_min / 10000;
}

bool SafeBoxListLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Comes before the widgets are built, because they take their touch priority from the level
    // current at their creation: 60 gives the -61 that the slider also uses.
    Level::getInstance()->setLevel(SafeBoxLayer::kLevel);
    buildHeader();
    buildDeposit();
    HttpAgent::getInstance()->doSafeListData();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addSpinnerImage(this, eng::Point(win.width / 2, 130));
    schedule(&SafeBoxListLayer::waitList);
    return true;
}

void SafeBoxListLayer::buildHeader() {
    KazModel* model = KazModel::getInstance();
    using safebox::addLabel;
    // A key and its value share one point. The key ends there and the value starts there, so
    // neither has to be measured.
    const eng::Point right(1, 0.5f);
    const eng::Point left(0, 0.5f);
    addLabel(this, "金  币：", 20, eng::Point(155, 385), right);
    goldLabel_ = addLabel(this, TextFormat::format("%d", {model->money}), 18, eng::Point(155, 385),
                          left, safebox::kYellow);

    addLabel(this, "VIP等级：", 18, eng::Point(330, 385), right);
    // x is the right end of what has been drawn so far. The quota text and the quota button follow
    // it, so they move along when the VIP number or the quota gets wider; a label that could not
    // be made adds nothing.
    float x = 330;
    if (eng::LabelTTF* vip = addLabel(this, TextFormat::format("%d", {model->vlevel}), 18,
                                      eng::Point(x, 385), left, safebox::kYellow)) {
        x += vip->getContentSize().width;
    }
    // The clamp is that of quotaOf, but the raw entry is needed here: -1 selects the "no limit"
    // text, which quotaOf would have turned into kNoLimit.
    const int level = std::min(5, std::max(0, model->vlevel));
    const int quota = model->safes_money_max[level];
    const std::string quotaText =
        quota == -1 ? std::string("(无额度上限)")
                    : TextFormat::format("（额度上限%s）", {Utils::parseNums2(quota)});
    if (eng::LabelTTF* label = addLabel(this, quotaText, 16, eng::Point(x, 385), left)) {
        x += label->getContentSize().width;
    }
    if (MyButton* more =
            safebox::addButton(this, eng::Size(120, 38), "safebox_increase01.png",
                               "safebox_increase02.png", eng::Point(x + 10, 385), kQuotaTag, this,
                               eng::selector(&SafeBoxListLayer::buttonPressed))) {
        // With the anchor at the left edge, x + 10 is where the button starts, and scaling leaves
        // that edge in place.
        more->setAnchorPoint(left);
        more->setScale(0.85f);
    }

    addLabel(this, "手续费：", 16, eng::Point(675, 385), right);
    // The rate is a fraction: 0.25 is shown as 25%.
    addLabel(this, TextFormat::format("%d%%", {static_cast<int>(model->safes_rate * 100)}), 16,
             eng::Point(675, 385), left, safebox::kGreen);
    if (MyButton* help = safebox::addButton(this, eng::Size(50, 50), "safebox_help_01.png",
                                            "safebox_help_02.png", eng::Point(655, 230), 21, this,
                                            eng::selector(&SafeBoxListLayer::buttonPressed))) {
        help->setAnchorPoint(left);
    }

    addLabel(this, "QQ号：", 20, eng::Point(155, 357), right);
    // Three cases: no number shows only the "not verified" text, a number with flag 0 shows the
    // number followed by that text, and any other flag shows the number alone.
    if (model->verifyqq.empty()) {
        addLabel(this, "未验证", 18, eng::Point(155, 357), left);
    } else if (eng::LabelTTF* qq = addLabel(this, model->verifyqq, 18, eng::Point(155, 357), left,
                                            safebox::kYellow)) {
        if (model->verifyqqFlag == 0) {
            addLabel(this, "（未验证）", 18, eng::Point(155 + qq->getContentSize().width, 357),
                     left);
        }
    }
}

void SafeBoxListLayer::buildDeposit() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    depositRange(min_, max_);
    allowed_ = max_ >= min_;
    // If the player can't afford the minimum, both ends of the slider take max_, so the range
    // never runs backwards. With min_ 10 and max_ 3 it is 3 to 3, and deposit refuses because
    // allowed_ is false.
    const int start = allowed_ ? min_ : max_;

    slider_ =
        eng::Slider::create("Safebox/safebox_progress_bg.png", "Safebox/safebox_progress_fg.png",
                            "Safebox/safebox_progress_thumb.png");
    if (slider_) {
        slider_->setPosition(win.width / 2, 320);
        slider_->setMinimumValue(static_cast<float>(start));
        slider_->setMaximumValue(static_cast<float>(max_));
        slider_->setMinimumAllowedValue(static_cast<float>(start));
        slider_->setMaximumAllowedValue(static_cast<float>(max_));
        slider_->setValue(static_cast<float>(start));
        // At the window's widget level, so dialogs above it keep their touches.
        slider_->enableTouches(kSliderPriority, true);
        slider_->setTag(kSliderTag);
        addChild(slider_);
        const float half = slider_->getContentSize().width / 2;
        minLabel_ =
            safebox::addLabel(this, TextFormat::format("%dW", {start}), 18,
                              eng::Point(win.width / 2 - half - 24, 320), eng::Point(1, 0.5f));
        maxLabel_ =
            safebox::addLabel(this, TextFormat::format("%dW", {max_}), 18,
                              eng::Point(win.width / 2 + half + 24, 320), eng::Point(0, 0.5f));
    }

    safebox::addFrame(this, "safebox_icon_close.png", eng::Point(250, 271.5f));
    eng::Sprite* inputBg =
        safebox::addPicture(this, "Safebox/safebox_input_bg_01.png", eng::Point(360, 271.5f));
    amount_ = TextField::textFieldWithPlaceHolder("金额（单位为万）", "Arial", 18);
    if (amount_) {
        amount_->maxWidth = 6;
        amount_->setColor(eng::Color3B::black());
        amount_->setStringDisplaySize(inputBg ? inputBg->getContentSize() : eng::Size(160, 40));
        amount_->setPosition(360, 267.5f);
        amount_->setString(TextFormat::format("%dW", {start}));
        // Brings the end of typing to onTextFieldCloseIME, which matches the slider to the text.
        amount_->setMyTextFieldDelegate(this);
        amount_->setTag(kAmountTag);
        addChild(amount_);
    }
    // Attached after the first setValue, so building the page does not run sliderChanged; the
    // field got its starting text above.
    if (slider_) {
        slider_->addTarget(this, eng::controlSelector(&SafeBoxListLayer::sliderChanged),
                           eng::ControlEvent::ValueChanged);
    }
    depositButton_ = safebox::addButton(this, eng::Size(120, 50), "safebox_safe_01.png",
                                        "safebox_safe_02.png", eng::Point(505, 271.5f), kDepositTag,
                                        this, eng::selector(&SafeBoxListLayer::buttonPressed));
    safebox::addPicture(this, "Safebox/safebox_my_bg.png", eng::Point(win.width / 2, 155));

    // Shields over the list's button column above and below the list.
    Level* level = Level::getInstance();
    // Level 57 puts the shields at -58: ahead of the rows at -55, so a row button scrolled out of
    // the list can't be pressed there, and behind the widgets at -61, so the slider and the
    // deposit button still work. The lower shield ends at y 62, just under the list, which starts
    // at 135.5 - 141 / 2 = 65.
    const int was = level->getLevel();
    level->setLevel(57);
    if (MyButton* top = safebox::addButton(this, eng::Size(210, 272), "", "",
                                           eng::Point(630, win.height), 0, nullptr, nullptr)) {
        top->setAnchorPoint(eng::Point(0.5f, 1));
    }
    if (MyButton* bottom = safebox::addButton(this, eng::Size(210, 62), "", "", eng::Point(630, 0),
                                              0, nullptr, nullptr)) {
        bottom->setAnchorPoint(eng::Point(0.5f, 0));
    }
    // Later widgets of the window need the old level back.
    level->setLevel(was);
}

// Writes the slider's value into the amount field without its fraction, 12.7 as "12W". deposit
// reads the field and not the slider, so this text is what counts.
void SafeBoxListLayer::sliderChanged(eng::Ref*, eng::ControlEvent) {
    if (amount_ && slider_) {
        amount_->setString(TextFormat::format("%dW", {static_cast<int>(slider_->getValue())}));
        amount_->clearInput();
    }
}

void SafeBoxListLayer::onTextFieldOpenIME(eng::Node*) {}

// Passes typed text through the slider to bring it into range. With a maximum of 80, typing 999
// sets the slider to 80 and sliderChanged then writes "80W" back into the field.
void SafeBoxListLayer::onTextFieldCloseIME(eng::Node* textField) {
    if (textField != amount_ || !amount_ || !slider_) {
        return;
    }
    const long long typed = safebox::leadingInteger(amount_->getString());
    // Cut to the int range first, because sliderChanged casts the slider's value to int.
    const float value = static_cast<float>(std::min<long long>(typed, kNoLimit));
    slider_->setValue(value);
    // Reported even when the clamped value stays the same.
    sliderChanged(slider_, eng::ControlEvent::ValueChanged);
}

void SafeBoxListLayer::waitList(float) {
    HttpPacket& packet = safebox::slot(kSafesList);
    if (packet.status == 0) {
        return;
    }
    // Stopped before the answer is handled, so one answer builds one list.
    unschedule(&SafeBoxListLayer::waitList);
    removeChildByTag(kSpinnerTag, true);
    // After a refusal the notice takes the list's place and boxes_ stays as it was; the header and
    // deposit controls remain usable.
    if (!safebox::accepted(packet)) {
        if (eng::LabelTTF* notice =
                safebox::addLabel(this, "信息获取失败", 22, eng::Point(400, 140),
                                  eng::Point(0.5f, 0.5f), eng::Color3B::white(), "Arial-BoldMT")) {
            notice->setTag(kNoticeTag);
        }
        return;
    }
    Json::Value& data = packet.response["data"];
    if (data.isArray()) {
        const int n = static_cast<int>(data.size());
        // An exchange sort, ascending, done in the packet's own array: statuses 3, missing, 1
        // become missing, 1, 3. Boxes of equal status may change places, as 2a, 2b, 1 becomes 1,
        // 2b, 2a. With fewer than two boxes the loop does not run.
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (sortKey(data[j]) < sortKey(data[i])) {
                    std::swap(data[i], data[j]);
                }
            }
        }
        // Copied after sorting, since the tags of row i lead back to boxes_[i]. The order must not
        // change once the rows exist.
        boxes_ = data;
    } else {
        // Data that is not an array counts as an empty list, so buildList shows the "no boxes"
        // notice.
        boxes_ = Json::Value(Json::arrayValue);
    }
    buildList();
}

void SafeBoxListLayer::buildList() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int n = JsonRead::sizeOf(boxes_);
    if (n == 0) {
        if (eng::LabelTTF* none =
                safebox::addLabel(this, "暂无宝险箱", 22, eng::Point(win.width / 2, 140),
                                  eng::Point(0.5f, 0.5f), eng::Color3B::white(), "Arial-BoldMT")) {
            none->setTag(kNoticeTag);
        }
        return;
    }
    Level* level = Level::getInstance();
    const int was = level->getLevel();
    // 60 - 6 = 54 puts the row buttons at -55: behind the shields at -58, but ahead of the
    // window's catch-all at -53, which would otherwise take their touches.
    level->setLevel(was - 6);
    MyListView* list = MyListView::create();
    if (list) {
        list->initView(630, 141, MyListView::kVertical, 50, "Common/list_tag.png");
        list->setScollBar("Common/list-scollbar.png");
        list->ignoreAnchorPointForPosition(false);
        list->setAnchorPoint(eng::Point(0.5f, 0.5f));
        list->setPosition(win.width / 2, 135.5f);
        list->setTag(kListTag);
        const float h = kRowHeight;
        const eng::Point left(0, 0.5f);
        for (int i = 0; i < n; ++i) {
            const Json::Value& box = boxes_[i];
            const int status = statusOf(box);
            // Each row owns ten tags: row 3 has 2030 for open, 2031 for give and 2032 for confirm.
            // buttonPressed takes them apart again, so both places must use the same step.
            const int base = kFirstRowTag + 10 * i;
            eng::Layer* row = list->createItem();
            // Tags are built from i and not from the number of rows added, so a skipped row does
            // not shift the ones after it.
            if (!row) {
                continue;
            }
            row->setContentSize(eng::Size(630, h));
            if (eng::Node* icon = getIconWithStatus(status)) {
                icon->setPosition(42, h / 2);
                icon->setScale(0.78f);
                row->addChild(icon);
            }
            if (status == 2) {
                safebox::addFrame(row, "safebox_giving.png", eng::Point(155, h / 2));
            } else if (status == 3) {
                safebox::addFrame(row, "safebox_conforming.png", eng::Point(155, h / 2));
            }
            safebox::addLabel(row, Utils::parseNums2(JsonRead::looseInt(box["money"])), 18,
                              eng::Point(70, h / 2), left);
            // Password and box number appear only for statuses 2 and 3, the ones drawn with the
            // giving or confirming mark.
            if (status == 2 || status == 3) {
                safebox::addLabel(row, JsonRead::looseText(box["password"]), 18,
                                  eng::Point(246, h / 2));
                safebox::addLabel(row, JsonRead::looseText(box["safe_id"]), 18,
                                  eng::Point(380, h / 2));
            }
            const auto press = eng::selector(&SafeBoxListLayer::buttonPressed);
            // Status 1 gets open and give, 2 only open, 3 only confirm, and a missing status only
            // open. Any other value gets a row without buttons.
            if (status == 1 || status == 2 || status == -1) {
                safebox::addButton(row, eng::Size(82, 34), "safebox_open_01.png",
                                   "safebox_open_02.png", eng::Point(585, h / 2), base, this,
                                   press);
            }
            if (status == 1) {
                safebox::addButton(row, eng::Size(82, 34), "safebox_give01.png",
                                   "safebox_give02.png", eng::Point(495, h / 2), base + 1, this,
                                   press);
            } else if (status == 3) {
                safebox::addButton(row, eng::Size(82, 34), "safebox_confirm01.png",
                                   "safebox_confirm02.png", eng::Point(495, h / 2), base + 2, this,
                                   press);
            }
            list->addItem(row);
        }
        list->reflash(false);
        // The first box at the top, in view.
        list->setScollPercent(1);
        addChild(list);
    }
    // Reached even when no list could be created, so the lowered level does not leak into widgets
    // made later.
    level->setLevel(was);
}

// Layers the marks on one base picture: status 2 adds the gift mark, status 3 the gift mark and
// the lock, others nothing. The marks are children, so the row's scaling of the icon covers them
// too. Null if the base frame can't be loaded; the row then goes without an icon.
eng::Node* SafeBoxListLayer::getIconWithStatus(int status) {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("safebox_icon_close.png");
    if (!icon) {
        return nullptr;
    }
    if (status == 2 || status == 3) {
        safebox::addFrame(icon, "safebox_give_icon.png", eng::Point(0, 38));
    }
    if (status == 3) {
        safebox::addFrame(icon, "safebox_lock_icon.png", eng::Point(50, 38));
    }
    return icon;
}

void SafeBoxListLayer::buttonPressed(int tag) {
    KazModel* model = KazModel::getInstance();
    if (tag == kDepositTag) {
        deposit();
        return;
    }
    if (tag == kQuotaTag) {
        if (AlertDialog* dialog = AlertDialog::startAlertDialog(0, 0, 22)) {
            // The answer comes back to this same method as a tag, so kOk must differ from the
            // page's own button tags tested before it.
            dialog->setSelector(this, eng::selector(&SafeBoxListLayer::buttonPressed));
        }
        return;
    }
    if (tag == 21) {
        AlertDialog::startAlertDialog(0, 0, 18);
        return;
    }
    if (tag == AlertDialog::kOk) {
        safebox::openShop(1);
        return;
    }
    if (tag < kFirstRowTag) {
        return;
    }
    // Undoes the row tags of buildList: 2031 gives index 3 and action 1.
    const int index = (tag - kFirstRowTag) / 10;
    const int action = (tag - kFirstRowTag) % 10;
    if (index >= JsonRead::sizeOf(boxes_)) {
        return;
    }
    const Json::Value& box = boxes_[index];
    const int id = JsonRead::looseInt(box["id"]);
    if (action == 0) {
        // The list holds the player's own boxes, so the player's uid goes along as the owner.
        HttpAgent::getInstance()->doSafeboxOpen(id, model->uid, "");
        send(kSafesOpen);
    } else if (action == 1) {
        // Giving sends no request from here; the dialog gets the box's amount and id and takes
        // over.
        if (SafeBoxUpgrade* dialog = SafeBoxUpgrade::startUpgrade()) {
            dialog->myInit(JsonRead::looseInt(box["money"]), id);
        }
    } else if (action == 2) {
        HttpAgent::getInstance()->doSafeboxConfirm(id);
        send(kSafesConfirm);
    }
}

void SafeBoxListLayer::deposit() {
    KazModel* model = KazModel::getInstance();
    const std::string least =
        TextFormat::format("保险箱最低需存入%s金币", {Utils::parseNums2(model->safes_money_min)});
    if (!allowed_ || !amount_) {
        safebox::toast(least);
        return;
    }
    const long long typed = safebox::leadingInteger(amount_->getString());
    // The second test matters when min_ is 0: typing 0, or nothing that reads as a number, would
    // pass the first.
    if (typed < min_ || typed <= 0) {
        safebox::toast(least);
        return;
    }
    // Too large an amount is lowered to max_ without a message: with max_ 80, a typed 999 deposits
    // 800,000 coins. The product fits an int, since max_ is at most 2147483647 / 10000 = 214748.
    const int amount = static_cast<int>(std::min<long long>(typed, max_));
    HttpAgent::getInstance()->doCreateSafeBox(amount * 10000, 0, "");
    send(kSafes);
}

// Called right after a request has gone out. waiting_ holds a single action, so one answer has to
// be in before the next send.
void SafeBoxListLayer::send(int action) {
    waiting_ = action;
    Loading::startLoading(nullptr);
    schedule(&SafeBoxListLayer::waitAnswer);
}

void SafeBoxListLayer::waitAnswer(float) {
    HttpPacket& packet = safebox::slot(waiting_);
    if (packet.status == 0) {
        return;
    }
    unschedule(&SafeBoxListLayer::waitAnswer);
    Loading::stopLoading(nullptr);
    // A refusal leaves the balances and the page as they are, so the player can try again.
    if (!safebox::accepted(packet)) {
        safebox::toastRefusal(packet);
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(packet.response, "data");
    // The new balance is taken from the answer and not worked out here. A confirmed gift matches
    // neither branch: it changes no balance and only needs the refresh below.
    if (waiting_ == kSafes) {
        model->money = JsonRead::looseInt(JsonRead::member(data, "cur_money"));
        safebox::refreshHallMoney();
        safebox::toast(TextFormat::format("%d金币存入保险箱成功，您可以随时开启或赠送。",
                                          {JsonRead::looseInt(JsonRead::member(data, "money"))}));
    } else if (waiting_ == kSafesOpen) {
        const int gained = JsonRead::looseInt(JsonRead::member(data, "safes_money"));
        model->money = JsonRead::looseInt(JsonRead::member(data, "player_money"));
        safebox::refreshHallMoney();
        model->showSomeAdd(2, gained, 0);
        safebox::toast(TextFormat::format("成功开启了%d金币的保险箱", {gained}));
    }
    // Has to stay last: refreshing removes the page shown, this object included, so no member may
    // be used after it.
    safebox::refreshWindow();
}
