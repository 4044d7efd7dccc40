// The safe-box window against the loopback API server: the deposit range and
// the typed amounts as sent, the box list's order and its rows' buttons, the
// window's touch layering, the slider beside the amount field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scene/SafeBox/SafeBoxUpgrade.h"
#include "Scene/SafeBox/SafeboxRank.h"
#include "engine/scene/Slider.h"
#include "tests/economy/SafeBoxFixture.h"
#include "tests/support/TouchRecorder.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyListView.h"

namespace safeboxtest {
namespace {

// The texts of a node's labels, in tree order.
std::vector<std::string> labelTexts(const testsupport::HeadlessDriver& driver, eng::Node* from) {
    // The lookup by type name returns only LabelTTF nodes, which is what the static cast relies
    // on.
    std::vector<std::string> texts;
    for (eng::Node* node : driver.findAllByType("LabelTTF", from)) {
        texts.push_back(static_cast<eng::LabelTTF*>(node)->getString());
    }
    return texts;
}

// Compares whole texts, so looking for "5%" isn't satisfied by a label reading "95%".
bool has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

// Amounts on the slider are in W, units of 10000. The maximum is the smaller of the quota and the
// gold divided by 1.05, rounded down, because the 5% fee is paid on top: 1000000 / 1.05 = 952380
// gives 95, and 300000000 / 1.05 = 285714285 gives 28571 unless a quota of 1000000 cuts it to 100.
// A quota of -1 sets no limit.
TEST_F(SafeBoxTest, TheDepositRangeFollowsGoldRateQuotaAndVipLevel) {
    const struct {
        int gold, vip, quota;  // the quota of the level the VIP level reads
        int min, max;
        bool allowed;
        const char* quotaText;
    } cases[] = {
        {1000000, 1, 5000000, 10, 95, true, "（额度上限500W）"},
        {1000000, 5, -1, 10, 95, true, "(无额度上限)"},  // only gold limits it
        {300000000, 5, -1, 10, 28571, true, "(无额度上限)"},
        {300000000, 6, -1, 10, 28571, true, "(无额度上限)"},          // above 5: level 5's
        {300000000, -1, 1000000, 10, 100, true, "（额度上限100W）"},  // below 0: level 0's
        {50000, 1, 5000000, 10, 4, false, "（额度上限500W）"},        // too little gold
    };
    for (const auto& c : cases) {
        model_->money = c.gold;
        model_->vlevel = c.vip;
        // The index is held to 0..5, the same way the window is expected to read it: level 6 uses
        // entry 5 and level -1 uses entry 0.
        model_->safes_money_max[c.vip < 0 ? 0 : c.vip > 5 ? 5 : c.vip] = c.quota;
        // The range is checked on a newly opened window for each case, after gold and level are
        // set; closing it at the end keeps the next lookup from finding the old page.
        SafeBoxLayer* window = openWindow();
        SafeBoxListLayer* page = boxesPage();
        ASSERT_NE(page, nullptr) << driver().dump();
        eng::Slider* slider = page->getSlider();
        ASSERT_NE(slider, nullptr);
        // With 50000 gold the maximum, 4, is below the minimum, 10. The slider then shrinks to the
        // single value 4 instead of getting a reversed range.
        const int start = c.allowed ? c.min : c.max;
        EXPECT_EQ(slider->getMinimumValue(), start) << c.gold << " " << c.vip;
        EXPECT_EQ(slider->getMaximumValue(), c.max) << c.gold << " " << c.vip;
        EXPECT_EQ(slider->getValue(), start);
        EXPECT_EQ(page->getAmountField()->getString(), std::to_string(start) + "W");
        const auto texts = labelTexts(driver(), page);
        EXPECT_TRUE(has(texts, c.quotaText)) << c.quotaText;
        EXPECT_TRUE(has(texts, std::to_string(c.max) + "W"));
        EXPECT_TRUE(has(texts, "5%"));
        if (!c.allowed) {
            tapNode(button(SafeBoxListLayer::kDepositTag, page));
            EXPECT_EQ(toastTexts(), std::vector<std::string>{"保险箱最低需存入10W金币"});
        }
        window->closeBtnCallback();
    }
    // Only the case with too little gold pressed deposit, and it must be stopped before a request
    // is made.
    EXPECT_TRUE(sent("Safes").empty());
}

// The one scripted refusal answers each deposit, so the gold stays at 1000000 and the range at 10
// to 95 for every row of the table.
TEST_F(SafeBoxTest, TypedAmountsAreClampedOrRefusedBeforeTheyAreSent) {
    api_.script("Safes", {refused("不行")});
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    const struct {
        // Text without digits counts as zero and is refused. The two long numbers exceed 32 and 64
        // bits; they must end at the maximum, not wrap round to a small or negative amount. The
        // unit letter is optional, and 96 is the first value over the limit.
        const char* typed;
        int money;  // sent; 0: refused here with the minimum toast
    } cases[] = {
        {"", 0},
        {"5W", 0},
        {"0", 0},
        {"abc", 0},
        {"999999999999", 950000},
        {"99999999999999999999999", 950000},
        {"10W", 100000},
        {"20", 200000},
        {"95W", 950000},
        {"96", 950000},
    };
    // Counts accepted rows only, to match the server's log, which keeps growing through the loop.
    size_t sends = 0;
    for (const auto& c : cases) {
        // The text is set without the keyboard's closing callback, which would have raised "5W" to
        // the minimum. So this checks the deposit's own handling: too small is refused, too large
        // is cut down.
        page->getAmountField()->setString(c.typed);
        tapNode(button(SafeBoxListLayer::kDepositTag, page));
        if (c.money == 0) {
            EXPECT_EQ(toastTexts(), std::vector<std::string>{"保险箱最低需存入10W金币"})
                << '"' << c.typed << '"';
            // Nothing to wait for here; the size check in the next accepted row, or the one after
            // the loop, would reveal a request sent by mistake.
            continue;
        }
        ++sends;
        ASSERT_TRUE(answered("Safes", sends)) << c.typed;
        const auto params = sent("Safes");
        ASSERT_EQ(params.size(), sends);
        EXPECT_EQ(params.back()["money"].asString(), std::to_string(c.money)) << c.typed;
        EXPECT_EQ(params.back()["is_card"].asString(), "0");
        EXPECT_EQ(params.back()["remark"].asString(), "");
        // A refusal changes nothing.
        EXPECT_EQ(toastTexts(), std::vector<std::string>{"不行"});
        EXPECT_EQ(model_->money, 1000000);
    }
    EXPECT_EQ(sent("Safes").size(), sends);
}

TEST_F(SafeBoxTest, TheSliderAndTheAmountFieldKeepInStep) {
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    eng::Slider* slider = page->getSlider();
    TextField* field = page->getAmountField();
    // The thumb dragged to the right end reads the maximum.
    const eng::Size size = slider->getContentSize();
    // The driver works in screen positions, so both ends of the slider are converted from its own
    // coordinates.
    const eng::Point left = slider->convertToWorldSpace(eng::Point(0, size.height / 2));
    const eng::Point right = slider->convertToWorldSpace(eng::Point(size.width, size.height / 2));
    // The drag starts at the left end, where the thumb rests at the minimum, 10.
    driver().touchDown(left.x, left.y);
    driver().touchMove(right.x, right.y);
    driver().touchUp(right.x, right.y);
    driver().frames(1);
    EXPECT_EQ(slider->getValue(), 95);
    EXPECT_EQ(field->getString(), "95W");
    // A typed amount moves the slider when the keyboard closes, clamped, and
    // the text is written again.
    const struct {
        // Unlike a deposit, closing the keyboard lifts small or unreadable input to the minimum:
        // "2W" and "abc" both become 10.
        const char* typed;
        float value;
        const char* shown;
    } cases[] = {{"30", 30, "30W"},
                 {"2W", 10, "10W"},
                 {"500", 95, "95W"},
                 {"abc", 10, "10W"},
                 {"99999999999999", 95, "95W"}};
    for (const auto& c : cases) {
        field->setString(c.typed);
        // Called directly in place of a real keyboard closing, which would report the same field.
        page->onTextFieldCloseIME(field);
        EXPECT_EQ(slider->getValue(), c.value) << c.typed;
        EXPECT_EQ(field->getString(), c.shown) << c.typed;
    }
}

// The server's list is deliberately out of order. Rows are expected by rising status, and within
// status 1 box 12 stands before box 11 although it was sent after it. The tags must follow the
// sorted rows, not the order of arrival.
TEST_F(SafeBoxTest, BoxesAreListedByStatusAndEachRowActsOnItsOwnBox) {
    api_.script("SafesList",
                {ok(R"([{"id":31,"money":30000,"status":3,"password":"p3","safe_id":"s3"},
                        {"id":11,"money":110000,"status":1},
                        {"id":21,"money":210000,"status":2,"password":"p2","safe_id":"s2"},
                        {"id":12,"money":120000,"status":1},
                        {"id":40,"money":400000}])")});
    // Both actions are refused so that the boxes stay as they are while one row after another is
    // pressed.
    api_.script("SafesOpen", {refused("o")});
    api_.script("SafesConfirm", {refused("c")});
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<MyListView*>(page->getChildByTag(SafeBoxListLayer::kListTag));
    ASSERT_NE(list, nullptr) << driver().dump(page);
    // A box without a status sorts as 0 and shows as the plain kind.
    const struct {
        int id;
        // Offset 0 opens the box, 1 gives it away and 2 confirms it. Only status 1 offers giving,
        // and status 3 offers nothing but confirming.
        std::vector<int> buttons;  // offsets from the row's base tag
        bool marks;                // password and id shown
    } rows[] = {{40, {0}, false},
                {12, {0, 1}, false},
                {11, {0, 1}, false},
                {21, {0}, true},
                {31, {2}, true}};
    // Has to hold before the loop, which indexes boxes and rows up to 4.
    ASSERT_EQ(list->getCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(page->boxes()[i]["id"].asInt(), rows[i].id) << i;
        eng::Node* row = list->getItemByIndex(i);
        ASSERT_NE(row, nullptr);
        std::vector<int> tags;
        for (eng::Node* node : driver().findAllByType("MyButton", row)) {
            // Each row owns ten tags, so tag 2042 in row 4 gives 2042 - (2000 + 40) = 2.
            tags.push_back(node->getTag() - (SafeBoxListLayer::kFirstRowTag + 10 * i));
        }
        // The order in which the buttons were added to the row doesn't matter, only which ones are
        // there.
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, rows[i].buttons) << "row " << i;
        // The tens digit of the id picks the password: 31 gives "p3" and 21 gives "p2". Boxes 40,
        // 12 and 11 lead to "p4" and "p1", which the server never sent, so nothing may match.
        EXPECT_EQ(has(labelTexts(driver(), row), "p" + std::to_string(rows[i].id / 10)),
                  rows[i].marks)
            << "row " << i;
    }
    // Each row's buttons act on that row's box.
    const struct {
        int tag;
        const char* action;
        int id;
    } presses[] = {{2000, "SafesOpen", 40},
                   {2010, "SafesOpen", 12},
                   {2040 + 2, "SafesConfirm", 31},
                   {2030, "SafesOpen", 21}};
    for (const auto& p : presses) {
        // Three of the presses share one action, so each waits for one request more than were
        // logged before it.
        const size_t before = sent(p.action).size();
        // Passing the tag straight to the page also reaches rows that the list may have scrolled
        // out of view.
        page->buttonPressed(p.tag);
        ASSERT_TRUE(answered(p.action, before + 1)) << p.tag;
        EXPECT_EQ(sent(p.action).back()["numbers"].asString(), std::to_string(p.id)) << p.tag;
        if (std::string(p.action) == "SafesOpen") {
            EXPECT_EQ(sent(p.action).back()["playerUID"].asString(), std::to_string(kUid));
            // An own box is opened without a password, even box 21, which has one.
            EXPECT_EQ(sent(p.action).back()["passwords"].asString(), "");
        }
        toastTexts();
    }
    // The give button of the first visible own box opens the upgrade dialog.
    tapNode(button(2011, list));
    EXPECT_NE(driver().findByType("SafeBoxUpgrade"), nullptr) << driver().dump();
}

TEST_F(SafeBoxTest, TheWindowsContentIsAskedBeforeItsCatchAllAndTheHallGetsNothing) {
    api_.script("SafesList", {ok(R"([{"id":11,"money":110000,"status":1}])")});
    api_.script("SafesOpen", {refused("o")});
    auto* hallSide = testsupport::TouchRecorder::make();
    // The recorder sits in the scene behind the window, so it would note any touch that the window
    // lets through.
    scene()->addChild(hallSide, -1);
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    // A row's open button.
    tapNode(button(2000, page));
    ASSERT_TRUE(answered("SafesOpen", 1));
    toastTexts();
    // A shield, the panel's empty middle, the dim outside the panel.
    const eng::Point taps[] = {{630, 470}, {200, 100}, {10, 10}, {790, 240}};
    for (const eng::Point& at : taps) {
        driver().tap(at.x, at.y);
    }
    EXPECT_TRUE(hallSide->began.empty());
    // Tapping outside the panel doesn't close the window either.
    EXPECT_NE(SafeBoxLayer::find(), nullptr);
    // Still the one request from the button: none of the four taps set off another opening.
    EXPECT_EQ(sent("SafesOpen").size(), 1u);
}

TEST_F(SafeBoxTest, ADragOnADialogOverTheSliderLeavesTheSliderStill) {
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    eng::Slider* slider = page->getSlider();
    SafeBoxUpgrade* dialog = SafeBoxUpgrade::startUpgrade();
    ASSERT_NE(dialog, nullptr);
    dialog->myInit(100000, 11);
    driver().frames(1);
    // A new page starts at its minimum, so a drag to the right that reached the slider would
    // change this value.
    const float before = slider->getValue();
    // The slider's line runs through the dialog's panel.
    driver().touchDown(300, 320);
    driver().touchMove(560, 320);
    driver().touchUp(560, 320);
    EXPECT_EQ(slider->getValue(), before);
    // The drag must not dismiss the dialog either.
    EXPECT_NE(driver().findByType("SafeBoxUpgrade"), nullptr);
}

TEST_F(SafeBoxTest, TheQuotaDialogsCloseLeavesThePageAndItsUpgradeOpensTheVipShop) {
    openWindow();
    SafeBoxListLayer* page = boxesPage();
    ASSERT_NE(page, nullptr);
    // The dialog's answers come back to the page through the same buttonPressed, so its button
    // tags are passed there directly below.
    page->buttonPressed(SafeBoxListLayer::kQuotaTag);
    auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKind(), 22);
    page->buttonPressed(AlertDialog::kClose);
    // The close tag belongs to the dialog; the page must not take it as an order to close itself.
    EXPECT_EQ(boxesPage(), page);
    page->buttonPressed(AlertDialog::kOk);
    EXPECT_EQ(model_->shopPage, 1);
    // The shop is looked for only after a second of running time, while the page to show is
    // already set by then.
    live(1);
    EXPECT_NE(driver().findByType("Shop"), nullptr) << driver().dump();
}

// A server error and a refusal with a message are different failures, but both pages must show the
// same notice. An empty list is no failure and has its own text on each page.
TEST_F(SafeBoxTest, ListFailuresShowTheNoticeOnBothPages) {
    api_.script("SafesList", {ApiServer::Reply::withStatus(500)});
    api_.script("SafesSearch", {refused("x")});
    SafeBoxLayer* window = openWindow();
    EXPECT_NE(driver().findByText("信息获取失败", window->getPage()), nullptr);
    // Switching the tab changes the page, so getPage is asked again for each check instead of
    // being kept.
    window->tableCallback(1);
    ASSERT_TRUE(settled());
    EXPECT_NE(driver().findByText("信息获取失败", window->getPage()), nullptr);
    // The first search goes out by itself with an empty query.
    EXPECT_EQ(sent("SafesSearch").at(0)["q"].asString(), "");
    // The empty own list and the empty search.
    api_.script("SafesList", {ok("[]")});
    api_.script("SafesSearch", {ok("[]")});
    // Refresh reloads the page in view, which is still the search; the own list is fetched again
    // by the switch back to tab 0.
    window->refresh();
    ASSERT_TRUE(settled());
    EXPECT_NE(driver().findByText("无数据", window->getPage()), nullptr);
    window->tableCallback(0);
    ASSERT_TRUE(settled());
    EXPECT_NE(driver().findByText("暂无宝险箱", window->getPage()), nullptr);
}

}  // namespace
}  // namespace safeboxtest
