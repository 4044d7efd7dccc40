/*
 * Shows the prizes as a horizontal row of cards and carries out an exchange paid from the player's
 * coin balance. The list view reports touches by card position, and ItemClick() turns that into a
 * prize index and checks the balance. Prizes with a positive card_type go through a confirmation
 * and alertCallback(), which sends the request; the others go through a form and dialogCallback().
 * Both ways then poll the same packet slot, with shopUpdate() or exchangeUpdate(), and share
 * answered() for the clean-up, the failure toast and the new balances.
 */
#include "Scene/Shop/Exchange.h"

#include "Scene/Shop/ExchangeDialog.h"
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
constexpr const char* kPrizes = "g2_list";

// Looked up afresh on each use, so an index kept from earlier is checked again before its prize is
// used.
const Json::Value& prizes() {
    return shopparts::goods(kPrizes);
}
}  // namespace

Exchange::~Exchange() = default;

bool Exchange::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setAnchorPoint(eng::Point(0, 0));
    setContentSize(win);
    setPosition(0, 0);
    balances_ = shopparts::addBalanceBar(this, -9, true);
    // Redraws the balances once a second, which also picks up changes made to the model elsewhere.
    schedule(&Exchange::update, 1.0f);

    const Json::Value& list = prizes();
    // Holds indexes into the prize list in the order of display, so a card's position and its
    // prize index can differ.
    const std::vector<int> order = shopparts::displayOrder(list);
    const int cards = static_cast<int>(order.size());
    MyListView* view = MyListView::create();
    if (!view) {
        // The page still opens with its balance bar when the list cannot be created.
        return true;
    }
    view->initView(static_cast<int>(win.width), kCardHeight, kCardWidth, kCardHeight, 1, cards,
                   MyListView::kHorizontal, 50, "Common/list_tag.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, win.height / 2);
    view->listener = this;
    addChild(view, 0, kListTag);

    for (int i = 0; i < cards; ++i) {
        eng::Layer* item = view->getItem(i);
        if (!item) {
            continue;
        }
        // Links card to prize: with an order of 2, 0, 1 the first card gets id 2, and a click on
        // card 0 reads prize 2.
        view->setItemId(i, order[i]);
        const Json::Value& prize = JsonRead::element(list, order[i]);
        shopparts::addPicture(item, "Shop/shop-item-bg011.png", eng::Point(125, 161));
        shopparts::addGoodsIcon(item, JsonRead::textOf(prize, "icon"), eng::Point(125, 201), 1);
        // The name is drawn only for a positive card_type, the same test that picks the
        // confirmation in ItemClick().
        if (JsonRead::intOf(prize, "card_type") > 0) {
            shopparts::addLabel(item, JsonRead::textOf(prize, "name"), "Thonburi", 26,
                                eng::Point(125, 122), eng::Point(0.5f, 0.5f));
        }
        shopparts::addPicture(item, "Shop/shop-item-bg022.png", eng::Point(125, 78));
        if (eng::LabelTTF* desc =
                eng::LabelTTF::create(JsonRead::textOf(prize, "desc"), "Thonburi", 16,
                                      eng::Size(180, 50), eng::TextAlignment::Left)) {
            desc->setPosition(125, 75);
            item->addChild(desc);
        }
        shopparts::addPicture(item, "Shop/shop-item-bg033.png", eng::Point(125, 37));
        shopparts::addPicture(item, Utils::getPriceType(JsonRead::intOf(prize, "p_type")),
                              eng::Point(60, 37));
        if (eng::LabelTTF* price = shopparts::addLabel(
                item, TextFormat::format("%d", {JsonRead::intOf(prize, "price")}), "Thonburi", 24,
                eng::Point(125, 37), eng::Point(0.5f, 0.5f))) {
            price->setColor(eng::Color3B(0, 210, 255));
        }
        // A translucent black sheet over the card, hidden until ItemDown() shows it by its tag.
        if (eng::LayerColor* highlight =
                eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), 230, 324)) {
            highlight->ignoreAnchorPointForPosition(false);
            highlight->setPosition(125, 161);
            highlight->setVisible(false);
            item->addChild(highlight, 0, kHighlightTag);
        }
    }
    return true;
}

void Exchange::update(float) {
    shopparts::showBalances(balances_, true, true, true);
}

void Exchange::ItemDown(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, true);
}

void Exchange::ItemUp(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, false);
}

void Exchange::ItemClick(int tag) {
    // Done first, so the highlight is cleared whichever return is taken below.
    ItemUp(tag);
    auto* view = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    if (!view) {
        return;
    }
    const int index = view->getItemId(tag);
    const Json::Value& prize = JsonRead::element(prizes(), index);
    if (!prize.isObject()) {
        return;
    }
    const int price = JsonRead::intOf(prize, "price");
    // A balance equal to the price is enough: at price 100, 100 coins pass and 99 bring up the
    // notice.
    if (KazModel::getInstance()->coin < price) {
        if (AlertDialog* notice = AlertDialog::startAlertDialog(0, 0, 3)) {
            notice->setString(KazModel::getStr("exchange_ticket_less"));
        }
        return;
    }
    if (JsonRead::intOf(prize, "card_type") < 1) {
        if (ExchangeDialog* form = ExchangeDialog::startUserInfoEdit()) {
            form->setSelector(this, eng::selector(&Exchange::dialogCallback));
            form->setAwardId(JsonRead::intOf(prize, "id"));
        }
        return;
    }
    if (AlertDialog* confirm = AlertDialog::startAlertDialog(0, 0, 1)) {
        confirm->setString(shopparts::confirmText("exchange_exchange_enquire", price,
                                                  JsonRead::textOf(prize, "name")));
        confirm->setSelector(this, eng::selector(&Exchange::alertCallback));
    }
    // The alert reports back only a result, so the chosen index is kept here for alertCallback().
    chosen_ = index;
}

void Exchange::alertCallback(int result) {
    const Json::Value& prize = JsonRead::element(prizes(), chosen_);
    // Result 0 ends the matter with nothing sent. The prize is read again because the list may
    // have changed while the alert was open.
    if (result == 0 || !prize.isObject()) {
        return;
    }
    schedule(&Exchange::shopUpdate, 1.0f);
    Loading::startLoading(this);
    HttpAgent::getInstance()->doExchangeAward(JsonRead::intOf(prize, "id"), "", "", "");
    showToast(KazModel::getStr("exchange_waitting"), 1);
}

void Exchange::dialogCallback(int result) {
    if (result != 1) {
        return;
    }
    Loading::startLoading(this);
    // Nothing is sent from here, only awaited, so the request has to be under way when the form
    // reports 1.
    schedule(&Exchange::exchangeUpdate);
}

bool Exchange::answered() {
    // Stops both polls, so either one can call this without knowing which flow was running. It has
    // to happen on failure too, or the toast would come back with every poll.
    unschedule(&Exchange::shopUpdate);
    unschedule(&Exchange::exchangeUpdate);
    Loading::stopLoading(this);
    const HttpPacket& slot = shopparts::slot(shopparts::kExchangeAwardAction);
    if (slot.status != 3 || JsonRead::intOf(slot.response, "ret") != 0) {
        showToast(KazModel::getStr("exchange_wrong"), 1);
        return false;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(slot.response, "data");
    // Reached only after an accepted answer, so a failed exchange leaves the model's balances
    // untouched.
    model->shopDirty = 0;
    model->money = JsonRead::intOf(data, "money");
    model->rmb = JsonRead::intOf(data, "rmb");
    model->coin = JsonRead::intOf(data, "coin");
    return true;
}

void Exchange::shopUpdate(float) {
    // The status test must come first: answered() ends the polling and would report a pending
    // request as failed.
    if (shopparts::slot(shopparts::kExchangeAwardAction).status == 0 || !answered()) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data =
        JsonRead::member(shopparts::slot(shopparts::kExchangeAwardAction).response, "data");
    // These card counts are refreshed only in the confirmation flow; the form flow takes just the
    // balances set in answered().
    model->forbidden_card = JsonRead::intOf(data, "forbidden_card");
    model->double_card = JsonRead::intOf(data, "double_card");
    model->change_card = JsonRead::intOf(data, "change_card");
    showToast(KazModel::getStr("exchange_tool_success"), 1);
    // Shows the new balances at once instead of at the next one-second tick, which is what the
    // form flow relies on.
    update(0);
}

void Exchange::exchangeUpdate(float) {
    if (shopparts::slot(shopparts::kExchangeAwardAction).status == 0 || !answered()) {
        return;
    }
    showToast(KazModel::getStr("exchange_exchange_success"), 1);
}
