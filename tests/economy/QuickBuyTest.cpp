// The quick gold and diamond purchases in the launched game: their packs and
// layout, the slides, the recharge notice, buying from diamonds through the
// loopback API server or with real money through the Java part, and the
// credit that the loopback hall server pushes back.
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scene/Shop/BuyNoticeLayer.h"
#include "Scene/Shop/FastBuy.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/JvmSupport.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"

namespace {

using namespace halltest;
namespace hall = testsupport::hall;
namespace hallapi = testsupport::hallapi;

// requestPay's arguments, by place.
enum PayArg { kCallback, kPrice, kTitle, kProduct, kUid, kChannel, kPoint, kSource, kMode };

// Told when a pop-up has closed.
class ClosingProbe : public eng::Ref {
public:
    // Takes no arguments because setSelector expects that shape of callback. It counts instead of
    // setting a flag, so a pop-up that reports its closing twice fails the test as well as one
    // that never reports it.
    void onClosed() { ++closed; }
    int closed = 0;
};

// What the Java part was asked since the last look, by kind.
struct JavaRecord {
    // Both lists keep the order in which takeJavaCalls yields the calls, so a test can compare a
    // whole list of toasts and check their sequence too.
    Calls payments;
    Calls toasts;
};

// Fills the two cached answers the pop-ups read, opens a pop-up, finds its parts among the panel's
// direct children and collects the Java calls a tap caused. The cached answers are reached through
// slot(), outside the fixture object, so they outlive a test unless TearDown empties them.
class QuickBuyTest : public HallTest {
protected:
    // Empties both cached answers and puts back the model fields these tests change, so the next
    // test does not inherit packs, a table or an open pay channel. The model is reset before the
    // base TearDown runs, and only if there is one.
    void TearDown() override {
        slot(1034) = HttpPacket();
        slot(1008) = HttpPacket();
        if (model_) {
            model_->inTable = 0;
            model_->payOpen = 0;
            model_->pay = Json::Value();
        }
        HallTest::TearDown();
    }

    // The id is what an exchange sends as goods_id and what a payment carries in its callback. The
    // money is the gold shown, and the price is held against the player's diamonds.
    static Json::Value pack(int id, int money, int price) {
        Json::Value entry(Json::objectValue);
        entry["id"] = id;
        entry["money"] = money;
        entry["price"] = price;
        return entry;
    }
    // The sort gives both the place of a pack and the tag of its button. Two entries may carry the
    // same sort, in which case the tag no longer tells them apart.
    static Json::Value diamonds(int sort, const std::string& name, int price) {
        Json::Value entry(Json::objectValue);
        entry["sort"] = sort;
        entry["name"] = name;
        entry["price"] = price;
        return entry;
    }
    // The cached configuration with these quick-purchase packs.
    static void configure(const std::vector<Json::Value>& packs) {
        // Starting from an explicit array keeps an empty pack list an array and not a null value.
        // Only the fastbuy member is replaced, and other members of the cached response stay.
        Json::Value list(Json::arrayValue);
        for (const Json::Value& p : packs) {
            list.append(p);
        }
        slot(1034).response["data"]["shopConfig"]["fastbuy"] = list;
        slot(1034).status = 3;
    }
    // The cached goods list with these diamond packs.
    static void listDiamonds(const std::vector<Json::Value>& packs) {
        Json::Value list(Json::arrayValue);
        for (const Json::Value& p : packs) {
            list.append(p);
        }
        slot(1008).response["data"]["g4_list"] = list;
        slot(1008).status = 3;
    }

    // A pop-up opened and its slide-in over.
    template <typename PopUp>
    PopUp* open() {
        // Works for either class because both offer startFastBuy and kSlideInSeconds. The extra
        // frame carries the panel past the end of its slide, since touches are ignored while it
        // moves. The pointer can be null, so callers assert on it before use.
        PopUp* popup = PopUp::startFastBuy(0, 0);
        driver().advance(PopUp::kSlideInSeconds + kFrame);
        return popup;
    }
    // The buy buttons of a panel, in the order they were added.
    static std::vector<MyButton*> buyButtons(eng::Node* panel) {
        std::vector<MyButton*> found;
        for (eng::Node* child : panel->getChildren()) {
            // The cast gives null for labels and sprites, which are skipped, and isClose keeps the
            // close button out, so an index here is the index of a pack.
            auto* button = dynamic_cast<MyButton*>(child);
            if (button && button->isClose == 0) {
                found.push_back(button);
            }
        }
        return found;
    }
    static MyButton* closeButtonOf(eng::Node* panel) {
        // Returns the first close button among the direct children, or null when the panel has
        // none.
        for (eng::Node* child : panel->getChildren()) {
            if (auto* button = dynamic_cast<MyButton*>(child); button && button->isClose) {
                return button;
            }
        }
        return nullptr;
    }
    // Gives the positions of the direct child sprites with this picture, in child order. Text is
    // returned so that one vector comparison checks number, order and places together and prints
    // readably when it fails.
    static std::vector<std::string> pictures(eng::Node* panel, const std::string& name) {
        std::vector<std::string> at;
        for (eng::Node* child : panel->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite->describe() == name) {
                at.push_back(pointText(sprite->getPosition()));
            }
        }
        return at;
    }
    // The casts drop the fraction, so 282.9 and 282.0 both read "282".
    static std::string pointText(const eng::Point& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    // A node's position is in its parent's coordinates, so the parent converts it. The point is
    // worked out at the moment of the call, which lets a test tap a button on a panel that is
    // still sliding.
    void tapOn(eng::Node* node) {
        const eng::Point at = node->getParent()->convertToWorldSpace(node->getPosition());
        driver().tap(at.x, at.y);
    }
    // Looking takes the calls away, so a second look returns only what came in between. A test
    // that needs both the payments and the toasts of one tap must keep the returned record. Calls
    // of other methods are dropped.
    JavaRecord javaRecord() {
        JavaRecord record;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "requestPay") {
                record.payments.push_back(call);
            } else if (call.method == "showToast") {
                record.toasts.push_back(call);
            }
        }
        return record;
    }
    // The info is three parts joined by underscores. A diamond pack gives "0_-1_-1", and the gold
    // pack with id 12 gives "1_12_-1", so the first part tells the two purchases apart and the
    // second names the gold pack.
    std::string callbackFor(const std::string& info) const {
        return AppSettings::getInstance().testPayHost() +
               "api.php?action=Testpay&callbackinfo=" + info;
    }
    // Compares the text and the second argument "0" together. The toast for a pushed credit has
    // "1" there, so that test spells its call out.
    static JavaCall toastOf(const char* key) { return {"showToast", {KazModel::getStr(key), "0"}}; }
    bool gone(const char* type) const { return driver().findByType(type) == nullptr; }
    // Asks the dispatcher for the registered value, so the check covers the registration itself
    // and not just a constant of the pop-up.
    static int priorityOfPopUp(eng::TouchDelegate* popup) {
        return eng::Director::getInstance()->getTouchDispatcher()->priorityOf(popup);
    }
};

// The index decides the place: an even index goes to x 210 and an odd one to x 460, and each
// further row lies 60 lower. Pack 2 is therefore in the left column of the second row, at 210,190.
TEST_F(QuickBuyTest, GoldPacksLieTwoARowEachRowUnderItsSeparator) {
    // Three packs, because an odd number leaves the last row half filled.
    configure({pack(11, 50000, 5), pack(12, 120000, 10), pack(13, 300000, 20)});
    FastBuy* popup = open<FastBuy>();
    ASSERT_NE(popup, nullptr);
    eng::Node* panel = popup->getPanel();
    EXPECT_EQ(panel->getContentSize(), eng::Size(564, 344));
    EXPECT_EQ(panel->getPosition(), eng::Point(400, 240));
    EXPECT_EQ(popup->getTag(), FastBuy::kTag);
    EXPECT_EQ(priorityOfPopUp(popup), -100);

    const std::vector<MyButton*> buttons = buyButtons(panel);
    ASSERT_EQ(buttons.size(), 3u) << driver().dump(panel);
    const char* const at[] = {"210,250", "460,250", "210,190"};
    const char* const gold[] = {"50000", "120000", "300000"};
    const char* const price[] = {"5", "10", "20"};
    for (int i = 0; i < 3; ++i) {
        // The tag is the index in the configured list, not the pack's id.
        EXPECT_EQ(buttons[i]->getTag(), i);
        EXPECT_EQ(pointText(buttons[i]->getPosition()), at[i]) << "pack " << i;
        EXPECT_EQ(buttons[i]->getContentSize(), eng::Size(174, 36));
        for (const char* text : {gold[i], price[i]}) {
            eng::Node* label = driver().findByText(text, panel);
            ASSERT_NE(label, nullptr) << text;
            // Equal heights tie a label to the row of its own button; finding the text alone would
            // not show that.
            EXPECT_EQ(label->getPositionY(), buttons[i]->getPositionY()) << text;
        }
    }
    // One separator per pack, 30 above its row; the last row's right half is
    // empty.
    EXPECT_EQ(pictures(panel, "hall-buy-line.png"),
              (std::vector<std::string>{"282,280", "282,280", "282,220"}));
    // Each background lies 66 to the left of its button and at the same height: 210 - 66 = 144 and
    // 460 - 66 = 394.
    EXPECT_EQ(pictures(panel, "hall-buy-bg.png"),
              (std::vector<std::string>{"144,250", "394,250", "144,190"}));
    EXPECT_NE(driver().findByText(KazModel::getStr("fastBuy_label"), panel), nullptr);
}

// The list arrives with sorts 3, 1, 3, 2 and must show as 1, 2, 3, 3. A button finds its pack by
// sort, so both places with sort 3 resolve to the entry listed first, the one at 30.
TEST_F(QuickBuyTest, DiamondPacksShowInSortOrderAndASharedSortShowsAndBuysTheFirst) {
    listDiamonds({diamonds(3, "三十钻", 30), diamonds(1, "六钻", 6), diamonds(3, "九十九钻", 99),
                  diamonds(2, "十二钻", 12)});
    // Set before opening, as the screen that opens the pop-up would do. The payment must carry
    // this number on unchanged.
    model_->paySource = 201;
    RMBFastBuy* popup = open<RMBFastBuy>();
    ASSERT_NE(popup, nullptr);
    eng::Node* panel = popup->getPanel();
    EXPECT_EQ(priorityOfPopUp(popup), -101);
    const std::vector<MyButton*> buttons = buyButtons(panel);
    ASSERT_EQ(buttons.size(), 4u) << driver().dump(panel);
    const int sorts[] = {1, 2, 3, 3};
    const char* const names[] = {"六钻", "十二钻", "三十钻", "三十钻"};
    // Again two columns, at x 285 and 600, with the rows 55 apart.
    const char* const at[] = {"285,253", "600,253", "285,198", "600,198"};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(buttons[p]->getTag(), sorts[p]);
        EXPECT_EQ(pointText(buttons[p]->getPosition()), at[p]) << "place " << p;
    }
    for (const char* name : names) {
        EXPECT_NE(driver().findByText(name, panel), nullptr) << name;
    }
    // The second entry with sort 3 is shadowed completely, so its name must not appear either.
    EXPECT_EQ(driver().findByText("九十九钻", panel), nullptr);

    // The last button is the one whose place would belong to the pack at 99. A payment of 30.0
    // shows that showing and buying use the same lookup.
    tapOn(buttons[3]);
    const JavaRecord record = javaRecord();
    ASSERT_EQ(record.payments.size(), 1u);
    const JavaCall& pay = record.payments[0];
    EXPECT_EQ(pay.args[kCallback], callbackFor("0_-1_-1"));
    EXPECT_EQ(pay.args[kPrice], "30.0");
    EXPECT_EQ(pay.args[kPoint], "2");
    EXPECT_EQ(pay.args[kSource], "201");
    // The kind and goods id kept in the model must agree with the 0 and the first -1 in the
    // callback.
    EXPECT_EQ(model_->payKind, 0);
    EXPECT_EQ(model_->payGoodsId, -1);
    EXPECT_TRUE(record.toasts.empty());
    EXPECT_EQ(RMBFastBuy::find(), popup) << "the pop-up stays after a purchase";
}

// A price of 0 and a price given as the text "6" are both refused with a toast. The text is not
// converted, so a malformed configuration cannot lead to a payment of 6.
TEST_F(QuickBuyTest, ADiamondPackWithoutAPriceIsNotPaid) {
    Json::Value noPrice = diamonds(1, "坏的", 0);
    Json::Value textPrice = diamonds(2, "也坏", 0);
    textPrice["price"] = "6";
    listDiamonds({noPrice, textPrice});
    RMBFastBuy* popup = open<RMBFastBuy>();
    ASSERT_NE(popup, nullptr);
    for (MyButton* button : buyButtons(popup->getPanel())) {
        tapOn(button);
        // Taken inside the loop, so each button is judged by the calls of its own tap. The refusal
        // leaves the pop-up open for the next one.
        const JavaRecord record = javaRecord();
        EXPECT_TRUE(record.payments.empty()) << "sort " << button->getTag();
        EXPECT_EQ(record.toasts, (Calls{toastOf("common_wrong")}));
    }
}

// Both pop-ups, for the cases they share.
struct PopUpKind {
    // Hides the concrete class behind functions on eng::Layer, so one test body can drive both
    // pop-ups. The type name is what the driver searches for.
    const char* type;
    std::function<eng::Layer*()> start;
    std::function<void()> stop;
    // This and setSelector cast without a check, so they may only be given a layer that the same
    // entry's start returned.
    std::function<eng::Node*(eng::Layer*)> panel;
    std::function<void(eng::Layer*, eng::Ref*, eng::SEL_CallFunc)> setSelector;
    int tag;
    float slideIn, slideOut;
};

// Tests loop over this table, so a pop-up added here runs through all the shared cases. Each entry
// must take its tag and times from its own class.
const PopUpKind kKinds[] = {
    {"FastBuy", [] { return FastBuy::startFastBuy(0, 0); }, [] { FastBuy::stopFastBuy(); },
     [](eng::Layer* p) { return static_cast<FastBuy*>(p)->getPanel(); },
     [](eng::Layer* p, eng::Ref* t, eng::SEL_CallFunc f) {
         static_cast<FastBuy*>(p)->setSelector(t, f);
     },
     FastBuy::kTag, FastBuy::kSlideInSeconds, FastBuy::kSlideOutSeconds},
    {"RMBFastBuy", [] { return RMBFastBuy::startFastBuy(50, 0); },
     [] { RMBFastBuy::stopFastBuy(); },
     [](eng::Layer* p) { return static_cast<RMBFastBuy*>(p)->getPanel(); },
     [](eng::Layer* p, eng::Ref* t, eng::SEL_CallFunc f) {
         static_cast<RMBFastBuy*>(p)->setSelector(t, f);
     },
     RMBFastBuy::kTag, RMBFastBuy::kSlideInSeconds, RMBFastBuy::kSlideOutSeconds},
};

// Follows one pop-up through its whole life: start, slide in, rest, slide out, gone. At each stage
// it sends input that must be ignored or obeyed, then checks the position and whether the layer
// still exists.
TEST_F(QuickBuyTest, APopUpOpensOnceSlidesInIgnoresTouchesWhileMovingAndSlidesOut) {
    // A pack each, which a tap would pay for.
    configure({pack(11, 50000, 5)});
    listDiamonds({diamonds(1, "六钻", 6)});
    // With no diamonds a tap on the gold pack would ask for a payment instead of an exchange. Any
    // tap that got through would then show in the Java record for both kinds.
    model_->rmb = 0;
    for (const PopUpKind& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        // Another node under the tag is neither returned nor closed.
        eng::Layer* other = eng::Layer::create();
        // Added before the pop-up, so a lookup that trusted the tag alone would meet this layer
        // first.
        scene()->addChild(other, 0, kind.tag);

        eng::Layer* popup = kind.start();
        ASSERT_NE(popup, nullptr);
        // Starting again while one is open returns the open one and adds no second layer.
        EXPECT_EQ(kind.start(), popup);
        EXPECT_EQ(driver().findAllByType(kind.type).size(), 1u);
        // Lives on the stack while the pop-up keeps a pointer to it, so the pop-up must be gone
        // before this iteration ends. The slide-out below sees to that.
        ClosingProbe probe;
        kind.setSelector(popup, &probe, eng::selector(&ClosingProbe::onClosed));
        eng::Node* panel = kind.panel(popup);
        // The panel starts 640 above its resting place and comes down.
        EXPECT_EQ(panel->getPosition(), eng::Point(400, 240 + 640));

        // Sliding in: a touch outside the panel and the back key do nothing.
        driver().advance(kind.slideIn - 2 * kFrame);
        // Confirms that the slide is still running; otherwise the next inputs would test a pop-up
        // at rest.
        EXPECT_GT(panel->getPositionY(), 240);
        driver().tap(10, 10);
        driver().pressBack();
        driver().advance(3 * kFrame);
        EXPECT_EQ(panel->getPosition(), eng::Point(400, 240));
        ASSERT_NE(driver().findByType(kind.type), nullptr);

        // A touch inside keeps it, one outside closes it.
        driver().tap(400, 240);
        // Waits a full slide-out time. Had the touch inside begun a closing, the panel would have
        // left its place by now.
        driver().advance(kind.slideOut);
        EXPECT_EQ(panel->getPosition(), eng::Point(400, 240));
        driver().tap(10, 10);
        // Sliding out: the buttons, the back key and touches change nothing.
        tapOn(buyButtons(panel).at(0));
        tapOn(closeButtonOf(panel));
        driver().pressBack();
        driver().tap(10, 10);
        EXPECT_TRUE(javaRecord().payments.empty());
        // Four frames of taps, three more: still short of the slide's end.
        driver().advance(kind.slideOut - 6 * kFrame);
        ASSERT_NE(driver().findByType(kind.type), nullptr) << "gone before its slide-out";
        EXPECT_GT(panel->getPositionY(), 240);
        EXPECT_LT(panel->getPositionY(), 240 + 640);
        // The closing is reported when the slide ends, not when it starts, so the count is still 0
        // here and 1 after the last frames.
        EXPECT_EQ(probe.closed, 0);
        driver().advance(6 * kFrame);
        EXPECT_EQ(driver().findByType(kind.type), nullptr);
        EXPECT_EQ(probe.closed, 1);

        // Closing when none is open touches nothing else under the tag.
        kind.stop();
        driver().advance(kind.slideOut + kFrame);
        EXPECT_EQ(scene()->getChildByTag(kind.tag), other);
        // Takes the foreign layer out again, so that the scene holds just what the next kind adds.
        other->removeFromParent();
    }
}

// Each way of closing gets a freshly started pop-up, because the previous one has slid out and is
// gone.
TEST_F(QuickBuyTest, TheBackKeyAndTheCloseButtonCloseAnOpenPopUp) {
    for (const PopUpKind& kind : kKinds) {
        for (bool byKey : {true, false}) {
            SCOPED_TRACE(std::string(kind.type) + (byKey ? ", back key" : ", close button"));
            eng::Layer* popup = kind.start();
            ASSERT_NE(popup, nullptr);
            // The slide must be over first, or the key and the button would both be ignored.
            driver().advance(kind.slideIn + kFrame);
            if (byKey) {
                driver().pressBack();
            } else {
                MyButton* close = closeButtonOf(kind.panel(popup));
                ASSERT_NE(close, nullptr);
                // The button's place follows the panel's size: 10 in from the right and top edges.
                // On the gold panel of 564 by 344 that is 554,334.
                EXPECT_EQ(pointText(close->getPosition()),
                          pointText(eng::Point(kind.panel(popup)->getContentSize().width - 10,
                                               kind.panel(popup)->getContentSize().height - 10)));
                tapOn(close);
            }
            driver().advance(kind.slideOut + kFrame);
            EXPECT_TRUE(gone(kind.type)) << driver().dump();
        }
    }
}

// The value 2 is tried as well as 0 and 1, to show that the notice needs payOpen to be exactly 1
// and not merely nonzero.
TEST_F(QuickBuyTest, TheRechargeNoticeShowsOnlyWithThePayChannelOn) {
    configure({pack(11, 50000, 5)});
    listDiamonds({diamonds(1, "六钻", 6)});
    Json::Value tier(Json::objectValue);
    // The amount is a number and the percentage a text. The amount comes back as the second label
    // of the notice's second line.
    tier["rmb"] = 50;
    tier["percent"] = "10";
    model_->pay.append(tier);
    for (const PopUpKind& kind : kKinds) {
        for (int payOpen : {0, 1, 2}) {
            SCOPED_TRACE(std::string(kind.type) + ", payOpen " + std::to_string(payOpen));
            model_->payOpen = payOpen;
            eng::Layer* popup = kind.start();
            ASSERT_NE(popup, nullptr);
            // Searched for straight after the start, without waiting for the slide: the notice is
            // part of the panel from the beginning.
            auto* notice =
                dynamic_cast<BuyNoticeLayer*>(driver().findByType("BuyNoticeLayer", popup));
            EXPECT_EQ(notice != nullptr, payOpen == 1);
            if (notice) {
                EXPECT_EQ(notice->getParent(), kind.panel(popup));
                EXPECT_EQ(notice->getPosition(), eng::Point(50, 80));
                EXPECT_EQ(notice->getLine(0)[0]->getFontSize(), 18);
                EXPECT_EQ(notice->getLine(1)[0]->getFontSize(), 16);
                EXPECT_EQ(notice->getLine(1)[1]->getString(), "50");
                // Gap 0: each line one first-label height below the one before.
                const eng::LabelTTF* first = notice->getLine(0)[0];
                const eng::LabelTTF* second = notice->getLine(1)[0];
                EXPECT_FLOAT_EQ(first->getPositionY() - first->getContentSize().height / 2 -
                                    first->getContentSize().height,
                                second->getPositionY() - second->getContentSize().height / 2);
            }
            // The pop-up must be gone before payOpen changes. A start while it is still there
            // would hand back the old one, with the notice of the previous case.
            kind.stop();
            driver().advance(kind.slideOut + kFrame);
        }
    }
}

// A pack priced at the diamonds is exchanged, one diamond short is paid for.
struct BuyCase {
    // One row of the purchase test. The pack bought costs 10, so the two values of interest for
    // rmb are 10 and 9.
    const char* what;
    int rmb;
    unsigned char inTable;
    // The source left in the model by whoever opened the pop-up. A purchase away from a table
    // passes it on; at a table it is overridden by 601.
    int openerSource;
    bool exchanged;
    int paySource;  // of the payment
};

// Runs each case against the second pack. Enough diamonds lead to an exchange with the API server,
// whose answer sets the balances and closes the pop-up. Too few lead to a payment through Java,
// which changes no balance and leaves the pop-up open.
TEST_F(QuickBuyTest, TheDiamondsPayAPackTheyCoverElseThePackIsBoughtWithMoney) {
    configure({pack(11, 50000, 5), pack(12, 120000, 10)});
    const BuyCase cases[] = {
        {"price equal to the diamonds", 10, 0, 301, true, 0},
        {"one diamond short, at the slot machine", 9, 0, 301, false, 301},
        {"one diamond short, at the big wheel", 9, 0, 401, false, 401},
        {"one diamond short, at a table", 9, 1, 0, false, 601},
        {"none at all, at a table, after another opener", 0, 1, 401, false, 601},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        model_->rmb = c.rmb;
        model_->money = 1000;
        model_->inTable = c.inTable;
        model_->paySource = c.openerSource;
        // The numbers fit the exchange: 1000 + 120000 = 121000 gold and 10 - 10 = 0 diamonds. The
        // coin does not follow from the purchase, so finding 7 later shows that the balances are
        // taken from the answer.
        api_.script("ExchangeMoney",
                    {ApiServer::Reply::json(
                        R"({"ret":0,"desc":"","data":{"money":121000,"rmb":0,"coin":7}})")});
        // Counted before the tap because the server's record runs on across the cases. Each case
        // then looks at the difference.
        const size_t exchanges = api_.requestsFor("ExchangeMoney").size();
        FastBuy* popup = open<FastBuy>();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(buyButtons(popup->getPanel()).size(), 2u);
        tapOn(buyButtons(popup->getPanel())[1]);
        if (c.exchanged) {
            EXPECT_NE(driver().findByType("Loading", popup), nullptr);
            // Taking the waiting toast here leaves just the success toast for the look after the
            // answer.
            EXPECT_EQ(javaRecord().toasts, (Calls{toastOf("fastBuy_waittingFor_buy")}));
            // The answer arrives over a real connection, so the game is run until the pop-up stops
            // waiting, not for a fixed time.
            ASSERT_TRUE(pump([&] { return !popup->isWaiting(); }));
            const auto sent = api_.requestsFor("ExchangeMoney");
            ASSERT_EQ(sent.size(), exchanges + 1);
            EXPECT_EQ(sent.back().param()["goods_id"], 12);
            EXPECT_EQ(javaRecord().toasts, (Calls{toastOf("fastBuy_buyGold_success")}));
            EXPECT_EQ(model_->money, 121000);
            EXPECT_EQ(model_->rmb, 0);
            EXPECT_EQ(model_->coin, 7);
            EXPECT_EQ(driver().findByType("Loading", popup), nullptr);
        } else {
            // The whole price of 10 is asked for, not the one diamond that is missing, and no
            // exchange request goes out.
            const JavaRecord record = javaRecord();
            ASSERT_EQ(record.payments.size(), 1u);
            const JavaCall& pay = record.payments[0];
            EXPECT_EQ(pay.args[kCallback], callbackFor("1_12_-1"));
            EXPECT_EQ(pay.args[kPrice], "10.0");
            EXPECT_EQ(pay.args[kPoint], "2");
            EXPECT_EQ(pay.args[kSource], std::to_string(c.paySource));
            EXPECT_EQ(api_.requestsFor("ExchangeMoney").size(), exchanges);
            EXPECT_EQ(model_->rmb, c.rmb);
            EXPECT_EQ(model_->money, 1000);
            // A slide-out begun by the purchase would be finished after this time, so finding the
            // same pop-up proves that none was begun.
            driver().advance(FastBuy::kSlideOutSeconds + kFrame);
            EXPECT_EQ(FastBuy::find(), popup) << "the pop-up stays for the payment";
            FastBuy::stopFastBuy();
        }
        // After an exchange the pop-up closes by itself; after a payment it was stopped just
        // above. Either way it must be gone before the next case opens one.
        driver().advance(FastBuy::kSlideOutSeconds + kFrame);
        EXPECT_TRUE(gone("FastBuy"));
    }
}

// One pop-up goes through all four failures in turn, so each also proves that the one before left
// it ready for another purchase.
TEST_F(QuickBuyTest, ARefusedOrFailedExchangeKeepsThePopUpAndTheBalances) {
    configure({pack(11, 50000, 5)});
    const struct {
        const char* what;
        ApiServer::Reply reply;
    } cases[] = {
        {"refused", hallapi::refused(3, "钻石不足")},
        {"status 500", ApiServer::Reply::withStatus(500)},
        {"not JSON", ApiServer::Reply::broken()},
        {"an empty answer", ApiServer::Reply::empty()},
    };
    FastBuy* popup = open<FastBuy>();
    ASSERT_NE(popup, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so a change made by one failure cannot hide or cause a
        // difference in the next. The 20 diamonds cover the price of 5, so the tap exchanges.
        model_->rmb = 20;
        model_->money = 1000;
        model_->coin = 3;
        model_->shopDirty = 1;
        api_.script("ExchangeMoney", {c.reply});
        tapOn(buyButtons(popup->getPanel())[0]);
        // Waiting, the back key keeps the pop-up so the answer is taken.
        driver().pressBack();
        ASSERT_TRUE(pump([&] { return !popup->isWaiting(); }));
        // All four failures show the same general text. The server's own words in the refusal are
        // not passed on to the player.
        EXPECT_EQ(javaRecord().toasts,
                  (Calls{toastOf("fastBuy_waittingFor_buy"), toastOf("common_wrong")}));
        EXPECT_EQ(model_->rmb, 20);
        EXPECT_EQ(model_->money, 1000);
        EXPECT_EQ(model_->coin, 3);
        EXPECT_EQ(model_->shopDirty, 1);
        EXPECT_EQ(driver().findByType("Loading", popup), nullptr);
        // A back key pressed during the wait must be dropped and not carried out later. After a
        // full slide-out time the pop-up is still there and at rest.
        driver().advance(FastBuy::kSlideOutSeconds + kFrame);
        EXPECT_EQ(FastBuy::find(), popup);
        EXPECT_FALSE(popup->isMoving());
    }
}

// Each balance is taken on its own. The money is a number and is used; the coin is absent and the
// diamonds come as the text "15", so both keep their old values. The exchange still counts as a
// success.
TEST_F(QuickBuyTest, AnExchangeAnswerLackingABalanceKeepsThatBalance) {
    configure({pack(11, 50000, 5)});
    model_->rmb = 20;
    model_->money = 1000;
    model_->coin = 3;
    api_.script(
        "ExchangeMoney",
        {ApiServer::Reply::json(R"({"ret":0,"desc":"","data":{"money":51000,"rmb":"15"}})")});
    FastBuy* popup = open<FastBuy>();
    ASSERT_NE(popup, nullptr);
    tapOn(buyButtons(popup->getPanel())[0]);
    ASSERT_TRUE(pump([&] { return !popup->isWaiting(); }));
    EXPECT_EQ(model_->money, 51000);
    EXPECT_EQ(model_->rmb, 20);
    EXPECT_EQ(model_->coin, 3);
    EXPECT_EQ(javaRecord().toasts,
              (Calls{toastOf("fastBuy_waittingFor_buy"), toastOf("fastBuy_buyGold_success")}));
}

// The credit comes from the hall server and not from the payment call, so the player must be
// logged in there first. With 4 diamonds against a price of 30, the tap asks for a payment.
TEST_F(QuickBuyTest, ThePushedCreditReachesTheBalancesWithThePopUpStillOpen) {
    ASSERT_TRUE(loggedIntoHall());
    configure({pack(21, 300000, 30)});
    model_->rmb = 4;
    FastBuy* popup = open<FastBuy>();
    ASSERT_NE(popup, nullptr);
    tapOn(buyButtons(popup->getPanel())[0]);
    // Also empties the Java record, so the toast checked at the end can only stem from the credit.
    ASSERT_EQ(javaRecord().payments.size(), 1u);

    hall::Credit credit;
    credit.money = 301000;
    credit.rmb = 4;
    credit.vmoney = 30;
    credit.addRmb = 30;
    // The money is the sign that the packet has been handled, so the other balances are read after
    // it.
    ASSERT_TRUE(push(hall::rechargeCredited(credit), [&] { return model_->money == 301000; }));
    EXPECT_EQ(model_->vmoney, 30);
    EXPECT_EQ(model_->rmb, 4);
    EXPECT_EQ(javaRecord().toasts,
              (Calls{{"showToast", {KazModel::getStr("kazmodel_pay_succ"), "1"}}}));
    EXPECT_EQ(FastBuy::find(), popup);
}

// Units 1 to 3 have an icon, and a number on either side of that range gives an empty text.
TEST_F(QuickBuyTest, ThePriceUnitIcons) {
    const struct {
        int unit;
        const char* icon;
    } cases[] = {{1, "Common/common-rmb.png"},
                 {2, "Common/common-money.png"},
                 {3, "Common/common-jiangquan.png"},
                 {0, ""},
                 {4, ""},
                 {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getPriceType(c.unit), c.icon) << c.unit;
        // Too short for the three paths, to show that the copy is cut to the array and still ends
        // in a zero. Seven characters fit, so each of them becomes "Common/".
        char small[8];
        Utils::getPriceType(c.unit, small);
        EXPECT_EQ(std::string(small), std::string(c.icon).substr(0, sizeof small - 1)) << c.unit;
        if (*c.icon) {
            EXPECT_NE(eng::Sprite::create(c.icon), nullptr) << c.icon;
        }
    }
}

}  // namespace
