// The rising gain effect, driven frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;

// The driver runs an empty layer, which gives the model a running scene to add its effect to.
// scene_ is a plain pointer to that scene, so it is good only while the scene is running.
class ShowSomeAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings object is shared between tests, so the default values set here are paired
        // with reload() in TearDown().
        AppSettings::getInstance().setValues(AppSettings::Values());
        model_ = KazModel::getInstance();
        model_->init();
        scene_ = driver_.runLayer(eng::Layer::create());
    }
    void TearDown() override { AppSettings::getInstance().reload(); }

    // What the effect put on the scene: its nodes at z-order 1000.
    std::vector<eng::Node*> gains() const {
        std::vector<eng::Node*> out;
        // This looks at direct children of the scene, not inside the layer. Anything else put on
        // the scene at z-order 1000 would be counted as a gain and upset the expected size of 2.
        for (eng::Node* child : scene_->getChildren()) {
            if (child->getZOrder() == 1000) {
                out.push_back(child);
            }
        }
        return out;
    }
    // Matches a part of the texture path, so the cases need not know the folder the pictures are
    // loaded from. A label fails the cast and is passed over, as is a sprite without a texture.
    eng::Node* iconOf(const std::string& picture) const {
        for (eng::Node* n : gains()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(n);
            if (sprite && sprite->getTexture() &&
                sprite->getTexture()->getPath().find(picture) != std::string::npos) {
                return sprite;
            }
        }
        return nullptr;
    }
    // The text must match in full. The plus sign is written as ':', the character right after '9'
    // in ASCII, so a gain of 250 is found as ":250".
    eng::LabelAtlas* labelOf(const std::string& text) const {
        for (eng::Node* n : gains()) {
            auto* label = dynamic_cast<eng::LabelAtlas*>(n);
            if (label && label->getString() == text) {
                return label;
            }
        }
        return nullptr;
    }

    HeadlessDriver driver_;
    KazModel* model_ = nullptr;
    eng::Scene* scene_ = nullptr;
};

TEST_F(ShowSomeAddTest, EachTypeShowsItsIconAndThePlusAmount) {
    const struct {
        int type;
        const char* icon;
    } cases[] = {
        {1, "Common/zuanshi.png"}, {2, "Common/jinbi.png"},     {3, "Common/duijiangquan.png"},
        {5, "Common/jinbika.png"}, {6, "Common/huanpaika.png"}, {7, "Common/sibeika.png"},
    };
    for (const auto& c : cases) {
        model_->showSomeAdd(c.type, 250, 0);
        EXPECT_NE(iconOf(c.icon), nullptr) << "type " << c.type << "\n" << driver_.dump();
        EXPECT_NE(labelOf(":250"), nullptr) << "type " << c.type;
        EXPECT_EQ(gains().size(), 2u) << "type " << c.type;
        // Without a delay the effect lasts 2.0 s, 1.5 s of rising and 0.5 s of fading. Going on to
        // 2.1 s clears the scene, which the next case needs because it counts exactly two nodes.
        driver_.advance(2.1);
        EXPECT_TRUE(gains().empty()) << "type " << c.type << " left\n" << driver_.dump();
    }
}

// The first three cases pair a type that has an icon with an amount of 0 or less. The others have
// a good amount but no icon: type 4 is a gap inside the range 1 to 7, while 0, 8 and -2 lie
// outside it.
TEST_F(ShowSomeAddTest, NothingForNoAmountANegativeOneOrATypeWithoutIcon) {
    const struct {
        int type;
        int amount;
    } cases[] = {{2, 0}, {2, -100}, {1, -1}, {4, 100}, {0, 100}, {8, 100}, {-2, 100}};
    for (const auto& c : cases) {
        model_->showSomeAdd(c.type, c.amount, 0);
        EXPECT_TRUE(gains().empty()) << "type " << c.type << ", amount " << c.amount;
    }
}

TEST_F(ShowSomeAddTest, ThePairIsCentredAboveTheBottomIconFirst) {
    model_->showSomeAdd(2, 1000, 0);
    eng::Node* icon = iconOf("Common/jinbi.png");
    eng::LabelAtlas* label = labelOf(":1000");
    ASSERT_TRUE(icon && label) << driver_.dump();
    // Icon 48 wide, label five glyphs of 38: 200 together, centred on 400.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 190);
    // Half of 190 + 48 is 119, so the icon starts at 281. The label then starts at 329 and ends at
    // 519, which is as far right of 400 as the icon's start is left of it.
    EXPECT_FLOAT_EQ(icon->getPositionX(), 400 - (190 + 48) / 2.0f);
    EXPECT_FLOAT_EQ(label->getPositionX(), icon->getPositionX() + 48);
    EXPECT_FLOAT_EQ(icon->getPositionY(), 50);
    EXPECT_FLOAT_EQ(label->getPositionY(), 50);
    // With the anchor at the left middle, the x values checked above are left edges and y 50 is
    // the middle of both nodes. The cast is needed because a braced list must have one element
    // type.
    for (eng::Node* n : {icon, static_cast<eng::Node*>(label)}) {
        EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0);
        EXPECT_FLOAT_EQ(n->getAnchorPoint().y, 0.5f);
    }
}

TEST_F(ShowSomeAddTest, ItWaitsShowsRisesFadesAndRemovesItself) {
    // Frames of 1/30 s: the 0.5 s wait ends at frame 15, the 1.5 s rise at
    // frame 60, the 0.5 s fade at frame 75.
    model_->showSomeAdd(2, 100, 0.5f);
    eng::Node* icon = iconOf("Common/jinbi.png");
    ASSERT_NE(icon, nullptr);
    // Without this extra reference the effect's removal could free the node, and the getParent()
    // check at frame 76 would read freed memory. The checks from here to release() are EXPECTs,
    // since a failing ASSERT would return and skip it.
    icon->retain();  // kept to look at after it is gone
    EXPECT_FALSE(icon->isVisible());
    // Fourteen frames are 0.467 s, just short of the wait, and the two after them step past its
    // end.
    driver_.frames(14);
    EXPECT_FALSE(icon->isVisible()) << "shown before its delay";
    EXPECT_FLOAT_EQ(icon->getPositionY(), 50);
    driver_.frames(2);
    EXPECT_TRUE(icon->isVisible());
    driver_.frames(42);  // frame 58: nearly risen, not fading yet
    // Frame 58 is 43 frames into the 45 of the rise, which gives about 193.3. One frame moves the
    // node 3.3 points, so a tolerance of 1 still catches a start that is a frame early or late.
    EXPECT_NEAR(icon->getPositionY(), 50 + 150 * (43.0 / 45), 1.0);
    EXPECT_EQ(icon->getOpacity(), 255);
    driver_.frames(9);  // frame 67: fading while it rises the last 50 points
    EXPECT_LT(icon->getOpacity(), 255);
    // The rise alone ends at 200, so a height above 210 shows that the node keeps climbing during
    // the fade.
    EXPECT_GT(icon->getPositionY(), 210);
    EXPECT_EQ(icon->getParent(), scene_);
    driver_.frames(9);  // frame 76
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_TRUE(gains().empty());
    icon->release();
}

TEST_F(ShowSomeAddTest, ThreeGainsShownTogetherWithDelaysRiseApartAndEachGoes) {
    const int amounts[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        // The delays are 0, 0.3 and 0.6 s, so the gains end at 2.0, 2.3 and 2.6 s. The later
        // checks at 2.1, 2.4 and 2.7 s each fall 0.1 s after one of them.
        model_->showSomeAdd(2, amounts[i], 0.3f * i);
    }
    eng::Node* labels[3];
    for (int i = 0; i < 3; ++i) {
        // These pointers hold no reference and are used only up to t = 1.0, while all three labels
        // are still on the scene. Later checks search by text instead, because a removed label may
        // be freed.
        labels[i] = labelOf(":" + std::to_string(amounts[i]));
        ASSERT_NE(labels[i], nullptr) << amounts[i];
    }
    driver_.advance(0.2);
    EXPECT_TRUE(labels[0]->isVisible());
    EXPECT_FALSE(labels[1]->isVisible());
    EXPECT_FALSE(labels[2]->isVisible());

    driver_.advance(0.8);  // t = 1.0: risen for 1.0, 0.7 and 0.4 s
    // The expected heights are 150, 120 and 90: a delay of 0.3 s keeps two gains 30 points apart.
    EXPECT_NEAR(labels[0]->getPositionY(), 50 + 150 * (1.0 / 1.5), 2.0);
    EXPECT_NEAR(labels[1]->getPositionY(), 50 + 150 * (0.7 / 1.5), 2.0);
    EXPECT_NEAR(labels[2]->getPositionY(), 50 + 150 * (0.4 / 1.5), 2.0);

    driver_.advance(1.1);  // t = 2.1: the first has gone
    EXPECT_EQ(labelOf(":100"), nullptr);
    EXPECT_NE(labelOf(":200"), nullptr);
    EXPECT_NE(labelOf(":300"), nullptr);
    driver_.advance(0.3);  // t = 2.4
    EXPECT_EQ(labelOf(":200"), nullptr);
    EXPECT_NE(labelOf(":300"), nullptr);
    driver_.advance(0.3);  // t = 2.7
    EXPECT_TRUE(gains().empty()) << driver_.dump();
}

TEST_F(ShowSomeAddTest, WithoutARunningSceneNothingHappens) {
    // This takes the running scene away, so scene_ must not be used afterwards. That is why the
    // test asks the director and not gains().
    eng::Director::getInstance()->reset();
    model_->showSomeAdd(2, 100, 0);  // must not crash
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace
