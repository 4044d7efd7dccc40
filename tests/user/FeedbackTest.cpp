// The feedback form: the byte limits decided before sending, what reaches the
// loopback API server, and which answers thank the player.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Scene/User/Feedback.h"
#include "engine/scene/Scene.h"
#include "tests/user/ListPagesFixture.h"
#include "widgets/TextField.h"

namespace {

using namespace userpages;

std::string repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// One row of the table below. The row alone decides which path the test body takes: with a reply
// it expects one request, without one it expects none.
struct SendCase {
    const char* name;
    std::string typed;
    std::optional<Reply> reply;  // none: refused before sending
    // Key of the text in the one box each case must raise; the title is the same for all of them.
    const char* boxKey;
    bool emptied;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const SendCase& c, std::ostream* out) {
    *out << c.name;
}

class FeedbackTest : public ListPagesTest, public ::testing::WithParamInterface<SendCase> {
protected:
    // The form alone, placed so that its field and button are on the screen.
    Feedback* open() {
        eng::Scene* page = eng::Scene::create();
        Feedback* form = Feedback::create();
        // ASSERT macros work only in functions returning void, so a failed creation goes back as
        // null and the test asserts on it.
        if (!form) {
            return nullptr;
        }
        form->setPosition(400, 115);
        page->addChild(form);
        show(page);
        return form;
    }
};

TEST_P(FeedbackTest, SendsOnlyEightTo200BytesAndThanksOnlyForAnAcceptedAnswer) {
    const SendCase& c = GetParam();
    if (c.reply) {
        // Scripted before the form opens, so the reply is ready whenever the request comes.
        api_.script("Feedback", {*c.reply});
    }
    Feedback* form = open();
    ASSERT_NE(form, nullptr);
    TextField* field = form->field();
    ASSERT_NE(field, nullptr);
    tapOn(field);
    driver().type(c.typed);
    driver().frames(1);
    // Rules out the field's own limit: had it cut 201 bytes short, the form's upper limit would
    // not be tested at all.
    ASSERT_EQ(field->getString(), c.typed) << "the field took less than was typed";

    tapOn(form->getChildByTag(Feedback::kSubmitTag));
    if (c.reply) {
        ASSERT_TRUE(answered("Feedback", 1)) << driver().dump();
        const std::vector<ApiServer::Request> sent = api_.requestsFor("Feedback");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param()["content"].asString(), c.typed);
    } else {
        // Gives a request sent by mistake time to arrive before the count is read.
        live(1);
        EXPECT_EQ(api_.requestCount(), 0u);
    }
    EXPECT_FALSE(showsType("Loading"));
    // Comparing the whole list also fails on a second box, not just on a wrong one.
    EXPECT_EQ(boxes(), (std::vector<std::string>{boxOf("feedBack_tips_label", c.boxKey)}));
    EXPECT_EQ(field->getString(), c.emptied ? "" : c.typed);
}

const Reply kAccepted = Reply::json(R"({"ret":0,"desc":"","data":{}})");

// Sizes are UTF-8 bytes, not characters: two 3-byte characters make 6 and are refused, three make
// 9 and pass, and 67 make 201, one over the limit. The lambda turns each name into part of the
// test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Feedback, FeedbackTest,
    ::testing::Values(
        SendCase{"SevenBytes", "abcdefg", std::nullopt, "feedBack_tips_1", false},
        SendCase{"SixBytesInTwoCharacters", "意见", std::nullopt, "feedBack_tips_1", false},
        SendCase{"EightBytes", "abcdefgh", kAccepted, "feedBack_send_successd", true},
        SendCase{"NineBytesInThreeCharacters", "意见多", kAccepted, "feedBack_send_successd", true},
        SendCase{"TwoHundredBytes", repeat("a", 200), kAccepted, "feedBack_send_successd", true},
        SendCase{"TwoHundredOneBytes", repeat("好", 67), std::nullopt, "feedBack_tips_2", false},
        SendCase{"Refused", "abcdefgh", Reply::json(R"({"ret":1,"desc":"no"})"),
                 "feedBack_send_faield", false},
        SendCase{"Status500", "abcdefgh", Reply::withStatus(500), "feedBack_send_faield", false},
        SendCase{"NotJson", "abcdefgh", Reply::broken(), "feedBack_send_faield", false}),
    [](const ::testing::TestParamInfo<SendCase>& param) { return param.param.name; });

}  // namespace
