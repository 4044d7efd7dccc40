// The messages scene against the loopback API server: one MessageList
// request behind the spinner, the player's own messages first, the system
// messages under the other tab, and what a failed request leaves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Scene/User/Feedback.h"
#include "Scene/User/Message.h"
#include "Scene/User/MessageListLayer.h"
#include "Scene/User/MyMessage.h"
#include "Scene/User/SysMessage.h"
#include "tests/user/ListPagesFixture.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

using namespace userpages;

// Dates out of order on purpose: the list keeps the array's order.
const char* const kAnswer = R"({"ret":0,"desc":"","data":{
    "sysmsgs":[{"title":"维护通知","date":1700000000,"content":"今晚维护"},
               {"title":"新活动","date":1710000000,"content":"快来参加"}],
    "mymsgs":[{"title":"充值到账","date":1710000000,"content":"已到账"},
              {"title":"好友留言","date":1600000000,"content":"一起玩"},
              {"title":"系统赠送","date":0,"content":"送你金币"}]}})";

using Rows = std::vector<std::vector<std::string>>;

// Reads the page as the player sees it. A test scripts the MessageList reply, shows the scene,
// waits with answered(), then compares rowsOf() for the list on display and switches with
// pickTab(). Nodes are looked up afresh on every call, because switching tabs replaces the list
// layer and an old pointer would not follow it.
class MessagesTest : public ListPagesTest {
protected:
    // Null when no messages scene is showing; rowsOf() allows for that, while pickTab() needs the
    // page to be there.
    Message* page() const { return static_cast<Message*>(driver().findByType("Message", scene())); }
    // Each row's title, date and content, top row first; the empty text as
    // the only row of one cell when the list is empty.
    Rows rowsOf(const char* type) const {
        Rows rows;
        eng::Node* layer = page() ? driver().findByType(type, page()) : nullptr;
        // A layer that is not shown gives no rows at all, which differs from a shown but empty
        // list with its one row of text.
        if (!layer) {
            return rows;
        }
        if (eng::Node* empty = layer->getChildByTag(MessageListLayer::kEmptyTag)) {
            rows.push_back({empty->describe()});
        }
        // Looked up even when the empty text was found: a layer showing both would yield extra
        // rows and fail the exact comparison.
        auto* list = dynamic_cast<MyListView*>(layer->getChildByTag(MessageListLayer::kListTag));
        for (int i = 0; list && i < list->getCount(); ++i) {
            eng::Node* cell = list->getItem(i, 0);
            rows.push_back({labelText(cell, MessageListLayer::kTitleTag),
                            labelText(cell, MessageListLayer::kDateTag),
                            labelText(cell, MessageListLayer::kContentTag)});
        }
        return rows;
    }
    void pickTab(int id) {
        // The buttons hang under the bar, tagged with the kind they select, and are tapped on the
        // screen so the real touch path is tested.
        Tab* bar = static_cast<Tab*>(page()->getChildByTag(Message::kTabTag));
        tapOn(bar->getChildByTag(id));
    }
    // One row holding one cell, the shape rowsOf() gives for an empty list.
    static Rows emptyText(const char* key) { return {{KazModel::getStr(key)}}; }
};

TEST_F(MessagesTest, OpensOnTheOwnMessagesInArrayOrderWithLocalDatesAndClearsTheFlag) {
    // Raised first, so that the 0 checked later can only come from handling the answer.
    model_->hasNewMsg = 1;
    api_.script("MessageList", {Reply::json(kAnswer).heldBack()});
    show(Message::scene());
    EXPECT_TRUE(showsType("Loading"));
    // The kind stays 0 until an answer picks the first list.
    EXPECT_EQ(page()->getShownKind(), 0);
    api_.release();
    ASSERT_TRUE(answered("MessageList", 1)) << driver().dump();

    EXPECT_EQ(page()->getShownKind(), Message::kMine);
    // The fixture's zone is eight hours ahead of UTC: 1710000000 is 16:00 on 9 March 2024 in UTC
    // and so midnight on the 10th here. A date of 0 is shown as a real time, 08:00 on 1 January
    // 1970, and not left blank.
    EXPECT_EQ(rowsOf("MyMessage"), (Rows{{"充值到账", "2024-03-10 00:00:00", "已到账"},
                                         {"好友留言", "2020-09-13 20:26:40", "一起玩"},
                                         {"系统赠送", "1970-01-01 08:00:00", "送你金币"}}));
    EXPECT_FALSE(showsType("SysMessage"));
    EXPECT_EQ(model_->hasNewMsg, 0);
    EXPECT_TRUE(toasts().empty());

    pickTab(Message::kSystem);
    EXPECT_EQ(rowsOf("SysMessage"), (Rows{{"维护通知", "2023-11-15 06:13:20", "今晚维护"},
                                          {"新活动", "2024-03-10 00:00:00", "快来参加"}}));
    EXPECT_FALSE(showsType("MyMessage"));
    pickTab(Message::kMine);
    EXPECT_EQ(rowsOf("MyMessage").size(), 3u);
    EXPECT_FALSE(showsType("SysMessage"));
    // The tabs read the kept answer.
    live(1);
    // One request serves both tabs: the earlier switches and the extra second of running have
    // added none.
    EXPECT_EQ(api_.requestsFor("MessageList").size(), 1u);
}

TEST_F(MessagesTest, TheFeedbackFormIsAThirdContentThatReplacesTheListShown) {
    show(Message::scene());
    ASSERT_TRUE(answered("MessageList", 1));
    // Called directly instead of through a tab. The content takes its kind as tag, which is how
    // the form is found below.
    page()->initMessage(Message::kFeedback);
    EXPECT_FALSE(showsType("MyMessage"));
    eng::Node* form = page()->getChildByTag(Message::kFeedback);
    EXPECT_NE(dynamic_cast<Feedback*>(form), nullptr) << driver().dump();
    // Any other kind shows nothing.
    page()->initMessage(9);
    EXPECT_FALSE(showsType("Feedback"));
    // The kind is recorded even when nothing can be shown for it.
    EXPECT_EQ(page()->getShownKind(), 9);
}

struct EmptyCase {
    const char* name;
    // Raw JSON placed as the value of "data", so a case can also supply something that is no
    // object.
    const char* data;
    Rows mine;
    Rows system;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.name;
}

class EmptyListTest : public MessagesTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyListTest, AnEmptyOrMissingArrayShowsItsOwnText) {
    const EmptyCase& c = GetParam();
    // Spliced in as text; ret stays 0, so each of these answers is accepted and only its content
    // is lacking.
    api_.script("MessageList", {Reply::json(std::string(R"({"ret":0,"data":)") + c.data + "}")});
    show(Message::scene());
    ASSERT_TRUE(answered("MessageList", 1));
    EXPECT_EQ(rowsOf("MyMessage"), c.mine);
    pickTab(Message::kSystem);
    EXPECT_EQ(rowsOf("SysMessage"), c.system);
    EXPECT_EQ(model_->hasNewMsg, 0);
}

// Second 1 of the epoch, shown eight hours ahead. One row of three cells, shared by the cases
// where only the player's own list is empty.
const Rows kOneSystemRow{{"公告", "1970-01-01 08:00:01", "内容"}};

// An empty array, a missing key, an object in place of the array and a string in place of the
// whole data object must all end in the empty text. Each list has its own wording, and one being
// empty leaves the other untouched.
INSTANTIATE_TEST_SUITE_P(
    Messages, EmptyListTest,
    ::testing::Values(
        EmptyCase{"NoOwnMessages",
                  R"({"mymsgs":[],"sysmsgs":[{"title":"公告","date":1,"content":"内容"}]})",
                  {{"暂无消息"}},
                  kOneSystemRow},
        EmptyCase{"OwnMessagesMissing",
                  R"({"sysmsgs":[{"title":"公告","date":1,"content":"内容"}]})",
                  {{"暂无消息"}},
                  kOneSystemRow},
        EmptyCase{"NoSystemMessages",
                  R"({"mymsgs":[],"sysmsgs":{}})",
                  {{"暂无消息"}},
                  {{"暂无系统消息"}}},
        EmptyCase{"NoDataObject", R"("none")", {{"暂无消息"}}, {{"暂无系统消息"}}}),
    [](const ::testing::TestParamInfo<EmptyCase>& param) { return param.param.name; });

// A failing reply needs no expected values of its own, since all cases must behave alike.
struct FailureCase {
    const char* name;
    Reply reply;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedListTest : public MessagesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedListTest, ToastsOnceKeepsTheFlagAndTheTabsShowWhatTheSlotHolds) {
    // Raised so the test can tell a kept flag from one that was never set.
    model_->hasNewMsg = 1;
    api_.script("MessageList", {GetParam().reply});
    show(Message::scene());
    ASSERT_TRUE(answered("MessageList", 1));
    EXPECT_EQ(toasts(), textOf("common_retry_Network"));
    EXPECT_EQ(model_->hasNewMsg, 1);
    // A failed request picks no list, so the page stays without content until a tab is tapped.
    EXPECT_EQ(page()->getShownKind(), 0);
    EXPECT_FALSE(showsType("MyMessage"));
    // Two seconds in which a retry or a second toast would show itself.
    live(2);
    EXPECT_EQ(api_.requestsFor("MessageList").size(), 1u) << "no retry";
    EXPECT_TRUE(toasts().empty());

    // The tabs still work after a failure and fall back to the empty texts, also for the refused
    // answer, whose data is an empty object.
    pickTab(Message::kSystem);
    EXPECT_EQ(rowsOf("SysMessage"), emptyText("sysmessage_null"));
    pickTab(Message::kMine);
    EXPECT_EQ(rowsOf("MyMessage"), emptyText("common_tips_noMessage"));
}

// Three layers of failure: the HTTP status, a body that cannot be parsed, and a well-formed answer
// whose ret is not 0.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailedListTest,
    ::testing::Values(FailureCase{"Status500", Reply::withStatus(500)},
                      FailureCase{"NotJson", Reply::broken()},
                      FailureCase{"Refused", Reply::json(R"({"ret":3,"desc":"busy","data":{}})")}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// The table-view operations are never shown, but answer with the same rows.
TEST_F(MessagesTest, TheTableOperationsDescribeTheSameEntries) {
    api_.script("MessageList", {Reply::json(kAnswer)});
    show(Message::scene());
    ASSERT_TRUE(answered("MessageList", 1));
    // Created after the answer has been handled and never added to the scene: it fills its rows
    // from the answer already kept.
    SysMessage* system = SysMessage::create();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->numberOfCellsInTableView(nullptr), 2u);
    EXPECT_EQ(system->cellSizeForTable(nullptr), eng::Size(683, 113));
    // Index 1 is the second entry of sysmsgs, so the row also shows that array order is kept.
    eng::TableViewCell* cell = system->tableCellAtIndex(nullptr, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(labelText(cell, MessageListLayer::kTitleTag), "新活动");
    EXPECT_EQ(labelText(cell, MessageListLayer::kDateTag), "2024-03-10 00:00:00");
    EXPECT_EQ(labelText(cell, MessageListLayer::kContentTag), "快来参加");
}

}  // namespace
