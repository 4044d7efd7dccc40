// The test payment of the demo, end to end: with the setting on, the Java
// part requests the payment's test-pay callback; the demo's purchase answers
// credit the account and push 4007 on the hall connection, and the game's
// balances follow. The heartbeat and the diamond exchange read and write the
// same balances.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Scene/Shop/FastBuy.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/HallButtons.h"
#include "tests/support/JvmSupport.h"
#include "tools/demo/DemoPurchases.h"
#include "widgets/MyButton.h"

namespace {

using namespace halltest;

// Set to "1" for each test and emptied afterwards, as a Java property holds for the whole virtual
// machine and would reach later tests.
constexpr const char* kTestPayProperty = "cardhall.testPay";
constexpr size_t kPaySourceArg = 7;  // of requestPay

// Two sets of balances are compared here: the purse behind the loopback servers and the game's
// model. Both start at 1000 gold, 3 diamonds and 5 coins, and after each payment they must agree
// again.
class TestPaymentTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the lines below would work on servers that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        // Reads all the settings, changes one and writes them back, so the others keep their
        // values. The host is built here because the port is known only once the server runs.
        AppSettings::Values values = AppSettings::getInstance().values();
        values.testPayHost = "http://127.0.0.1:" + std::to_string(api_.port()) + "/";
        AppSettings::getInstance().setValues(values);
        testsupport::setJavaProperty(kTestPayProperty, "1");

        Json::Value config(Json::objectValue);
        // A reference into config: the packs appended in the loop land in the configuration
        // itself.
        Json::Value& packs = config["shopConfig"]["fastbuy"];
        for (const auto& [id, money, price] :
             {std::make_tuple(901, 100000, 5), std::make_tuple(902, 300000, 30)}) {
            Json::Value pack(Json::objectValue);
            pack["id"] = id;
            pack["money"] = money;
            pack["price"] = price;
            packs.append(pack);
        }
        // Assigned only after the loop, since the assignment copies the configuration as it is at
        // this moment.
        slot(1034).response["data"] = config;
        slot(1034).status = 3;
        Json::Value diamonds(Json::objectValue);
        diamonds["sort"] = 1;
        diamonds["name"] = "六钻";
        diamonds["price"] = 6;
        // This pack has no id, which is why its payment later carries -1 in the goods place.
        slot(1008).response["data"]["g4_list"].append(diamonds);
        slot(1008).status = 3;

        demo::Balances start;
        start.money = 1000;
        start.rmb = 3;
        start.coin = 5;
        // Shared with the scripted answers: they credit and debit this purse while the tests read
        // it.
        wallet_ = std::make_shared<demo::Purse>(start);
        // The answers get their quick packs from the same configuration as the game, so ids,
        // amounts and prices agree on both sides.
        demo::answerPurchases(api_, *hallServer_, wallet_, demo::quickPacks(config),
                              testsupport::hallapi::HeartBeat());
        model_->money = start.money;
        model_->rmb = start.rmb;
        model_->coin = start.coin;
    }
    void TearDown() override {
        testsupport::setJavaProperty(kTestPayProperty, "");
        // The slots outlive a test; emptied, they leave no packs for the next one to find.
        slot(1034) = HttpPacket();
        slot(1008) = HttpPacket();
        HallTest::TearDown();
    }

    // Taps the first buy button of a pop-up that has slid in.
    void buyFirst(eng::Node* panel) {
        // The pop-up is still moving before this, and a tap at a computed position would miss the
        // button.
        driver().advance(0.2);
        for (eng::Node* child : panel->getChildren()) {
            auto* button = dynamic_cast<MyButton*>(child);
            // isClose tells the close button from the buy buttons, so the first child with 0 is
            // the first pack.
            if (button && button->isClose == 0) {
                const eng::Point at = panel->convertToWorldSpace(button->getPosition());
                driver().tap(at.x, at.y);
                return;
            }
        }
        ADD_FAILURE() << "no buy button\n" << driver().dump(panel);
    }
    // Until the Java part's request of the callback has been answered; the
    // calls since the last look.
    ::testing::AssertionResult paid(Calls& calls) {
        // This only peeks at the recorded calls; takeJavaCalls() below removes them. An answered
        // callback does not mean that the balances have arrived: they come with the push, and the
        // caller has to wait for them.
        if (!waitFor([] { return !testsupport::javaCallsNamed("testPayment").empty(); })) {
            return ::testing::AssertionFailure() << "the test payment did not finish";
        }
        calls = takeJavaCalls();
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<demo::Purse> wallet_;
};

TEST_F(TestPaymentTest, APaymentIsCreditedPushedAndShownInTheBalances) {
    ASSERT_TRUE(loggedIntoHall());
    // The rows build on each other. The gold pack adds 100000 to 1000 and, being paid with money,
    // leaves the 3 diamonds alone; the diamond pack then adds 6 to those 3.
    const struct {
        const char* what;
        bool gold;  // the quick gold purchase, else the diamond one
        const char* callbackInfo;
        const char* price;
        int money, rmb;  // afterwards, on both sides
    } cases[] = {
        {"a gold pack the diamonds do not cover", true, "1_901_-1", "5.0", 101000, 3},
        {"a diamond pack", false, "0_-1_-1", "6.0", 101000, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices pile up over the rounds, so each one is counted from here.
        const size_t before = api_.requestsFor(ApiServer::kTestPayAction).size();
        if (c.gold) {
            model_->rmb = 3;  // the wallet's, and 5 are needed
            FastBuy* popup = FastBuy::startFastBuy(0, 0);
            ASSERT_NE(popup, nullptr);
            buyFirst(popup->getPanel());
        } else {
            RMBFastBuy* popup = RMBFastBuy::startFastBuy(50, 0);
            ASSERT_NE(popup, nullptr);
            buyFirst(popup->getPanel());
        }
        Calls calls;
        ASSERT_TRUE(paid(calls));
        const auto notices = api_.requestsFor(ApiServer::kTestPayAction);
        ASSERT_EQ(notices.size(), before + 1);
        // The parts are kind, goods id and a last value: 1 and 901 for the gold pack, 0 and -1 for
        // the diamond pack.
        EXPECT_EQ(notices.back().value("callbackinfo"), c.callbackInfo);
        EXPECT_EQ(notices.back().value("price"), c.price);
        EXPECT_EQ(notices.back().value("uid"), std::to_string(kUid));
        EXPECT_EQ(notices.back().answered, 200);

        ASSERT_TRUE(pump([&] { return model_->money == c.money && model_->rmb == c.rmb; }))
            << "gold " << model_->money << ", diamonds " << model_->rmb;
        EXPECT_EQ(wallet_->get().money, c.money);
        EXPECT_EQ(wallet_->get().rmb, c.rmb);
        // The push may be handled before or after paid() took the calls, so both batches are
        // joined before the toasts are counted. A credit must show exactly one.
        Calls more = takeJavaCalls();
        calls.insert(calls.end(), more.begin(), more.end());
        EXPECT_EQ(toasts(calls), (Calls{toastOf(KazModel::getStr("kazmodel_pay_succ"), 1)}));
        // Both are stopped whichever was opened, and the wait below lets the pop-up go before the
        // next round starts one.
        FastBuy::stopFastBuy();
        RMBFastBuy::stopFastBuy();
        driver().advance(0.4);
    }

    // The diamonds now cover the gold pack: exchanged on the same balances.
    FastBuy* popup = FastBuy::startFastBuy(0, 0);
    ASSERT_NE(popup, nullptr);
    buyFirst(popup->getPanel());
    // The 9 diamonds cover the price of 5, so the same tap now exchanges: 101000 + 100000 gold,
    // and 9 - 5 = 4 diamonds.
    ASSERT_TRUE(pump([&] { return model_->money == 201000; }));
    EXPECT_EQ(model_->rmb, 4);
    EXPECT_EQ(wallet_->get().rmb, 4);
    EXPECT_EQ(toasts(takeJavaCalls()),
              (Calls{toastOf(KazModel::getStr("fastBuy_waittingFor_buy"), 0),
                     toastOf(KazModel::getStr("fastBuy_buyGold_success"), 0)}));

    // And the heartbeat tells the same.
    HttpAgent::getInstance()->doHeartBeat();
    ASSERT_TRUE(pump([] { return slot(1009).status != 0; }));
    // The heartbeat reports the purse, so it must show both the payments and the exchange; the
    // coins were never touched.
    EXPECT_EQ(slot(1009).response["data"]["money"], 201000);
    EXPECT_EQ(slot(1009).response["data"]["rmb"], 4);
    EXPECT_EQ(slot(1009).response["data"]["coin"], 5);
}

TEST_F(TestPaymentTest, FromTheHallsDiamondButtonToTheNewBalanceOnTheHall) {
    ASSERT_TRUE(loggedIntoHall());
    // Cleared first, so that the 201 checked below can only come from this way into the pop-up.
    model_->paySource = 0;
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kDiamondAddTag));
    RMBFastBuy* popup = RMBFastBuy::find();
    ASSERT_NE(popup, nullptr) << driver().dump();
    buyFirst(popup->getPanel());
    Calls calls;
    ASSERT_TRUE(paid(calls));
    Calls payments;
    // The batch also holds other calls, such as testPayment, so the payment requests are picked
    // out before they are counted.
    for (const JavaCall& call : calls) {
        if (call.method == "requestPay") {
            payments.push_back(call);
        }
    }
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].args[kPaySourceArg], "201") << "the hall's pay source";
    // The 3 diamonds at the start plus the pack's 6.
    ASSERT_TRUE(pump([&] { return model_->rmb == 9; }));
    takeJavaCalls();

    // The hall shows the new diamonds once the pop-up has gone.
    driver().pressBack();
    // One frame beyond the slide, so that the pop-up has been removed and not just moved out of
    // sight.
    driver().advance(RMBFastBuy::kSlideOutSeconds + kFrame);
    EXPECT_EQ(RMBFastBuy::find(), nullptr);
    GameHall* hall = GameHall::find();
    ASSERT_NE(hall, nullptr);
    auto* diamonds = dynamic_cast<eng::LabelTTF*>(hall->getChildByTag(GameHall::kDiamondTag));
    ASSERT_NE(diamonds, nullptr);
    EXPECT_EQ(diamonds->getString(), "9");
}

}  // namespace
