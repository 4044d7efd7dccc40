// The hall broadcast channel through the real hall client and a loopback hall
// server: the login on every connect, the reconnect count, the loudspeaker
// ring, the pushes and sending a loudspeaker message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Load/GameLoadScene.h"
#include "engine/scene/LabelAtlas.h"
#include "model/AchievementModel.h"
#include "tests/hall/HallFixture.h"

namespace {

using namespace halltest;
namespace hall = testsupport::hall;

// The achievement counters the hall channel raises.
constexpr int kLabaCounter = 20;
constexpr int kShareCounter = 19;

// Adds the two halves of a reconnect: first the loss is seen by its count, then the new connection
// by its login. Both return an assertion result, so a wait that runs out reports the numbers it
// stopped at.
class HallChannelTest : public HallTest {
protected:
    // The hall server drops the newest connection; the client's loss is
    // handled and, unless it gives up, it connects again.
    ::testing::AssertionResult dropAndSeeHandled(int reconnectsAfter) {
        if (!hallServer_->closeConnection()) {
            return ::testing::AssertionFailure() << "the server could not close";
        }
        // Waits for the exact count, so the expected value must differ from the current one;
        // otherwise the wait would end before the loss had been handled.
        if (!pump([&] { return model_->hallReconnects == reconnectsAfter; })) {
            return ::testing::AssertionFailure()
                   << "reconnects stayed at " << model_->hallReconnects << ", not "
                   << reconnectsAfter;
        }
        return ::testing::AssertionSuccess();
    }
    // The client has connected once more and logged in there.
    ::testing::AssertionResult loggedInAgain(size_t connections) {
        // The numbers are totals since the test began, the first login included, so one drop means
        // 2. The client's event queue must be empty as well, or a later step could meet events
        // left over from this connect.
        if (!pump([&] {
                return hallServer_->connectionCount() == connections &&
                       hall::received(*hallServer_, 1001).size() == connections &&
                       MyTcpClient::getInstance()->pendingEvents() == 0;
            })) {
            return ::testing::AssertionFailure()
                   << hallServer_->connectionCount() << " connections, "
                   << hall::received(*hallServer_, 1001).size() << " logins, not " << connections;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HallChannelTest, EveryConnectLogsInWithTheAccount) {
    ASSERT_TRUE(loggedIntoHall());
    ASSERT_TRUE(dropAndSeeHandled(1));
    ASSERT_TRUE(loggedInAgain(2));
    const std::vector<Json::Value> logins = hall::received(*hallServer_, 1001);
    ASSERT_EQ(logins.size(), 2u);
    // The first login and the one after the drop must carry the same account. The login has no
    // "str" field; that one belongs to a loudspeaker message.
    for (const Json::Value& login : logins) {
        EXPECT_EQ(login["uid"].asInt(), kUid);
        EXPECT_EQ(login["vid"].asInt(), 101);
        EXPECT_EQ(login["name"].asString(), kName);
        EXPECT_EQ(login["skey"].asString(), kSkey);
        EXPECT_FALSE(login.isMember("str"));
    }
}

TEST_F(HallChannelTest, TheDisconnectionAfter9000InARowOutsideATableGoesBackToLoading) {
    ASSERT_TRUE(loggedIntoHall());
    // The count starts one below the limit, so a single real drop takes it from 8999 to 9000 and
    // the test needn't lose thousands of connections.
    model_->hallReconnects = KazModel::kHallReconnectLimit - 1;
    ASSERT_TRUE(dropAndSeeHandled(KazModel::kHallReconnectLimit));
    ASSERT_TRUE(loggedInAgain(2)) << "the 9000th is still answered with a reconnect";
    EXPECT_TRUE(showsHall());
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{});

    // The server closes directly here because the count won't reach 9001: giving up resets it to
    // 0, and the loading scene is what shows that the loss was handled.
    ASSERT_TRUE(hallServer_->closeConnection());
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); })) << driver().dump();
    EXPECT_EQ(model_->hallReconnects, 0);
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{toast("kazmodel_relogin_room_link_out")});
    EXPECT_FALSE(scheduled(&KazModel::getData));
    EXPECT_TRUE(scheduled(&KazModel::upate)) << "only the poll stops";
    EXPECT_TRUE(scheduled(&KazModel::doHeartbeat));
    // Lets time pass in which a reconnect would have shown up; the total must stay at 2.
    live(1);
    EXPECT_EQ(hallServer_->connectionCount(), 2u) << "no reconnect after giving up";
}

TEST_F(HallChannelTest, DataBetweenDisconnectionsStartsTheCountAgain) {
    ASSERT_TRUE(loggedIntoHall());
    model_->hallReconnects = KazModel::kHallReconnectLimit - 1;
    ASSERT_TRUE(dropAndSeeHandled(KazModel::kHallReconnectLimit));
    ASSERT_TRUE(loggedInAgain(2));
    // Data from the server is what resets the count; the new login alone left it at the limit. The
    // next drop therefore counts as 1 and doesn't send the player back to loading.
    ASSERT_TRUE(push(hall::welcome(), [&] { return model_->hallReconnects == 0; }));
    ASSERT_TRUE(dropAndSeeHandled(1));
    ASSERT_TRUE(loggedInAgain(3));
    EXPECT_TRUE(showsHall());
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{});
}

TEST_F(HallChannelTest, AtATableDisconnectionsAreNeverCounted) {
    ASSERT_TRUE(loggedIntoHall());
    model_->inTable = 1;
    // Already at the limit, where one more loss outside a table would give up. At a table the
    // client reconnects and leaves the number as it is.
    model_->hallReconnects = KazModel::kHallReconnectLimit;
    for (size_t connections = 2; connections <= 3; ++connections) {
        // dropAndSeeHandled wouldn't help here: the count doesn't change, so its wait would be
        // over at once. The new login is the sign that the loss was handled.
        ASSERT_TRUE(hallServer_->closeConnection());
        ASSERT_TRUE(loggedInAgain(connections));
        EXPECT_EQ(model_->hallReconnects, KazModel::kHallReconnectLimit);
    }
    EXPECT_TRUE(showsHall());
    EXPECT_TRUE(scheduled(&KazModel::getData));
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{});
}

TEST_F(HallChannelTest, OneEventAFrameAndThe101stMessageOverwritesTheFirstRecord) {
    ASSERT_TRUE(loggedIntoHall());
    // Ninety-nine messages came before; record 0 holds the first of them.
    model_->hornCount = 99;
    model_->hornRing[0].name = "早到的人: ";
    model_->hornRing[0].str = "第一条";
    // Both frames go out in one send, so the client has two events queued before the next frame
    // runs.
    const std::string both =
        FrameServer::frame(hall::loudspeaker("阿明", 1, 3, "来一局"), hallServer_->key()) +
        FrameServer::frame(hall::loudspeaker("小红", 0, 5, "好的"), hallServer_->key());
    ASSERT_TRUE(hallServer_->sendRaw(both));
    // This wait must not run frames, or the first message would be handled before both are
    // counted.
    ASSERT_TRUE(waitFor([] { return MyTcpClient::getInstance()->pendingEvents() == 2; }));

    driver().frames(1);
    // The slot is the count before the message, modulo 100: 99 goes to record 99, then 100 goes
    // back to record 0. The count itself isn't wrapped and goes on to 101.
    ASSERT_EQ(model_->hornCount, 100);
    EXPECT_EQ(model_->hornRing[99].name, "阿明: ");
    EXPECT_EQ(model_->hornRing[99].sex, 1);
    EXPECT_EQ(model_->hornRing[99].vlevel, 3);
    EXPECT_EQ(model_->hornRing[99].str, "来一局");
    EXPECT_EQ(model_->hornRing[0].str, "第一条") << "the second waits for the next frame";

    driver().frames(1);
    EXPECT_EQ(model_->hornCount, 101);
    EXPECT_EQ(model_->hornRing[0].name, "小红: ");
    EXPECT_EQ(model_->hornRing[0].sex, 0);
    EXPECT_EQ(model_->hornRing[0].vlevel, 5);
    EXPECT_EQ(model_->hornRing[0].str, "好的");
    // Index 100 lies behind the hundred ring records and holds the idle text, which the wrap must
    // not overwrite.
    EXPECT_EQ(model_->hornRing[100].str, model_->bigHornContent) << "the idle line is apart";
}

TEST_F(HallChannelTest, SystemBroadcastsEnterTheRingOnlyWithTheLoudspeakerOpen) {
    ASSERT_TRUE(loggedIntoHall());
    model_->bigHornOpen = 0;
    ASSERT_TRUE(hallServer_->sendFrame(hall::systemBroadcast("维护通知")));
    // The loudspeaker message serves as a marker. Messages are handled in order, so when it is the
    // first record, the broadcast sent before it was dropped.
    ASSERT_TRUE(
        push(hall::loudspeaker("阿明", 1, 0, "在吗"), [&] { return model_->hornCount == 1; }));
    EXPECT_EQ(model_->hornRing[0].str, "在吗") << "the broadcast was dropped without a record";

    model_->bigHornOpen = 1;
    ASSERT_TRUE(
        push(hall::systemBroadcast("今晚十点维护"), [&] { return model_->hornCount == 2; }));
    const HornRecord& record = model_->hornRing[1];
    EXPECT_EQ(record.name, KazModel::getStr("kazmodel_msg_sys_title"));
    // An absent title would make the comparison above hold between two empty strings, so the text
    // is checked to exist.
    EXPECT_STRNE(KazModel::getStr("kazmodel_msg_sys_title"), "");
    EXPECT_EQ(record.sex, 0);
    EXPECT_EQ(record.vlevel, 0);
    EXPECT_EQ(record.str, "今晚十点维护");
}

TEST_F(HallChannelTest, ABalancePushShowsItsGainsOneAfterAnother) {
    ASSERT_TRUE(loggedIntoHall());
    // The amounts are the new totals, while the pairs after them are the gains to show. The totals
    // replace the model's values as soon as the push is handled; the gains follow over time.
    hall::Balances b{120000, 35, 8, 2, 1, 4};
    ASSERT_TRUE(push(hall::balances(b, {{2, 5000}, {1, 10}, {3, 7}}),
                     [&] { return model_->money == 120000; }));
    EXPECT_EQ(model_->rmb, 35);
    EXPECT_EQ(model_->coin, 8);
    EXPECT_EQ(model_->forbidden_card, 2);
    EXPECT_EQ(model_->change_card, 1);
    EXPECT_EQ(model_->double_card, 4);

    // Collects visible labels alone, so a gain that is waiting for its turn isn't counted.
    auto shown = [this] {
        std::vector<std::string> out;
        for (eng::Node* node : driver().findAllByType("LabelAtlas")) {
            if (node->isVisible()) {
                out.push_back(static_cast<eng::LabelAtlas*>(node)->getString());
            }
        }
        return out;
    };
    using Shown = std::vector<std::string>;
    // The gains appear in the order of the push, 0.3 seconds apart. The checks fall at 0.15, 0.45
    // and 0.75 seconds, between two appearances, and the earlier gains are still visible.
    driver().advance(0.15);
    EXPECT_EQ(shown(), (Shown{":5000"}));
    driver().advance(0.3);
    EXPECT_EQ(shown(), (Shown{":5000", ":10"}));
    driver().advance(0.3);
    EXPECT_EQ(shown(), (Shown{":5000", ":10", ":7"}));
}

TEST_F(HallChannelTest, GoldFromTheSafeBoxIsToastedAndShown) {
    ASSERT_TRUE(loggedIntoHall());
    // The first number is the new balance and the second the amount moved. The money becomes 88000
    // whatever it was before, while the label shows the 30000.
    ASSERT_TRUE(push(hall::safeBoxGold(88000, 30000, "保险箱的3万金币已到账"),
                     [&] { return model_->money == 88000; }));
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{toastOf("保险箱的3万金币已到账", 1)});
    EXPECT_NE(driver().findByText(":30000"), nullptr) << driver().dump();
}

TEST_F(HallChannelTest, UnknownAndIgnoredMessagesChangeNothing) {
    ASSERT_TRUE(loggedIntoHall());
    model_->money = 500;
    // Besides the welcome these are an unknown command, a command given as a string and a text
    // that isn't JSON. The two with a "money" field would turn the 500 into 1 or 2 if they were
    // applied.
    for (const std::string& message :
         {hall::welcome(), std::string(R"({"cmd":4999,"money":1})"),
          std::string(R"({"cmd":"4004","money":2})"), std::string("not json")}) {
        ASSERT_TRUE(hallServer_->sendFrame(message));
    }
    // A loudspeaker message after them: once it is in, they have been handled.
    ASSERT_TRUE(
        push(hall::loudspeaker("阿明", 1, 0, "最后"), [&] { return model_->hornCount == 1; }));
    EXPECT_EQ(model_->money, 500);
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{});
}

TEST_F(HallChannelTest, EachShareAcknowledgementCountsOneShare) {
    ASSERT_TRUE(loggedIntoHall());
    AchievementModel* achievements = AchievementModel::getInstance();
    // The counters belong to a shared instance that may already hold counts, so the test compares
    // differences.
    const int before = achievements->getCurNums(kShareCounter);
    const int labaBefore = achievements->getCurNums(kLabaCounter);
    ASSERT_TRUE(hallServer_->sendFrame(hall::shareCounted()));
    // Two acknowledgements are sent and the wait asks for exactly two more, so neither may be
    // merged or counted twice. The loudspeaker counter must not move with them.
    ASSERT_TRUE(push(hall::shareCounted(),
                     [&] { return achievements->getCurNums(kShareCounter) == before + 2; }));
    EXPECT_EQ(achievements->getCurNums(kLabaCounter), labaBefore);
}

// Sending a loudspeaker message, by where the player is.
struct LabaCase {
    const char* where;
    // The flag decides first: away from a table the two modes are ignored, even when they are
    // still set from an earlier game.
    unsigned char inTable;
    int propsMode, matchMode;
    int source;
};

// At a table the props mode is looked at before the match mode: with both set the source is 802,
// and 902 needs the match mode alone.
const LabaCase kLabaCases[] = {
    {"hall", 0, 0, 0, 202},         {"hall, modes left set", 0, 1, 1, 202},
    {"normal table", 1, 0, 0, 602}, {"props table", 1, 1, 1, 802},
    {"match table", 1, 0, 1, 902},
};

TEST_F(HallChannelTest, ALoudspeakerMessageIsFilteredSentConfirmedAndHeardBack) {
    // The server is scripted before the login: it starts with 20000 gold, takes 1000 for each
    // message and answers with sex 1 and level 4.
    hall::script(*hallServer_, {20000, 1000, 1, 4});
    ASSERT_TRUE(loggedIntoHall());
    model_->setSelector(&recorder_, eng::selector(&ResultRecorder::onResult));
    model_->hornPrice = 1000;
    const int sentBefore = AchievementModel::getInstance()->getCurNums(kLabaCounter);
    int sent = 0;
    for (const LabaCase& c : kLabaCases) {
        SCOPED_TRACE(c.where);
        model_->inTable = c.inTable;
        model_->propsMode = c.propsMode;
        model_->matchMode = c.matchMode;
        // Equal to the price, which is still enough. The server's own balance overwrites it on the
        // confirmation, so setting it again doesn't disturb the sum below.
        model_->money = 1000;  // just enough
        model_->sendLaba("你个傻逼，快来");
        ++sent;
        // The server's balance after this message: 19000 after the first and 15000 after the
        // fifth.
        const int left = 20000 - 1000 * sent;
        // Waits for the confirmation, which brings the balance, and for the message coming back
        // into the ring; either alone would leave the other unchecked.
        ASSERT_TRUE(pump([&] { return model_->money == left && model_->hornCount == sent; }));
        EXPECT_EQ(model_->paySource, c.source);
        const std::vector<Json::Value> messages = hall::received(*hallServer_, 1002);
        ASSERT_EQ(messages.size(), static_cast<size_t>(sent));
        const Json::Value& m = messages.back();
        EXPECT_EQ(m["uid"].asInt(), kUid);
        EXPECT_EQ(m["vid"].asInt(), 101);
        EXPECT_EQ(m["name"].asString(), kName);
        EXPECT_EQ(m["skey"].asString(), kSkey);
        // The filter runs before sending, so the server already gets the changed text. The
        // two-character word becomes a single star.
        EXPECT_EQ(m["str"].asString(), "你个*，快来");
        const HornRecord& heard = model_->hornRing[sent - 1];
        EXPECT_EQ(heard.name, std::string(kName) + ": ");
        EXPECT_EQ(heard.str, "你个*，快来");
        EXPECT_EQ(heard.sex, 1);
        EXPECT_EQ(heard.vlevel, 4);
    }
    // Each message reports to the registered selector once, with -1 as the value of a confirmed
    // send.
    EXPECT_EQ(recorder_.values, std::vector<int>(sent, -1));
    EXPECT_EQ(AchievementModel::getInstance()->getCurNums(kLabaCounter), sentBefore + sent);
    EXPECT_EQ(takeJavaCalls().size(), 0u) << "no recharge was offered";
}

TEST_F(HallChannelTest, ALoudspeakerMessageWithoutEnoughGoldOffersARechargeInstead) {
    ASSERT_TRUE(loggedIntoHall());
    model_->hornPrice = 1000;
    // One below the price, so the message turns into a payment request instead of being sent.
    model_->money = 999;
    model_->sendLaba("有人吗");
    const Calls pays = testsupport::javaCallsNamed("requestPay");
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].args[1], "10.0") << "price";
    EXPECT_EQ(pays[0].args[6], "2") << "pay point";
    EXPECT_EQ(pays[0].args[7], "202") << "pay source";

    // Cleared after the refused message stored 202. There is enough gold now, so the empty text is
    // the sole reason for nothing to happen.
    model_->paySource = 0;
    model_->money = 5000;
    model_->sendLaba("");
    EXPECT_EQ(model_->paySource, 0) << "an empty text stores no pay source";
    // Whatever reached the server has done so once a later frame came back.
    model_->sendLaba("最后一条");
    // Exactly one message may have arrived: a second would mean that the unpaid or the empty one
    // was sent too.
    ASSERT_TRUE(pump([&] { return hall::received(*hallServer_, 1002).size() == 1; }));
    EXPECT_EQ(hall::received(*hallServer_, 1002)[0]["str"].asString(), "最后一条");
    takeJavaCalls();
}

}  // namespace
