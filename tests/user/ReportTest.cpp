// The report dialog on the hall, through the headless driver, against the
// loopback API server, with the Java part's toasts and payment behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/User/JuBao.h"
#include "tests/user/UserFixture.h"
#include "widgets/TextField.h"

namespace {

using namespace usertest;

// The same number goes into myInit and is expected back as report_uid, so the checks prove that
// the dialog sends the player it was opened for.
constexpr int kReported = 77001;
constexpr int kPrice = 2000;
constexpr const char* kEmptyReason = "举报人家必须要有个理由吧";
constexpr const char* kThanks = "举报成功，我们将会尽快处理，谢谢";
// The panel rests centred; its box starts here in the window.
constexpr float kLeft = 400 - 253;
constexpr float kBottom = 240 - 145;

class ReportTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The price is set after the base set-up and before a dialog opens, so the gold checks
        // below compare against 2000 whatever the model held before.
        model_->jubao_money = kPrice;
    }
    // Opens the dialog for kReported and runs one frame so that it is in place before a tap. When
    // startGiveOut gives no dialog the result is null and the frame still runs; the tests find the
    // dialog again through shown().
    JuBao* open(const std::string& info = "") {
        JuBao* dialog = JuBao::startGiveOut();
        if (dialog) {
            dialog->myInit(kReported, "桌上的老王", info);
        }
        driver().frames(1);
        return dialog;
    }
    // The dialog is looked up anew on each call, so the result turns null once it has closed. The
    // static_cast relies on the search matching the type name "JuBao".
    JuBao* shown() const {
        return scene() ? static_cast<JuBao*>(driver().findByType("JuBao", scene())) : nullptr;
    }
    // An empty text still taps the field and only skips the typing, so the empty-reason case goes
    // through the same touches as the others. With kLeft 147 and kBottom 95 the tap lands at 307,
    // 210 in the window.
    void typeReason(const std::string& text) {
        driver().tap(kLeft + 160, kBottom + 115);
        if (!text.empty()) {
            driver().type(text);
        }
        driver().frames(1);
    }
    // Taps at 400, 125 in the window: 147 + 253 and 95 + 30.
    void submit() {
        driver().tap(kLeft + 253, kBottom + 30);
        driver().frames(1);
    }
};

TEST_F(ReportTest, SubmittingChecksTheReasonAndTheGoldThenSendsAndTakesTheAnswer) {
    const std::string refusal = R"({"ret":1,"desc":"今天举报次数已用完"})";
    const std::string success = R"({"ret":0,"desc":"","data":{"money":3000}})";
    struct Case {
        const char* what;
        std::string reason;
        int money;
        std::string answer;
        bool sent;
        bool recharge;
        std::vector<std::string> toasts;
        bool stays;
        int moneyAfter;
    };
    // The rows pin the edges. One space counts as a reason, and gold of exactly 2000 is enough
    // while 1999 leads to the payment. After a success the model holds the answer's 3000, not a
    // local subtraction, which would give 9000 - 2000 = 7000. A refusal keeps both the dialog and
    // the gold.
    const Case cases[] = {
        {"an empty reason", "", 9000, success, false, false, {kEmptyReason}, true, 9000},
        {"one space", " ", 9000, success, true, false, {kThanks}, false, 3000},
        {"gold equal to the price",
         "他偷看牌",
         kPrice,
         success,
         true,
         false,
         {kThanks},
         false,
         3000},
        {"gold below the price",
         "他偷看牌",
         kPrice - 1,
         success,
         false,
         true,
         {},
         true,
         kPrice - 1},
        {"a refusal", "他偷看牌", 9000, refusal, true, false, {"今天举报次数已用完"}, true, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_->money = c.money;
        // Held until the spinner has been seen: a quick answer would take it
        // away within the same frames.
        api_.holdAgain();
        api_.script("JuBao", {Reply::json(c.answer).heldBack()});
        // Requests pile up over the rows, so each row measures growth from this count rather than
        // expecting a fixed total.
        const size_t before = api_.requestsFor("JuBao").size();
        open();
        typeReason(c.reason);
        submit();
        if (c.sent) {
            EXPECT_TRUE(spinning()) << "the spinner covers the scene while the report is out";
            api_.release();
            // Both conditions are needed: the request is counted while its answer may still be on
            // the way, and the spinner leaves only when the answer has been dealt with.
            ASSERT_TRUE(pump([&] {
                return api_.requestsFor("JuBao").size() > before && !spinning();
            })) << driver().dump();
            const Json::Value param = api_.requestsFor("JuBao").back().param();
            EXPECT_EQ(param["report_uid"].asInt(), kReported);
            EXPECT_EQ(param["content"].asString(), c.reason);
        } else {
            // With no request expected there is no event to wait for, so some time passes first to
            // let an unwanted one show up.
            live(0.2);
            EXPECT_EQ(api_.requestsFor("JuBao").size(), before);
            EXPECT_FALSE(spinning());
        }
        // Taking the calls empties the record, so payments and toasts are both read from this one
        // copy. Using toastTexts() here would throw the requestPay calls away.
        const Calls calls = takeJavaCalls();
        size_t pays = 0;
        std::vector<std::string> shownToasts;
        for (const JavaCall& call : calls) {
            pays += call.method == "requestPay";
            if (call.method == "showToast") {
                shownToasts.push_back(call.args.at(0));
            }
        }
        EXPECT_EQ(pays, c.recharge ? 1u : 0u);
        EXPECT_EQ(shownToasts, c.toasts);
        EXPECT_EQ(shown() != nullptr, c.stays);
        EXPECT_EQ(model_->money, c.moneyAfter);
        // A dialog that stayed open is removed by hand; otherwise the next row's shown() could
        // find this one instead of its own.
        if (JuBao* left = shown()) {
            left->removeSelf();
        }
        driver().frames(1);
    }
}

TEST_F(ReportTest, TheExtraTextReachesTheServerUnchanged) {
    model_->money = 9000;
    // The text mixes characters that carry meaning in a form body or in JSON (&, %, =, +, ? and
    // quotes) with non-ASCII ones, so a missing or doubled escaping step would change what the
    // server reads.
    const std::string info = "上一局: A♠ K♥ & 10%=\"赢\"+?";
    api_.script("JuBao", {Reply::json(R"({"ret":0,"data":{"money":7000}})")});
    open(info);
    typeReason("test");
    submit();
    ASSERT_TRUE(pump([&] { return !shown() && !spinning(); })) << driver().dump();
    ASSERT_EQ(api_.requestsFor("JuBao").size(), 1u);
    EXPECT_EQ(api_.requestsFor("JuBao")[0].param()["info"].asString(), info);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{kThanks});
}

TEST_F(ReportTest, AFailedRequestShowsNothingAndTheDialogStaysForAnotherTry) {
    model_->money = 9000;
    // The replies are used in order: the first submit gets status 500, the second the success with
    // money 1.
    api_.script("JuBao", {Reply::withStatus(500), Reply::json(R"({"ret":0,"data":{"money":1}})")});
    open();
    typeReason("test");
    submit();
    ASSERT_TRUE(pump([&] { return api_.requestsFor("JuBao").size() == 1 && !spinning(); }));
    EXPECT_TRUE(shown());
    // Besides checking for silence, this empties the call record, so the last check sees only the
    // second try's toast.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{});
    EXPECT_EQ(model_->money, 9000);
    // Nothing is typed again. As an empty reason is never sent, the second request going through
    // also shows that the field kept its text.
    submit();
    ASSERT_TRUE(pump([&] { return !shown(); })) << "the second try goes through";
    EXPECT_EQ(model_->money, 1);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{kThanks});
}

TEST_F(ReportTest, TouchesInsideThePanelAndTheBackKeyKeepItATouchOutsideClosesIt) {
    open();
    // This is 547, 355 in the window, inside the panel's box; the later tap at 50, 50 lies left of
    // 147 and below 95, so outside it.
    driver().tap(kLeft + 400, kBottom + 260);
    driver().pressBack();
    driver().frames(1);
    EXPECT_TRUE(shown()) << driver().dump();
    driver().tap(50, 50);
    driver().frames(1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(api_.requestCount(), 0u);
}

TEST_F(ReportTest, TheReasonIsCutAtTheWidthLimit) {
    open();
    // Ninety narrow letters come first, so the cut falls among them: 50 remain, and the two wide
    // characters at the end never make it into the field.
    typeReason(std::string(30 * 3, 'a') + "牌牌");
    auto* field = dynamic_cast<TextField*>(
        shown()->getChildByTag(JuBao::kPanelTag)->getChildByTag(JuBao::kReasonTag));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->getString(), std::string(50, 'a'));
}

}  // namespace
