/*
 * Runs a three-state card draw on five slots, fed by the cached answer of action 1034, which holds
 * the prizes and the week counters. init() builds the faces and enters idle or, when a draw is
 * already open, shuffling. In idle, update() polls the model's marker until a payment shows;
 * shuffling hands over to choosing through a timed toWait(). A tap then goes through tabCallback()
 * and btnCallback() to the request, and waitTurn() polls the packet's status until the answer can
 * be shown. Counters written back into the cached answer let a page opened later resume in the
 * right state.
 */
#include "Scene/Bonus/LuckyLayer.h"

#include <utility>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"

namespace {

constexpr int kLevel = 60;
constexpr int kConfigAction = 1034;
constexpr const char* kFont = "Arial";
const eng::Color3B kTipColour(53, 208, 53);

// Packets are stored from kFirstAction on, so the action number is shifted to get its index. The
// range is not checked: the caller must pass an action that has a packet.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

// Walks the cached answer anew on each call, so a counter written by setWeek() is seen by the next
// read.
const Json::Value& cardList() {
    return JsonRead::member(
        JsonRead::member(JsonRead::member(slot(kConfigAction).response, "data"), "achievement"),
        "card_list");
}

const Json::Value& prizes() {
    return JsonRead::member(cardList(), "content");
}

// Writes a week counter into the cached answer; an answer without the card
// list is left as it is.
void setWeek(const char* key, int value) {
    // The non-const operator[] below creates members that are missing, so without this test a
    // failed answer would gain a card_list holding nothing but the counter.
    if (!cardList().isObject()) {
        return;
    }
    slot(kConfigAction).response["data"]["achievement"]["card_list"][key] = value;
}

// Centres of the five slots, 110 apart: k = 0 gives x 175, k = 4 gives 615. Pickers, faces and
// backs share them and so lie on top of each other.
eng::Point cardAt(int k) {
    return eng::Point(175 + 110 * k, 291);
}

// The left-middle anchor makes `at` the start of the text, whatever its length. The parent holds
// the label; the result is null when it could not be created.
eng::LabelTTF* addTip(eng::Node* parent, const char* key, float size, const eng::Point& at) {
    eng::LabelTTF* label = eng::LabelTTF::create(KazModel::getStr(key), kFont, size);
    if (label) {
        label->setColor(kTipColour);
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(at);
        parent->addChild(label);
    }
    return label;
}

}  // namespace

LuckyLayer::~LuckyLayer() = default;

bool LuckyLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    const eng::Size win = getContentSize();
    // Pickers carry tags 1 to 5, the card number that tabCallback() expects and picked_ stores.
    // They are given no picture; the face (z 5) and the back (z 10) are drawn over them.
    for (int k = 0; k < kCards; ++k) {
        if (MyButton* picker = MyButton::create(eng::Size(75, 100))) {
            picker->setPosition(cardAt(k));
            picker->setSelector(this, eng::selector(&LuckyLayer::tabCallback));
            addChild(picker, 0, kFirstPickerTag + k);
        }
        eng::Sprite* back = eng::Sprite::create("Reward/lucky-card-back.png");
        if (!back) {
            // An empty sprite replaces a missing picture, so later lookups by tag still find a
            // node.
            back = eng::Sprite::create();
        }
        back->setPosition(cardAt(k));
        addChild(back, 10, kFirstBackTag + k);
    }
    // Face k shows entry order[k], so the prizes lie in a random order at each opening.
    int order[kCards];
    shuffle(order);
    for (int k = 0; k < kCards; ++k) {
        eng::Sprite* face = eng::Sprite::create("Reward/lucky-other.png");
        if (!face) {
            face = eng::Sprite::create();
            // initItem() places the icon and name by the face's size, so an empty sprite has to be
            // given the size of a card.
            face->setContentSize(eng::Size(75, 100));
        }
        face->setPosition(cardAt(k));
        addChild(face, 5, kFirstFaceTag + k);
        fillFace(k, order[k]);
    }
    // The buy button and the status text share this point; setState() hides the button whenever it
    // shows a text.
    const eng::Point middle(static_cast<int>(win.width / 2), 192);
    if (MyButton* buy = MyButton::create(eng::Size(110, 42))) {
        buy->setItemByFile("Reward/lucky-buy01.png", "Reward/lucky-buy02.png", "");
        buy->setPosition(middle);
        buy->setSelector(this, eng::selector(&LuckyLayer::btnCallback));
        addChild(buy, 0, kBuyTag);
    }
    if (eng::LabelTTF* status = eng::LabelTTF::create("", kFont, 18)) {
        status->setPosition(middle);
        addChild(status, 0, kLabelTag);
    }
    addTip(this, "luckyLayer_tips_1", 18, eng::Point(84, 379));
    addTip(this, "luckyLayer_rule", 18, eng::Point(87, 148));
    // Each rule hangs from its top edge, so the next y is the current one less the height and a
    // gap of 5: a first rule 40 high puts the second at 130 - 45 = 85.
    float y = 130;
    for (const char* key : {"luckyLayer_tips_2", "luckyLayer_tips_2_1"}) {
        eng::LabelTTF* rule = eng::LabelTTF::create(KazModel::getStr(key), kFont, 16,
                                                    eng::Size(625, 0), eng::TextAlignment::Left);
        if (!rule) {
            continue;
        }
        rule->setAnchorPoint(eng::Point(0.5f, 1));
        rule->setPosition(win.width / 2, y);
        addChild(rule);
        y -= rule->getContentSize().height + 5;
    }

    drawsLeft_ = JsonRead::looseInt(JsonRead::member(cardList(), "week_status"));
    // A week_count of 1 marks a draw that was paid for but not yet played, as update() records it,
    // so the page goes straight to shuffling without another payment.
    if (JsonRead::looseInt(JsonRead::member(cardList(), "week_count")) == 1) {
        setState(kShuffling);
    } else {
        // A marker left from an earlier payment would start the shuffle at the first poll, so it
        // is cleared before polling begins.
        KazModel::getInstance()->luckyMarker = 0;
        setState(kIdle);
        if (drawsLeft_ > 0) {
            schedule(eng::selector(&LuckyLayer::update), kPoll);
        }
    }
    return true;
}

// A Fisher-Yates shuffle: position i is swapped with one from i to 4, so order stays a permutation
// of 0 to 4. At i = 3 the offset is randomInt() % 2, giving 3 or 4; at i = 4 it is 0. This relies
// on randomInt() not being negative.
void LuckyLayer::shuffle(int (&order)[kCards]) {
    for (int i = 0; i < kCards; ++i) {
        order[i] = i;
    }
    KazModel* model = KazModel::getInstance();
    for (int i = 0; i < kCards; ++i) {
        std::swap(order[i], order[i + model->randomInt() % (kCards - i)]);
    }
}

// Goes through initItem() even without an entry, so that a prize shown earlier is cleared from the
// face.
void LuckyLayer::fillFace(int face, int entry) {
    const Json::Value& prize = JsonRead::element(prizes(), entry);
    if (!prize.isObject()) {
        initItem(face, "", "");
        return;
    }
    initItem(face, JsonRead::looseText(JsonRead::member(prize, "icon")),
             JsonRead::looseText(JsonRead::member(prize, "name")));
}

void LuckyLayer::initItem(int face, const std::string& icon, const std::string& name) {
    eng::Node* card = getChildByTag(kFirstFaceTag + face);
    if (!card) {
        return;
    }
    // Faces are filled again when the draw's answer comes, so the old icon, name and marks must go
    // first.
    card->removeAllChildrenWithCleanup(true);
    const eng::Size size = card->getContentSize();
    // picked_ counts from 1 and faces from 0: a pick of 3 marks face 2. The marks are added before
    // the picture and so lie beneath it; an empty face still gets them.
    if (picked_ == face + 1) {
        for (const char* mark : {"Reward/lucky-choose.png", "Reward/lucky-myself.png"}) {
            if (eng::Sprite* sprite = eng::Sprite::create(mark)) {
                sprite->setPosition(size.width / 2, size.height / 2);
                card->addChild(sprite);
            }
        }
    }
    // An empty face: no entry behind it.
    if (icon.empty() && name.empty()) {
        return;
    }
    if (eng::Sprite* picture =
            eng::Sprite::create(TextFormat::format("BigWheel/prop/%s.png", {icon}))) {
        picture->setPosition(size.width / 2, size.height / 2 + 14);
        card->addChild(picture);
    }
    if (eng::LabelTTF* label = eng::LabelTTF::create(name, kFont, 14)) {
        label->setPosition(size.width / 2, 23);
        card->addChild(label);
    }
}

void LuckyLayer::setLabelText(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(tag))) {
        label->setString(text);
    }
}

// The buy button may have failed to be created in init(), so an absent child is passed over.
void LuckyLayer::setChildVisible(int tag, bool visible) {
    if (eng::Node* child = getChildByTag(tag)) {
        child->setVisible(visible);
    }
}

// Shuffling ends by itself after kShuffleTime; the other states last until update() or waitTurn()
// moves on.
void LuckyLayer::setState(int state) {
    state_ = state;
    switch (state) {
        case kIdle:
            for (int k = 0; k < kCards; ++k) {
                setChildVisible(kFirstBackTag + k, false);
                if (eng::Node* face = getChildByTag(kFirstFaceTag + k)) {
                    face->setScale(1);
                }
            }
            setChildVisible(kBuyTag, drawsLeft_ > 0);
            if (drawsLeft_ <= 0) {
                setLabelText(kLabelTag, KazModel::getStr("luckyLayer_has_usedUp"));
            }
            break;
        case kShuffling:
            setChildVisible(kBuyTag, false);
            setLabelText(kLabelTag, "");
            for (int k = 0; k < kCards; ++k) {
                if (eng::Node* back = getChildByTag(kFirstBackTag + k)) {
                    back->setVisible(true);
                    back->stopAllActions();
                    // A back starts on its own slot with zero width, unseen until the face has
                    // closed. The face shrinks from 1.0 s to 1.3 s and the back widens from 1.3 s
                    // to 1.6 s, which looks like one card turning over.
                    back->setPosition(cardAt(k));
                    back->setScaleX(0);
                    back->setScaleY(1);
                    // Each back moves two slots on, wrapping round: 0 goes to 2, 3 to 0 and 4 to
                    // 1, so every slot ends with one back. Afterwards a back's tag no longer tells
                    // its slot. The second move to the same point just holds it there.
                    const eng::Point to = cardAt((k + 2) % kCards);
                    back->runAction(eng::Sequence::create(
                        eng::DelayTime::create(1.3f), eng::ScaleTo::create(0.3f, 1, 1),
                        eng::MoveTo::create(0.3f, to), eng::MoveTo::create(0.3f, to)));
                }
                if (eng::Node* face = getChildByTag(kFirstFaceTag + k)) {
                    face->stopAllActions();
                    face->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                                          eng::ScaleTo::create(0.3f, 0, 1)));
                }
            }
            // The backs arrive after 1.3 + 0.3 + 0.3 = 1.9 s, so they are in place when picks are
            // accepted at 2.0 s. A longer animation needs a longer kShuffleTime.
            runAction(eng::Sequence::create(
                eng::DelayTime::create(kShuffleTime),
                eng::CallFunc::create(this, eng::selector(&LuckyLayer::toWait))));
            break;
        case kChoosing:
            for (int k = 0; k < kCards; ++k) {
                setChildVisible(kFirstBackTag + k, true);
            }
            setChildVisible(kBuyTag, false);
            setLabelText(kLabelTag, KazModel::getStr("luckyLayer_tips_3"));
            unschedule(eng::selector(&LuckyLayer::update));
            break;
        default:
            break;
    }
}

// CallFunc takes a method without arguments, so this one supplies the state.
void LuckyLayer::toWait() {
    setState(kChoosing);
}

void LuckyLayer::update(float) {
    if (state_ != kIdle || KazModel::getInstance()->luckyMarker <= 0) {
        return;
    }
    setState(kShuffling);
    unschedule(eng::selector(&LuckyLayer::update));
    // Recorded in the cached answer so that a page closed before the pick reopens with its paid
    // draw.
    setWeek("week_count", 1);
}

// Taps count only while choosing. picked_ must be set before btnCallback(), which refuses to draw
// without it.
void LuckyLayer::tabCallback(int card) {
    if (state_ != kChoosing || card < 1 || card > kCards) {
        return;
    }
    picked_ = card;
    btnCallback(kDrawTag);
}

void LuckyLayer::btnCallback(int tag) {
    KazModel* model = KazModel::getInstance();
    if (tag == kBuyTag) {
        // Nothing is awaited here: the outcome reaches the page through the marker that update()
        // polls.
        model->paySource = kPaySource;
        model->requestCZ(0, -1, kPrice, 2, true);
        return;
    }
    if (picked_ == 0) {
        showToast(KazModel::getStr("luckyLayer_choose_one_card"), 1);
        return;
    }
    // A status left from the previous draw would look like an answer to this one, so it is cleared
    // before the request goes out.
    slot(kDrawAction).status = 0;
    HttpAgent::getInstance()->doLuckyCard();
    // The spinner is started on the scene, not on this page, so waiting_ tells onExit() that it
    // still has to be taken down.
    Loading::startLoading(eng::Director::getInstance()->getRunningScene());
    waiting_ = true;
    schedule(eng::selector(&LuckyLayer::waitTurn), kPoll);
}

void LuckyLayer::onExit() {
    if (waiting_) {
        waiting_ = false;
        Loading::stopLoading(eng::Director::getInstance()->getRunningScene());
    }
    eng::Layer::onExit();
}

void LuckyLayer::waitTurn(float) {
    const HttpPacket& answer = slot(kDrawAction);
    // Zero means no answer yet, and polling goes on. Of the finished states only 3 has its ret
    // read; any other becomes -1 and ends in the network message.
    if (answer.status == 0) {
        return;
    }
    unschedule(eng::selector(&LuckyLayer::waitTurn));
    waiting_ = false;
    Loading::stopLoading(eng::Director::getInstance()->getRunningScene());
    const int ret =
        answer.status == 3 ? JsonRead::looseInt(JsonRead::member(answer.response, "ret")) : -1;
    if (ret != 0) {
        const char* key = ret == 100   ? "luckyLayer_dont_charge"
                          : ret == 101 ? "luckyLayer_times_zero"
                                       : "common_retry_Network";
        // The state stays at choosing, so the player can tap a card again.
        showToast(KazModel::getStr(key), 1);
        return;
    }
    const Json::Value& data = JsonRead::member(answer.response, "data");
    const int prize = JsonRead::looseInt(JsonRead::member(data, "id"));
    // All prizes are dealt afresh; `where` becomes the face that got the server's prize, or stays
    // -1 when no entry has its id.
    int order[kCards];
    shuffle(order);
    int where = -1;
    for (int j = 0; j < kCards; ++j) {
        fillFace(j, order[j]);
        const Json::Value& entry = JsonRead::element(prizes(), order[j]);
        if (entry.isObject() && JsonRead::looseInt(JsonRead::member(entry, "id")) == prize) {
            where = j;
        }
    }
    const int chosen = picked_ - 1;
    // Swaps the prize onto the picked card. With order 4 0 3 1 2, card 3 picked (chosen = 2) and
    // the prize on face 3, face 3 gets entry 3 and face 2 gets entry 1. If the prize already lies
    // on the picked card, both calls refill the same face.
    if (where >= 0) {
        fillFace(where, order[chosen]);
        fillFace(chosen, order[where]);
    } else {
        // A prize none of the faces holds: shown on the picked card alone.
        initItem(chosen, JsonRead::looseText(JsonRead::member(data, "icon")),
                 JsonRead::looseText(JsonRead::member(data, "name")));
    }
    // Turns the cards face up: the backs close in 0.3 s, and the faces, first set to zero width,
    // open from 0.2 s to 0.5 s.
    for (int k = 0; k < kCards; ++k) {
        if (eng::Node* back = getChildByTag(kFirstBackTag + k)) {
            back->stopAllActions();
            back->runAction(eng::ScaleTo::create(0.3f, 0, 1));
        }
        if (eng::Node* face = getChildByTag(kFirstFaceTag + k)) {
            face->stopAllActions();
            face->setScaleX(0);
            face->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                                  eng::ScaleTo::create(0.3f, 1, 1)));
        }
    }
    KazModel* model = KazModel::getInstance();
    model->showSomeAdd(2, JsonRead::looseInt(JsonRead::member(data, "add_money")), 0);
    // With both counters at 0, a page opened later finds neither an open draw nor any left, and
    // shows the used-up text.
    setWeek("week_status", 0);
    setWeek("week_count", 0);
    setLabelText(kLabelTag, KazModel::getStr("luckyLayer_tips_4"));
    model->updateMoneyInRoom();
    // Set directly because setState(kIdle) would hide the backs in mid-flip and, with drawsLeft_
    // unchanged since init(), could bring the buy button back.
    state_ = kIdle;
}
