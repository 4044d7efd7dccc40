// Slots shared by several actions, and a slot asked again before its answer
// came: the completion that arrives last is what the poller reads.

#include <functional>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"

namespace {

using apitest::agent;
using apitest::pump;
using apitest::slot;
using testsupport::ApiServer;

using HttpSlots = apitest::ApiTest;

// The name is pasted in without escaping, so it must not contain quotes or backslashes.
// answerNamed("first") gives an accepted answer whose data is {"who":"first"}.
std::string answerNamed(const std::string& who) {
    return R"({"ret":0,"desc":"","data":{"who":")" + who + R"("}})";
}

// Reads back the name that answerNamed put in, which tells whose answer the slot holds now.
std::string who(int id) {
    return slot(id).response["data"]["who"].asString();
}

// Two requests that report to the same slot id. The action names are the keys for scripting the
// server; the functions send the requests.
struct SharedCase {
    int id;
    const char* firstAction;
    std::function<void()> first;
    const char* secondAction;
    std::function<void()> second;
};

// The lambdas hold a copy of the agent pointer, so the list may outlive this function but not the
// agent.
std::vector<SharedCase> sharedCases() {
    HttpAgent* a = agent();
    return {
        {1001, "AutoRegister",
         [a] { a->doAutoRegister("pn", "mac", "imei", "imsi", "nos", 1, ""); }, "NduoLogin",
         [a] { a->doNduoLogin("pn", "mac", "imei", "imsi", "nos", 1, "un", "tk"); }},
        // The name lookup's answer is lost to the purchase.
        {1006, "GetName", [a] { a->doCheckUID(5); }, "ExchangeMoney",
         [a] { a->doExchangeMoney(8); }},
        {1054, "CardGet", [a] { a->doLuckyCard(); }, "BoxAward", [a] { a->doVipOpenChest(); }},
        // The same action twice.
        {1009, "HeartBeat", [a] { a->doHeartBeat(); }, "HeartBeat", [a] { a->doHeartBeat(); }},
    };
}

TEST_F(HttpSlots, TheLaterCompletionWinsEvenWhenItIsTheEarlierRequest) {
    for (const SharedCase& c : sharedCases()) {
        SCOPED_TRACE(c.id);
        ApiServer fresh;  // a server of its own for each case, with its own gate
        ASSERT_TRUE(fresh.start());
        agent()->setUrl(fresh.apiUrl());
        // Replies are scripted per action, so when both requests use the same one, its two replies
        // must go into a single list in the order they are to be used.
        const bool sameAction = std::string(c.firstAction) == c.secondAction;
        if (sameAction) {
            fresh.script(c.firstAction, {ApiServer::Reply::json(answerNamed("first")).heldBack(),
                                         ApiServer::Reply::json(answerNamed("second"))});
        } else {
            fresh.script(c.firstAction, {ApiServer::Reply::json(answerNamed("first")).heldBack()});
            fresh.script(c.secondAction, {ApiServer::Reply::json(answerNamed("second"))});
        }

        c.first();
        // The first request must have reached the server before the second is sent. With HeartBeat
        // twice, the second could otherwise take the held-back reply meant for the first.
        ASSERT_TRUE(fresh.waitForArrivals(1));
        c.second();
        EXPECT_EQ(slot(c.id).status, 0);
        ASSERT_TRUE(answered(c.id));
        EXPECT_EQ(slot(c.id).status, 3);
        EXPECT_EQ(who(c.id), "second");

        // The first answer comes last and takes the slot.
        fresh.release();
        ASSERT_TRUE(fresh.waitForRequests(2));
        // The status is already 3 from the second answer, so waiting for it would return at once;
        // only the name shows that the late answer has arrived.
        EXPECT_TRUE(pump(engine(), [&] { return who(c.id) == "first"; })) << who(c.id);
        EXPECT_EQ(slot(c.id).status, 3);

        // The client goes while its server is still running, and the next case starts with a new
        // client and a new server.
        eng::HttpClient::destroyInstance();
        fresh.stop();
    }
}

TEST_F(HttpSlots, InOrderCompletionsLeaveTheSecondAnswerAndANewRequestStartsAtZero) {
    for (const SharedCase& c : sharedCases()) {
        SCOPED_TRACE(c.id);
        ApiServer fresh;
        ASSERT_TRUE(fresh.start());
        agent()->setUrl(fresh.apiUrl());
        const bool sameAction = std::string(c.firstAction) == c.secondAction;
        if (sameAction) {
            fresh.script(c.firstAction, {ApiServer::Reply::json(answerNamed("first")),
                                         ApiServer::Reply::json(answerNamed("second"))});
        } else {
            fresh.script(c.firstAction, {ApiServer::Reply::json(answerNamed("first"))});
            fresh.script(c.secondAction, {ApiServer::Reply::json(answerNamed("second"))});
        }

        // Nothing is held back here: the first answer is complete before the second request is
        // sent.
        c.first();
        ASSERT_TRUE(answered(c.id));
        EXPECT_EQ(slot(c.id).status, 3);
        EXPECT_EQ(who(c.id), "first");

        c.second();
        // The slot went from 3 back to 0 within the call, so a poller cannot take the first answer
        // for the second.
        EXPECT_EQ(slot(c.id).status, 0) << "a new request waits again";
        ASSERT_TRUE(answered(c.id));
        EXPECT_EQ(slot(c.id).status, 3);
        EXPECT_EQ(who(c.id), "second");

        eng::HttpClient::destroyInstance();
        fresh.stop();
    }
}

TEST_F(HttpSlots, AnAnswerStaysInItsSlotWhileOtherSlotsAreUsed) {
    // Only this action gets a named answer. The heartbeat and the feedback get the server's
    // default ones, so "config" can still be found later only if slot 1034 was left alone.
    server.script("QxConfig", {ApiServer::Reply::json(answerNamed("config"))});
    agent()->doGameConfig();
    ASSERT_TRUE(answered(1034));
    agent()->doHeartBeat();
    agent()->doFeedback("x");
    ASSERT_TRUE(answered(1009));
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1034).status, 3);
    EXPECT_EQ(who(1034), "config");
}

}  // namespace
