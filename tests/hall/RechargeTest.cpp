// Recharge requests as the Java part receives them, and the credit that the
// hall server pushes back (4007): balances, the goods list's follow-up offer,
// the result callback and the toast.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/AchievementModel.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/JvmSupport.h"

namespace {

using namespace halltest;
namespace hall = testsupport::hall;
namespace hallapi = testsupport::hallapi;
using hallapi::Goods;

// The achievement counters of recharged diamonds.
constexpr int kRechargeCounter = 13;
constexpr int kRechargeTotalCounter = 46;

// requestPay's arguments, by place.
enum PayArg { kCallback, kPrice, kTitle, kProduct, kUid, kChannel, kPoint, kSource, kMode };

// The helpers lean on one order: script or set the inputs, make the call, then take the recorded
// Java calls. The goods list lives in slot 1008, where the fetch puts it and where a pushed credit
// may edit it, so a test that needs a known list must fetch it again first.
class RechargeTest : public HallTest {
protected:
    void setCarrier(int sp) {
        // The carrier reaches the code under test through the device properties, not through the
        // model, so this has to run before the requestCZ call whose pay mode depends on it.
        testsupport::writeDeviceProperties(driver().writablePath(),
                                           "getPhoneSpType=" + std::to_string(sp) + "\n");
    }
    // The one payment request since the last look; the rest is forgotten.
    JavaCall onlyPayment() {
        const Calls calls = takeJavaCalls();
        Calls pays;
        for (const JavaCall& call : calls) {
            if (call.method == "requestPay") {
                pays.push_back(call);
            }
        }
        EXPECT_EQ(pays.size(), 1u);
        return pays.empty() ? JavaCall{"requestPay", std::vector<std::string>(9)} : pays[0];
    }
    // The info text is kind, goods id and other uid joined by underscores: kind 0, goods 5 and
    // otherUid -1 give "0_5_-1".
    std::string callbackFor(const std::string& info) const {
        return AppSettings::getInstance().testPayHost() +
               "api.php?action=Testpay&callbackinfo=" + info;
    }
    // The goods list of the shop, fetched into its slot from the API server.
    ::testing::AssertionResult goodsListed(const std::vector<Goods>& g1,
                                           const std::vector<Goods>& g3) {
        // The answer has to be scripted before the request goes out. The wait then ends when the
        // slot leaves status 0. Any status but 3 counts as a failure, and the message names it,
        // which tells a time-out (still 0) from a refused answer.
        api_.script("GoodsList", {hallapi::goodsList(g1, g3)});
        HttpAgent::getInstance()->doGoodsList();
        if (!pump([] { return slot(1008).status != 0; }) || slot(1008).status != 3) {
            return ::testing::AssertionFailure() << "no goods list, slot at " << slot(1008).status;
        }
        return ::testing::AssertionSuccess();
    }
    // The reference points into the slot itself, so it shows edits made by a credit but must not
    // be kept across another fetch, which replaces the response.
    static const Json::Value& offer(int index) {
        return slot(1008).response["data"]["g1_list"][index];
    }
    // Pushes a credit and runs frames until its gold is in.
    ::testing::AssertionResult credited(const hall::Credit& credit) {
        // One less than the target makes the awaited condition false at the start. For a credit of
        // 5005 the model begins at 4999 + 5 = 5004, so the wait cannot end before the push has
        // been handled.
        model_->money = credit.money - 1;
        return push(hall::rechargeCredited(credit), [&] { return model_->money == credit.money; });
    }
};

// The pay mode chosen for the Java part.
struct ModeCase {
    // The first three fields and the two switches are the inputs; mode is the expected last
    // argument of requestPay, with -1 when no rule picks one.
    int sp;
    float price;
    int point;
    int hidePayOpen, hidePayOpen2;
    int mode;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. PrintToString uses it for the trace of a failing row; the expected mode is left out
// because the failed comparison prints it.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << "carrier " << c.sp << ", price " << c.price << ", point " << c.point << ", hidden "
         << c.hidePayOpen << "/" << c.hidePayOpen2;
}

// Rows come in pairs around each limit. At carrier 1 and point 1, a price of 30 gives mode 1 and
// 30.5 gives -1. Row {2, 29, 1, 0, 1, 1} also fixes precedence: the second switch alone would give
// 0, yet the small-price rule wins with 1.
const ModeCase kModeCases[] = {
    {3, 0.01f, 2, 0, 0, 0},   // the test price, on any carrier but 1
    {0, 0.01f, 5, 0, 1, 0},   //
    {1, 0.01f, 1, 0, 0, 1},   // carrier 1: the small-price rule
    {1, 0.01f, 2, 0, 0, -1},  // carrier 1 and not point 1: neither
    {2, 10, 2, 1, 0, 1},      // the hidden pay switch, on a billing carrier
    {2, 10, 2, 0, 1, 0},      // the second switch
    {2, 10, 2, 0, 0, -1},     // neither switch
    {3, 10, 2, 1, 0, -1},     // the hidden pay switch needs carrier 1 or 2
    {1, 30, 1, 0, 0, 1},      // 30 is still small
    {1, 30.5f, 1, 0, 0, -1},  // above it
    {2, 29, 1, 0, 1, 1},      //
    {3, 5, 1, 0, 0, -1},      // point 1 on another carrier
    {3, 0.02f, 2, 0, 0, -1},  // close to 0.01 is not 0.01
};

TEST_F(RechargeTest, ThePayModeFollowsCarrierPricePointAndSwitches) {
    model_->paySource = 601;
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        setCarrier(c.sp);
        model_->hidePayOpen = c.hidePayOpen;
        model_->hidePayOpen2 = c.hidePayOpen2;
        // Carrier and switches are in place by now, as the mode is worked out during this call.
        // Kind and goods id stay the same for all rows, so differences in the mode come from the
        // row's own values.
        model_->requestCZ(0, 12, c.price, c.point, true);
        const JavaCall pay = onlyPayment();
        // The Java arguments are recorded as text, hence to_string: a mode of -1 has to arrive as
        // "-1".
        EXPECT_EQ(pay.args[kMode], std::to_string(c.mode));
        EXPECT_EQ(pay.args[kPoint], std::to_string(c.point));
        EXPECT_EQ(model_->payPrice, c.price);
        EXPECT_EQ(model_->payPoint, c.point);
    }
}

// The product named to the player and the analytics.
struct ProductCase {
    // In the table, kind 0 is sold as diamonds, 1 as gold and 2 as a gift pack, but a price below
    // 1 gives the same product text whatever the kind.
    int kind;
    float price;
    const char* product;
    const char* javaPrice;  // as Java writes the float
    // The analytics call takes a whole number cut off, not rounded: 12.4 becomes 12 and 0.99
    // becomes 0, while the payment request for the same row keeps the fraction.
    int analyticsPrice;
};

// The rows at 0.5, 0.99 and 1 mark the edge of the special product text: 0.99 still gets it, and 1
// is already sold as "1W金币".
const ProductCase kProductCases[] = {
    {1, 2, "2W金币", "2.0", 2},      {1, 30, "30W金币", "30.0", 30},
    {0, 6, "6钻石", "6.0", 6},       {0, 12.4f, "12钻石", "12.4", 12},
    {2, 30, "充值礼包", "30.0", 30}, {1, 0.5f, "幸运牌", "0.5", 0},
    {2, 0.5f, "幸运牌", "0.5", 0},   {0, 0.99f, "幸运牌", "0.99", 0},
    {1, 1, "1W金币", "1.0", 1},
};

TEST_F(RechargeTest, TheProductTextPriceCallbackAndAccountReachTheJavaPart) {
    model_->mm_channel_id = "00000000";
    model_->otherUid = -1;
    // The goods id rises with each row, so a value left over from the row before would show. The
    // first row has id 40, source 141 and, being of kind 1, the callback info "1_40_-1".
    int goodsId = 40;
    for (const ProductCase& c : kProductCases) {
        SCOPED_TRACE(c.product);
        model_->paySource = 101 + goodsId;
        model_->requestCZ(c.kind, goodsId, c.price, 3, false);
        // The calls are taken once and sifted twice. onlyPayment() would not do here, as it throws
        // away the analytics call along with the rest.
        const Calls calls = takeJavaCalls();
        Calls analytics;
        for (const JavaCall& call : calls) {
            if (call.method == "GTChargeRequest") {
                analytics.push_back(call);
            }
        }
        // Comparing whole lists checks the number of calls too: a missing or a repeated analytics
        // call fails just as a wrong argument does.
        EXPECT_EQ(analytics,
                  (Calls{{"GTChargeRequest",
                          {c.product, std::to_string(c.analyticsPrice), std::to_string(kUid)}}}));
        const std::string info = std::to_string(c.kind) + "_" + std::to_string(goodsId) + "_-1";
        // The nine arguments stand in PayArg order. The last is "-1" because no row costs 0.01 or
        // uses point 1, and the switches of the mode table are not turned on here.
        const JavaCall expected{
            "requestPay",
            {callbackFor(info), c.javaPrice, KazModel::getStr("kazmodel_pay_title"), c.product,
             std::to_string(kUid), "00000000", "3", std::to_string(101 + goodsId), "-1"}};
        Calls pays;
        for (const JavaCall& call : calls) {
            if (call.method == "requestPay") {
                pays.push_back(call);
            }
        }
        EXPECT_EQ(pays, Calls{expected});
        EXPECT_EQ(model_->payProduct, c.product);
        ++goodsId;
    }
    // The expected title above comes from the same lookup as the real one, so a missing text would
    // match itself. This check makes sure there is a title at all.
    EXPECT_STRNE(KazModel::getStr("kazmodel_pay_title"), "");
}

TEST_F(RechargeTest, TheBalanceChecksOfferAGoldRechargeOnlyWhenShort) {
    // The need is 500, and 499, 500 and 501 show that an exact balance is enough. The balance that
    // is not being checked is set to the opposite outcome, so a check that read the wrong one
    // would fail: money 499 goes with rmb 9999.
    const struct {
        const char* check;
        int money, rmb;
        bool offered;
    } cases[] = {
        {"money", 499, 9999, true}, {"money", 500, 0, false}, {"money", 501, 0, false},
        {"rmb", 9999, 499, true},   {"rmb", 0, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.check) + " " + std::to_string(c.money) + "/" +
                     std::to_string(c.rmb));
        model_->money = c.money;
        model_->rmb = c.rmb;
        // 77 is a marker: it must survive when nothing is offered, and must become -1 when a gold
        // recharge is, since that request names no goods entry.
        model_->payGoodsId = 77;
        const bool offered = std::string(c.check) == "money"
                                 ? model_->checkNoMoney(500, 10, 2, true)
                                 : model_->checkNoRMB(500, 10, 2, true);
        EXPECT_EQ(offered, c.offered);
        if (!c.offered) {
            // A row with an offer empties the record through onlyPayment(), so a request found
            // here can only come from the present row.
            EXPECT_EQ(testsupport::javaCallsNamed("requestPay").size(), 0u);
            EXPECT_EQ(model_->payGoodsId, 77) << "nothing stored";
            continue;
        }
        const JavaCall pay = onlyPayment();
        EXPECT_EQ(pay.args[kCallback], callbackFor("1_-1_-1")) << "a gold recharge, no goods";
        EXPECT_EQ(pay.args[kPrice], "10.0");
        EXPECT_EQ(pay.args[kProduct], "10W金币");
        EXPECT_EQ(pay.args[kPoint], "2");
        EXPECT_EQ(model_->payKind, 1);
        EXPECT_EQ(model_->payGoodsId, -1);
    }
}

// A credit for the last request's goods entry, against the kept goods list:
// entry 0 of "g1_list" is the one bought (id 5), entry 1 is another.
struct FollowUpCase {
    // The offer is replaced when three things hold together: the requested id matches an entry,
    // its limit is 1, and its follow-up id is in the list. Each row after the first breaks one of
    // them and expects id 5 to stay.
    const char* name;
    int payGoodsId;
    int limitNum, limitNextId;
    int offerIdAfter;  // of entry 0
};

const FollowUpCase kFollowUpCases[] = {
    {"the last one of a limited offer", 5, 1, 7, 7},
    {"more of it left", 5, 3, 7, 5},
    {"an unknown goods id", 99, 1, 7, 5},
    {"no follow-up named", 5, 1, -1, 5},
    {"a follow-up that is not listed", 5, 1, 8, 5},
    {"an unlimited offer", 5, -1, 7, 5},
};

TEST_F(RechargeTest, ACreditReplacesAUsedUpOfferByItsFollowUp) {
    ASSERT_TRUE(loggedIntoHall());
    for (const FollowUpCase& c : kFollowUpCases) {
        SCOPED_TRACE(c.name);
        Goods bought{5, "首充特惠", "仅限一次", 6, 1, 1, 60000, 0, c.limitNum, c.limitNextId};
        // This entry also has limit 1 and follow-up 7, so it would be replaced as well if the code
        // went by the limit without comparing the id.
        Goods other{6, "金币", "", 10, 1, 1, 100000, 0, 1, 7};
        Goods followUp{7, "超值金币", "再送两万", 6, 2, 1, 80000, 5, -1, -1};
        Goods unrelated{9, "钻石", "", 30, 0, 0, 0, 0, -1, -1};
        // Each row needs a fresh list, because the first one changes entry 0 in the slot. The
        // follow-up is placed second in "g3_list", so it has to be found by its id and not by its
        // place.
        ASSERT_TRUE(goodsListed({bought, other}, {unrelated, followUp}));
        model_->payGoodsId = c.payGoodsId;
        model_->shopDirty = 1;
        // The money differs with the requested id, 5005 or 5099. The ninth value, 60, is the
        // number of diamonds credited.
        ASSERT_TRUE(credited({0, 5000 + c.payGoodsId, 0, 0, 0, 0, 0, 0, 60, 1}));
        takeJavaCalls();
        // The flag is cleared in every row, also for the unknown id 99: a pending goods request is
        // enough, and no entry has to match.
        EXPECT_EQ(model_->shopDirty, 0);
        // The entry is compared as a whole. With "more of it left" the limit therefore has to stay
        // at 3, as the credit does not count it down.
        const Json::Value expected = hallapi::goodsEntry(c.offerIdAfter == 7 ? followUp : bought);
        EXPECT_EQ(offer(0), expected);
        EXPECT_EQ(offer(1), hallapi::goodsEntry(other)) << "the other offer is left alone";
        // The follow-up is copied into the first list, not moved: its own list keeps both entries.
        EXPECT_EQ(slot(1008).response["data"]["g3_list"].size(), 2u);
    }
}

TEST_F(RechargeTest, ACreditWithoutAGoodsRequestLeavesTheListAndTheShopFlag) {
    ASSERT_TRUE(loggedIntoHall());
    // This entry has limit 1 and a listed follow-up, so it would be replaced if asked for. What
    // prevents it is the payGoodsId of -1 set below.
    Goods bought{5, "首充特惠", "", 6, 1, 1, 60000, 0, 1, 7};
    Goods followUp{7, "超值金币", "", 6, 2, 1, 80000, 5, -1, -1};
    ASSERT_TRUE(goodsListed({bought}, {followUp}));
    model_->payGoodsId = -1;
    model_->shopDirty = 1;
    // Both start at 0, so that the 1 expected after the credit must have been written by it.
    model_->luckyMarker = 0;
    model_->spree = 0;
    // A gift pack without diamonds.
    ASSERT_TRUE(credited({1, 3000, 20, 2, 600, 1, 2, 3, 0, 4}));
    EXPECT_EQ(model_->shopDirty, 1);
    EXPECT_EQ(offer(0), hallapi::goodsEntry(bought));
    EXPECT_EQ(model_->luckyMarker, 1) << "no diamonds credited";
    EXPECT_EQ(model_->spree, 1);
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{toastOf("充值大礼包成功,请注意查收", 1)});
}

TEST_F(RechargeTest, MembersOfAWrongTypeReadAsZeroAndAMisshapenGoodsListIsNoList) {
    ASSERT_TRUE(loggedIntoHall());
    // The rows that must change nothing give an object in place of the list, an array in place of
    // "data", or no "data" at all. In the second row the usable entries sit behind a number, a
    // string, a null and an array, which have to be stepped over.
    const struct {
        const char* list;
        bool replaced;  // the valid entry among the others
    } cases[] = {
        {R"({"ret":0,"data":{"g1_list":{"id":5,"limit_num":1,"limit_nextid":7},"g3_list":[]}})",
         false},
        {R"({"ret":0,"data":{"g1_list":[5,"x",null,{"id":5,"limit_num":1,"limit_nextid":7}],)"
         R"("g3_list":["7",[7],{"id":7,"name":"超值金币"}]}})",
         true},
        {R"({"ret":0,"data":[{"id":5,"limit_num":1,"limit_nextid":7}]})", false},
        {R"({"ret":0})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        api_.script("GoodsList", {ApiServer::Reply::json(c.list)});
        HttpAgent::getInstance()->doGoodsList();
        ASSERT_TRUE(pump([] { return slot(1008).status != 0; }));
        ASSERT_EQ(slot(1008).status, 3);
        // This is a copy, not a reference, so a later edit of the slot cannot change it too and
        // hide a difference.
        const Json::Value before = slot(1008).response;
        model_->payGoodsId = 5;
        // The row before left 2000 here. Without this reset the wait below would be over before
        // the push was handled.
        model_->money = 1;
        // The value 9 tells "read as zero" from "left alone": a member of the wrong type must
        // overwrite the old balance with 0.
        model_->rmb = model_->vlevel = model_->vmoney = 9;
        ASSERT_TRUE(push(R"({"cmd":4007,"money":2000,"rmb":[1],"vlevel":{"a":1},"vmoney":null})",
                         [&] { return model_->money == 2000; }));
        takeJavaCalls();
        EXPECT_EQ(model_->rmb, 0);
        EXPECT_EQ(model_->vlevel, 0);
        EXPECT_EQ(model_->vmoney, 0);
        if (c.replaced) {
            // The replacement takes the place of the matched entry, index 3, and the odd members
            // before it stay, so the size is still 4.
            const Json::Value& entry = slot(1008).response["data"]["g1_list"][3];
            EXPECT_EQ(entry["id"], Json::Value(7));
            EXPECT_EQ(entry["name"].asString(), "超值金币");
            EXPECT_EQ(slot(1008).response["data"]["g1_list"].size(), 4u);
        } else {
            EXPECT_EQ(slot(1008).response, before);
        }
    }
}

TEST_F(RechargeTest, ARechargeEndToEndFromTheRequestToTheCreditOnTheHallConnection) {
    ASSERT_TRUE(loggedIntoHall());
    Goods bought{5, "首充特惠", "仅限一次", 6, 0, 0, 0, 0, 1, 7};
    Goods followUp{7, "钻石礼包", "多送10钻", 6, 0, 0, 0, 10, -1, -1};
    ASSERT_TRUE(goodsListed({bought}, {followUp}));
    const ApiServer::Request listed = api_.requestsFor("GoodsList").back();
    EXPECT_TRUE(listed.signatureOk);

    setCarrier(2);
    model_->paySource = 201;
    model_->mm_channel_id = "00000000";
    model_->money = 10000;
    model_->rmb = 3;
    // The callback must be registered before the credit arrives; it is what fills recorder_.values
    // further down.
    model_->setSelector(&recorder_, eng::selector(&ResultRecorder::onResult));
    // Carrier 2 with price 6 at point 1 falls under the small-price rule, which gives the final
    // "1" in the expected arguments.
    model_->requestCZ(0, 5, 6, 1, false);
    const JavaCall pay = onlyPayment();
    EXPECT_EQ(pay, (JavaCall{"requestPay",
                             {callbackFor("0_5_-1"), "6.0", KazModel::getStr("kazmodel_pay_title"),
                              "6钻石", std::to_string(kUid), "00000000", "1", "201", "1"}}));
    EXPECT_EQ(model_->rmb, 3) << "nothing is credited before the server says so";

    AchievementModel* achievements = AchievementModel::getInstance();
    // The counters may already hold something, so the test keeps their values from before and
    // checks the increase of 60.
    const int recharged = achievements->getCurNums(kRechargeCounter);
    const int rechargedTotal = achievements->getCurNums(kRechargeTotalCounter);
    hall::Credit credit{0, 10000, 63, 1, 6, 0, 1, 0, 60, 2};
    // The wait is on the diamonds because the money is 10000 both before and after; credited(),
    // which changes the money first, would hide that it stays the same. The diamonds go from 3 to
    // 63.
    ASSERT_TRUE(push(hall::rechargeCredited(credit), [&] { return model_->rmb == 63; }));
    EXPECT_EQ(model_->money, 10000);
    EXPECT_EQ(model_->vlevel, 1);
    EXPECT_EQ(model_->vmoney, 6);
    EXPECT_EQ(model_->double_card, 1);
    EXPECT_EQ(offer(0), hallapi::goodsEntry(followUp));
    // One entry means the callback ran once, and 2 is the last value of the credit.
    EXPECT_EQ(recorder_.values, std::vector<int>{2});
    EXPECT_EQ(achievements->getCurNums(kRechargeCounter), recharged + 60);
    EXPECT_EQ(achievements->getCurNums(kRechargeTotalCounter), rechargedTotal + 60);
    EXPECT_EQ(model_->luckyMarker, 0) << "diamonds were credited";
    // onlyPayment() emptied the record earlier, so these calls belong to the credit. The analytics
    // success has to be the last of them, after the toast.
    const Calls calls = takeJavaCalls();
    EXPECT_EQ(toasts(calls), Calls{toast("kazmodel_pay_succ")});
    EXPECT_EQ(calls.back(), (JavaCall{"GTChargeSuccess", {}}));
}

}  // namespace
