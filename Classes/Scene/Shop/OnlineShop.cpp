/*
 * Shows a scrolling list of packs and carries a tapped pack through to payment. init() adds the
 * balance bar, registers updateShop() with the shared model and has initList() build the rows from
 * the cached goods. A tap ends in a notice, a real-money request or a confirmation dialog;
 * alertCallback() sends a confirmed purchase and shopUpdate() polls for its answer. chosen_,
 * limited_ and left_ link these steps: the index last picked for buying, the index of the pack
 * with a daily limit and the purchases it has left. Both indexes count entries of the goods list,
 * not rows on the screen.
 */
#include "Scene/Shop/OnlineShop.h"

#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyListView.h"

namespace {
constexpr const char* kPacks = "g1_list";
constexpr const char* kFollowUps = "g3_list";
constexpr int kShownAbove = 9;  // pay logos and bonus from a price of 10

const Json::Value& packs() {
    return shopparts::goods(kPacks);
}

// The percent text of the last tier whose threshold the price reaches; ""
// when none does.
std::string bonusPercent(int price) {
    // The tiers are read in table order and a later match replaces an earlier one, so the
    // thresholds must rise through the table for the highest one reached to win. With thresholds
    // of 10, 30 and 50, say, a price of 30 passes the first two and takes the percent of the
    // second.
    const Json::Value& tiers = KazModel::getInstance()->pay;
    std::string percent;
    bool found = false;
    for (int i = 0; i < JsonRead::sizeOf(tiers); ++i) {
        const Json::Value& tier = JsonRead::element(tiers, i);
        if (JsonRead::intOf(tier, "rmb") <= price) {
            percent = JsonRead::looseText(JsonRead::member(tier, "percent"));
            found = true;
        }
    }
    return found ? "+" + percent + KazModel::getStr("onLineShop_diamond") : "";
}
}  // namespace

OnlineShop::~OnlineShop() = default;

bool OnlineShop::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(eng::Point(0, 0));
    setPosition(0, 0);
    Level::getInstance()->setLevel(0);
    limited_ = -1;
    balances_ = shopparts::addBalanceBar(this, -12, true);
    schedule(&OnlineShop::update, 1.0f);
    // The model keeps a single target for the result of a real-money purchase, so this page takes
    // the place of whichever registered before.
    KazModel::getInstance()->setSelector(this, eng::selector(&OnlineShop::updateShop));
    initList();
    return true;
}

void OnlineShop::onExit() {
    // No result may reach a page that is gone.
    KazModel* model = KazModel::getInstance();
    // Another page may have registered itself since; its callback must survive, so the target is
    // cleared only while it still names this page.
    if (model->selectorTarget == this) {
        model->setSelector(nullptr, nullptr);
    }
    eng::Layer::onExit();
}

void OnlineShop::update(float) {
    shopparts::showBalances(balances_, true, true, false);
}

void OnlineShop::initList() {
    // The rows and the dialogs read the level: a rebuild after a dialog must
    // not leave the list ahead of the next dialog.
    Level::getInstance()->setLevel(0);
    removeChildByTag(kListTag, true);
    // What the rows show now decides which one is limited: a follow-up
    // offer without a limit leaves none.
    limited_ = -1;
    const Json::Value& list = packs();
    // Maps rows to goods: an order of 2, 0, 1 puts entry 2 of the goods list in the first row.
    const std::vector<int> order = shopparts::displayOrder(list);
    const int rows = static_cast<int>(order.size());
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    view->initView(static_cast<int>(win.width), 375, static_cast<int>(win.width), kRowHeight, rows,
                   1, MyListView::kVertical, 50, "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 1));
    view->setPosition(win.width / 2, 421);
    view->listener = this;
    addChild(view, -1, kListTag);

    KazModel* model = KazModel::getInstance();
    for (int row = 0; row < rows; ++row) {
        eng::Layer* item = view->getItem(row);
        if (!item) {
            continue;
        }
        const int index = order[row];
        // The row remembers its entry, because ItemClick() receives a row number and gets back to
        // the goods through getItemId().
        view->setItemId(row, index);
        const Json::Value& entry = JsonRead::element(list, index);
        const float w = item->getContentSize().width;
        const float y = item->getContentSize().height / 2;
        // A limit_num of -1 means no daily limit. Any other value, 0 included, gives the row the
        // second background and, further down, the remaining count and a badge.
        const int limit = JsonRead::intOf(entry, "limit_num");
        const int price = JsonRead::intOf(entry, "price");
        shopparts::addPicture(item,
                              limit == -1 ? "Shop/shop-item-bg01.png" : "Shop/shop-item-bg02.png",
                              eng::Point(w / 2, y));
        shopparts::addGoodsIcon(item, JsonRead::textOf(entry, "icon"), eng::Point(69, y), 0.5f);
        shopparts::addLabel(item, JsonRead::textOf(entry, "name"), "Arial", 24, eng::Point(120, y),
                            eng::Point(0, 0.5f));
        if (eng::LabelTTF* desc =
                shopparts::addLabel(item, JsonRead::textOf(entry, "desc"), "Arial", 20,
                                    eng::Point(280, y), eng::Point(0, 0.5f))) {
            desc->setColor(eng::Color3B(255, 255, 5));
        }
        shopparts::addPicture(item, "Shop/shop-item-bg03.png", eng::Point(684, y));
        shopparts::addPicture(item, Utils::getPriceType(JsonRead::intOf(entry, "p_type")),
                              eng::Point(651, y));
        shopparts::addLabel(item, TextFormat::format("%d", {price}), "Thonburi", 24,
                            eng::Point(710, y), eng::Point(0.5f, 0.5f));
        if (model->payOpen == 1 && price > kShownAbove) {
            const char* logos[] = {"Shop/shop-zhifubao.png", "Shop/shop-yinlian.png",
                                   "Shop/shop-caifutong.png"};
            for (int i = 0; i < 3; ++i) {
                shopparts::addPicture(item, logos[i], eng::Point(420.0f + 40 * i, y));
            }
            const std::string bonus = bonusPercent(price);
            if (!bonus.empty()) {
                if (eng::LabelTTF* label = shopparts::addLabel(
                        item, bonus, "Thonburi", 20, eng::Point(570, y), eng::Point(0.5f, 0.5f))) {
                    label->setColor(eng::Color3B(255, 255, 5));
                }
            }
        }
        if (limit != -1) {
            limited_ = index;
            left_ = limit;
            // The three texts form one line, each starting where the one before ends: if the first
            // is 60 wide, the number starts at 678. They are separate labels so that the number
            // can be red and carry its own tag.
            float x = 618;
            const struct {
                std::string text;
                eng::Color3B color;
                int tag;
            } parts[] = {
                {KazModel::getStr("onLineShop_today_couldBuy"), eng::Color3B(255, 255, 255),
                 eng::kNodeTagInvalid},
                {TextFormat::format("%d", {left_}), eng::Color3B(255, 0, 0), kLeftTag},
                {KazModel::getStr("onLineShop_today_times"), eng::Color3B(255, 255, 255),
                 eng::kNodeTagInvalid},
            };
            for (const auto& part : parts) {
                if (eng::LabelTTF* label =
                        shopparts::addLabel(item, part.text, "Arial", 16, eng::Point(x, y - 27),
                                            eng::Point(0, 0.5f), part.tag)) {
                    label->setColor(part.color);
                    x += label->getContentSize().width;
                }
            }
            // A count below 1 shows the sold-out badge. With the anchor at the top right, the
            // badge's corner stays at (781, y + 38) whichever of the two pictures is used.
            if (eng::Sprite* badge = shopparts::addPicture(
                    item, left_ < 1 ? "Shop/shop-sellout.png" : "Shop/shop-minbuy.png",
                    eng::Point(781, y + 38), 10)) {
                badge->setAnchorPoint(eng::Point(1, 1));
                badge->setTag(kBadgeTag);
            }
        }
        // Built hidden once per row; ItemDown() and ItemUp() only switch its visibility. Heeding
        // the anchor point lets it be placed by the row's middle, like the background.
        if (eng::LayerColor* highlight =
                eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), 766, 84)) {
            highlight->ignoreAnchorPointForPosition(false);
            highlight->setPosition(w / 2, y);
            highlight->setVisible(false);
            item->addChild(highlight, 0, kHighlightTag);
        }
    }
}

void OnlineShop::ItemDown(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, true);
}

void OnlineShop::ItemUp(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, false);
}

void OnlineShop::ItemClick(int tag) {
    // Done before the early returns below, so that no outcome of the tap leaves the row dark.
    ItemUp(tag);
    auto* view = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    if (!view) {
        return;
    }
    const int index = view->getItemId(tag);
    const Json::Value& entry = JsonRead::element(packs(), index);
    if (!entry.isObject()) {
        return;
    }
    // Checked before the balance, so a used-up pack starts neither a diamond purchase nor a
    // real-money one.
    if (index == limited_ && left_ <= 0) {
        if (AlertDialog* notice = AlertDialog::startAlertDialog(0, 0, 3)) {
            notice->setString(KazModel::getStr("onLineShop_todayTimes_zero"));
        }
        return;
    }
    KazModel* model = KazModel::getInstance();
    const int price = JsonRead::intOf(entry, "price");
    // A balance equal to the price is enough: 50 diamonds for a price of 50 lead to the
    // confirmation, 49 to the real-money request. chosen_ is set here too, because updateShop()
    // compares it when the result arrives.
    if (model->rmb < price) {
        chosen_ = index;
        model->paySource = kPaySource;
        model->requestCZ(1, JsonRead::intOf(entry, "id"), static_cast<float>(price), 2, false);
        return;
    }
    if (AlertDialog* confirm = AlertDialog::startAlertDialog(0, 0, 1)) {
        confirm->setString(shopparts::confirmText("onLineShop_enquireBuy_golden", price,
                                                  JsonRead::textOf(entry, "name")));
        confirm->setSelector(this, eng::selector(&OnlineShop::alertCallback));
    }
    // alertCallback() receives just the answer, so it finds the pack through this index.
    chosen_ = index;
}

void OnlineShop::alertCallback(int result) {
    if (result == 0) {
        return;
    }
    // The entry is looked up afresh, since the dialog may stay open for a while; if it is no
    // longer an object, nothing is sent.
    const Json::Value& entry = JsonRead::element(packs(), chosen_);
    if (!entry.isObject()) {
        return;
    }
    schedule(&OnlineShop::shopUpdate, 1.0f);
    Loading::startLoading(this);
    HttpAgent::getInstance()->doExchangeMoney(JsonRead::intOf(entry, "id"));
    showToast(KazModel::getStr("onLineShop_waitFor_buying"), 1);
}

void OnlineShop::shopUpdate(float) {
    const HttpPacket& slot = shopparts::slot(shopparts::kExchangeMoneyAction);
    // Status 0 means the answer is still outstanding, so the polling goes on. Any other status
    // ends it.
    if (slot.status == 0) {
        return;
    }
    unschedule(&OnlineShop::shopUpdate);
    Loading::stopLoading(this);
    // Success takes both a status of 3 and a ret of 0. On failure the balances and the daily count
    // stay as they were.
    if (slot.status != 3 || JsonRead::intOf(slot.response, "ret") != 0) {
        showToast(KazModel::getStr("onLineShop_wrong_exchange"), 1);
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(slot.response, "data");
    model->shopDirty = 0;
    // The balances are taken from the answer rather than worked out from the price; update()
    // brings them to the bar on its next tick.
    model->money = JsonRead::intOf(data, "money");
    model->rmb = JsonRead::intOf(data, "rmb");
    model->coin = JsonRead::intOf(data, "coin");
    showToast(KazModel::getStr("onLineShop_exchangeGold_successed"), 1);
    getCurProp();
}

void OnlineShop::getCurProp() {
    if (chosen_ != limited_) {
        return;
    }
    // The count has to be written into the cached goods as well, because initList() reads
    // limit_num from there and would otherwise bring the old number back.
    Json::Value* entry = shopparts::writableEntry(kPacks, chosen_);
    if (!entry) {
        return;
    }
    --left_;
    (*entry)["limit_num"] = left_;
    const int nextId = JsonRead::intOf(*entry, "limit_nextid");
    // With one purchase left and a limit_nextid of 7, left_ drops to 0 and the offer with id 7 is
    // looked for. If the id is -1 or no offer has it, the entry stays at 0 and is shown as sold
    // out.
    if (left_ < 1 && nextId != -1) {
        const Json::Value& offers = shopparts::goods(kFollowUps);
        for (int i = 0; i < JsonRead::sizeOf(offers); ++i) {
            const Json::Value& offer = JsonRead::element(offers, i);
            if (!offer.isObject() || JsonRead::intOf(offer, "id") != nextId) {
                continue;
            }
            const Json::Value copied = offer;
            // The offer overwrites the entry in place, so its index, and with it chosen_, stays
            // valid. The icon is not among the copied keys: the row keeps the picture it had.
            for (const char* key : {"id", "name", "desc", "price", "p_type", "type", "give_money",
                                    "give_coin", "limit_num", "limit_nextid"}) {
                (*entry)[key] = JsonRead::member(copied, key);
            }
            // A follow-up with a limit_num of 3 restarts the count at 3. One with -1 has no limit,
            // and initList() then leaves limited_ at -1.
            left_ = JsonRead::intOf(copied, "limit_num");
            break;
        }
    }
    initList();
}

void OnlineShop::updateShop(int result) {
    // Other packs show nothing that changes with a purchase, so their rows are left alone. The
    // rebuild shows the limit_num that the cached goods hold at this moment.
    if (result == 1 && chosen_ == limited_) {
        initList();
    }
}
