// Every wrapper of the Java bridge reaches the stand-in's method of the same
// name with the same arguments, and brings its answer back. A misspelt method
// name or JNI signature leaves the record empty and fails here.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "jni/MiscHelper.h"
#include "jni/MiscValue.h"
#include "tests/jni/JniTestHelpers.h"
#include "tests/support/JvmFixture.h"

namespace {

using testsupport::JavaCall;

// One row of the table that drives the tests. Since the wrappers return nothing, an int or a
// string, each call is reduced to a function giving text, and one loop can compare them all.
struct WrapperCase {
    const char* name;
    std::function<std::string()> call;  // the wrapper's answer as text; "" for void
    JavaCall record;                    // what the stand-in must have recorded
    std::string answer;
};

// Adapts a wrapper without a result: it runs the call and answers with an empty string, which is
// what the void rows of the table expect. The function is copied into the lambda, so the temporary
// passed in may go away.
std::function<std::string()> quiet(std::function<void()> f) {
    return [f] {
        f();
        return std::string();
    };
}

// Adapts a wrapper that returns an int, giving its decimal text: 101 from checkInstall is compared
// as "101".
std::function<std::string()> number(std::function<int()> f) {
    return [f] { return std::to_string(f()); };
}

// Distinct answers for every method that returns something.
const char* const kDeviceProperties =
    "checkInstall=101\n"
    "hideBouy=102\n"
    "showBouy=103\n"
    "getPhoneSpType=104\n"
    "isWiFiActive=105\n"
    "isIMEOpen=106\n"
    "getChannelId=107\n"
    "getVerCode=108\n"
    "getVerName=ver-name\n"
    "sdkDoSomething=sdk-answer\n"
    "getTokenSecret=token-secret\n"
    "getQuilbaToken=quilba-token\n"
    "getQuilbaUid=quilba-uid\n"
    "getQuilbaUname=quilba-uname\n"
    "getMMChannel=mm-channel\n"
    "getPhoneOSVersion=os-version\n"
    "getPhoneIMSI=imsi\n"
    "getPhoneIMEI=imei\n"
    "getPhoneMAC=mac\n"
    "getPhoneDeviceType=device-type\n"
    "meta.CHANNEL_ID=109\n"
    "meta.CHANNEL=110\n"
    "meta.CHANNEL_NAME=channel-name\n";

std::vector<WrapperCase> everyWrapper(const std::string& writable) {
    return {
        {"TCEvent",
         quiet([] { TCEvent("enterRoom", "enter room: uid=7"); }),
         {"TCEvent", {"enterRoom", "enter room: uid=7"}},
         ""},
        {"GTPurchase",
         quiet([] { GTPurchase("item", 2, 30); }),
         {"GTPurchase", {"item", "2", "30"}},
         ""},
        {"GTGetReward",
         quiet([] { GTGetReward(5, "reason"); }),
         {"GTGetReward", {"5", "reason"}},
         ""},
        {"GTSetAccount",
         quiet([] { GTSetAccount(1001, "nick", 3, 1); }),
         {"GTSetAccount", {"1001", "nick", "3", "1"}},
         ""},
        {"GTChargeSuccess", quiet([] { GTChargeSuccess(); }), {"GTChargeSuccess", {}}, ""},
        {"GTChargeRequest",
         quiet([] { GTChargeRequest("gold", 6, 1001); }),
         {"GTChargeRequest", {"gold", "6", "1001"}},
         ""},
        {"QuilbaUserCenter", quiet([] { QuilbaUserCenter(); }), {"QuilbaUserCenter", {}}, ""},
        {"checkUpdate", quiet([] { checkUpdate("update"); }), {"checkUpdate", {"update"}}, ""},
        {"logError", quiet([] { logError("error text"); }), {"logError", {"error text"}}, ""},
        {"showInstall", quiet([] { showInstall(); }), {"showInstall", {}}, ""},
        {"checkInstall", number([] { return checkInstall(); }), {"checkInstall", {}}, "101"},
        {"showAvatarDialog",
         quiet([] { showAvatarDialog(1001); }),
         {"showAvatarDialog", {"1001"}},
         ""},
        {"callbackSwitchAccount",
         quiet([] { callbackSwitchAccount(); }),
         {"callbackSwitchAccount", {}},
         ""},
        {"callbackRegisterSuccess",
         quiet([] { callbackRegisterSuccess(11); }),
         {"callbackRegisterSuccess", {"11"}},
         ""},
        {"callbackLoginSuccess",
         quiet([] { callbackLoginSuccess(12); }),
         {"callbackLoginSuccess", {"12"}},
         ""},
        {"showWebViewWindow",
         quiet([] { showWebViewWindow("http://web.example/"); }),
         {"showWebViewWindow", {"http://web.example/"}},
         ""},
        {"openURL",
         quiet([] { openURL("http://download.example/app.apk"); }),
         {"openURL", {"http://download.example/app.apk"}},
         ""},
        {"saveFileToSDCard",
         quiet([] { saveFileToSDCard("table.bin", "content"); }),
         {"saveFileToSDCard", {"table.bin", "content"}},
         ""},
        {"sendSMS",
         quiet([] { sendSMS("10086", "sms text"); }),
         {"sendSMS", {"10086", "sms text"}},
         ""},
        {"requestPay",
         quiet(
             [] { requestPay("callback", 12.5f, "title", "product", 1001, "channel", 3, 101, 2); }),
         {"requestPay",
          {"callback", "12.5", "title", "product", "1001", "channel", "3", "101", "2"}},
         ""},
        {"hideBouy", number([] { return hideBouy(); }), {"hideBouy", {}}, "102"},
        {"showBouy", number([] { return showBouy(); }), {"showBouy", {}}, "103"},
        {"getPhoneSpType", number([] { return getPhoneSpType(); }), {"getPhoneSpType", {}}, "104"},
        {"isWiFiActive", number([] { return isWiFiActive(); }), {"isWiFiActive", {}}, "105"},
        {"isIMEOpen", number([] { return isIMEOpen(); }), {"isIMEOpen", {}}, "106"},
        {"getChannelId", number([] { return getChannelId(); }), {"getChannelId", {}}, "107"},
        {"getVerCode", number([] { return getVerCode(); }), {"getVerCode", {}}, "108"},
        {"checkNetWork", quiet([] { checkNetWork(); }), {"checkNetWork", {}}, ""},
        {"getAppInterMetaInt",
         number([] { return getAppInterMetaInt("CHANNEL_ID"); }),
         {"getAppInterMetaInt", {"CHANNEL_ID"}},
         "109"},
        {"alertDialog",
         quiet([] { alertDialog("common_enquire_exit", 200); }),
         {"alertDialog", {"common_enquire_exit", "200"}},
         ""},
        {"showToast",
         quiet([] { showToast("toast text", 1); }),
         {"showToast", {"toast text", "1"}},
         ""},
        {"shareToWX",
         quiet([] { shareToWX("share text", 1, "share title", "http://share/"); }),
         {"shareToWX", {"share text", "1", "share title", "http://share/"}},
         ""},
        {"showMemory", quiet([] { showMemory(); }), {"showMemory", {}}, ""},
        {"gc", quiet([] { gc(); }), {"gc", {}}, ""},
        {"toExitGame", quiet([] { toExitGame(); }), {"toExitGame", {}}, ""},
        {"setVibrate", quiet([] { setVibrate(); }), {"setVibrate", {}}, ""},
        {"sdkDoSomething",
         [] { return sdkDoSomething("sdk request"); },
         {"sdkDoSomething", {"sdk request"}},
         "sdk-answer"},
        {"getTokenSecret", [] { return getTokenSecret(); }, {"getTokenSecret", {}}, "token-secret"},
        {"getQuilbaToken", [] { return getQuilbaToken(); }, {"getQuilbaToken", {}}, "quilba-token"},
        {"getQuilbaUid", [] { return getQuilbaUid(); }, {"getQuilbaUid", {}}, "quilba-uid"},
        {"getQuilbaUname", [] { return getQuilbaUname(); }, {"getQuilbaUname", {}}, "quilba-uname"},
        {"getMMChannel", [] { return getMMChannel(); }, {"getMMChannel", {}}, "mm-channel"},
        {"getPhoneOSVersion",
         [] { return getPhoneOSVersion(); },
         {"getPhoneOSVersion", {}},
         "os-version"},
        {"getPhoneIMSI", [] { return getPhoneIMSI(); }, {"getPhoneIMSI", {}}, "imsi"},
        {"getPhoneIMEI", [] { return getPhoneIMEI(); }, {"getPhoneIMEI", {}}, "imei"},
        {"getPhoneMAC", [] { return getPhoneMAC(); }, {"getPhoneMAC", {}}, "mac"},
        {"getPhoneDeviceType",
         [] { return getPhoneDeviceType(); },
         {"getPhoneDeviceType", {}},
         "device-type"},
        {"getAvatarFile", [] { return getAvatarFile(21); }, {"getAvatarFile", {"21"}}, "noFile"},
        {"geAvatarPath",
         [] { return geAvatarPath(22); },
         {"geAvatarPath", {"22"}},
         writable + "avatar/22.png"},
        {"geAvatarShortPath",
         [] { return geAvatarShortPath(23); },
         {"geAvatarShortPath", {"23"}},
         "avatar/23.png"},
        {"getContentFromSDCard",
         [] { return getContentFromSDCard("missing.bin"); },
         {"getContentFromSDCard", {"missing.bin"}},
         ""},
        {"getVerName", [] { return getVerName(); }, {"getVerName", {}}, "ver-name"},
        {"getAppInterMetaStr",
         [] { return getAppInterMetaStr("CHANNEL_NAME"); },
         {"getAppInterMetaStr", {"CHANNEL_NAME"}},
         "channel-name"},
    };
}

// Adds to the VM fixture the clearing of two process-wide values that the native callbacks set.
// Any test that runs the whole table calls showAvatarDialog and toExitGame and so changes them,
// even when it does not look at them.
class BridgeCallsTest : public testsupport::JvmFixture {
protected:
    // The desktop's avatar picker and exit answer through the natives.
    void TearDown() override {
        // Static values outlive the test object; without this a 1 set here would still be there
        // for whatever test runs next in the same process.
        MiscValue::avatar = 0;
        MiscValue::exitGame = 0;
        JvmFixture::TearDown();
    }
};

TEST_F(BridgeCallsTest, EveryWrapperReachesItsJavaMethodWithItsArguments) {
    testsupport::writeDeviceProperties(driver().writablePath(), kDeviceProperties);
    const std::vector<WrapperCase> cases = everyWrapper(driver().writablePath());
    // Must change together with the table. It catches a row lost by accident, which the loop
    // itself could not notice.
    ASSERT_EQ(cases.size(), 53u);
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the record read below holds what this one wrapper caused and
        // nothing else.
        testsupport::clearJavaCalls();
        EXPECT_EQ(c.call(), c.answer);
        const std::vector<JavaCall> calls = testsupport::javaCalls();
        // This has to be an ASSERT, as calls[0] must not be read when the record is empty. Exactly
        // one is required, so a wrapper that called Java twice would fail as well.
        ASSERT_EQ(calls.size(), 1u) << "the stand-in recorded " << calls.size() << " calls";
        EXPECT_EQ(calls[0], c.record);
    }
}

TEST_F(BridgeCallsTest, TheOsVersionIsNotTheImsi) {
    // The two values have to differ for the test to mean anything: if one wrapper asked for the
    // other's method, it would return the wrong one of the two. Both are digits only, so they
    // would look alike in type and could be mixed up unnoticed.
    testsupport::writeDeviceProperties(driver().writablePath(),
                                       "getPhoneOSVersion=14\ngetPhoneIMSI=460001234567890\n");
    EXPECT_EQ(getPhoneOSVersion(), "14");
    EXPECT_EQ(getPhoneIMSI(), "460001234567890");
}

TEST_F(BridgeCallsTest, RepeatedCallsLeaveNothingForTheJniCheckerToReport) {
    testsupport::writeDeviceProperties(driver().writablePath(), kDeviceProperties);
    const std::vector<WrapperCase> cases = everyWrapper(driver().writablePath());
    // Far more calls than the VM's local-reference capacity (16): a reference
    // left behind, or an exception left unchecked, is reported by -Xcheck:jni.
    for (int round = 0; round < 10; ++round) {
        // 10 rounds of 53 wrappers make 530 calls. The answers are ignored here, because the
        // previous test already compares them; what counts is what builds up when the calls follow
        // one another in a single test.
        for (const WrapperCase& c : cases) {
            c.call();
        }
    }
    testsupport::clearJavaCalls();
    // An empty string means the VM had nothing to say about any of the calls. A reported message
    // appears in the failure output as it is, since the whole text is compared.
    EXPECT_EQ(testsupport::takeJvmMessages(), "");
}

TEST_F(BridgeCallsTest, AvatarFilesAreFoundUnderTheWritableFolder) {
    // The path is worked out from the id alone: no file for 31 exists yet, and it is still given
    // in full.
    const std::string path = geAvatarPath(31);
    ASSERT_EQ(path, driver().writablePath() + "avatar/31.png");
    // Asked before the file is written, so the different answer further down can only come from
    // the file that appeared in between.
    EXPECT_EQ(getAvatarFile(31), "noFile");
    // A download is saved with ".bin" in place of ".png".
    const std::string saved = driver().writablePath() + "avatar/31.bin";
    {
        // The inner block closes the stream, so the file is complete on disk before Java looks for
        // it.
        std::ofstream out(saved, std::ios::binary);
        out << "picture";
    }
    // The answer is the path of the saved ".bin" file, not the ".png" path that geAvatarPath gives
    // for the same id, so callers cannot use one in place of the other.
    EXPECT_EQ(getAvatarFile(31), saved);
    // The folder now exists and holds a picture, yet another id still finds nothing: the search
    // goes by id and not by whatever is in the folder.
    EXPECT_EQ(getAvatarFile(32), "noFile");
}

TEST_F(BridgeCallsTest, TheDesktopAnswersFromTheDefaultDeviceData) {
    // No device.properties in the writable folder: the jar's defaults.
    EXPECT_EQ(getAppInterMetaStr("CHANNEL_NAME"), "desktop");
    // The default for this key is 0, the same as the answer for a key that does not exist, as the
    // last check shows. From the number alone a caller cannot tell the two apart.
    EXPECT_EQ(getAppInterMetaInt("CHANNEL_ID"), 0);
    EXPECT_EQ(isWiFiActive(), 1);
    EXPECT_EQ(getPhoneDeviceType(), "desktop");
    // An unknown key gives an empty string or 0 rather than an exception left behind in the VM or
    // an error for the caller to handle.
    EXPECT_EQ(getAppInterMetaStr("NO_SUCH_KEY"), "");
    EXPECT_EQ(getAppInterMetaInt("NO_SUCH_KEY"), 0);
}

TEST_F(BridgeCallsTest, TheAvatarPickerAndTheExitAnswerThroughTheNatives) {
    // Both start from 0 so that the values of 1 checked below must have been set by the calls in
    // this test.
    MiscValue::avatar = 0;
    MiscValue::exitGame = 0;
    showAvatarDialog(1001);
    // Read right after the wrapper returns, without any waiting, so the Java side must have called
    // back into the native method by then. The value is atomic and is therefore read with load().
    EXPECT_EQ(MiscValue::avatar.load(), 1) << "the desktop picker closes without a picture";
    toExitGame();
    // The desktop confirms the exit by itself, with no dialog to answer: the call alone is enough
    // to set the value to 1.
    EXPECT_EQ(MiscValue::exitGame.load(), 1);
}

}  // namespace
