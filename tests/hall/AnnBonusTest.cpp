// The announcements window and the daily login bonus over the hall, on the
// launched game, against the loopback API server through the real HTTP client.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scene/Hall/AnnContent.h"
#include "Scene/Hall/AnnLayer.h"
#include "Scene/Hall/Bonus.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Load/GameLoadScene.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/login/LoginFixture.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace logintest;
using Reply = ApiServer::Reply;

// Drives the two hall pop-ups by taps and frames and reads the outcome from the scene tree and the
// shared model. The announcements take their rows from model_->an, which is sorted in place; the
// bonus takes its ladder and VIP data from the answer in slot 1034 and sends a LoginReward claim
// as it opens. Data therefore has to be in the model or the slot, and the claim's reply scripted,
// before a window is opened. Replies held back keep a claim pending, so that the panel can be
// checked or closed before the answer. The last fixture goes the whole way from the loading scene
// to both windows.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value, false)) << text;
    return value;
}

// The centre of a node on the screen.
eng::Point centreOf(const eng::Node* node) {
    // The bounding box is in the parent's coordinates, so it is the parent that converts the
    // point; the node must have one.
    const eng::Rect box = node->boundingBox();
    return node->getParent()->convertToWorldSpace(
        eng::Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
}

// Starts each test in a freshly shown hall. The helpers search the live scene, so they give
// results only for windows that are open, and a case that loops has to close its window or show a
// new scene before the next round.
class PopUpsTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        show(GameHall::scene());
    }

    // A null node is passed over, so a button that quickGo() did not find ends as its recorded
    // failure and not as a crash.
    void tapOn(const eng::Node* node) {
        if (!node) {
            return;
        }
        const eng::Point at = centreOf(node);
        driver().tap(at.x, at.y);
    }
    // A null start means the whole scene. A caller that passes panel() while no bonus is open
    // therefore gets the labels of everything on the screen, not an empty list.
    std::vector<eng::Node*> all(const char* type, eng::Node* from = nullptr) const {
        return driver().findAllByType(type, from ? from : scene());
    }
    // The cast is unchecked, so only nodes found as LabelTTF may come here. The name hides the
    // inherited textOf(), which takes a text's key; that is why the tests write FormTest::textOf
    // for the toasts.
    static std::string textOf(eng::Node* label) {
        return static_cast<eng::LabelTTF*>(label)->getString();
    }

    // --- the announcements ---
    AnnLayer* openAnnouncements(const std::string& content) {
        // The content is pasted in as raw JSON, so a test can pass an array or, as the empty-list
        // test does, a plain string. It is set before the window is created, which builds its rows
        // from it.
        model_->an = parse(R"({"open":1,"content":)" + content + "}");
        AnnLayer* window = AnnLayer::create();
        EXPECT_NE(window, nullptr);
        if (window) {
            scene()->addChild(window);
        }
        driver().frames(1);
        return window;
    }
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        for (eng::Node* row : all("AnnContent")) {
            // The title is the first label found in a row and the text the second.
            titles.push_back(textOf(all("LabelTTF", row).front()));
        }
        return titles;
    }
    // The first row's quick-go button.
    MyButton* quickGo() const {
        // Rows without a jump have no button and are skipped, so this need not be the top row.
        for (eng::Node* row : all("AnnContent")) {
            if (eng::Node* button = driver().findByType("MyButton", row)) {
                return static_cast<MyButton*>(button);
            }
        }
        ADD_FAILURE() << "no quick-go button";
        return nullptr;
    }

    // --- the bonus ---
    void configure(const std::string& data) {
        // Puts a finished answer straight into the slot the bonus reads; no request goes out. It
        // has to be called before openBonus().
        slot(1034).response = parse(R"({"ret":0,"data":)" + data + "}");
    }
    Bonus* openBonus() {
        Bonus* bonus = Bonus::startBonus(50, 0);
        EXPECT_NE(bonus, nullptr);
        if (bonus) {
            scene()->addChild(bonus);
        }
        driver().frames(1);
        return bonus;
    }
    // Null once the bonus has gone. stamps() uses the result unchecked, so it may only be called
    // while the bonus is showing.
    eng::Node* panel() const {
        eng::Node* bonus = driver().findByType("Bonus", scene());
        return bonus ? bonus->getChildByTag(Bonus::kPanelTag) : nullptr;
    }
    std::vector<int> stamps() const {
        std::vector<int> days;
        for (int day = 1; day <= Bonus::kDays; ++day) {
            // The panel's children tagged 1 to kDays belong to the days; the image name tells a
            // stamped day from one with another picture.
            if (eng::Node* stamp = panel()->getChildByTag(day)) {
                if (stamp->describe() == "bonus-ok.png") {
                    days.push_back(day);
                }
            }
        }
        return days;
    }
    std::vector<std::string> panelTexts() const {
        std::vector<std::string> texts;
        for (eng::Node* label : all("LabelTTF", panel())) {
            texts.push_back(textOf(label));
        }
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST(SortJsonTest, OrdersBySortWithExchanges) {
    struct Case {
        const char* array;
        std::vector<int> ids;  // the "id" members afterwards
    };
    // The sort exchanges entries and does not keep equal ones in order: with the sorts 2, 2, 1 the
    // first and third entries change places, giving the ids 3, 2, 1 where a stable sort would give
    // 3, 1, 2. A missing "sort" and the string "0" both count as 0, so in the third case both go
    // ahead of the 1.
    const Case cases[] = {
        {R"([{"id":1,"sort":3},{"id":2,"sort":1},{"id":3,"sort":2}])", {2, 3, 1}},
        {R"([{"id":1,"sort":2},{"id":2,"sort":2},{"id":3,"sort":1}])", {3, 2, 1}},
        {R"([{"id":1,"sort":1},{"id":2},{"id":3,"sort":"0"}])", {2, 3, 1}},
        {R"([])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        Json::Value array = parse(c.array);
        Utils::sortJson(array);
        std::vector<int> ids;
        for (const Json::Value& item : array) {
            ids.push_back(item["id"].asInt());
        }
        EXPECT_EQ(ids, c.ids);
    }
    // A value that is not an array has to come back unchanged, even if it has a "sort" member
    // itself.
    Json::Value notAnArray = parse(R"({"sort":1})");
    Utils::sortJson(notAnArray);
    EXPECT_EQ(notAnArray, parse(R"({"sort":1})"));
}

TEST_F(PopUpsTest, TheAnnouncementsAreSortedWhereKeptAndStackDownByTheirHeights) {
    struct Case {
        const char* content;
        std::vector<std::string> titles;
    };
    // In the second case the empty entry counts as sort 0 and is exchanged with "first", which
    // lands behind "second"; then "second" changes places with "one". That leaves the empty entry,
    // "one", "first", "second", and the empty one gets no row.
    const Case cases[] = {
        {R"([{"title":"c","sort":3},{"title":"a","sort":1},{"title":"b","sort":2}])",
         {"a：", "b：", "c："}},
        {R"([{"title":"first","sort":2},{"title":"second","sort":2},{},{"title":"one","sort":1}])",
         {"one：", "first：", "second："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        AnnLayer* window = openAnnouncements(c.content);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(rowTitles(), c.titles);
        // Reads the list back from the model: the window sorts the kept data itself and not a
        // copy. The empty entry stays in the data, so it has to be skipped here too.
        std::vector<std::string> kept;
        for (const Json::Value& item : model_->an["content"]) {
            if (!item.empty()) {
                kept.push_back(item["title"].asString() + "：");
            }
        }
        EXPECT_EQ(kept, c.titles);
        // Rows hang from their top left corner, each below the heights of those before it: with
        // heights of 30 and 40 the third row would stand at -70.
        float top = 0;
        for (eng::Node* row : all("AnnContent")) {
            EXPECT_FLOAT_EQ(row->getPositionY(), -top);
            EXPECT_EQ(row->getAnchorPoint(), eng::Point(0, 1));
            top += row->getContentSize().height;
        }
        // The rows are looked up in the whole scene, so a window left open would add its rows to
        // the next case.
        window->closeBtnCallBack();
    }
}

TEST_F(PopUpsTest, ARowWithAJumpHasItsButtonAndANarrowerText) {
    struct Case {
        const char* item;
        float width;
        int button;  // the button's tag, 0 for none
    };
    // A type of 0 and no type at all both mean a plain row of width 500. Any other type narrows
    // the text to 340 and adds a button, even 42, for which no jump is tested.
    const Case cases[] = {
        {R"({"title":"t","content":"plain","type":0})", 500, 0},
        {R"({"title":"t","content":"no type"})", 500, 0},
        {R"({"title":"t","content":"to the events","type":10})", 340, 10},
        {R"({"title":"t","content":"nowhere yet","type":42})", 340, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        AnnLayer* window = openAnnouncements(std::string("[") + c.item + "]");
        ASSERT_NE(window, nullptr);
        eng::Node* row = driver().findByType("AnnContent", scene());
        ASSERT_NE(row, nullptr) << driver().dump();
        std::vector<eng::Node*> labels = all("LabelTTF", row);
        ASSERT_EQ(labels.size(), 2u);
        auto* text = static_cast<eng::LabelTTF*>(labels[1]);
        EXPECT_EQ(text->getDimensions().width, c.width);
        const float line = 2;  // the separator's height
        // The separator, the text, the title and 6 of spacing. The row itself is 2 higher, but the
        // button is centred on the height without those 2: a text of 40 and a title of 24 give 72,
        // a row of 74 and a button at 36.
        const float height =
            line + text->getContentSize().height + labels[0]->getContentSize().height + 6;
        EXPECT_FLOAT_EQ(row->getContentSize().height, height + 2);
        std::vector<eng::Node*> buttons = all("MyButton", row);
        ASSERT_EQ(buttons.size(), c.button ? 1u : 0u);
        if (c.button) {
            EXPECT_EQ(buttons[0]->getTag(), c.button);
            EXPECT_EQ(buttons[0]->getPosition(), eng::Point(400, height / 2));
        }
        window->closeBtnCallBack();
    }
}

TEST_F(PopUpsTest, AnEmptyListOpensAtTheMinimumHeight) {
    // No entries, one empty entry and content that is no array at all must lead to the same
    // window: no rows, but still one list item at the minimum height.
    for (const char* content : {"[]", "[{}]", R"("none")"}) {
        SCOPED_TRACE(content);
        AnnLayer* window = openAnnouncements(content);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(all("AnnContent").empty());
        auto* list = static_cast<MyListView*>(driver().findByType("MyListView", window));
        ASSERT_NE(list, nullptr);
        // The panel less the margin, the title (40) and the line (2) above it.
        EXPECT_EQ(list->getItem(0)->getContentSize().height,
                  AnnLayer::kPanelHeight - 10 - 40 - 2 - 6);
        window->closeBtnCallBack();
    }
}

TEST_F(PopUpsTest, JumpsToAPopUpKeepTheWindowUnderIt) {
    struct Case {
        int type;
        const char* opens;
    };
    for (const Case& c : {Case{2, "RewardLayer"}, Case{7, "RMBFastBuy"}, Case{8, "AlertDialog"}}) {
        SCOPED_TRACE(c.type);
        // A new hall for every case, because the window and the pop-up of the last one are still
        // open.
        show(GameHall::scene());
        ASSERT_NE(openAnnouncements(R"([{"title":"t","content":"c","type":)" +
                                    std::to_string(c.type) + "}]"),
                  nullptr);
        // Cleared first, so that the 201 checked below can only come from this jump.
        model_->paySource = 0;
        tapOn(quickGo());
        driver().frames(1);
        EXPECT_TRUE(showsType(c.opens)) << driver().dump();
        EXPECT_TRUE(showsType("AnnLayer"));
        EXPECT_TRUE(showsType("GameHall"));
        if (c.type == 7) {
            EXPECT_EQ(model_->paySource, 201);
        }
        if (c.type == 8) {
            // The dialog numbers its kinds separately: row type 8 opens kind 7.
            EXPECT_EQ(
                static_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()))->getKind(),
                7);
        }
    }
}

TEST_F(PopUpsTest, TheQuickBuyClosedAfterTheWindowTellsTheHall) {
    // With and without a hall to tell of the new balance.
    for (bool withHall : {true, false}) {
        SCOPED_TRACE(withHall);
        show(withHall ? GameHall::scene() : eng::Scene::create());
        AnnLayer* window = openAnnouncements(R"([{"title":"t","content":"c","type":7}])");
        ASSERT_NE(window, nullptr);
        tapOn(quickGo());
        driver().frames(1);
        ASSERT_TRUE(showsType("RMBFastBuy"));
        // The window that opened the quick buy goes first, so the quick buy must not depend on it
        // when it closes.
        window->closeBtnCallBack();
        driver().frames(1);
        // The balance is changed in the model alone, so the hall's label follows only if the
        // closing quick buy tells the hall. Without a hall the closing has to get by with nobody
        // to tell.
        model_->money = 123456;
        RMBFastBuy::stopFastBuy();
        // One frame more than the slide, so that the removal at its end has happened too.
        driver().advance(RMBFastBuy::kSlideOutSeconds + kFrame);
        EXPECT_FALSE(showsType("RMBFastBuy"));
        EXPECT_EQ(showsType("GameHall"), withHall);
        // The hall's gold label, where the hall shows one.
        for (eng::Node* label : all("LabelTTF")) {
            if (label->getTag() == 19) {
                EXPECT_EQ(textOf(label), "123456");
            }
        }
    }
}

TEST_F(PopUpsTest, JumpsToAPageLeaveTheHall) {
    struct Case {
        int type;
        const char* page;
        int shopPage;  // -1: not the shop
        bool slides;
    };
    const Case cases[] = {
        {1, "UserInfoScene", -1, true}, {3, "Shop", 0, true},
        {4, "Shop", 4, true},           {5, "Shop", 1, true},
        {6, "Shop", 2, true},           {9, "Rank", -1, true},
        {10, "Event", -1, true},        {11, "Message", -1, true},
        {12, "SetScene", -1, true},     {13, "BigWheelScene", -1, false},
        {14, "TiggerScene", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        show(GameHall::scene());
        // Set to -1, which is no page, so that a jump to page 0 shows as a change.
        model_->shopPage = -1;
        ASSERT_NE(openAnnouncements(R"([{"title":"t","content":"c","type":)" +
                                    std::to_string(c.type) + "}]"),
                  nullptr);
        tapOn(quickGo());
        driver().frames(1);
        // Right after the tap the running scene is the transition itself when the page slides in;
        // type 13 is the one case that changes without that slide. The page is looked for only
        // after the slide's time has passed.
        EXPECT_EQ(std::string(scene()->typeName()) == "TransitionSlideInR", c.slides)
            << scene()->typeName();
        driver().advance(AnnLayer::kSlideSeconds);
        driver().frames(1);
        EXPECT_TRUE(showsType(c.page)) << driver().dump();
        EXPECT_FALSE(showsType("AnnLayer"));
        if (c.shopPage >= 0) {
            EXPECT_EQ(model_->shopPage, c.shopPage);
        }
    }
}

TEST_F(PopUpsTest, TheMatchJumpClosesTheWindowAndShowsTheMatchHours) {
    // Opening hours are minutes since midnight: 8 * 60 + 30 = 510 has to read 08:30, and 19 * 60 +
    // 5 = 1145 has to read 19:05. The pair of -1 stands for a room without hours.
    const int hours[][2] = {{8 * 60 + 30, 22 * 60}, {-1, -1}, {19 * 60 + 5, 23 * 60 + 59}};
    for (int k = 0; k < 3; ++k) {
        // The rooms are filled in after SetUp() has shown the hall, so the match list has to take
        // the hours from the model later than that.
        RoomModel& room = model_->rooms[100 + k];
        room.id = 100 + k;
        room.min_money = 1000;
        room.start_time = hours[k][0];
        room.end_time = hours[k][1];
    }
    ASSERT_NE(openAnnouncements(R"([{"title":"t","content":"c","type":16}])"), nullptr);
    tapOn(quickGo());
    driver().frames(1);
    EXPECT_FALSE(showsType("AnnLayer")) << driver().dump();
    ASSERT_TRUE(showsType("GameHall"));
    // Without the list's background there is no match list to check. The window's closing has been
    // verified by then, so only the hours are skipped.
    if (!driver().findByText("hall-bs-bg.png", scene())) {
        GTEST_SKIP() << "this hall builds no match list";
    }
    EXPECT_NE(driver().findByText("08:30-22:00", scene()), nullptr) << driver().dump();
    EXPECT_NE(driver().findByText("19:05-23:59", scene()), nullptr);
    // The room without hours must not have its -1 values written out as times.
    EXPECT_EQ(driver().findByText("-1:-1--1:-1", scene()), nullptr);
}

TEST_F(PopUpsTest, TheBonusStampsTheDaysReachedAndShowsTheLadder) {
    configure(R"({"loginReward":[100,200,300,400,500,600],"vip":[]})");
    // The claim stays unanswered, so neither a confirmation nor a failure can change the panel
    // while it is checked.
    api_.script("LoginReward", {Reply::json(R"({"ret":1})").heldBack()});
    struct Case {
        int days;
        std::vector<int> stamped;
    };
    // The stamps stop at the ladder's five days, so 7 login days stamp 1 to 5, and 0 days stamp
    // none.
    for (const Case& c : {Case{7, {1, 2, 3, 4, 5}}, Case{1, {1}}, Case{0, {}}}) {
        SCOPED_TRACE(c.days);
        show(GameHall::scene());
        model_->login_days = c.days;
        model_->is_get = 0;
        ASSERT_NE(openBonus(), nullptr);
        // The day counts as taken as soon as the bonus opens, before any answer has come.
        EXPECT_EQ(model_->is_get, 1);
        EXPECT_EQ(stamps(), c.stamped);
        const std::vector<std::string> texts = panelTexts();
        for (const char* amount : {"+100", "+200", "+300", "+400", "+500"}) {
            EXPECT_TRUE(has(texts, amount)) << amount;
        }
        // Six rewards are configured but only the first five have a place on the ladder.
        EXPECT_FALSE(has(texts, "+600"));
    }
}

TEST_F(PopUpsTest, TheVipLineFollowsTheLevel) {
    // The rewards are single digits on purpose: the ladder's texts are then two characters long
    // and can be filtered out below, while the VIP line's "+3000" is kept.
    configure(R"({"loginReward":[1,2,3,4,5],"vip":[{"id":1,"name":"Bronze","loginMoney":1000},)"
              R"({"id":3,"name":"Gold","loginMoney":3000}]})");
    api_.script("LoginReward", {Reply::json(R"({"ret":1})").heldBack()});
    struct Case {
        int level;
        std::vector<std::string> line;  // the texts of the VIP line, left to right
    };
    const std::string label = KazModel::getStr("bonus_vip_label");
    const std::string extras = KazModel::getStr("bonus_Extras");
    const std::string tips = KazModel::getStr("bonus_vip_tips");
    const std::string heading = KazModel::getStr("bonus_continueLogin_label");
    // Level 0 gets the tip, and level 3 matches the entry with id 3. Level 2 has no entry, as only
    // 1 and 3 are configured, and then the line stays empty.
    const Case cases[] = {
        {0, {tips}},
        {2, {}},
        {3, {label, "Gold", extras, "+3000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        show(GameHall::scene());
        model_->vlevel = c.level;
        ASSERT_NE(openBonus(), nullptr);
        std::vector<eng::Node*> line;
        for (eng::Node* node : all("LabelTTF", panel())) {
            const std::string text = textOf(node);
            // Not the heading nor the ladder's "+1" to "+5".
            if (text != heading && !(text.size() == 2 && text[0] == '+')) {
                line.push_back(node);
            }
        }
        std::vector<std::string> texts;
        for (eng::Node* node : line) {
            texts.push_back(textOf(node));
        }
        EXPECT_EQ(texts, c.line);
        if (line.size() == 4) {
            // Side by side, the group centred on the panel.
            for (size_t i = 1; i < 4; ++i) {
                EXPECT_FLOAT_EQ(line[i]->getPositionX(),
                                line[i - 1]->getPositionX() + line[i - 1]->getContentSize().width);
            }
            const float right = line[3]->getPositionX() + line[3]->getContentSize().width;
            // The labels are placed by their left edges, so the group is centred when its left and
            // right ends add up to the panel's width: in a panel of 500, a group from 150 to 350.
            EXPECT_FLOAT_EQ(line[0]->getPositionX() + right, panel()->getContentSize().width);
            EXPECT_EQ(line[2]->getColor(), eng::Color3B(125, 223, 255));
        }
    }
}

TEST_F(PopUpsTest, AConfirmedClaimSetsTheBalanceAndStampsTodayInSteps) {
    configure(R"({"loginReward":[1,2,3,4,5]})");
    api_.script("LoginReward", {Reply::json(R"({"ret":0,"data":{"money":5300,"add_money":300}})")});
    model_->login_days = 3;
    model_->money = 5000;
    ASSERT_NE(openBonus(), nullptr);
    // The new balance is the sign that the answer was applied; the stamp's animation is timed from
    // here.
    ASSERT_TRUE(pump([&] { return model_->money == 5300; })) << driver().dump();
    eng::Node* stamp = panel()->getChildByTag(3);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(api_.requestsFor("LoginReward").size(), 1u);
    auto* effect =
        static_cast<eng::ParticleSystem*>(driver().findByType("ParticleSystem", panel()));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), eng::Point(262, 158));
    // The amount shown is the answer's add_money, not the new balance.
    EXPECT_NE(driver().findByText(":300", scene()), nullptr) << driver().dump();
    // Hidden and large, showing after half a second, then shrinking past its
    // size, swelling past it and settling.
    driver().advance(0.45);
    EXPECT_EQ(stamp->getOpacity(), 0);
    EXPECT_FLOAT_EQ(stamp->getScaleX(), 2);
    // The checks fall at 0.45, 0.75, 1.0 and 1.4 seconds. The bounds are loose in the middle,
    // where the scale is on its way between 2, 0.5, 1.3 and 1, and exact only before the start and
    // after the end.
    driver().advance(0.3);
    EXPECT_EQ(stamp->getOpacity(), 255);
    EXPECT_LT(stamp->getScaleX(), 2);
    EXPECT_GT(stamp->getScaleX(), 0.5f);
    driver().advance(0.25);
    EXPECT_GT(stamp->getScaleX(), 0.5f);
    EXPECT_LT(stamp->getScaleX(), 1.3f);
    driver().advance(0.4);
    EXPECT_FLOAT_EQ(stamp->getScaleX(), 1);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(model_->is_get, 1);
}

TEST_F(PopUpsTest, AClaimNotConfirmedToastsAndKeepsTheDayTaken) {
    // A claim counts only with a numeric ret of 0 and a balance in the data. The cases break this
    // one at a time: a refusal, no money, ret as a string, an HTTP error and a broken answer.
    const Reply replies[] = {
        Reply::json(R"({"ret":1,"data":{"money":9}})"),
        Reply::json(R"({"ret":0,"data":{}})"),
        Reply::json(R"({"ret":"0","data":{"money":9}})"),
        Reply::withStatus(500),
        Reply::broken(),
    };
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.body);
        show(GameHall::scene());
        api_.script("LoginReward", {reply});
        model_->login_days = 2;
        model_->is_get = 0;
        model_->money = 5000;
        ASSERT_NE(openBonus(), nullptr);
        // The status turns non-zero however the request ended; the frame after it lets the bonus
        // act on the result.
        ASSERT_TRUE(pump([&] { return slot(1011).status != 0; }));
        driver().frames(1);
        EXPECT_EQ(toasts(), FormTest::textOf("bonus_failed"));
        EXPECT_EQ(model_->money, 5000);
        // A failed claim does not give the day back: is_get stays 1, and the stamp for day 2 is
        // plainly visible without the confirmed claim's animation or particles.
        EXPECT_EQ(model_->is_get, 1);
        EXPECT_EQ(panel()->getChildByTag(2)->getOpacity(), 255);
        EXPECT_EQ(driver().findByType("ParticleSystem", panel()), nullptr);
    }
}

TEST_F(PopUpsTest, ABonusClosedBeforeTheAnswerIgnoresIt) {
    configure(R"({"loginReward":[1,2,3,4,5]})");
    // Both outcomes are tried, since a late success could change the balance and a late refusal
    // could raise a toast.
    const Reply replies[] = {
        Reply::json(R"({"ret":0,"data":{"money":5300,"add_money":300}})"),
        Reply::json(R"({"ret":1})"),
    };
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.body);
        // A server of its own: a release lets every later held answer go too.
        ApiServer server;
        ASSERT_TRUE(server.start());
        HttpAgent::getInstance()->setUrl(server.apiUrl());
        server.script("LoginReward", {reply.heldBack()});
        show(GameHall::scene());
        // The hall has effects of its own.
        const size_t hallEffects = driver().findAllByType("ParticleSystem", scene()).size();
        model_->login_days = 2;
        model_->money = 5000;
        ASSERT_NE(openBonus(), nullptr);
        // The request must have reached the server before the bonus is closed, or the test would
        // not show a late answer being ignored.
        ASSERT_TRUE(server.waitForArrivals(1));
        driver().tap(400, 20);  // beside the panel
        driver().advance(Bonus::kSlideSeconds);
        driver().frames(1);
        ASSERT_FALSE(showsType("Bonus"));
        server.release();
        ASSERT_TRUE(pump([&] { return slot(1011).status != 0; }));
        driver().frames(2);
        EXPECT_TRUE(toasts().empty());
        EXPECT_EQ(model_->money, 5000);
        EXPECT_EQ(driver().findAllByType("ParticleSystem", scene()).size(), hallEffects);
        // No amount label either: the gain effect must not start over the hall.
        EXPECT_EQ(driver().findByType("LabelAtlas", scene()), nullptr);
    }
}

TEST_F(PopUpsTest, TheBonusClosesOnlyFromOutsideItsPanelOrItsCloseButton) {
    configure(R"({"loginReward":[1,2,3,4,5]})");
    api_.script("LoginReward", {Reply::json(R"({"ret":1})").heldBack()});
    Bonus* bonus = openBonus();
    ASSERT_NE(bonus, nullptr);
    driver().pressBack();
    driver().tap(300, 200);  // on the panel
    // Waits a whole slide, so that a closing wrongly begun by the back key or by the tap on the
    // panel would be finished and noticed.
    driver().advance(Bonus::kSlideSeconds);
    EXPECT_TRUE(showsType("Bonus"));
    EXPECT_FALSE(bonus->isClosing());
    driver().tap(790, 240);
    EXPECT_TRUE(bonus->isClosing());
    // The panel rises out of sight as the pop-up goes.
    const float from = panel()->getPositionY();
    // Looks halfway, because the panel is gone once the slide is over.
    driver().advance(Bonus::kSlideSeconds / 2);
    EXPECT_GT(panel()->getPositionY(), from);
    driver().advance(Bonus::kSlideSeconds / 2);
    driver().frames(1);
    EXPECT_FALSE(showsType("Bonus"));
    EXPECT_TRUE(showsType("GameHall"));
}

TEST_F(PopUpsTest, TheVipButtonOpensTheShopOnItsVipPage) {
    configure(R"({"loginReward":[1,2,3,4,5]})");
    api_.script("LoginReward", {Reply::json(R"({"ret":1})").heldBack()});
    ASSERT_NE(openBonus(), nullptr);
    // Starts from page 0, so that the page 1 expected below must come from the button; it is the
    // page that row type 5 opens as well.
    model_->shopPage = 0;
    // The button is found by its place on the screen, so moving it in the layout breaks this tap.
    driver().tap(400, 80 + 26);
    driver().advance(Bonus::kShopSlideSeconds);
    driver().frames(1);
    EXPECT_TRUE(showsType("Shop")) << driver().dump();
    EXPECT_EQ(model_->shopPage, 1);
}

// Launched, signed in through the loading scene, greeted in the hall.
class GreetingTest : public PopUpsTest {
protected:
    // Clears the stored account and scripts every answer from the update check to the claim, so
    // signIn() has only the configuration left to add.
    void SetUp() override {
        PopUpsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        store.setIntegerForKey("serverindex", 0);
        saveFileToSDCard(".tamo", "");
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        const Reply profile =
            Reply::json(R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest",)"
                        R"("user":"g_user","password":"g_pass","avatar":"gg.png",)"
                        R"("money":4000,"vlevel":1,"is_get":0,"login_days":3}})");
        // Registering and logging in give the same profile, so the test does not depend on which
        // way the loading scene signs in. The profile has is_get 0 and 3 login days: the bonus is
        // still due, on its third day.
        api_.script("AutoRegister", {profile});
        api_.script("Login", {profile});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("LoginReward",
                    {Reply::json(R"({"ret":0,"data":{"money":7000,"add_money":3000}})")});
    }
    // The switch is pasted in as raw JSON, so the caller decides its type as well as its value: a
    // quoted 1 is a string, a bare one a number.
    void signIn(const std::string& open) {
        api_.script(
            "QxConfig",
            {Reply::json(R"({"ret":0,"data":{"loginReward":[1000,2000,3000,4000,5000],)"
                         R"("vip":[{"id":1,"name":"VIP 1","loginMoney":500}],)"
                         R"("an":{"open":)" +
                         open +
                         R"(,"content":[{"title":"Events","content":"Play","type":10,"sort":2},)"
                         R"({"title":"Hello","content":"Welcome","sort":1}]}}})")});
        show(GameLoadScene::scene());
        // Set after the scene is shown, so that the loopback address is the one that stands.
        HttpAgent::getInstance()->setUrl(api_.apiUrl());
    }
};

TEST_F(GreetingTest, TheBonusClaimsThenClosedOpensTheAnnouncementsOnlyWhenSwitchedOn) {
    // Only the number 1 opens the announcements; the string "1", 0 and true do not. The 1 has to
    // stay last, because the checks after the loop use the window it leaves open.
    for (const char* open : {"\"1\"", "0", "true", "1"}) {
        SCOPED_TRACE(open);
        signIn(open);
        // Each sign-in sets the balance back to 4000, so 7000 with the bonus showing means that
        // this round's claim was confirmed.
        ASSERT_TRUE(pump([&] { return showsType("Bonus") && model_->money == 7000; }))
            << driver().dump();
        EXPECT_EQ(toasts(), FormTest::textOf("loadGame_login_succ"));
        EXPECT_FALSE(showsLoadingScene());
        EXPECT_TRUE(showsType("GameHall"));
        // This is the ladder's third reward; the claim's gain is the same amount but is not what
        // is looked for in the panel.
        EXPECT_TRUE(has(panelTexts(), "+3000"));
        EXPECT_TRUE(has(panelTexts(), "VIP 1"));
        EXPECT_EQ(stamps(), (std::vector<int>{1, 2, 3}));
        // Long enough for the stamp to settle, and the announcements must still wait while the
        // bonus is open.
        driver().advance(1.5);
        EXPECT_FLOAT_EQ(panel()->getChildByTag(3)->getScaleX(), 1);
        EXPECT_FALSE(showsType("AnnLayer"));
        driver().tap(20, 20);
        driver().advance(Bonus::kSlideSeconds);
        driver().frames(2);
        EXPECT_FALSE(showsType("Bonus"));
        EXPECT_EQ(showsType("AnnLayer"), std::string(open) == "1");
    }
    // The configuration lists "Events" first, but its sort of 2 puts it behind "Hello" with 1.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Hello：", "Events："}));
    // "Hello" has no type and so no button; the button found belongs to "Events", whose type 10
    // leads to the events page.
    tapOn(quickGo());
    driver().advance(AnnLayer::kSlideSeconds);
    driver().frames(1);
    EXPECT_TRUE(showsType("Event")) << driver().dump();
    // One claim for each of the four sign-ins, none repeated.
    EXPECT_EQ(api_.requestsFor("LoginReward").size(), 4u);
}

}  // namespace
