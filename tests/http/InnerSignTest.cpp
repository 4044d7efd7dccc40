// The inner "sign" of the login, registration, channel and payment actions:
// the MD5 of labelled values and the signing key, written out here as exact
// texts; and the request signature over the parameters that include it.

#include <functional>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"
#include "tests/support/JvmFixture.h"

namespace {

using apitest::agent;
using apitest::slot;
using testsupport::ApiServer;

using HttpInnerSign = apitest::ApiTest;
using LoginInnerSign = apitest::ApiFixture<testsupport::JvmFixture>;

// Needs the Java fixture, because the MAC and IMEI that are signed come from device properties and
// not from arguments of doLogin.
TEST_F(LoginInnerSign, LoginSignsUserPasswordAndTheDeviceValues) {
    // Written before the first login, so that the values are in place when the request is built.
    testsupport::writeDeviceProperties(engine().writablePath(),
                                       "getPhoneMAC=aa:bb:cc:dd:ee:ff\n"
                                       "getPhoneIMEI=imei-77\n"
                                       "getMMChannel=mm-9\n"
                                       "meta.CHANNEL_NAME=desk\n"
                                       "meta.CHANNEL_ID=3\n");
    // Differs from the 0 that SetUp assigns, so the "type" checked below must have been taken from
    // the model.
    KazModel::getInstance()->loginType = 1;
    struct Case {
        const char* user;
        const char* password;
        std::string inner;
    };
    const std::string key = server.signKey();
    // The space and the ampersand in the first password go into the signed text as they are;
    // escaping them before the MD5 would give another signature.
    const std::vector<Case> cases = {
        {"player1", "pa ss&word",
         "user=player1&password=pa ss&word&phonemac=aa:bb:cc:dd:ee:ff&phoneimei=imei-77&key=" +
             key},
        // An empty password is still sent, and signed as nothing.
        {"player2", "",
         "user=player2&password=&phonemac=aa:bb:cc:dd:ee:ff&phoneimei=imei-77&key=" + key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Both cases send the same action, so only() would find two requests in the second round.
        // The count taken beforehand is used to wait for the new one, which is then the last in
        // the list.
        const size_t before = server.requestCount();
        agent()->doLogin(c.user, c.password);
        ASSERT_TRUE(answered(1010));
        EXPECT_EQ(slot(1010).status, 3) << "the request signature holds";
        ASSERT_TRUE(server.waitForRequests(before + 1));
        ApiServer::Request seen = server.requests().back();
        const Json::Value params = seen.param();
        EXPECT_EQ(params["sign"].asString(), ApiServer::md5Hex(c.inner));
        // asString() gives an empty text for a null or absent member as well, so this check is
        // what proves that the empty password was really sent as a string.
        EXPECT_TRUE(params["password"].isString());
        EXPECT_EQ(params["password"].asString(), c.password);
        EXPECT_EQ(params["type"].asInt(), 1);
        // "sign" takes its place among the names in the request signature.
        EXPECT_NE(seen.signedText.find("&sign=" + ApiServer::md5Hex(c.inner) + "&type=1&user="),
                  std::string::npos)
            << seen.signedText;
    }
}

// The two actions sign different lists: phonenos is signed by AutoRegister but only sent by
// Register. A new parameter must therefore not slip into the inner signature just because it is
// sent.
TEST_F(HttpInnerSign, RegisterAndAutoRegisterSignTheirListedValuesOnly) {
    const std::string key = server.signKey();
    KazModel::getInstance()->index = 1;
    struct Case {
        int id;
        const char* action;
        std::function<void()> call;
        std::string inner;
        std::vector<const char*> sentButNotSigned;
    };
    const std::vector<Case> cases = {
        {1021,
         "Register",
         [] {
             // Each argument carries its position, so two swapped values would change the signed
             // text and show in the MD5.
             agent()->doRegister("u1", "p2", "y3", "n4", "pn5", "mac6", "imei7", "imsi8", "nos9",
                                 10);
         },
         "user=u1&password=p2&yaoqingma=y3&phonemac=mac6&phoneimei=imei7&phoneimsi=imsi8"
         "&channel_id=10&key=" +
             key,
         {"name", "phonename", "phonenos"}},
        {1001,
         "AutoRegister",
         [] { agent()->doAutoRegister("pn", "mac", "imei", "imsi", "nos", 7, "mm"); },
         "phonemac=mac&phoneimei=imei&phoneimsi=imsi&phonenos=nos&channel_id=7"
         "&mm_channel_id=mm&index=1&key=" +
             key,
         {"phonename"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The call fills the slot named by c.id, 1021 or 1001, and the action name then finds its
        // single request on the server.
        c.call();
        ASSERT_TRUE(answered(c.id));
        EXPECT_EQ(slot(c.id).status, 3);
        ApiServer::Request seen = only(c.action);
        const Json::Value params = seen.param();
        EXPECT_EQ(params["sign"].asString(), ApiServer::md5Hex(c.inner));
        for (const char* name : c.sentButNotSigned) {
            EXPECT_TRUE(params.isMember(name)) << name;
        }
    }
}

TEST_F(HttpInnerSign, ChannelActionsSignTheirOwnLabelsOrNothing) {
    const std::string key = server.signKey();
    // The common end of the channel logins' signed texts. Each row puts its own labels in front,
    // so "token=tk" becomes "token=tk&phonemac=mac&phoneimei=imei&phoneimsi=imsi&key=" and the
    // key.
    const std::string device = "&phonemac=mac&phoneimei=imei&phoneimsi=imsi&key=" + key;
    struct Case {
        const char* action;
        std::function<void()> call;
        // The order of the labels matters, since it is the order of the text under the MD5: the
        // token or session id comes before the uid.
        std::string inner;  // "" for no inner signature
    };
    HttpAgent* a = agent();
    const std::vector<Case> cases = {
        {"NduoLogin", [a] { a->doNduoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "tk"); },
         "token=tk" + device},
        {"MOPOLogin",
         [a] { a->doMopoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "sk", "ti"); }, ""},
        {"LoginForMMBase",
         [a] {
             // The token and the user id are signed here, while the "mm", "un" and "se" arguments
             // do not appear in the signed text.
             a->doCMGameLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id", "tk", "se");
         },
         "token=tk&uid=id" + device},
        {"BaiduLogin",
         [a] { a->doDuoKuLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "ss", "se"); },
         "sessionid=ss&uid=id" + device},
        {"VIVOLogin",
         [a] { a->doViVoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); },
         "token=tk&uid=id" + device},
        {"YiGuoLogin",
         [a] { a->doYiGuoLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "ri", "rt"); }, ""},
        {"TencentMLogin",
         [a] { a->doTencentMLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "at", "oi", "pf"); },
         "openid=oi" + device},
        {"ATETLogin",
         [a] { a->doATETLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id"); },
         "uid=id" + device},
        {"PinganLogin",
         [a] {
             // Takes the same arguments as the call for LoginForMMBase, yet signs the token
             // without the user id, so the two texts cannot be shared.
             a->doPingAnLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id", "tk", "se");
         },
         "token=tk" + device},
        {"OPPOLogin",
         [a] { a->doOppoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk", "se"); },
         "token=tk&secret=se" + device},
        {"HuaweiLogin",
         [a] { a->doHuaWeiLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); }, ""},
        {"QuilLogin",
         [a] { a->doQuilbaLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); }, ""},
        {"TencentPay", [a] { a->doTencentPay(1, 12.5, 2, 3, 4, "oi", "ok", "pf", "pk", "pt"); },
         "tradeType=1&tradevalue=12.50&tradeAddr=2&goodsid=3&tradeForUID=4&key=" + key},
        {"VIVOMiddle", [a] { a->doViVoPay(1, 6.0, 2, 3, 4, "ot", "od"); },
         "tradeType=1&tradevalue=6.00&tradeAddr=2&goodsid=3&tradeForUID=4&key=" + key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        c.call();
        // All of these actions answer into slot 1001, so each call must first reset it to 0. Which
        // action was sent can be told only from the server's record.
        ASSERT_TRUE(answered(1001));
        EXPECT_EQ(slot(1001).status, 3);
        ApiServer::Request seen = only(c.action);
        const Json::Value params = seen.param();
        if (c.inner.empty()) {
            // Actions without an inner signature must leave the member out altogether; an empty
            // "sign" would fail this check.
            EXPECT_FALSE(params.isMember("sign"));
        } else {
            // The payment rows sign their amounts with two decimals, so 12.5 is signed as 12.50
            // and 6.0 as 6.00.
            EXPECT_EQ(params["sign"].asString(), ApiServer::md5Hex(c.inner));
        }
    }
}

// One amount takes three forms in a single request: 6.0 in the JSON that is sent, 6.00 in the
// inner signature and 6.000000 in the request signature. Changing the formatting in one place must
// not change the other two.
TEST_F(HttpInnerSign, RealsAreSignedWithSixDecimalsInTheRequestSignature) {
    agent()->doViVoPay(1, 6.0, 2, 3, 4, "ot", "od");
    ASSERT_TRUE(answered(1001));
    EXPECT_EQ(slot(1001).status, 3);
    ApiServer::Request seen = only("VIVOMiddle");
    EXPECT_NE(seen.value("param").find("\"tradevalue\":6.0"), std::string::npos)
        << seen.value("param");
    // Worked out first, because the inner signature is itself one of the values in the request's
    // signed text.
    const std::string sign = ApiServer::md5Hex(
        "tradeType=1&tradevalue=6.00&tradeAddr=2&goodsid=3&tradeForUID=4&key=" + server.signKey());
    // The names stand in byte order, with capitals before small letters: tradeAddr, tradeForUID,
    // tradeType and then tradevalue. Every value is followed by an ampersand, the last one too.
    const std::string expected =
        signedText("VIVOMiddle", "goodsid=3&orderDesc=od&orderTitle=ot&sign=" + sign +
                                     "&tradeAddr=2&tradeForUID=4&tradeType=1&tradevalue=6.000000&");
    // The texts are compared before their MD5, so a failure shows which part differs instead of
    // two unlike digests.
    EXPECT_EQ(seen.signedText, expected);
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(expected));
}

}  // namespace
