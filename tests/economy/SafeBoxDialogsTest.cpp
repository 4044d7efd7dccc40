// The safe-box dialogs and the gift-code dialog against the loopback API
// server: what is refused here, what is sent, and what a refusal or a failed
// transport leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/SafeBox/SafeBoxBinding.h"
#include "Scene/SafeBox/SafeBoxOpen.h"
#include "Scene/SafeBox/SafeBoxUpgrade.h"
#include "Scene/Shop/GetGift.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/economy/SafeBoxFixture.h"
#include "tests/support/HallButtons.h"
#include "widgets/AlertDialog.h"

namespace safeboxtest {
namespace {

// The owner given to boxes that are not the player's own. It must differ from kUid, because the
// dialog drops the password field for a box of kUid.
constexpr int kOther = 10002;

// The cases sit on both sides of each limit: 4 and 5 digits, 11 and 12. The full-width digit takes
// three bytes in UTF-8, so "1234５" is long enough in bytes and must fail because of its
// characters.
TEST(LegalQQAccountTest, TakesFiveToElevenAsciiDigits) {
    const struct {
        const char* text;
        bool legal;
    } cases[] = {
        {"12345", true},         {"12345678901", true}, {"1234", false},
        {"123456789012", false}, {"12a45", false},      {"", false},
        {"1234５", false},       {"12 345", false},     {"-12345", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legalQQAccount(c.text), c.legal) << '"' << c.text << '"';
    }
}

// Adds what the dialogs share: filling a field, opening a box of another player and counting the
// gains on show. Requests, answers and toasts are handled by the base fixture.
class SafeBoxDialogsTest : public SafeBoxTest {
protected:
    // Types into the text field tagged `tag` of `dialog`'s panel.
    static void fill(SafeBoxDialog* dialog, int tag, const std::string& text) {
        // The text is set directly, without the keyboard. A failed ASSERT leaves only this helper,
        // so the calling test would go on with the field unfilled.
        auto* field = dynamic_cast<TextField*>(dialog->getPanel()->getChildByTag(tag));
        ASSERT_NE(field, nullptr);
        field->setString(text);
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // The pointer may therefore be null, and each caller asserts on it. The 9001 is what the
    // request later carries as "numbers".
    SafeBoxOpen* openOther(int money = 200000) {
        SafeBoxOpen* dialog = SafeBoxOpen::startCreate();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->myInit(money, "pw 246810", kOther, 9001);
            driver().frames(1);
        }
        return dialog;
    }
    // Looks at the scene's direct children only, and counts a label just while it is visible.
    int visibleGains() const {
        int count = 0;
        for (eng::Node* child : scene()->getChildren()) {
            if (std::string(child->typeName()) == "LabelAtlas" && child->isVisible()) {
                ++count;
            }
        }
        return count;
    }
};

// The keys are checked before the QQ number: the second row lacks both and still gets the toast
// about keys. Only the third row, with a key in hand, reaches the QQ check and is led to the
// binding dialog.
TEST_F(SafeBoxDialogsTest, OpeningAnotherPlayersBoxIsRefusedHereWithoutKeysOrAQQNumber) {
    const struct {
        int keys, verify;
        std::string qq;
        const char* toast;
        bool binding;
    } cases[] = {
        {0, 0, "", "提示：您当前没有足够的钥匙，请前往商店购买", false},
        {0, 1, "", "提示：您当前没有足够的钥匙，请前往商店购买", false},
        {1, 1, "", "提示：您还没有验证QQ号，请先验证QQ号", true},
    };
    for (const auto& c : cases) {
        model_->keys_card = c.keys;
        model_->safes_verifyqq = c.verify;
        model_->verifyqq = c.qq;
        SafeBoxOpen* dialog = openOther();
        ASSERT_NE(dialog, nullptr);
        tapNode(button(SafeBoxOpen::kOpenTag, dialog));
        EXPECT_EQ(toastTexts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(driver().findByType("SafeBoxBinding") != nullptr, c.binding);
        EXPECT_TRUE(button(SafeBoxOpen::kOpenTag, dialog)->isEnabled());
        // Closes the binding dialog the refusal opened, so that the next case does not find it.
        for (eng::Node* node : driver().findAllByType("SafeBoxBinding")) {
            static_cast<SafeBoxBinding*>(node)->removeSelf();
        }
        dialog->removeSelf();
    }
    // Checked once after the loop, which covers all the cases: none of the refusals reached the
    // server.
    EXPECT_TRUE(sent("SafesOpen").empty());
}

// Lacking VIP only adds a hint to the dialog and does not stop the request. The same dialog is
// pressed twice, so the second press works only if the first failure enabled the button again.
TEST_F(SafeBoxDialogsTest, APlayerWithoutVipSendsThePasswordAndARefusalOrFailureEnablesOpenAgain) {
    model_->vlevel = 0;
    api_.script("SafesOpen", {refused("密码错误"), ApiServer::Reply::withStatus(500)});
    SafeBoxOpen* dialog = openOther();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(driver().findByText("您还不是VIP，升级成为VIP获得开保险箱权限", dialog), nullptr);
    // The space and the ampersand would break a request that was not encoded, so they must arrive
    // as typed.
    fill(dialog, SafeBoxOpen::kFieldTag, "24 68&10");
    // A refusal shows the server's own words, a failed transport the general text asking to retry.
    const char* expected[] = {"密码错误", KazModel::getStr("common_retry_Network")};
    for (size_t i = 0; i < 2; ++i) {
        tapNode(button(SafeBoxOpen::kOpenTag, dialog));
        // Waits for the total number of answers, hence i + 1 and not 1.
        ASSERT_TRUE(answered("SafesOpen", i + 1));
        const Json::Value params = sent("SafesOpen").back();
        EXPECT_EQ(params["numbers"].asString(), "9001");
        EXPECT_EQ(params["playerUID"].asString(), std::to_string(kOther));
        EXPECT_EQ(params["passwords"].asString(), "24 68&10");
        EXPECT_EQ(toastTexts(), std::vector<std::string>{expected[i]});
        EXPECT_TRUE(button(SafeBoxOpen::kOpenTag, dialog)->isEnabled());
        EXPECT_EQ(driver().findByType("SafeBoxOpen"), dialog);
    }
    // Neither failure may cost a key.
    EXPECT_EQ(model_->keys_card, 2);
}

// What was already paid counts towards the first level's 10: after 4 there are 6 left to pay. With
// 10 or 12 nothing is left, so a toast appears in place of a payment.
TEST_F(SafeBoxDialogsTest, TheVipPurchasePaysWhatIsLeftAndNothingWhenNothingIs) {
    model_->vlevel = 0;
    model_->payOpen = 1;
    HttpPacket& config = slot(1034);
    config.response = Json::Value();
    // The dearer level comes first on purpose. Choosing by position instead of by id would ask for
    // 50 - 4 = 46.
    config.response["data"]["vip"][0]["id"] = 2;
    config.response["data"]["vip"][0]["rmb"] = 50;
    config.response["data"]["vip"][1]["id"] = 1;
    config.response["data"]["vip"][1]["rmb"] = 10;
    const struct {
        int paid;
        int price;  // 0: no payment
    } cases[] = {{4, 6}, {10, 0}, {12, 0}};
    for (const auto& c : cases) {
        model_->vmoney = c.paid;
        // Cleared in each case, so that 501 can only come from this purchase and a refused one is
        // seen to leave it at 0.
        model_->paySource = 0;
        SafeBoxOpen* dialog = openOther();
        ASSERT_NE(dialog, nullptr);
        tapNode(button(SafeBoxOpen::kVipTag, dialog));
        int pays = 0;
        std::string price;
        std::vector<std::string> shown;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "requestPay") {
                ++pays;
                price = call.args.at(1);
            } else if (call.method == "showToast") {
                shown.push_back(call.args.at(0));
            }
        }
        if (c.price > 0) {
            EXPECT_EQ(pays, 1) << c.paid;
            // Compared as numbers, so the check does not depend on how many decimals the price
            // text has.
            EXPECT_EQ(std::stod(price), c.price) << c.paid;
            EXPECT_EQ(model_->paySource, 501);
        } else {
            EXPECT_EQ(pays, 0) << c.paid;
            EXPECT_EQ(shown, std::vector<std::string>{KazModel::getStr("uservip_vip_has_max")});
            EXPECT_EQ(model_->paySource, 0);
        }
        dialog->removeSelf();
        model_->czFlag = 0;
    }
    config = HttpPacket();
}

// The box belongs to kUid, which turns off the checks another player's box goes through: there is
// no password field, and zero keys with the QQ check on do not stop it.
TEST_F(SafeBoxDialogsTest, AnOwnBoxFromTheSearchOpensWithoutKeysOrPassword) {
    model_->keys_card = 0;
    model_->safes_verifyqq = 1;
    api_.script("SafesOpen",
                {ok(R"({"safes_money":120000,"player_money":1120000,"keys_card":0})")});
    SafeBoxOpen* dialog = SafeBoxOpen::startCreate();
    ASSERT_NE(dialog, nullptr);
    dialog->myInit(120000, "mine", kUid, 77);
    EXPECT_EQ(dialog->getPanel()->getChildByTag(SafeBoxOpen::kFieldTag), nullptr);
    tapNode(button(SafeBoxOpen::kOpenTag, dialog));
    ASSERT_TRUE(answered("SafesOpen", 1));
    const Json::Value params = sent("SafesOpen").back();
    EXPECT_EQ(params["numbers"].asString(), "77");
    EXPECT_EQ(params["playerUID"].asString(), std::to_string(kUid));
    // The password given to myInit is not sent; an own box travels with an empty one.
    EXPECT_EQ(params["passwords"].asString(), "");
    // Taken from player_money in the answer, while the toast names the content of the box.
    EXPECT_EQ(model_->money, 1120000);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"成功开启了120000金币的保险箱"});
    EXPECT_EQ(driver().findByType("SafeBoxOpen"), nullptr);
    driver().frames(1);
    EXPECT_EQ(visibleGains(), 1);
}

// Without a lock the dialog refuses before anything is sent. With locks the same dialog is pressed
// three times, through a refusal, a failed transport and a success, and the remark typed at the
// start goes out each time.
TEST_F(SafeBoxDialogsTest, AnUpgradeNeedsLocksAndSendsAnEmptyQQWhenNoneIsAsked) {
    api_.script("SafesLock",
                {refused("稍后"), ApiServer::Reply::withStatus(500),
                 ok(R"({"money":300000,"safe_id":"660031","password":"551234","tax_card":1})")});
    model_->tax_card = 0;
    SafeBoxUpgrade* dialog = SafeBoxUpgrade::startUpgrade();
    ASSERT_NE(dialog, nullptr);
    dialog->myInit(300000, 31);
    fill(dialog, SafeBoxUpgrade::kFieldTag, "给你 & 他");
    tapNode(button(SafeBoxUpgrade::kOkTag, dialog));
    EXPECT_EQ(toastTexts(),
              std::vector<std::string>{"提示：您当前没有足够的加密锁，请前往商店购买"});
    EXPECT_TRUE(sent("SafesLock").empty());

    model_->tax_card = 2;
    const char* expected[] = {"稍后", KazModel::getStr("common_retry_Network")};
    for (size_t i = 0; i < 3; ++i) {
        tapNode(button(SafeBoxUpgrade::kOkTag, dialog));
        ASSERT_TRUE(answered("SafesLock", i + 1));
        const Json::Value params = sent("SafesLock").back();
        EXPECT_EQ(params["numbers"].asString(), "31");
        EXPECT_EQ(params["userQQ"].asString(), "");
        EXPECT_EQ(params["remark"].asString(), "给你 & 他");
        // The third answer succeeds and closes the dialog, so its button may no longer be looked
        // up.
        if (i < 2) {
            EXPECT_EQ(toastTexts(), std::vector<std::string>{expected[i]});
            EXPECT_TRUE(button(SafeBoxUpgrade::kOkTag, dialog)->isEnabled());
        }
    }
    EXPECT_EQ(driver().findByType("SafeBoxUpgrade"), nullptr);
    // The answer's tax_card replaces the 2 set above.
    EXPECT_EQ(model_->tax_card, 1);
    auto* notice = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getKind(), 24);
    // The new box's number and password are shown in the notice, both as they came in the answer.
    EXPECT_NE(driver().findByText("660031", notice), nullptr) << driver().dump(notice);
    EXPECT_NE(driver().findByText("551234", notice), nullptr);
}

// A malformed number is refused with a toast and keeps the dialog open for the next try. A
// well-formed one goes straight into the model without a request, so it has to stay marked as
// unverified.
TEST_F(SafeBoxDialogsTest, ATypedQQNumberIsKeptUnverifiedAndSendsNothing) {
    openWindow();
    SafeBoxBinding* dialog = SafeBoxBinding::startBinding();
    ASSERT_NE(dialog, nullptr);
    for (const char* bad : {"1234", "12a456"}) {
        fill(dialog, SafeBoxBinding::kFieldTag, bad);
        tapNode(button(SafeBoxBinding::kOkTag, dialog));
        const Calls calls = toasts(takeJavaCalls());
        ASSERT_EQ(calls.size(), 1u) << bad;
        EXPECT_EQ(calls[0], toastOf("请输入合法的QQ账号", 0));
    }
    fill(dialog, SafeBoxBinding::kFieldTag, "123456789");
    tapNode(button(SafeBoxBinding::kOkTag, dialog));
    EXPECT_EQ(driver().findByType("SafeBoxBinding"), nullptr);
    EXPECT_EQ(model_->verifyqq, "123456789");
    EXPECT_EQ(model_->verifyqqFlag, 0);
    // The page must be refreshed before it can be searched for the number that was just stored.
    SafeBoxLayer::find()->refresh();
    ASSERT_TRUE(settled());
    EXPECT_NE(driver().findByText("123456789", boxesPage()), nullptr);
    EXPECT_NE(driver().findByText("（未验证）", boxesPage()), nullptr);
    EXPECT_EQ(api_.requestsFor("SafesLock").size() + api_.requestsFor("SafesOpen").size(), 0u);
}

// Builds on the safe-box dialog tests for their count of visible gains. It has its own way to fill
// the field, because here the field is a child of the dialog itself and not of a panel.
class GiftCodeTest : public SafeBoxDialogsTest {
protected:
    // Goes through the hall's button, so the tests also cover the way in. The result is null when
    // no dialog opened.
    GetGift* openFromHall() {
        EXPECT_TRUE(testsupport::tapHallButton(driver(), GameHall::kGiftCodeTag));
        return dynamic_cast<GetGift*>(driver().findByType("GetGift"));
    }
    static void type(GetGift* dialog, const std::string& code) {
        auto* field = dynamic_cast<TextField*>(dialog->getChildByTag(GetGift::kFieldTag));
        ASSERT_NE(field, nullptr);
        field->setString(code);
    }
};

TEST_F(GiftCodeTest, ACodeTravelsIntactAndARefusalOrFailureKeepsTheDialogOpen) {
    model_->mm_channel_id = "mm-7";
    api_.script("ChannelGift", {refused("礼包码已使用"), ApiServer::Reply::withStatus(500)});
    GetGift* dialog = openFromHall();
    ASSERT_NE(dialog, nullptr);
    MyButton* ok = button(GetGift::kOkTag, dialog);
    tapNode(ok);  // empty: nothing
    // Leaves time for a request that must not come. Without the wait, the check below could pass
    // before one had arrived.
    live(0.2);
    EXPECT_TRUE(sent("ChannelGift").empty());
    // Each of these signs has a meaning of its own in a URL or a form, so any slip in the encoding
    // would change or cut the code.
    const std::string code = "A&B#C+D E%";
    type(dialog, code);
    const char* expected[] = {"礼包码已使用", KazModel::getStr("common_retry_Network")};
    for (size_t i = 0; i < 2; ++i) {
        tapNode(ok);
        tapNode(ok);  // disabled by the first press
        ASSERT_TRUE(answered("ChannelGift", i + 1));
        // Two presses but one request per round: the second press meets a disabled button until
        // the answer is in.
        EXPECT_EQ(sent("ChannelGift").size(), i + 1);
        EXPECT_EQ(sent("ChannelGift").back()["gift_id"].asString(), code);
        EXPECT_EQ(sent("ChannelGift").back()["mm_channel_id"].asString(), "mm-7");
        EXPECT_EQ(toastTexts(), std::vector<std::string>{expected[i]});
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(driver().findByType("GetGift"), dialog);
    }
}

// The answer is held back to look at the dialog while it waits, then released. The totals go into
// the model at once, and the entries of addValue are shown one after the other.
TEST_F(GiftCodeTest, AnAcceptedCodeTakesTheBalancesAndShowsEachGainInTurn) {
    api_.script("ChannelGift",
                {ok(R"({"money":1010000,"rmb":35,"coin":7,"forbidden_card":1,"change_card":2,
                        "double_card":3,"addValue":[{"type":2,"value":10000},
                        {"type":1,"value":5},{"type":3,"value":7}]})")
                     .heldBack()});
    GetGift* dialog = openFromHall();
    ASSERT_NE(dialog, nullptr);
    type(dialog, "GIFT1");
    tapNode(button(GetGift::kOkTag, dialog));
    // While the answer is out the spinner takes the touch outside the dialog.
    ASSERT_TRUE(api_.waitForArrivals(api_.requestCount() + 1));
    driver().tap(10, 10);
    EXPECT_EQ(driver().findByType("GetGift"), dialog);
    api_.release();
    // The dialog closes only on success, so its disappearance marks the answer as handled.
    ASSERT_TRUE(pump([&] { return driver().findByType("GetGift") == nullptr; }));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"礼包领取成功"});
    EXPECT_EQ(model_->money, 1010000);
    EXPECT_EQ(model_->rmb, 35);
    EXPECT_EQ(model_->coin, 7);
    EXPECT_EQ(model_->forbidden_card, 1);
    EXPECT_EQ(model_->change_card, 2);
    EXPECT_EQ(model_->double_card, 3);
    EXPECT_EQ(model_->hasGetFreeGift, 1);
    // 0 s, 0.3 s and 0.6 s after the answer.
    driver().frames(1);
    EXPECT_EQ(visibleGains(), 1);
    // Still short of the second gain's 0.3 s, so the count must not have moved; the next 0.1 s
    // brings it.
    driver().advance(0.2);
    EXPECT_EQ(visibleGains(), 1);
    driver().advance(0.1);
    EXPECT_EQ(visibleGains(), 2);
    driver().advance(0.3);
    EXPECT_EQ(visibleGains(), 3);
}

}  // namespace
}  // namespace safeboxtest
