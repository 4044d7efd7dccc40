// The recharge notice: its lines from the text table and the recharge tiers,
// and their layout by font sizes and gap.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "Scene/Shop/BuyNoticeLayer.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

// Each test fills KazModel's shared pay value, builds a BuyNoticeLayer and reads the finished
// labels back through getLine. The fixture loads the string table first, so the expected texts
// come from the same keys as the notice's. Pay has to be set before create, and a changed list
// gets a new notice. The layout tests call setLblSize on a notice that already exists and compare
// label edges, which the helpers work out from position and size.
class BuyNoticeTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        KazModel::getInstance()->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        KazModel::getInstance()->pay = Json::Value();
    }
    // KazModel is a singleton, so tiers left in pay would reach the next test.
    void TearDown() override {
        KazModel::getInstance()->pay = Json::Value();
        WidgetTest::TearDown();
    }

    // Both values are Json so that a case can choose their types: tier(50, "10") and tier("70",
    // 15) give number and text the opposite way round.
    static Json::Value tier(const Json::Value& rmb, const Json::Value& percent) {
        Json::Value entry(Json::objectValue);
        entry["rmb"] = rmb;
        entry["percent"] = percent;
        return entry;
    }
    // An empty text fails here with its key. Without this check, a key absent from the table could
    // give an empty string on both sides of a comparison, which would then pass.
    static std::string str(const char* key) {
        const std::string text = KazModel::getStr(key);
        EXPECT_FALSE(text.empty()) << "no text for " << key;
        return text;
    }
    static std::vector<std::string> texts(const BuyNoticeLayer* notice, int line) {
        std::vector<std::string> out;
        for (const eng::LabelTTF* label : notice->getLine(line)) {
            out.push_back(label->getString());
        }
        return out;
    }
    // A label's lower-left corner and width, in the notice's space.
    static float left(const eng::LabelTTF* l) {
        // Subtracting half the width holds only while labels are anchored at their centre.
        return l->getPositionX() - l->getContentSize().width / 2;
    }
    static float bottom(const eng::LabelTTF* l) {
        return l->getPositionY() - l->getContentSize().height / 2;
    }
};

TEST_F(BuyNoticeTest, APromptLineAndOneLinePerTierInTheirColours) {
    Json::Value pay(Json::arrayValue);
    pay.append(tier(50, "10"));
    pay.append(tier(100, "20"));
    pay.append(tier(500, "35"));
    pay.append(tier(1000, "50"));  // only the first three are shown
    KazModel::getInstance()->pay = pay;
    BuyNoticeLayer* notice = BuyNoticeLayer::create();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getContentSize(), eng::Size(0, 0));
    EXPECT_FALSE(notice->isIgnoreAnchorPointForPosition());

    EXPECT_EQ(texts(notice, 0),
              (std::vector<std::string>{str("buyNotice_prompt"), str("buyNotice_label_1"),
                                        str("buyNotice_label_2")}));
    // Only the leading text differs by tier; keys 4 and 5 are shared by the three lines.
    const char* const firsts[] = {"buyNotice_label_3", "buyNotice_label_6", "buyNotice_label_7"};
    const char* const amounts[] = {"50", "100", "500"};
    const char* const percents[] = {"10%", "20%", "35%"};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(texts(notice, t + 1),
                  (std::vector<std::string>{str(firsts[t]), amounts[t], str("buyNotice_label_4"),
                                            percents[t], str("buyNotice_label_5")}))
            << "tier " << t;
    }
    const eng::Color3B value(255, 255, 5);
    const std::vector<eng::Color3B> line0 = {eng::Color3B::white(), value, eng::Color3B::white()};
    const std::vector<eng::Color3B> tierLine = {eng::Color3B::white(), value, eng::Color3B::white(),
                                                value, eng::Color3B::white()};
    for (int line = 0; line < BuyNoticeLayer::kLines; ++line) {
        const auto& labels = notice->getLine(line);
        const auto& colours = line == 0 ? line0 : tierLine;
        // This has to stop the test on a mismatch, because the loop below indexes colours by label
        // number.
        ASSERT_EQ(labels.size(), colours.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i]->getColor(), colours[i]) << "line " << line << ", label " << i;
            EXPECT_EQ(labels[i]->getFontName(), "Thonburi");
        }
    }
}

TEST_F(BuyNoticeTest, MissingOrUnreadableTiersShowZeroAndABarePercentSign) {
    Json::Value oneTier(Json::arrayValue);
    oneTier.append(tier(50, "10"));
    Json::Value odd(Json::arrayValue);
    // The text entry keeps its place in the list, so the readable tier after it fills the second
    // line, not the first.
    odd.append("not a tier");
    odd.append(tier("70", 15));
    Json::Value object(Json::objectValue);
    object["rmb"] = 50;
    // The fallbacks differ: an amount without a value becomes "0", while a percentage becomes
    // empty and keeps its sign, giving "%".
    const struct {
        const char* what;
        Json::Value pay;
        std::vector<std::string> amounts, percents;
    } cases[] = {
        {"one tier", oneTier, {"50", "0", "0"}, {"10%", "%", "%"}},
        {"no tiers", Json::Value(Json::arrayValue), {"0", "0", "0"}, {"%", "%", "%"}},
        {"not an array", object, {"0", "0", "0"}, {"%", "%", "%"}},
        {"nothing", Json::Value(), {"0", "0", "0"}, {"%", "%", "%"}},
        {"an entry that is no object, values as texts and numbers",
         odd,
         {"0", "70", "0"},
         {"%", "15%", "%"}},
    };
    for (const auto& c : cases) {
        KazModel::getInstance()->pay = c.pay;
        BuyNoticeLayer* notice = BuyNoticeLayer::create();
        ASSERT_NE(notice, nullptr) << c.what;
        for (int t = 0; t < 3; ++t) {
            const std::vector<std::string> line = texts(notice, t + 1);
            // Indexes 1 and 3 are read next, so a shorter line must end the test here.
            ASSERT_EQ(line.size(), 5u) << c.what;
            EXPECT_EQ(line[1], c.amounts[t]) << c.what << ", tier " << t;
            EXPECT_EQ(line[3], c.percents[t]) << c.what << ", tier " << t;
        }
    }
}

TEST_F(BuyNoticeTest, LinesStartAtTheLeftEdgeAndHangBelowByTheirFirstLabelLessTheGap) {
    const struct {
        int title, text, gap;
    } cases[] = {{20, 18, -10}, {18, 16, 0}, {20, 18, 0}, {24, 12, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.title) + "/" + std::to_string(c.text) + "/" +
                     std::to_string(c.gap));
        BuyNoticeLayer* notice = BuyNoticeLayer::create();
        notice->setLblSize(c.title, c.text, c.gap);
        float lineBottom = 0;
        for (int line = 0; line < BuyNoticeLayer::kLines; ++line) {
            const auto& labels = notice->getLine(line);
            // Labels in a line touch: each one starts where the widths before it add up to.
            float x = 0;
            for (const eng::LabelTTF* label : labels) {
                EXPECT_EQ(label->getFontSize(), line == 0 ? c.title : c.text);
                EXPECT_FLOAT_EQ(left(label), x) << "line " << line;
                EXPECT_FLOAT_EQ(bottom(label), lineBottom) << "line " << line;
                x += label->getContentSize().width;
            }
            lineBottom -= labels.front()->getContentSize().height - c.gap;
        }
    }
}

TEST_F(BuyNoticeTest, AGapOfMinusTenLeavesTenPointsBetweenLinesOfOneSize) {
    BuyNoticeLayer* notice = BuyNoticeLayer::create();
    // With equal sizes and a label height h, the next bottom lies h + 10 lower, so that line's top
    // is 10 below the upper line's bottom.
    notice->setLblSize(18, 18, -10);
    for (int line = 1; line < BuyNoticeLayer::kLines; ++line) {
        const eng::LabelTTF* above = notice->getLine(line - 1).front();
        const eng::LabelTTF* below = notice->getLine(line).front();
        EXPECT_FLOAT_EQ(bottom(above) - (bottom(below) + below->getContentSize().height), 10)
            << "line " << line;
    }
}

}  // namespace
