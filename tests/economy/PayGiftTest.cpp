// The hall's gift buttons, and the first-recharge gift panel over the hall:
// its terms and item slots, opening and closing from the hall's button, the
// purchase as the Java part receives it, and end to end the test payment
// credited on the hall connection, after which a new panel cannot buy again;
// and the parcel shown after a second configuration intake.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Load/LoginIntake.h"
#include "Scene/Room/ChestLayer.h"
#include "Scene/Shop/GetGift.h"
#include "Scene/Shop/PayGift.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "net/TcpChannel.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/HallButtons.h"
#include "tests/support/JvmSupport.h"
#include "tools/demo/DemoPurchases.h"
#include "widgets/ItemMan.h"
#include "widgets/MyButton.h"

namespace {

using namespace halltest;

// requestPay's arguments, by place.
enum PayArg { kCallback, kPrice, kTitle, kProduct, kPayer, kChannel, kPoint, kSource, kMode };

// One parcel item, in the order in which ItemMan::insertItem takes its values. type and subid
// together choose the picture: 2/3 has one, 9/9 has none. desc is the text the panel writes beside
// it.
struct ParcelItem {
    int type, subid, num;
    const char* desc;
};

// Starts each test in a hall whose gift is open and not yet bought. The panel takes its terms from
// the model and its items from ItemMan, so a test changes those first and then opens the panel; a
// purchase is read back as a recorded requestPay call. Model fields and ItemMan outlive the hall
// scene, which is why TearDown() resets them.
class PayGiftTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function but not from this one, so
        // without this check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        model_->giftOpen = 1;
        model_->giftPrice = 6;
        model_->giftValuation = 60;
        model_->giftRmb = 12;
        // 0 stands for a gift not bought yet; the credit on the hall connection turns it to 1.
        model_->spree = 0;
        setItems({{1, 1, 60000, "6万金币"}, {2, 1, 2, "禁比卡"}});
        // The hall reads the gift's switch when it is built.
        eng::Director::getInstance()->replaceScene(GameHall::scene());
        driver().frames(1);
        // Drops the Java calls made while the game started, so that a test counts its own.
        takeJavaCalls();
    }
    void TearDown() override {
        testsupport::setJavaProperty("cardhall.testPay", "");
        // model_ can be null when the base SetUp() stopped early, since TearDown() runs even then.
        if (model_) {
            model_->giftOpen = model_->giftPrice = model_->giftValuation = model_->giftRmb = 0;
            model_->spree = 0;
        }
        ItemMan::getInstance()->clear();
        ChestLayer::m_isHideLayer = 1;  // the intake reads it from the configuration
        HallTest::TearDown();
    }

    static void setItems(const std::vector<ParcelItem>& items) {
        // Clearing first makes this a replacement. The order of insertion matters, because the
        // n-th item belongs to the n-th slot of the strip.
        ItemMan::getInstance()->clear();
        for (const ParcelItem& item : items) {
            ItemMan::getInstance()->insertItem(item.type, item.subid, item.num, item.desc);
        }
    }
    // The hall's panel (tag 666 on the hall), or null.
    static PayGift* panel() {
        GameHall* hall = GameHall::find();
        return hall ? dynamic_cast<PayGift*>(hall->getChildByTag(GameHall::kPayGiftTag)) : nullptr;
    }
    // Goes by type name and not by tag: getChildByTag() gives one node, so a second panel under
    // the same tag would stay unnoticed. The hall must exist.
    std::vector<eng::Node*> panels() const {
        std::vector<eng::Node*> found;
        for (eng::Node* child : GameHall::find()->getChildren()) {
            if (std::string(child->typeName()) == "PayGift") {
                found.push_back(child);
            }
        }
        return found;
    }
    // The panel opened from the hall's button, slid down.
    PayGift* openFromHall() {
        // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
        // value. The result may be null, so callers assert on it.
        EXPECT_TRUE(testsupport::tapHallButton(driver(), GameHall::kFirstRechargeTag));
        driver().advance(PayGift::kSlideSeconds + kFrame);
        PayGift* gift = panel();
        EXPECT_NE(gift, nullptr) << driver().dump();
        EXPECT_TRUE(gift && gift->isShown());
        return gift;
    }
    // For a panel that is shown, open() is also the way to close it. Once the slide is over the
    // hall no longer holds the panel, so the caller must not use `gift` again and has to fetch a
    // new one.
    void closeAndWait(PayGift* gift) {
        gift->open();
        driver().advance(PayGift::kSlideSeconds + kFrame);
        EXPECT_EQ(panel(), nullptr);
    }
    // Taps the middle of `node` where it is drawn now.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
    }
    // The button is recognised by its isClose flag among the content's children. Without one the
    // result is null, which tapNode() reports.
    static MyButton* closeButton(PayGift* gift) {
        for (eng::Node* child : gift->getContent()->getChildren()) {
            auto* button = dynamic_cast<MyButton*>(child);
            if (button && button->isClose != 0) {
                return button;
            }
        }
        return nullptr;
    }
    // Toasts and other calls are recorded in the same list, so a purchase has to be picked out by
    // its method name.
    static Calls payments(const Calls& calls) {
        Calls out;
        for (const JavaCall& call : calls) {
            if (call.method == "requestPay") {
                out.push_back(call);
            }
        }
        return out;
    }
    // The labels of the item strip by their place, and the pictures' places.
    struct Strip {
        std::vector<std::pair<eng::Point, std::string>> names;
        std::vector<eng::Point> icons;
    };
    // Both lists follow the order of the strip's children, so entry k of one belongs to entry k of
    // the other as long as pictures and labels were added slot by slot. A panel without a strip
    // gives two empty lists.
    static Strip stripOf(PayGift* gift) {
        Strip strip;
        eng::Node* node = gift->getItemStrip();
        if (!node) {
            return strip;
        }
        for (eng::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) {
                strip.names.emplace_back(label->getPosition(), label->getString());
            } else if (dynamic_cast<eng::Sprite*>(child)) {
                strip.icons.push_back(child->getPosition());
            }
        }
        return strip;
    }
};

TEST_F(PayGiftTest, TheHallOffersTheGiftWhileTheConfigurationOpensItAndGiftCodesAlways) {
    for (const int open : {1, 0}) {
        SCOPED_TRACE(open);
        model_->giftOpen = open;
        // The hall is rebuilt for each value, because a hall that already stands would keep the
        // button it was built with.
        eng::Director::getInstance()->replaceScene(GameHall::scene());
        driver().frames(1);
        GameHall* hall = GameHall::find();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->getChildByTag(GameHall::kFirstRechargeTag) != nullptr, open != 0);

        ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kGiftCodeTag));
        auto* dialog = dynamic_cast<GetGift*>(driver().findByType("GetGift"));
        ASSERT_NE(dialog, nullptr) << driver().dump();
        EXPECT_EQ(dialog->getParent(), eng::Director::getInstance()->getRunningScene());
        // Removed before the next round, which would otherwise find this dialog again by its type.
        dialog->removeSelf();
    }
    takeJavaCalls();
}

// An item keeps the slot of its place in the parcel even if an earlier one cannot be drawn. In the
// second case 9/9 leaves slot 0 empty and 2/3 stays in slot 1 instead of moving up.
TEST_F(PayGiftTest, ThePanelShowsTheTermsAndOnlyTheItemsWithAnIconInTheirOwnSlots) {
    const struct {
        const char* what;
        std::vector<ParcelItem> items;
        std::vector<int> drawn;  // slots
    } cases[] = {
        {"four known items",
         {{1, 1, 1, "a"}, {1, 3, 2, "b"}, {2, 1, 3, "c"}, {2, 2, 4, "d"}},
         {0, 1, 2, 3}},
        {"an unknown kind keeps its slot empty", {{9, 9, 1, "x"}, {2, 3, 2, "double"}}, {1}},
        {"a fifth item is not shown",
         {{1, 1, 1, "a"}, {1, 1, 1, "b"}, {1, 1, 1, "c"}, {1, 1, 1, "d"}, {1, 1, 1, "e"}},
         {0, 1, 2, 3}},
        {"no items", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setItems(c.items);
        PayGift* gift = openFromHall();
        ASSERT_NE(gift, nullptr);
        for (const char* text : {"首充加赠 12 钻石", "6", "60", "只要  ", "  元,  价值  ",
                                 "  元豪礼美女相送", "Only    once, 别让我等太久"}) {
            EXPECT_NE(driver().findByText(text, gift), nullptr) << text;
        }
        const Strip strip = stripOf(gift);
        // The counts are asserted before the loop indexes both lists by them.
        ASSERT_EQ(strip.names.size(), c.drawn.size()) << driver().dump(gift);
        ASSERT_EQ(strip.icons.size(), c.drawn.size());
        for (size_t k = 0; k < c.drawn.size(); ++k) {
            const int slot = c.drawn[k];
            // Slots are 100 apart: slot 1 has its picture at x 144 and its label at x 143.
            const float x = 100.0f * static_cast<float>(slot);
            EXPECT_EQ(strip.icons[k], eng::Point(44 + x, 65)) << "slot " << slot;
            EXPECT_EQ(strip.names[k].first, eng::Point(43 + x, 17)) << "slot " << slot;
            // The text is looked up by slot, not by k: in the second case k is 0 but the slot is
            // 1, so "double" is expected.
            EXPECT_EQ(strip.names[k].second, c.items[static_cast<size_t>(slot)].desc);
        }
        closeAndWait(gift);
    }
}

TEST_F(PayGiftTest, TheHallKeepsOnePanelThatASecondOpenClosesAndTheCloseButtonToggles) {
    GameHall* hall = GameHall::find();
    ASSERT_NE(hall, nullptr);
    // Twice while it slides down: still one panel, and it arrives.
    hall->payCallback(1);
    // Halfway down the panel does not count as shown, so the second call lets it finish its way
    // instead of closing it or adding another.
    driver().advance(PayGift::kSlideSeconds / 2);
    hall->payCallback(1);
    EXPECT_EQ(panels().size(), 1u);
    driver().advance(PayGift::kSlideSeconds + kFrame);
    PayGift* gift = panel();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->isShown());
    EXPECT_EQ(gift->getContent()->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(gift->getTouchPriority(), -PayGift::kLevel);
    // The button's priority is one step beyond the panel's own, so it gets a touch before the
    // panel swallows it.
    EXPECT_EQ(gift->getBuyButton()->getTouchPriority(), -(PayGift::kLevel + 1));

    // The panel swallows the touches meant for the hall's buttons below it.
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kFirstRechargeTag));
    driver().advance(PayGift::kSlideSeconds + kFrame);
    // Had the tap reached the hall's button, the shown panel would have closed. The same pointer,
    // still shown, proves that it did not.
    EXPECT_EQ(panel(), gift);
    EXPECT_TRUE(gift->isShown());

    // Shown: the hall's open closes it.
    hall->payCallback(1);
    driver().advance(PayGift::kSlideSeconds + kFrame);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(panels().empty());

    // The close button while the panel slides down opens it again.
    hall->payCallback(1);
    driver().advance(PayGift::kSlideSeconds / 2);
    gift = panel();
    ASSERT_NE(gift, nullptr);
    // The same button has two effects: while the panel is still sliding in, the tap lets it
    // arrive, and the next tap, on the shown panel, closes it.
    tapNode(closeButton(gift));
    driver().advance(PayGift::kSlideSeconds + kFrame);
    EXPECT_EQ(panel(), gift);
    EXPECT_TRUE(gift->isShown());
    tapNode(closeButton(gift));
    driver().advance(PayGift::kSlideSeconds + kFrame);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(PayGiftTest, BuyingAsksForThePacksPriceFromTheGiftsPaySourceOnce) {
    model_->mm_channel_id = "mm-9";
    const struct {
        int price;
        const char* javaPrice;
    } cases[] = {{6, "6.0"}, {30, "30.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        model_->giftPrice = c.price;
        // Cleared so that the 203 found below must come from this purchase and not from the round
        // before.
        model_->paySource = 0;
        PayGift* gift = openFromHall();
        ASSERT_NE(gift, nullptr);
        MyButton* buy = gift->getBuyButton();
        ASSERT_NE(buy, nullptr);
        EXPECT_TRUE(buy->isEnabled());
        EXPECT_NE(driver().findByText(std::to_string(c.price), gift), nullptr);
        tapNode(buy);
        EXPECT_FALSE(buy->isEnabled()) << "disabled at once";
        // The second tap falls on a disabled button and must add no second requestPay.
        tapNode(buy);
        const Calls pays = payments(takeJavaCalls());
        ASSERT_EQ(pays.size(), 1u) << "one purchase for this panel";
        const std::vector<std::string>& args = pays[0].args;
        // Checked first because the PayArg places index up to 8.
        ASSERT_EQ(args.size(), 9u);
        // The callback starts with the pay kind and the goods id, 2 and -1, the same pair that
        // payKind and payGoodsId hold afterwards.
        EXPECT_EQ(args[kCallback], AppSettings::getInstance().testPayHost() +
                                       "api.php?action=Testpay&callbackinfo=2_-1_-1");
        EXPECT_EQ(args[kPrice], c.javaPrice);
        EXPECT_EQ(args[kProduct], "充值礼包");
        EXPECT_EQ(args[kPayer], std::to_string(kUid));
        EXPECT_EQ(args[kChannel], "mm-9");
        EXPECT_EQ(args[kPoint], "2");
        EXPECT_EQ(args[kSource], "203");
        EXPECT_EQ(model_->payKind, 2);
        EXPECT_EQ(model_->payGoodsId, -1);
        closeAndWait(gift);
    }
    // Not bought yet (no recharge result came): a new panel can buy.
    PayGift* gift = openFromHall();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->getBuyButton()->isEnabled());
    closeAndWait(gift);
}

TEST_F(PayGiftTest, FromTheHallTheGiftIsPaidCreditedOnTheHallConnectionAndNotOfferedAgain) {
    // Points the payment notice at the loopback server, so that api_ receives it and can answer
    // with the credit.
    AppSettings::Values values = AppSettings::getInstance().values();
    values.testPayHost = "http://127.0.0.1:" + std::to_string(api_.port()) + "/";
    AppSettings::getInstance().setValues(values);
    testsupport::setJavaProperty("cardhall.testPay", "1");
    demo::Balances start;
    start.money = 1000;
    start.rmb = 3;
    // The purse is shared between the purchase handlers and this test, so the balance on the
    // server's side can be compared with the model's at the end.
    auto wallet = std::make_shared<demo::Purse>(start);
    demo::answerPurchases(api_, *hallServer_, wallet, {}, testsupport::hallapi::HeartBeat());
    // The model starts from the purse's balances; otherwise the two could not agree after the
    // credit.
    model_->money = start.money;
    model_->rmb = start.rmb;
    ASSERT_TRUE(loggedIntoHall());

    PayGift* gift = openFromHall();
    ASSERT_NE(gift, nullptr);
    tapNode(gift->getBuyButton());
    // javaCallsNamed() looks without taking, so requestPay is still in the list for the
    // takeJavaCalls() that follows.
    ASSERT_TRUE(waitFor([] { return !testsupport::javaCallsNamed("testPayment").empty(); }))
        << "the test payment did not finish";
    Calls calls = takeJavaCalls();
    const Calls pays = payments(calls);
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].args[kSource], "203");
    const auto notices = api_.requestsFor(ApiServer::kTestPayAction);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].value("callbackinfo"), "2_-1_-1");
    EXPECT_EQ(notices[0].value("price"), "6.0");

    // The credit comes as 4007 with "gift_parcel" on the hall connection.
    ASSERT_TRUE(pump([&] { return model_->spree == 1; })) << "the gift was not marked bought";
    // A price of 6 brings 10000 coins for each unit: 1000 + 60000 = 61000.
    EXPECT_EQ(model_->money, 1000 + 6 * 10000);
    EXPECT_EQ(wallet->get().money, model_->money);
    // The toast may fall before or after the first takeJavaCalls(), so both batches are joined
    // before exactly one toast is expected.
    const Calls more = takeJavaCalls();
    calls.insert(calls.end(), more.begin(), more.end());
    EXPECT_EQ(toasts(calls), (Calls{toastOf("充值大礼包成功,请注意查收", 1)}));

    EXPECT_FALSE(gift->getBuyButton()->isEnabled());
    closeAndWait(gift);
    // The first button could be off merely because it was tapped. A new panel has no such past, so
    // its disabled button must follow from the stored purchase.
    gift = openFromHall();
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(gift->getBuyButton()->isEnabled()) << "a new panel after the purchase";
    tapNode(gift->getBuyButton());
    EXPECT_TRUE(payments(takeJavaCalls()).empty());
    closeAndWait(gift);
}

TEST_F(PayGiftTest, AfterASecondConfigurationThePanelShowsTheNewParcel) {
    // Never started, so connect() only queues its request.
    static TcpChannel* hallClient = new TcpChannel(TcpChannel::Traits());
    const struct {
        const char* config;
        const char* bonus;
        std::vector<std::string> names;
    } intakes[] = {
        {R"({"gift_parcel": {"open": 1, "price": 6, "valuation": 60, "rmb": 12, "content": [
             {"type": 1, "subid": 1, "num": 60000, "desc": "6万金币"},
             {"type": 2, "subid": 3, "num": 2, "desc": "翻倍卡"},
             {"type": 2, "subid": 2, "num": 2, "desc": "换牌卡"}]}})",
         "首充加赠 12 钻石",
         {"6万金币", "翻倍卡", "换牌卡"}},
        {R"({"gift_parcel": {"open": 1, "price": 30, "valuation": 300, "rmb": 90, "content": [
             {"type": 1, "subid": 3, "num": 50, "desc": "50奖卷"}]}})",
         "首充加赠 90 钻石",
         {"50奖卷"}},
    };
    for (const auto& intake : intakes) {
        SCOPED_TRACE(intake.bonus);
        Json::Value data;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string text = intake.config;
        ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &data, &errors))
            << errors;
        // The hall is not rebuilt between the two intakes; its button is there from SetUp(), and
        // the new terms must reach the panel through the model and ItemMan alone.
        LoginIntake::takeConfig(data, *model_, *hallClient);
        PayGift* gift = openFromHall();
        ASSERT_NE(gift, nullptr);
        EXPECT_NE(driver().findByText(intake.bonus, gift), nullptr) << driver().dump(gift);
        std::vector<std::string> names;
        for (const auto& name : stripOf(gift).names) {
            names.push_back(name.second);
        }
        // Comparing the whole list also shows that the second intake replaces the parcel: one name
        // is expected, not the three earlier ones with a fourth.
        EXPECT_EQ(names, intake.names);
        closeAndWait(gift);
    }
}

}  // namespace
