// The economy and bonus entry points: one instance where the tag says so, the
// type checks on shared tags, the rewards window's first tab, the red packet,
// the first-recharge panel's slides, and a way out of every screen.
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "Scene/Bonus/BigWheelScene.h"
#include "Scene/Bonus/RedPacket.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/TiggerScene.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/Shop/GetGift.h"
#include "Scene/Shop/PayGift.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "Scene/Shop/Shop.h"
#include "engine/platform/HttpClient.h"
#include "net/HttpAgent.h"
#include "tests/support/servers/LoopbackPort.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyButton.h"

namespace {

using widgettest::Journal;

// Opens the windows and scenes through their own start functions, then works them with the
// headless driver's taps, back key and clock. What a window shows depends on values in the
// KazModel and HttpAgent singletons, so a test writes these before opening it and the fixture
// clears them afterwards. Results are read from the running scene's children, by type name as well
// as by tag, since different types can sit under one tag. Timed slides are checked by advancing
// the clock by their length, give or take a frame of kFrame seconds.
constexpr float kFrame = testsupport::HeadlessDriver::kFrame;

class EntryPointsTest : public widgettest::WidgetTest {
protected:
    // The values reset here choose tabs, pages and packet counts. A test that starts writing
    // another field of the model has to add it to this list, or the value stays for the next test.
    void TearDown() override {
        KazModel* model = KazModel::getInstance();
        model->rewardFlag2 = model->cmgame_mode = model->rewardTab = model->shopPage = 0;
        model->shopLoaded = 0;
        model->roulette_free = Json::Value();
        for (int& count : model->redPacketCounts) {
            count = 0;
        }
        gameConfig() = HttpPacket();
        WidgetTest::TearDown();
    }

    // The packets are stored from kFirstAction on, so the action number is turned into an index.
    // The reference lets a test write a response directly, as if it had arrived, and lets TearDown
    // blank the whole packet.
    static HttpPacket& gameConfig() {
        return HttpAgent::getInstance()->packets[1034 - HttpAgent::kFirstAction];
    }
    // The running scene's children of a type.
    std::vector<eng::Node*> childrenOfType(const char* type) const {
        std::vector<eng::Node*> found;
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            // The name must match exactly and only direct children of the scene are looked at, so
            // a window nested in another node is not counted.
            if (std::string(child->typeName()) == type) {
                found.push_back(child);
            }
        }
        return found;
    }
    // Taps the close button of a node (else its first button), where it is
    // on the screen.
    void tapButtonOf(eng::Node* node) {
        // This first button is only the fallback; the loop replaces it with the first one whose
        // isClose is set.
        eng::Node* button = driver.findByType("MyButton", node);
        for (eng::Node* each : driver.findAllByType("MyButton", node)) {
            if (static_cast<MyButton*>(each)->isClose != 0) {
                button = each;
                break;
            }
        }
        // A fatal assertion in a helper leaves only the helper: the calling test goes on and fails
        // again at its next check.
        ASSERT_NE(button, nullptr) << driver.dump(node);
        const eng::Size size = button->getContentSize();
        // The button's centre is converted to world space at the moment of the tap, so a panel
        // that has moved is hit where it now stands.
        const eng::Point at =
            button->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver.tap(at.x, at.y);
    }
};

// Told when the quick purchase has closed, and whether it was still there.
class ClosingProbe : public eng::Ref {
public:
    // The journal is borrowed, so it has to outlive the probe.
    explicit ClosingProbe(Journal* journal) : journal_(journal) {}
    void onClosed() {
        // Looking the window up during the callback records the order: the plain "closed" means it
        // could no longer be found when the callback ran.
        journal_->push_back(RMBFastBuy::find() ? "closed while still there" : "closed");
    }

private:
    Journal* journal_;
};

TEST_F(EntryPointsTest, TheQuickPurchaseOpensOnceAndAnotherNodeUnderItsTagDoesNotCount) {
    // The profile scene shares the tag.
    eng::Layer* profile = eng::Layer::create();
    scene->addChild(profile, 0, RMBFastBuy::kTag);
    // The plain layer already holds the tag, so a lookup by tag alone would take it for an open
    // purchase and never open one.
    RMBFastBuy* first = RMBFastBuy::startFastBuy(50, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), RMBFastBuy::kTag);
    EXPECT_EQ(RMBFastBuy::startFastBuy(50, 0), first);
    EXPECT_EQ(childrenOfType("RMBFastBuy").size(), 1u);
    EXPECT_EQ(priorityOf(first), -101);

    ClosingProbe probe(&journal);
    first->setSelector(&probe, eng::selector(&ClosingProbe::onClosed));
    // The slide-in is given one frame more than its length, so the tap meets a panel at rest.
    driver.advance(RMBFastBuy::kSlideInSeconds + kFrame);
    tapButtonOf(first);
    driver.advance(RMBFastBuy::kSlideOutSeconds + kFrame);
    EXPECT_EQ(journal, (Journal{"closed"}));
    EXPECT_TRUE(childrenOfType("RMBFastBuy").empty());
    // The other node under the tag must survive the close, which shows that the purchase removes
    // itself and not whatever the tag finds.
    EXPECT_EQ(scene->getChildByTag(RMBFastBuy::kTag), profile);
}

TEST_F(EntryPointsTest, TheRewardsWindowChoosesItsFirstTab) {
    Json::Value weekOpen;
    weekOpen["data"]["achievement"]["card_list"]["week_open"] = 1;
    Json::Value weekClosed;
    weekClosed["data"]["achievement"]["card_list"]["week_open"] = 0;
    Json::Value unreadable;
    // Data is a text where an object is expected. The window has to notice this before reading
    // deeper, since jsoncpp does not allow member access on a string.
    unreadable["data"] = "not an object";
    Json::Value rouletteOpen;
    rouletteOpen["open"] = 1;
    Json::Value rouletteClosed;
    rouletteClosed["open"] = 0;
    // The rows fix the order of precedence. Online first beats everything, then channel mode picks
    // the roulette even when it is closed, and only then does the asked tab count: 0 online, 1
    // roulette, 2 tasks, 3 lucky card. A closed or unreadable 1 or 3 falls back to tasks, while an
    // unknown number such as 7 gives kNoTab.
    const struct {
        const char* what;
        int onlineFirst, channelMode, asked;
        Json::Value roulette, config;
        int tab;
    } cases[] = {
        {"online first", 1, 1, 3, rouletteOpen, weekOpen, RewardLayer::kOnlineTab},
        {"channel mode, roulette closed", 0, 1, 3, rouletteClosed, weekOpen,
         RewardLayer::kRouletteTab},
        {"roulette asked and open", 0, 0, 1, rouletteOpen, weekOpen, RewardLayer::kRouletteTab},
        {"roulette asked and closed", 0, 0, 1, rouletteClosed, weekOpen, RewardLayer::kTaskTab},
        {"roulette without its configuration", 0, 0, 1, Json::Value(), weekOpen,
         RewardLayer::kTaskTab},
        {"lucky card asked and open", 0, 0, 3, rouletteOpen, weekOpen, RewardLayer::kLuckyTab},
        {"lucky card asked and closed", 0, 0, 3, rouletteOpen, weekClosed, RewardLayer::kTaskTab},
        {"lucky card with an unreadable configuration", 0, 0, 3, rouletteOpen, unreadable,
         RewardLayer::kTaskTab},
        {"online asked", 0, 0, 0, rouletteClosed, weekClosed, RewardLayer::kOnlineTab},
        {"tasks asked", 0, 0, 2, rouletteClosed, weekClosed, RewardLayer::kTaskTab},
        {"no such tab", 0, 0, 7, rouletteOpen, weekOpen, RewardLayer::kNoTab},
    };
    KazModel* model = KazModel::getInstance();
    for (const auto& c : cases) {
        model->rewardFlag2 = c.onlineFirst;
        model->cmgame_mode = c.channelMode;
        model->rewardTab = c.asked;
        model->roulette_free = c.roulette;
        gameConfig().response = c.config;
        RewardLayer* window = RewardLayer::startRewLayer();
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(window->getCurrentTab(), c.tab) << c.what;
        EXPECT_EQ(window->getTag(), RewardLayer::kTag);
        // Without this close, the next startRewLayer would return the window that is still open,
        // with the tab of the previous case.
        window->closeBtnCallBack();
    }
}

TEST_F(EntryPointsTest, TheRewardsWindowOpensOnceAndNotOverAnotherNodeUnderItsTag) {
    RewardLayer* window = RewardLayer::startRewLayer();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RewardLayer::startRewLayer(), window);
    EXPECT_EQ(childrenOfType("RewardLayer").size(), 1u);
    // No time is advanced after the key, so the window has to be gone at once.
    driver.pressBack();
    EXPECT_TRUE(childrenOfType("RewardLayer").empty()) << "the back key does not close it";

    // The first-recharge panel sits under the same tag on the hall.
    PayGift* gift = PayGift::create();
    scene->addChild(gift, 99, RewardLayer::kTag);
    const size_t children = scene->getChildrenCount();
    // Unlike the quick purchase and the safe box, which open beside a foreign node under their
    // tag, this window refuses and returns null, so callers must check the result. The unchanged
    // child count shows that nothing was added on the way.
    EXPECT_EQ(RewardLayer::startRewLayer(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), children);
}

TEST_F(EntryPointsTest, TheSafeBoxOpensOnceAndANodeOfAnotherTypeUnderItsTagDoesNotCount) {
    eng::Layer* other = eng::Layer::create();
    scene->addChild(other, 0, SafeBoxLayer::kHallTag);
    SafeBoxLayer* window = SafeBoxLayer::startSafeLayer(50, SafeBoxLayer::kHallTag);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTag(), SafeBoxLayer::kHallTag);
    EXPECT_EQ(SafeBoxLayer::startSafeLayer(50, SafeBoxLayer::kHallTag), window);
    EXPECT_EQ(childrenOfType("SafeBoxLayer").size(), 1u);
    EXPECT_EQ(priorityOf(window), -60);
    // Under another tag it is another window.
    SafeBoxLayer* elsewhere = SafeBoxLayer::startSafeLayer(50, 77);
    EXPECT_NE(elsewhere, window);
    EXPECT_EQ(childrenOfType("SafeBoxLayer").size(), 2u);
}

TEST_F(EntryPointsTest, ARedPacketTapClaimsWhileItsAddressHasPacketsLeft) {
    KazModel* model = KazModel::getInstance();
    // A claim asks the server; here no server answers, at a port that
    // refuses, and the claim's answer check gives up on the failure.
    testsupport::LoopbackPort refusing(testsupport::LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    HttpAgent::getInstance()->setUrl(refusing.url("/api.php?"));
    // Each tap takes one packet until none is left: address 103 starts with 2 and reads 1, 0, 0,
    // so the third tap must not push the count below zero.
    const struct {
        int address;
        int packets;              // at that address before the taps
        std::vector<int> counts;  // of every address after each of three taps
    } cases[] = {
        {103, 2, {1, 0, 0}}, {101, 1, {0, 0, 0}},
        {107, 3, {2, 1, 0}}, {108, 5, {5, 5, 5}},  // not an address: nothing happens
        {100, 5, {5, 5, 5}}, {0, 5, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        // Every address starts at 5, so a tap that took a packet from the wrong one would show.
        for (int& count : model->redPacketCounts) {
            count = 5;
        }
        const int slot = c.address - RedPacket::kFirstAddress;
        // Address 103 gives slot 2. The bounds keep 100 (slot -1) and 108 (slot 7) from indexing
        // outside the seven counts.
        const bool valid = slot >= 0 && slot < 7;
        if (valid) {
            model->redPacketCounts[slot] = c.packets;
        }
        RedPacket* packet = RedPacket::createWithSize(eng::Size(80, 80));
        ASSERT_NE(packet, nullptr);
        packet->setAddress(c.address);
        packet->setPosition(400, 240);
        scene->addChild(packet);
        for (int tap = 0; tap < 3; ++tap) {
            driver.tap(400, 240);
            for (int a = 0; a < 7; ++a) {
                const int expected = valid && a == slot ? c.counts[tap] : 5;
                EXPECT_EQ(model->redPacketCounts[a], expected)
                    << "address " << c.address << ", tap " << tap << ", count of " << 101 + a;
            }
        }
        // The next packet is placed at the same point, so this one has to go or it could take the
        // taps.
        packet->removeFromParent();
    }
    // The client is destroyed while the refusing port object is still alive; that one goes at the
    // end of the test.
    eng::HttpClient::destroyInstance();
}

TEST_F(EntryPointsTest, TheFirstRechargePanelSlidesDownAndASecondOpenClosesIt) {
    PayGift* gift = PayGift::create();
    ASSERT_NE(gift, nullptr);
    scene->addChild(gift, 99, RewardLayer::kTag);
    eng::Node* content = gift->getContent();
    // The panel starts at 880, above its resting place at 0, and slides down from there.
    EXPECT_EQ(content->getPosition(), eng::Point(0, 240 + 640));
    EXPECT_EQ(priorityOf(gift), -30);

    gift->open();
    // One frame short of the end the panel must still be moving and not count as shown; the two
    // frames after that carry it one frame past the end.
    driver.advance(PayGift::kSlideSeconds - kFrame);
    EXPECT_GT(content->getPositionY(), 0);
    EXPECT_FALSE(gift->isShown());
    driver.advance(2 * kFrame);
    EXPECT_EQ(content->getPosition(), eng::Point(0, 0));
    EXPECT_TRUE(gift->isShown());

    // Called on a shown panel, open works as a toggle: it slides the panel up and then removes it
    // from the scene.
    gift->open();
    driver.advance(PayGift::kSlideSeconds - kFrame);
    EXPECT_EQ(scene->getChildByTag(RewardLayer::kTag), gift) << "gone before its slide-up";
    driver.advance(2 * kFrame);
    EXPECT_EQ(scene->getChildByTag(RewardLayer::kTag), nullptr);

    // Its close button closes it the same way.
    gift = PayGift::create();
    scene->addChild(gift, 99, RewardLayer::kTag);
    gift->open();
    driver.advance(PayGift::kSlideSeconds + kFrame);
    tapButtonOf(gift);
    driver.advance(PayGift::kSlideSeconds + kFrame);
    EXPECT_EQ(scene->getChildByTag(RewardLayer::kTag), nullptr);
}

TEST_F(EntryPointsTest, EveryPopUpClosesOnItsCloseButton) {
    const struct {
        const char* type;
        std::function<eng::Node*()> open;
        // False only skips the back-key part; it does not check that the key leaves the window
        // open.
        bool backCloses;
        float slideIn, slideOut;  // 0: none
    } cases[] = {
        {"RMBFastBuy", [] { return RMBFastBuy::startFastBuy(50, 0); }, true,
         RMBFastBuy::kSlideInSeconds, RMBFastBuy::kSlideOutSeconds},
        {"GetGift", [] { return GetGift::startGiveOut(); }, false, 0, 0},
        {"SafeBoxLayer", [] { return SafeBoxLayer::startSafeLayer(50, 1122); }, true, 0, 0},
        {"RewardLayer", [] { return RewardLayer::startRewLayer(); }, true, 0, 0},
    };
    for (const auto& c : cases) {
        eng::Node* popup = c.open();
        ASSERT_NE(popup, nullptr) << c.type;
        driver.frames(1);
        driver.advance(c.slideIn);
        tapButtonOf(popup);
        // Windows without a slide get no extra time, so they must be gone right after the tap. The
        // others get their slide and one spare frame.
        driver.advance(c.slideOut + (c.slideOut > 0 ? kFrame : 0));
        EXPECT_TRUE(childrenOfType(c.type).empty()) << c.type << "\n" << driver.dump();
        if (c.backCloses) {
            // The tap has closed the first window, so the back key needs a newly opened one.
            c.open();
            driver.advance(c.slideIn + (c.slideIn > 0 ? kFrame : 0));
            driver.pressBack();
            driver.advance(c.slideOut + (c.slideOut > 0 ? kFrame : 0));
            EXPECT_TRUE(childrenOfType(c.type).empty()) << c.type << ": the back key";
        }
    }
    // Each gift-code dialog is its own.
    GetGift::startGiveOut();
    GetGift::startGiveOut();
    EXPECT_EQ(childrenOfType("GetGift").size(), 2u);
}

TEST_F(EntryPointsTest, TheShopAndTheBonusScenesLeadBackToTheHall) {
    const struct {
        const char* type;
        std::function<eng::Scene*()> scene;
        int tag;  // of the layer in its scene; -1: none asked for
        double leave;
        int button;  // the way out among the layer's children; -1: its first button
    } cases[] = {
        {"Shop", [] { return Shop::scene(); }, -1, Shop::kLeaveSeconds, Shop::kReturnTag},
        {"BigWheelScene", [] { return BigWheelScene::scene(); }, 100000, 0, -1},
        {"TiggerScene", [] { return TiggerScene::scene(); }, 100000, TiggerScene::kLeaveSeconds,
         -1},
    };
    // The shop's spinner, while it waits for the goods list, takes every
    // touch: the list is there already.
    KazModel::getInstance()->shopLoaded = 1;
    for (const auto& c : cases) {
        // Either way out ends in the hall, so each is tried on a freshly built scene.
        for (bool byKey : {true, false}) {
            driver.runScene(c.scene());
            eng::Node* layer = driver.findByType(c.type);
            ASSERT_NE(layer, nullptr) << c.type;
            if (c.tag >= 0) {
                EXPECT_EQ(driver.find(std::to_string(c.tag)), layer) << c.type;
            }
            if (byKey) {
                driver.pressBack();
            } else {
                // With -1 the whole layer is searched, and a close button is preferred to the
                // first one found; the shop instead names the child to tap.
                tapButtonOf(c.button < 0 ? layer : layer->getChildByTag(c.button));
            }
            // The two extra frames let the scene change happen, even for the wheel, whose leave
            // time is 0.
            driver.advance(c.leave + 2 * kFrame);
            EXPECT_NE(driver.findByType("GameHall"), nullptr) << c.type << "\n" << driver.dump();
            // Finding the hall alone is not enough: the old layer must be gone too, which shows
            // that the scene was replaced and not covered.
            EXPECT_EQ(driver.findByType(c.type), nullptr) << c.type;
        }
    }
}

TEST_F(EntryPointsTest, TheShopKeepsThePageItWasOpenedOn) {
    for (int page = 0; page <= 4; ++page) {
        // The page is written before the scene is built, because the shop takes its starting page
        // from the model. No touch is made here, so the goods list need not be marked as loaded.
        KazModel::getInstance()->shopPage = page;
        driver.runScene(Shop::scene());
        auto* shop = dynamic_cast<Shop*>(driver.findByType("Shop"));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getPage(), page);
    }
}

}  // namespace
