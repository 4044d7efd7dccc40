#pragma once

// The shop opened from a launched game in the hall: the real HTTP agent
// against the loopback API server, the hall client connected to the loopback
// hall server, the Java stand-in recording payments and toasts, and a fixed
// time zone. Goods lists are built from short descriptions of their entries.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scene/Shop/Shop.h"
#include "engine/scene/LabelTTF.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/HallButtons.h"
#include "utils/JsonRead.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyListView.h"

namespace shoptest {

using namespace halltest;

// One goods entry; every list reads the keys it needs.
struct Item {
    Item(int id_, std::string name_, int price_, int sort_ = 0, int limit_ = -1, int next_ = -1,
         int cardType_ = 1, int pType_ = 1, std::string icon_ = "", std::string desc_ = "")
        : id(id_),
          name(std::move(name_)),
          price(price_),
          sort(sort_),
          limit(limit_),
          next(next_),
          cardType(cardType_),
          pType(pType_),
          icon(std::move(icon_)),
          desc(std::move(desc_)) {}
    int id = 0;
    std::string name;
    int price = 0;
    int sort = 0;
    int limit = -1;
    int next = -1;
    int cardType = 1;
    int pType = 1;
    std::string icon;
    std::string desc;
};

struct Lists {
    std::vector<Item> g1, g2, g3, g4, g5;
};

inline Json::Value entryOf(const Item& item) {
    Json::Value entry(Json::objectValue);
    entry["id"] = item.id;
    entry["name"] = item.name;
    entry["desc"] = item.desc;
    entry["price"] = item.price;
    entry["p_type"] = item.pType;
    entry["sort"] = item.sort;
    entry["icon"] = item.icon;
    entry["card_type"] = item.cardType;
    entry["limit_num"] = item.limit;
    entry["limit_nextid"] = item.next;
    entry["type"] = 1;
    entry["give_money"] = 0;
    entry["give_coin"] = 0;
    return entry;
}

inline std::string jsonText(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

inline std::string goodsText(const Lists& lists) {
    Json::Value data(Json::objectValue);
    const std::pair<const char*, const std::vector<Item>*> all[] = {{"g1_list", &lists.g1},
                                                                    {"g2_list", &lists.g2},
                                                                    {"g3_list", &lists.g3},
                                                                    {"g4_list", &lists.g4},
                                                                    {"g5_list", &lists.g5}};
    for (const auto& [name, items] : all) {
        data[name] = Json::Value(Json::arrayValue);
        for (const Item& item : *items) {
            data[name].append(entryOf(item));
        }
    }
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = data;
    return jsonText(answer);
}

// A purchase's or an exchange's success with new balances and prop counts.
inline ApiServer::Reply balancesReply(int money, int rmb, int coin, int cards = 0) {
    Json::Value data(Json::objectValue);
    data["money"] = money;
    data["rmb"] = rmb;
    data["coin"] = coin;
    for (const char* key :
         {"forbidden_card", "double_card", "change_card", "tax_card", "keys_card"}) {
        data[key] = cards;
    }
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = data;
    return ApiServer::Reply::json(jsonText(answer));
}

class ShopTest : public HallTest {
protected:
    static constexpr const char* kZone = "CST-8";
    // requestPay's arguments, by place.
    enum PayArg { kCallback, kPrice, kTitle, kProduct, kUid, kChannel, kPoint, kSource, kMode };

    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            savedZone_ = zone;
        }
        setenv("TZ", kZone, 1);
        tzset();
        HallTest::SetUp();
    }
    void TearDown() override {
        HallTest::TearDown();
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // The goods list in its slot, as the lobby leaves it after login.
    ::testing::AssertionResult goods(const Lists& lists) {
        api_.script("GoodsList", {ApiServer::Reply::json(goodsText(lists))});
        const size_t asked = api_.requestsFor("GoodsList").size();
        HttpAgent::getInstance()->doGoodsList();
        if (!pump([&] { return api_.requestsFor("GoodsList").size() > asked; }) ||
            !pump([] { return slot(1008).status != 0; }) || slot(1008).status != 3) {
            return ::testing::AssertionFailure() << "no goods list";
        }
        return ::testing::AssertionSuccess();
    }
    // The game configuration's members in its slot.
    static void config(const Json::Value& data) {
        HttpPacket& config = slot(1034);
        config.status = 3;
        config.response = Json::Value(Json::objectValue);
        config.response["ret"] = 0;
        config.response["data"] = data;
    }

    // The shop on the page of `code`, once any wait is over.
    ::testing::AssertionResult openShop(int code) {
        model_->shopPage = code;
        eng::Director::getInstance()->replaceScene(Shop::scene());
        driver().frames(2);
        if (!pump([&] { return shop() && !driver().findByType("Loading", shop()); })) {
            return ::testing::AssertionFailure() << "the shop is still waiting\n"
                                                 << driver().dump();
        }
        return ::testing::AssertionSuccess();
    }
    Shop* shop() const { return dynamic_cast<Shop*>(driver().findByType("Shop", scene())); }
    eng::Node* page(int number) const { return shop() ? shop()->getChildByTag(number) : nullptr; }
    MyListView* list(int number, int tag) const {
        eng::Node* shown = page(number);
        return shown ? dynamic_cast<MyListView*>(shown->getChildByTag(tag)) : nullptr;
    }
    // Every label text under `node`, in the scene graph's order.
    std::vector<std::string> texts(eng::Node* node) const {
        std::vector<std::string> out;
        if (!node) {
            return out;
        }
        for (eng::Node* label : driver().findAllByType("LabelTTF", node)) {
            out.push_back(static_cast<eng::LabelTTF*>(label)->getString());
        }
        return out;
    }
    static bool has(const std::vector<std::string>& all, const std::string& text) {
        for (const std::string& one : all) {
            if (one == text) {
                return true;
            }
        }
        return false;
    }
    static std::string labelText(eng::Node* parent, int tag) {
        auto* label = parent ? dynamic_cast<eng::LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "";
    }

    // Taps the middle of a node, where it is on the screen.
    void tapOn(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    void tapRow(MyListView* view, int row) {
        ASSERT_NE(view, nullptr);
        tapOn(view->getItem(row));
    }
    std::vector<eng::Node*> dialogs() const {
        return driver().findAllByType("AlertDialog", scene());
    }
    // Once the dialog has slid in, taps its OK (true) or cancel button.
    void answer(bool ok) {
        const std::vector<eng::Node*> open = dialogs();
        ASSERT_FALSE(open.empty()) << driver().dump();
        auto* dialog = static_cast<AlertDialog*>(open.back());
        driver().advance(AlertDialog::kSlideSeconds + 2 * kFrame);
        eng::Node* panel = dialog->getPanel();
        ASSERT_NE(panel, nullptr);
        tapOn(panel->getChildByTag(ok ? 20 : 21));
        driver().advance(AlertDialog::kSlideSeconds + 2 * kFrame);
    }
    // The text of the newest dialog's body.
    std::string dialogText() const {
        const std::vector<eng::Node*> open = dialogs();
        if (open.empty()) {
            return "";
        }
        eng::Node* panel = static_cast<AlertDialog*>(open.back())->getPanel();
        return labelText(panel, AlertDialog::kBodyTag);
    }
    // Runs frames until no spinner is left on the shop.
    bool settled() {
        return pump([&] { return shop() && !driver().findByType("Loading", scene()); });
    }

    // The toasts' texts since the last look, and the payment requests.
    struct Seen {
        std::vector<std::string> toasts;
        Calls payments;
    };
    Seen seen() {
        Seen out;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "showToast") {
                out.toasts.push_back(call.args.empty() ? "" : call.args[0]);
            } else if (call.method == "requestPay") {
                out.payments.push_back(call);
            }
        }
        return out;
    }
    static std::vector<std::string> textsOf(std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* key : keys) {
            out.push_back(KazModel::getStr(key));
        }
        return out;
    }
    // The callback URL's "kind_goods_for" part of a payment request.
    static std::string payInfo(const JavaCall& pay) {
        if (pay.args.size() <= kCallback) {
            return "";
        }
        const std::string& url = pay.args[kCallback];
        const size_t at = url.find("callbackinfo=");
        return at == std::string::npos ? "" : url.substr(at + 13);
    }
    static int goodsIdSent(const ApiServer::Request& request) {
        const Json::Value param = request.param();
        return param.isObject() ? param.get("goods_id", -999).asInt() : -999;
    }

    std::optional<std::string> savedZone_;
};

}  // namespace shoptest
