// The loudspeaker bar in the hall against the loopback hall server through the
// real hall client: pushed messages appear one by one, and a message typed
// into the bar is filtered, sent, confirmed and heard back.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/InputMethod.h"
#include "engine/scene/LabelTTF.h"
#include "tests/hall/HallFixture.h"
#include "widgets/Marquee.h"
#include "widgets/TextField.h"

namespace {

using namespace halltest;
namespace hall = testsupport::hall;

class HallMarqueeTest : public HallTest {
protected:
    // The texts of the bar's current line, side by side.
    static std::string shown(Marquee* bar) {
        std::string text;
        if (eng::Node* line = bar->getCurrentLine()) {
            for (eng::Node* piece : line->getChildren()) {
                if (auto* label = dynamic_cast<eng::LabelTTF*>(piece)) {
                    text += label->getString();
                }
            }
        }
        return text;
    }
    void tapChild(Marquee* bar, int tag) {
        eng::Node* child = bar->getChildByTag(tag);
        const eng::Rect box = child->boundingBox();
        const eng::Point at = bar->convertToWorldSpace(eng::Point(box.getMidX(), box.getMidY()));
        driver().tap(at.x, at.y);
    }
};

TEST_F(HallMarqueeTest, ShowsPushedMessages1Point5SecondsApartAndSendsWhatIsTyped) {
    hall::script(*hallServer_, {20000, 1000, 1, 4});
    ASSERT_TRUE(loggedIntoHall());
    model_->hornPrice = 1000;
    model_->money = 20000;
    model_->marqueeMode = 1;
    model_->marqueeTicks = 0;
    // The hall's own bar reads the same ring; this test watches a bar of its own.
    scene()->getChildByTag(GameHall::kTag)->removeChildByTag(GameHall::kMarqueeTag, true);
    Marquee* bar = Marquee::create();
    ASSERT_NE(bar, nullptr);
    bar->setPosition(400, 465);
    scene()->addChild(bar, 1000);
    const int before = model_->hornCount;

    ASSERT_TRUE(hallServer_->sendFrame(hall::loudspeaker("小王", 1, 2, "第一条")));
    ASSERT_TRUE(hallServer_->sendFrame(hall::loudspeaker("小红", 2, 0, "第二条")));
    // Frames of the stepped clock from the pushes on, the wall clock going
    // along so that the client delivers them.
    int frame = 0;
    int firstAt = -1;
    int secondAt = -1;
    pump([&] {
        const std::string now = shown(bar);
        if (firstAt < 0 && now == "小王: 第一条") {
            firstAt = frame;
        }
        if (now == "小红: 第二条") {
            secondAt = frame;
        }
        ++frame;
        return secondAt >= 0;
    });
    EXPECT_EQ(model_->hornCount, before + 2);
    ASSERT_GE(firstAt, 0) << "the first message was never shown";
    ASSERT_GE(secondAt, 0) << "the second message was never shown";
    EXPECT_EQ(secondAt - firstAt, 45) << "1.5 s apart";

    tapChild(bar, Marquee::kHornButtonTag);
    ASSERT_EQ(bar->getState(), 1);
    tapChild(bar, Marquee::kTextFieldTag);
    ASSERT_TRUE(eng::SoftKeyboard::getInstance().isOpen());
    driver().type("大家好，傻逼");
    driver().pressReturn();
    EXPECT_EQ(bar->getState(), 0);
    auto* field = static_cast<TextField*>(bar->getChildByTag(Marquee::kTextFieldTag));
    EXPECT_EQ(field->getString(), "") << "the field is emptied once sent";

    ASSERT_TRUE(pump([&] { return hall::received(*hallServer_, 1002).size() == 1; }));
    EXPECT_EQ(hall::received(*hallServer_, 1002)[0]["str"].asString(), "大家好，*");
    ASSERT_TRUE(pump([&] { return model_->money == 19000; })) << "the gold after 4004";
    // The server sends the message back to everybody, the sender included.
    ASSERT_TRUE(pump([&] { return shown(bar) == std::string(kName) + ": 大家好，*"; }));
}

}  // namespace
