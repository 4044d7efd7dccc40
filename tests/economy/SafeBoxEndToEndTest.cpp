// From the hall's safe box button through the real HTTP agent against the
// loopback API server: a deposit, a gift box made of it, another player's
// gift box opened from the search, an own box opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/SafeBox/SafeBoxOpen.h"
#include "Scene/SafeBox/SafeBoxUpgrade.h"
#include "Scene/SafeBox/SafeboxRank.h"
#include "engine/scene/Sprite.h"
#include "tests/economy/SafeBoxFixture.h"
#include "tests/support/HallButtons.h"
#include "widgets/AlertDialog.h"
#include "widgets/Tab.h"

namespace safeboxtest {
namespace {

// Plays one unbroken session from the hall: each step works on the gold, cards and box list left
// by the step before, so the blocks can't be reordered. Replies are scripted up front and taken in
// order, which ties each reload of the list to a fixed point in the story. After a tap the test
// first waits for the action's answer, then for the page to settle once its list has been fetched
// again, and only then touches a row. The helpers read the hall's gold, fill dialog fields and
// dismiss result dialogs.
class SafeBoxEndToEndTest : public SafeBoxTest {
protected:
    // A missing label yields an empty text, so the caller's check fails with a message instead of
    // crashing; the hall itself must be in the scene.
    std::string hallGold() const {
        auto* label =
            dynamic_cast<eng::LabelTTF*>(GameHall::find()->getChildByTag(GameHall::kGoldTag));
        return label ? label->getString() : "";
    }
    // Taps the field tagged `tag` under `from` and types `text` into it.
    void typeInto(eng::Node* from, int tag, const std::string& text) {
        eng::Node* field = nullptr;
        for (eng::Node* node : driver().findAllByType("TextField", from)) {
            if (node->getTag() == tag) {
                field = node;
            }
        }
        // A fatal check here leaves only this helper, not the test that called it.
        ASSERT_NE(field, nullptr) << driver().dump(from);
        // The driver's typing names no field, so the tap has to put the focus on this one first.
        tapNode(field);
        driver().type(text);
    }
    // The alert dialog of `kind` answered with OK, and its slide-out over.
    void answerAlert(int kind) {
        auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog"));
        ASSERT_NE(dialog, nullptr) << driver().dump();
        EXPECT_EQ(dialog->getKind(), kind);
        // The callback is run directly, so the dialog's button need not be located on screen.
        dialog->okCallBack();
        live(1);
    }
};

TEST_F(SafeBoxEndToEndTest, DepositGiveOpenAnotherPlayersGiftBoxAndOpenAnOwnBox) {
    model_->safes_open = 1;
    // The hall is built anew after the flag above is set, so it starts with the safe box switched
    // on.
    eng::Director::getInstance()->replaceScene(GameHall::scene());
    driver().frames(1);
    // Drops the Java calls made so far; otherwise their toasts would show up in the first toast
    // check below.
    takeJavaCalls();
    // The five lists belong, in order, to opening the window, the deposit, the gift, the return to
    // the own tab and the last opening. An extra or missing request would shift the later ones.
    api_.script(
        "SafesList",
        {ok("[]"), ok(R"([{"id":5,"money":100000,"status":1}])"),
         ok(R"([{"id":5,"money":100000,"status":2,"password":"778899","safe_id":"660005"}])"),
         ok(R"([{"id":6,"money":100000,"status":1}])"), ok("[]")});
    // The 895000 is the fixture's 1000000 less the 100000 deposited and less 5% of it, 5000.
    api_.script("Safes", {ok(R"({"money":100000,"cur_money":895000})")});
    api_.script("SafesLock",
                {ok(R"({"money":100000,"safe_id":"660005","password":"778899","tax_card":1})")});
    // The single reply also serves the second search, made after the gift box is opened.
    api_.script("SafesSearch",
                {ok(R"([{"id":9001,"money":200000,"player_id":10002,"player_name":"Wang",
                         "safe_id":"880001","remark":"pw 246810"}])")});
    // The gift box leaves the player's gold at 895000, as its 200000 is reported apart. The own
    // box adds its 100000: 895000 + 100000 = 995000.
    api_.script("SafesOpen", {ok(R"({"safes_money":200000,"player_money":895000,"keys_card":1})"),
                              ok(R"({"safes_money":100000,"player_money":995000,"keys_card":1})")});

    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kSafeBoxTag));
    ASSERT_NE(SafeBoxLayer::find(), nullptr) << driver().dump();
    ASSERT_TRUE(settled());
    SafeBoxLayer* window = SafeBoxLayer::find();
    EXPECT_NE(driver().findByText("暂无宝险箱", window), nullptr);

    // Deposit 10W: the slider's start.
    tapNode(button(SafeBoxListLayer::kDepositTag, boxesPage()));
    ASSERT_TRUE(answered("Safes", 1));
    EXPECT_EQ(sent("Safes").at(0)["money"].asString(), "100000");
    EXPECT_EQ(model_->money, 895000);
    // Only the leading digits are looked for, so the label's way of writing the rest doesn't
    // matter.
    EXPECT_NE(hallGold().find("895"), std::string::npos) << hallGold();
    EXPECT_EQ(toastTexts(),
              std::vector<std::string>{"100000金币存入保险箱成功，您可以随时开启或赠送。"});
    // The deposit's answer alone isn't enough: the row exists only once the list has been fetched
    // again.
    ASSERT_TRUE(settled());
    // Row 0 has the base tag 2000, and offset 1 is its give button.
    ASSERT_NE(button(2001, boxesPage()), nullptr) << driver().dump(boxesPage());

    // Give it, with a remark.
    tapNode(button(2001, boxesPage()));
    auto* upgrade = dynamic_cast<SafeBoxUpgrade*>(driver().findByType("SafeBoxUpgrade"));
    ASSERT_NE(upgrade, nullptr);
    typeInto(upgrade, SafeBoxUpgrade::kFieldTag, "for you");
    tapNode(button(SafeBoxUpgrade::kOkTag, upgrade));
    ASSERT_TRUE(answered("SafesLock", 1));
    const Json::Value lock = sent("SafesLock").at(0);
    EXPECT_EQ(lock["numbers"].asString(), "5");
    EXPECT_EQ(lock["remark"].asString(), "for you");
    EXPECT_EQ(lock["userQQ"].asString(), "");
    eng::Node* notice = driver().findByType("AlertDialog");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(driver().findByText("660005", notice), nullptr);
    EXPECT_NE(driver().findByText("778899", notice), nullptr);
    // The notice lies over the window, so it has to go before the page can be tapped again.
    answerAlert(24);
    ASSERT_TRUE(settled());
    // The password now comes from the reloaded list, where the box has status 2.
    EXPECT_NE(driver().findByText("778899", boxesPage()), nullptr) << driver().dump(boxesPage());

    // The search tab: another player's gift box with its password.
    auto* tab = dynamic_cast<Tab*>(window->getPanel()->getChildByTag(SafeBoxLayer::kTabTag));
    ASSERT_NE(tab, nullptr);
    tapNode(button(1, tab));
    ASSERT_TRUE(settled());
    ASSERT_NE(driver().findByType("SafeboxRank"), nullptr);
    tapNode(button(SafeboxRank::kFirstRowTag, window->getPage()));
    auto* open = dynamic_cast<SafeBoxOpen*>(driver().findByType("SafeBoxOpen"));
    ASSERT_NE(open, nullptr) << driver().dump();
    // The search result has no password field; the digits are taken from the remark, as a player
    // would read them.
    typeInto(open, SafeBoxOpen::kFieldTag, "246810");
    tapNode(button(SafeBoxOpen::kOpenTag, open));
    ASSERT_TRUE(answered("SafesOpen", 1));
    const Json::Value opened = sent("SafesOpen").at(0);
    EXPECT_EQ(opened["numbers"].asString(), "9001");
    // The owner's id goes out here, not the player's own; the own box further down sends kUid.
    EXPECT_EQ(opened["playerUID"].asString(), "10002");
    EXPECT_EQ(opened["passwords"].asString(), "246810");
    EXPECT_EQ(model_->keys_card, 1);
    EXPECT_EQ(model_->safeMoney, 200000);
    answerAlert(25);
    ASSERT_TRUE(settled());
    // One search came from choosing the tab, the other from the reload after the opening.
    EXPECT_EQ(api_.requestsFor("SafesSearch").size(), 2u);

    // Back to the own boxes: open one again.
    tapNode(button(0, tab));
    ASSERT_TRUE(settled());
    tapNode(button(2000, boxesPage()));
    // Requests are counted over the whole test, so the own box is the second opening.
    ASSERT_TRUE(answered("SafesOpen", 2));
    EXPECT_EQ(sent("SafesOpen").at(1)["numbers"].asString(), "6");
    EXPECT_EQ(sent("SafesOpen").at(1)["playerUID"].asString(), std::to_string(kUid));
    EXPECT_EQ(model_->money, 995000);
    EXPECT_NE(hallGold().find("995"), std::string::npos) << hallGold();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"成功开启了100000金币的保险箱"});
    ASSERT_TRUE(settled());
    EXPECT_NE(driver().findByText("暂无宝险箱", window), nullptr);
}

}  // namespace
}  // namespace safeboxtest
