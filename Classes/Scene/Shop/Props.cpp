/*
 * Lists the props on sale and buys the tapped one with diamonds, or asks for a real-money purchase
 * when the diamonds fall short. init() sets up the balance label, a one-second refresh and the
 * list; the list's row events come back to the page as its listener. For a diamond purchase,
 * ItemClick() stores the prop's index in chosen_ and opens a dialog, alertCallback() sends the
 * request, and shopUpdate() polls the answer slot and copies the new balances and card counts into
 * the shared model.
 */
#include "Scene/Shop/Props.h"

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
constexpr const char* kProps = "g5_list";
// Shared by a row's background and its highlight, so that the two stay on top of each other.
constexpr float kRowMiddle = 40.76087f;

const Json::Value& props() {
    return shopparts::goods(kProps);
}
}  // namespace

Props::~Props() = default;

bool Props::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setAnchorPoint(eng::Point(0, 0));
    setContentSize(win);
    setPosition(0, 0);
    // Of the balance bar only the diamond label is kept, as it is the one updateProp() refreshes.
    diamonds_ = shopparts::addBalanceBar(this, -12, false).diamonds;
    schedule(&Props::updateProp, 1.0f);
    showList();
    return true;
}

void Props::showList() {
    // showList() may run again on the same page; removing the old list first keeps kListTag down
    // to one child.
    removeChildByTag(kListTag, true);
    const Json::Value& list = props();
    const std::vector<int> order = shopparts::displayOrder(list);
    const int rows = static_cast<int>(order.size());
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    view->initView(static_cast<int>(win.width), 375, static_cast<int>(win.width), kRowHeight, rows,
                   1, MyListView::kVertical, 50, "Common/list_tag.png");
    view->setAnchorPoint(eng::Point(0.5f, 1));
    view->setPosition(win.width / 2, 421);
    view->listener = this;
    addChild(view, 0, kListTag);

    for (int row = 0; row < rows; ++row) {
        eng::Layer* item = view->getItem(row);
        if (!item) {
            continue;
        }
        // Rows follow the display order, not the goods list. The stored index leads ItemClick()
        // from the row number back to the right entry.
        view->setItemId(row, order[row]);
        const Json::Value& prop = JsonRead::element(list, order[row]);
        const float w = item->getContentSize().width;
        eng::Node* background =
            shopparts::addPicture(item, "Shop/shop-item-bg01.png", eng::Point(w / 2, kRowMiddle));
        if (!background) {
            // Without its background the row keeps its contents on itself.
            background = item;
        }
        // Sizes and positions from here on are relative to the background, or to the row itself
        // when it stands in.
        const eng::Size bg = background->getContentSize();
        shopparts::addGoodsIcon(background, JsonRead::textOf(prop, "icon"),
                                eng::Point(50, bg.height / 2), 0.56f);
        shopparts::addLabel(background, JsonRead::textOf(prop, "name"), "Thonburi", 24,
                            eng::Point(130, bg.height / 2), eng::Point(0, 0.5f));
        // The label gets a fixed area of 260 by 50, so a long description is kept within its
        // column instead of running on towards the price.
        if (eng::LabelTTF* desc =
                eng::LabelTTF::create(JsonRead::textOf(prop, "desc"), "Thonburi", 18,
                                      eng::Size(260, 50), eng::TextAlignment::Left)) {
            desc->setColor(eng::Color3B(255, 255, 5));
            desc->setPosition(440, bg.height / 2);
            background->addChild(desc);
        }
        if (eng::Sprite* box = eng::Sprite::create("Shop/shop-item-bg03.png")) {
            const eng::Size boxSize = box->getContentSize();
            // Keeps the box's right edge 20 inside the background: with a background 766 wide and
            // a box 160 wide, the centre lies at 666 and the edge at 746.
            box->setPosition(bg.width - boxSize.width / 2 - 20, 40);
            background->addChild(box);
            // The price type picture and the price are children of the box, so they keep their
            // places in it wherever it stands, and are left out along with it.
            shopparts::addPicture(box, Utils::getPriceType(JsonRead::intOf(prop, "p_type")),
                                  eng::Point(30, boxSize.height / 2));
            shopparts::addLabel(box, TextFormat::format("%d", {JsonRead::intOf(prop, "price")}),
                                "Thonburi", 24, eng::Point(100, boxSize.height / 2),
                                eng::Point(0.5f, 0.5f));
        }
        if (eng::LayerColor* highlight =
                eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), 764, 80)) {
            highlight->ignoreAnchorPointForPosition(false);
            highlight->setPosition(w / 2, kRowMiddle);
            highlight->setVisible(false);
            // Added to the row rather than to the background, and after it, so that it darkens the
            // whole row when shown.
            item->addChild(highlight, 0, kHighlightTag);
        }
    }
}

void Props::ItemDown(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, true);
}

void Props::ItemUp(int tag) {
    shopparts::setRowHighlight(this, kListTag, tag, kHighlightTag, false);
}

void Props::ItemClick(int tag) {
    // Clears the highlight before any of the returns below can end the tap.
    ItemUp(tag);
    auto* view = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    if (!view) {
        return;
    }
    const int index = view->getItemId(tag);
    const Json::Value& prop = JsonRead::element(props(), index);
    if (!prop.isObject()) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    const int price = JsonRead::intOf(prop, "price");
    // Diamonds equal to the price suffice: with a price of 20, a balance of 20 opens the dialog
    // and 19 asks for the real-money purchase. That branch leaves chosen_ alone, since the index
    // serves the dialog's callback.
    if (model->rmb < price) {
        model->paySource = kPaySource;
        model->requestCZ(0, JsonRead::intOf(prop, "id"), static_cast<float>(price), 2, false);
        return;
    }
    if (AlertDialog* confirm = AlertDialog::startAlertDialog(0, 0, 1)) {
        confirm->setString(shopparts::confirmText("onLineShop_enquireBuy_golden", price,
                                                  JsonRead::textOf(prop, "name")));
        confirm->setSelector(this, eng::selector(&Props::alertCallback));
    }
    chosen_ = index;
}

void Props::alertCallback(int result) {
    const Json::Value& prop = JsonRead::element(props(), chosen_);
    // An answer of 0 is a refusal. The prop is read from the goods again at this point, and an
    // index that no longer yields an object also ends here without a request.
    if (result == 0 || !prop.isObject()) {
        return;
    }
    // Asks for the answer once a second; shopUpdate() stops the polling and the loading display
    // itself.
    schedule(&Props::shopUpdate, 1.0f);
    Loading::startLoading(this);
    HttpAgent::getInstance()->doExchangeMoney(JsonRead::intOf(prop, "id"));
    showToast(KazModel::getStr("onLineShop_waitFor_buying"), 1);
}

void Props::shopUpdate(float) {
    const HttpPacket& slot = shopparts::slot(shopparts::kExchangeMoneyAction);
    if (slot.status == 0) {
        return;
    }
    // Stopped before the outcome is judged, so success and failure alike are handled a single
    // time.
    unschedule(&Props::shopUpdate);
    Loading::stopLoading(this);
    if (slot.status != 3 || JsonRead::intOf(slot.response, "ret") != 0) {
        showToast(KazModel::getStr("prop_buy_failed"), 1);
        return;
    }
    KazModel* model = KazModel::getInstance();
    const Json::Value& data = JsonRead::member(slot.response, "data");
    model->shopDirty = 0;
    // These are new totals from the answer, not amounts to add, so the model is overwritten. A
    // failed purchase has returned above and leaves it unchanged.
    model->money = JsonRead::intOf(data, "money");
    model->rmb = JsonRead::intOf(data, "rmb");
    model->coin = JsonRead::intOf(data, "coin");
    model->forbidden_card = JsonRead::intOf(data, "forbidden_card");
    model->double_card = JsonRead::intOf(data, "double_card");
    model->change_card = JsonRead::intOf(data, "change_card");
    model->tax_card = JsonRead::intOf(data, "tax_card");
    model->keys_card = JsonRead::intOf(data, "keys_card");
    showToast(KazModel::getStr("prop_buy_successed"), 1);
    // Shows the new balance right away instead of at the next tick.
    updateProp(0);
}

void Props::updateProp(float) {
    // The label may be missing. The number comes from the model each time, so a change made
    // elsewhere also appears here within about a second.
    if (diamonds_) {
        diamonds_->setString(Utils::parseNums(KazModel::getInstance()->rmb));
    }
}
