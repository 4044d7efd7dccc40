// The login and registration forms through the headless driver, against the
// loopback API server through the real HTTP client.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Scene/Login/Login.h"
#include "Scene/Login/Register.h"
#include "tests/login/LoginFixture.h"

namespace {

using namespace logintest;

// Design points of the forms' fields and buttons.
constexpr float kLoginFieldX = 400, kLoginAccountY = 271, kLoginPasswordY = 201;
// The four registration fields share this x and stand 55 apart in y, from 307 to 142.
constexpr float kFieldX = 380;
constexpr float kAccountY = 307, kPasswordY = 252, kRepeatY = 197, kCodeY = 142;
// Both forms keep their buttons at this height, so only x tells the buttons apart.
constexpr float kButtonY = 86;

std::string scrambled(const std::string& text) {
    // The key is read from the settings on the first call and kept for the rest of the process.
    static const int key = ApiServer::scramblerKeyFromSettings(ApiServer::settingsPath());
    return ApiServer::scramble(text, static_cast<unsigned char>(key));
}

class LoginFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // looked for here before a scene is shown.
        if (HasFatalFailure()) {
            return;
        }
        show(Login::scene());
        ASSERT_TRUE(showsType("Login"));
    }
    // Filling with an empty text leaves what a field already holds; the failed-transfer test
    // relies on this to send the same account a second time.
    void submit(const std::string& account, const std::string& password) {
        fill(kLoginFieldX, kLoginAccountY, account);
        fill(kLoginFieldX, kLoginPasswordY, password);
        driver().tap(400, kButtonY);
        driver().frames(1);
    }
    // Submits and waits for the answer's toast.
    std::vector<std::string> answerToasts(const std::string& account, const std::string& password) {
        // Counted before the tap, so that requests from earlier submits in the same test do not
        // end the wait.
        const size_t before = api_.requestsFor("Login").size();
        submit(account, password);
        std::vector<std::string> seen;
        // toasts() hands out each toast once, so every pass has to collect what it gets. The wait
        // ends when a new request has reached the server, the slot has a status and the Loading
        // layer is gone.
        EXPECT_TRUE(pump([&] {
            for (const std::string& text : toasts()) {
                seen.push_back(text);
            }
            return api_.requestsFor("Login").size() > before && slot(Login::kAction).status != 0 &&
                   !showsType("Loading");
        }));
        // Picks up toasts that came after the last pass had collected its own.
        for (const std::string& text : toasts()) {
            seen.push_back(text);
        }
        return seen;
    }
};

struct LengthCase {
    const char* account;
    const char* password;
    bool sends;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of LengthCase. It puts
// the two texts in the test output in place of the struct's raw bytes.
void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << '"' << c.account << "\" / \"" << c.password << '"';
}

// The parameter is added in a class of its own, so LoginFormTest stays usable for plain TEST_F
// tests.
class LoginLengthTest : public LoginFormTest, public ::testing::WithParamInterface<LengthCase> {};

// The limit counts bytes, not characters: 牌友 is two characters but six bytes and is sent, while
// "abc" is three bytes and is refused.
TEST_P(LoginLengthTest, BothTextsMustBeLongerThanThreeBytes) {
    const LengthCase& c = GetParam();
    // The answer is a refusal, so a case that sends stays on the form and its fields can still be
    // read.
    api_.script("Login", {ApiServer::Reply::json(R"({"ret":1,"desc":"密码错误"})")});
    if (c.sends) {
        EXPECT_EQ(answerToasts(c.account, c.password), std::vector<std::string>{"密码错误"});
        const std::vector<ApiServer::Request> seen = api_.requestsFor("Login");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].param()["user"].asString(), c.account);
        EXPECT_EQ(seen[0].param()["password"].asString(), c.password);
        // Refused: the form stays with what was typed.
        EXPECT_TRUE(showsType("Login"));
        EXPECT_EQ(field(Login::kAccountTag)->getString(), c.account);
        EXPECT_TRUE(nothingSaved());
    } else {
        submit(c.account, c.password);
        EXPECT_EQ(toasts(), textOf("loginScene_wrong_number"));
        EXPECT_FALSE(showsType("Loading"));
        // A request that starts late gets these frames to show up before the list is checked.
        driver().frames(5);
        EXPECT_TRUE(api_.requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LoginLengthTest,
                         ::testing::Values(LengthCase{"abcd", "1234", true},
                                           LengthCase{"牌友", "1234", true},
                                           LengthCase{"abc", "1234", false},
                                           LengthCase{"abcd", "123", false},
                                           LengthCase{"", "", false}));

TEST_F(LoginFormTest, AnAcceptedLoginSavesTheAccountAndOpensALoadingScene) {
    api_.script("Login", {ApiServer::Reply::json(R"({"ret":0,"desc":"ok"})")});
    submit("tester", "s3cret");
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); })) << driver().dump();
    const PasswordVault::Account saved = PasswordVault::load();
    EXPECT_EQ(saved.user, "tester");
    EXPECT_EQ(saved.password, "s3cret");
    // The separator is the two characters slash and n, not a newline. Each text is scrambled by
    // itself and the separator stays plain.
    EXPECT_EQ(getContentFromSDCard(".tamo"), scrambled("tester") + "/n" + scrambled("s3cret"));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(LoginFormTest, AFailedTransferToastsTheNetworkTextNotTheLastDesc) {
    // The replies are used in order. The refusal comes first so that its desc is there to be shown
    // by mistake when the second transfer fails.
    api_.script("Login", {ApiServer::Reply::json(R"({"ret":1,"desc":"密码错误"})"),
                          ApiServer::Reply::withStatus(500)});
    EXPECT_EQ(answerToasts("tester", "s3cret"), std::vector<std::string>{"密码错误"});
    // Nothing new is typed: the form still holds the first account, so this goes to the server and
    // does not end at the length check.
    EXPECT_EQ(answerToasts("", ""), textOf("common_network_abnormal"));
    EXPECT_EQ(slot(Login::kAction).status, 1);
    EXPECT_TRUE(showsType("Login"));
    EXPECT_TRUE(nothingSaved());
}

TEST_F(LoginFormTest, ThePasswordShowsMasksAndKeepsTheText) {
    fill(kLoginFieldX, kLoginAccountY, "tester");
    fill(kLoginFieldX, kLoginPasswordY, "s3cret");
    EXPECT_EQ(field(Login::kAccountTag)->getDisplayedString(), "tester");
    // One mask for each of the six characters. Only the displayed string is masked; getString
    // keeps the real text for the request.
    EXPECT_EQ(field(Login::kPasswordTag)->getDisplayedString(), "******");
    EXPECT_EQ(field(Login::kPasswordTag)->getString(), "s3cret");
}

struct BackCase {
    int autoRegister;
    int fromLoading;
    const char* opens;  // null: the app ends
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << "guest " << c.autoRegister << ", from loading " << c.fromLoading;
}

class LoginBackTest : public LoginFormTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(LoginBackTest, BackFollowsTheAccountAndWhereTheFormCameFrom) {
    const BackCase& c = GetParam();
    // Both values are set after the form was built, so the form has to read them when back is
    // pressed. Guest 1 from loading opens Register, guest 0 from loading ends the app, and guest 0
    // from elsewhere opens SetScene.
    model_->auto_register = c.autoRegister;
    model_->toLoginFromLoading = c.fromLoading;
    driver().pressBack();
    driver().advance(0.5);
    if (c.opens) {
        EXPECT_TRUE(showsType(c.opens)) << driver().dump();
        EXPECT_TRUE(testsupport::javaCallsNamed("toExitGame").empty());
    } else {
        EXPECT_EQ(testsupport::javaCallsNamed("toExitGame").size(), 1u);
        takeJavaCalls();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LoginBackTest,
                         ::testing::Values(BackCase{1, 1, "Register"}, BackCase{0, 1, nullptr},
                                           BackCase{0, 0, "SetScene"}));

class RegisterFormTest : public FormTest {
protected:
    void open(int from) {
        // Must be set before the scene is made, because the buttons the form gets depend on it.
        model_->registerFrom = from;
        show(Register::scene());
        ASSERT_TRUE(showsType("Register"));
    }
    void submit(const std::string& account, const std::string& password, const std::string& repeat,
                const std::string& code) {
        fill(kFieldX, kAccountY, account);
        fill(kFieldX, kPasswordY, password);
        fill(kFieldX, kRepeatY, repeat);
        fill(kFieldX, kCodeY, code);
        // From 0 there is no to-login button and register stands at 400. Otherwise to-login takes
        // 300 and register moves to 500.
        driver().tap(model_->registerFrom != 0 ? 500 : 400, kButtonY);
        driver().frames(1);
    }
    // Waits for the answer to the n-th request; the toasts it brought.
    std::vector<std::string> answered(size_t requests) {
        // The count runs from the start of the test, so the answer to a second submit is awaited
        // with 2. Toasts are taken only once the wait is over.
        EXPECT_TRUE(pump([&] {
            return api_.requestsFor("Register").size() >= requests &&
                   slot(Register::kAction).status != 0 && !showsType("Loading");
        })) << driver().dump();
        return toasts();
    }
};

struct CheckCase {
    const char* account;
    const char* password;
    const char* repeat;
    const char* code;
    const char* toast;  // null: the request goes out
};

// Names the four typed texts in the test output; like the other PrintTo functions it is found
// through the type's namespace.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << '"' << c.account << "\" \"" << c.password << "\" \"" << c.repeat << "\" \"" << c.code
         << '"';
}

class RegisterCheckTest : public RegisterFormTest,
                          public ::testing::WithParamInterface<CheckCase> {};

// The table fixes the order of the checks. "abc" with "pa s" gives register_tip2 although the
// account is also too short, so characters are checked before lengths. "abc" with the code "a-b"
// gives register_tip3, so the code's characters also come before the account's length. An empty
// code passes.
TEST_P(RegisterCheckTest, TheFirstFailingCheckNamesItsField) {
    const CheckCase& c = GetParam();
    open(1);
    // 313 is answered with register_tip5 and keeps the form, so a case that passes the checks
    // saves no account and opens no other scene.
    api_.script("Register", {ApiServer::Reply::json(R"({"ret":313})")});
    submit(c.account, c.password, c.repeat, c.code);
    if (c.toast) {
        EXPECT_EQ(toasts(), textOf(c.toast));
        driver().frames(5);
        // A failed check must stop the form before anything is sent, not merely add a toast.
        EXPECT_TRUE(api_.requests().empty());
        return;
    }
    EXPECT_EQ(answered(1), textOf("register_tip5"));
    const Json::Value sent = api_.requestsFor("Register").at(0).param();
    EXPECT_EQ(sent["user"].asString(), c.account);
    EXPECT_EQ(sent["password"].asString(), c.password);
    EXPECT_EQ(sent["yaoqingma"].asString(), c.code);
}

INSTANTIATE_TEST_SUITE_P(Forms, RegisterCheckTest,
                         ::testing::Values(CheckCase{"a123", "pass", "pass", "", nullptr},
                                           CheckCase{"abcd", "pass", "pass", "x9Y", nullptr},
                                           CheckCase{"1abc", "pass", "pass", "", "register_tip1"},
                                           CheckCase{"ab_c", "pass", "pass", "", "register_tip1"},
                                           CheckCase{"abc", "pa s", "pa s", "", "register_tip2"},
                                           CheckCase{"abc", "pass", "pass", "a-b", "register_tip3"},
                                           CheckCase{"abc", "pass", "pass", "", "register_tip1"},
                                           CheckCase{"abcd", "abc", "abc", "", "register_tip2"},
                                           CheckCase{"abcd", "pass", "pasx", "", "register_tip4"}));

TEST_F(RegisterFormTest, ATakenAccountKeepsTheFormForAnotherTry) {
    open(1);
    // The second answer spells the user "Abcd" where "abcd" was typed, so the saved account shows
    // which of the two was kept.
    api_.script("Register",
                {ApiServer::Reply::json(R"({"ret":313})"),
                 ApiServer::Reply::json(R"({"ret":0,"data":{"user":"Abcd","password":"pass"}})")});
    submit("abcd", "pass", "pass", "");
    EXPECT_EQ(answered(1), textOf("register_tip5"));
    EXPECT_TRUE(showsType("Register"));
    EXPECT_TRUE(nothingSaved());

    // The fields still hold their texts, so a tap alone sends the form again. Register is at 500
    // because the form was opened with 1.
    driver().tap(500, kButtonY);
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); })) << driver().dump();
    EXPECT_EQ(toasts(), textOf("register_tip7"));
    // The account as the server stored it.
    const PasswordVault::Account saved = PasswordVault::load();
    EXPECT_EQ(saved.user, "Abcd");
    EXPECT_EQ(saved.password, "pass");
    EXPECT_EQ(getContentFromSDCard(".tamo"), scrambled("Abcd") + "/n" + scrambled("pass"));
}

TEST_F(RegisterFormTest, AFailedTransferSavesNothingAndTheFormStaysReady) {
    open(1);
    // First a failed transfer, then an answer that is neither 0 nor 313, which must bring the
    // general register_tip6.
    api_.script("Register",
                {ApiServer::Reply::withStatus(500), ApiServer::Reply::json(R"({"ret":7})")});
    submit("abcd", "pass", "pass", "");
    EXPECT_EQ(answered(1), textOf("common_network_abnormal"));
    EXPECT_EQ(slot(Register::kAction).status, 1);
    EXPECT_TRUE(nothingSaved());
    driver().tap(500, kButtonY);
    EXPECT_EQ(answered(2), textOf("register_tip6"));
    EXPECT_TRUE(showsType("Register"));
}

TEST_F(RegisterFormTest, BothPasswordFieldsShowMasks) {
    open(1);
    fill(kFieldX, kPasswordY, "pass");
    // One character shorter than the password, so the masks differ, four against three, and each
    // field is seen to mask its own text.
    fill(kFieldX, kRepeatY, "pas");
    EXPECT_EQ(field(Register::kPasswordTag)->getDisplayedString(), "****");
    EXPECT_EQ(field(Register::kRepeatTag)->getDisplayedString(), "***");
    EXPECT_EQ(field(Register::kRepeatTag)->getString(), "pas");
    fill(kFieldX, kAccountY, "abcd");
    EXPECT_EQ(field(Register::kAccountTag)->getDisplayedString(), "abcd");
}

// One way into the form: the value of registerFrom, what back must then lead to, and whether the
// to-login button is offered.
struct FromCase {
    int from;
    const char* back;  // what back opens; null: the app ends
    bool toLogin;      // the to-login button is there
};

void PrintTo(const FromCase& c, std::ostream* out) {
    *out << "from " << c.from;
}

class RegisterFromTest : public RegisterFormTest, public ::testing::WithParamInterface<FromCase> {};

TEST_P(RegisterFromTest, WhereTheFormCameFromPicksButtonsAndBack) {
    const FromCase& c = GetParam();
    open(c.from);
    // The back button, the title tab, register and, when offered, to-login.
    EXPECT_EQ(driver().findAllByType("MyButton", scene()).size(), c.toLogin ? 4u : 3u)
        << driver().dump();
    driver().pressBack();
    driver().advance(0.5);
    if (c.back) {
        EXPECT_TRUE(showsType(c.back)) << driver().dump();
    } else {
        EXPECT_EQ(testsupport::javaCallsNamed("toExitGame").size(), 1u);
        takeJavaCalls();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RegisterFromTest,
                         ::testing::Values(FromCase{1, "SetScene", true},
                                           FromCase{3, "UserInfoScene", true},
                                           FromCase{0, nullptr, false},
                                           FromCase{2, "Register", true}));

TEST_F(RegisterFormTest, TheLoginButtonOpensTheLoginFormForATypedAccount) {
    open(1);
    // Set to 0 first, so that the 1 found at the end can only come from the button.
    model_->loginType = 0;
    // 300 is the to-login button, which is there because the form was opened with 1.
    driver().tap(300, kButtonY);
    driver().advance(0.5);
    EXPECT_TRUE(showsType("Login")) << driver().dump();
    EXPECT_EQ(model_->loginType, 1);
}

}  // namespace
