/*
 * Shows the million table's chat as a panel on the running scene, found again there by its tag.
 * init fills the list from the chatHistory of RoomMillionModel, and addChat puts later lines into
 * the same list through appendLine. The send button runs sendCallback, which checks the text, then
 * the shared pacing time, and then hands a message to RoomMillionMessages; it adds no row itself.
 * The close button and a touch beside the panel go through removeSelf, the back key through
 * stopRoomChat, and both also close the ChatRecord overlay.
 */
#include "Scene/RoomMillion/RoomMillionChatLayer.h"

#include "Scene/Room/ChatRecord.h"
#include "Scene/Room/RoomChat.h"
#include "Scene/RoomMillion/RoomMillionChatRecordItem.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/core/Director.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {
const char* const kSheet = "Room/million/millionpop.plist";
const char* const kChatSheet = "Room/roomchat.plist";
const eng::Size kPanelSize(585, 400);  // when its picture is missing
}  // namespace

// A call while the pop-up is up returns the node already on the scene, so two never stack. The
// result is null without a running scene or when creation fails.
eng::Node* RoomMillionChatLayer::startRoomChat(int, int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (eng::Node* open = running->getChildByTag(kTag)) {
        return open;
    }
    RoomMillionChatLayer* chat = RoomMillionChatLayer::create();
    if (chat) {
        chat->scene_ = running;
        running->addChild(chat, 0, kTag);
    }
    return chat;
}

void RoomMillionChatLayer::stopRoomChat() {
    ChatRecord::stopRoomChat();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (running && running->getChildByTag(kTag)) {
        running->removeChildByTag(kTag, true);
    }
}

std::string RoomMillionChatLayer::ownPhrase(int n) {
    KazModel* model = KazModel::getInstance();
    // The second set follows the first: phrase 3 is string 3, or 3 + 15 = 18 when sex is 2. n is
    // not range-checked here.
    return model->getRoomChatStr(model->sex == 2 ? n + kPhrases : n);
}

bool RoomMillionChatLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    // The level is shared state, so the order matters: it is 60 while the buttons are made and
    // goes down to 50 just before the list is made. Moving a widget across that second setLevel
    // would change its touch order.
    Level* level = Level::getInstance();
    level->setLevel(kWidgetLevel);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kChatSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    eng::Sprite* panel = eng::Sprite::create("Room/million/room-chat-di.png");
    // An empty sprite of the panel's size stands in for a missing picture, because the places of
    // the close and send buttons are worked out from panelSize.
    if (!panel) {
        panel = eng::Sprite::create();
        panel->setContentSize(kPanelSize);
    }
    const eng::Size panelSize = panel->getContentSize();
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);
    panel_ = panel;

    close_ = MyButton::create(eng::Size(60, 60));
    if (close_) {
        close_->setItem("dialog-close01.png", "dialog-close02.png");
        close_->isClose = 1;
        close_->setAnchorPoint(eng::Point(0.5f, 0.5f));
        close_->setPosition(panelSize.width - 15, panelSize.height - 12);
        close_->setSelector(this, eng::selector(&RoomMillionChatLayer::removeSelf));
        panel->addChild(close_, 1000);
    }

    // The bottom row is shared out by hand: the input covers x 10 to 425, and on a panel 585 wide
    // the send button, centred at 500, covers 435 to 565. Widening either one means moving the
    // other.
    input_ = eng::EditBox::create(eng::Size(415, 40),
                                  eng::Scale9Sprite::create("Room/room-chat-bg-bg.png"));
    if (input_) {
        input_->setFontColor(eng::Color3B(0, 0, 0));
        input_->setPlaceHolder(KazModel::getStr("roomchat_input_tip"));
        input_->setMaxLength(kMaxInput);
        input_->setInputMode(eng::EditBox::InputMode::SingleLine);
        input_->setReturnType(eng::EditBox::ReturnType::Done);
        input_->setTouchPriority(-(kWidgetLevel + 1));
        input_->setAnchorPoint(eng::Point(0, 0.5f));
        input_->setPosition(10, 32);
        input_->setDelegate(this);
        panel->addChild(input_, 100, kInputTag);
    }

    if (MyButton* send = MyButton::create(eng::Size(130, 50))) {
        send->setItem("room-chat-send-01.png", "room-chat-send-02.png");
        send->setAnchorPoint(eng::Point(0.5f, 0.5f));
        send->setPosition(panelSize.width - 65 - 20, 30);
        send->setSelector(this, eng::selector(&RoomMillionChatLayer::sendCallback));
        panel->addChild(send, 0, kSendTag);
    }

    level->setLevel(kLevel);
    list_ = MyListView::create();
    // The buttons and the input may be missing, but the list may not: appendLine, addChat and
    // scrollPercent use list_ without a check.
    if (!list_) {
        return false;
    }
    list_->initView(static_cast<int>(kListWidth), static_cast<int>(kListHeight),
                    MyListView::kVertical, 50, "Common/list_tag.png");
    list_->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list_->setPosition(292.5f, 222);
    panel->addChild(list_, 0, kListTag);
    // Rows are only added here; one reflash after the loop lays them all out, and the content
    // height read below depends on it.
    for (const MsgData& line : RoomMillionModel::getInstance()->chatHistory) {
        appendLine(line, 5);
    }
    list_->reflash(false);
    const float height =
        list_->getContentLayer() ? list_->getContentLayer()->getContentSize().height : 0;
    // History taller than the 322 points of the list opens at its newest end (0), shorter history
    // at its top end (1).
    list_->setScollPercent(height > kListHeight ? 0 : 1);

    // Behind the widgets: what they leave is the pop-up's.
    enableTouches(1 - kLevel, true);
    return true;
}

// The record sits at the bottom left of its row, so extra becomes empty space above it. A line
// whose record or row can't be made is skipped.
void RoomMillionChatLayer::appendLine(const MsgData& line, float extra) {
    RoomMillionChatRecordItem* record = RoomMillionChatRecordItem::create(line);
    eng::Layer* item = record ? list_->createItem() : nullptr;
    if (!item) {
        return;
    }
    item->setContentSize(eng::Size(kListWidth, record->getContentSize().height + extra));
    record->setAnchorPoint(eng::Point(0, 0));
    record->setPosition(0, 0);
    item->addChild(record);
    list_->addItem(item);
}

// The range is negative once the content is taller than the list: with 722 points it is 322 - 722
// = -400, so a position of -100 gives 0.25. Content that fits returns 0, which also avoids
// dividing by zero.
float RoomMillionChatLayer::scrollPercent() const {
    const eng::Node* content = list_->getContentLayer();
    const float range = content ? kListHeight - content->getContentSize().height : 0;
    return range < 0 ? list_->getCurPositionY() / range : 0;
}

void RoomMillionChatLayer::addChat(const MsgData& line) {
    // Read before the new row changes the content height the fraction is based on. Up to 0.1
    // counts as being at the newest end; beyond that the reader's fraction is put back. The line
    // is only shown, not stored in chatHistory.
    const float before = scrollPercent();
    appendLine(line, 0);
    list_->reflash(false);
    list_->setScollPercent(0);
    if (before > 0.1f) {
        list_->setScollPercent(before);
    }
}

void RoomMillionChatLayer::onExit() {
    // The input holds this layer as its delegate, so the link is cut before the layer leaves the
    // scene.
    if (input_) {
        input_->setDelegate(nullptr);
    }
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool RoomMillionChatLayer::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // removeSelf may release the last reference to this layer, so no member may be used after it.
    if (!panel_->containsTouch(touch)) {
        removeSelf();
    }
    return true;
}

void RoomMillionChatLayer::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RoomMillionChatLayer::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RoomMillionChatLayer::keyBackClicked() {
    stopRoomChat();
}

void RoomMillionChatLayer::editBoxEditingDidBegin(eng::EditBox*) {}
void RoomMillionChatLayer::editBoxEditingDidEnd(eng::EditBox*) {}
void RoomMillionChatLayer::editBoxTextChanged(eng::EditBox*, const std::string&) {}
void RoomMillionChatLayer::editBoxReturn(eng::EditBox*) {}

void RoomMillionChatLayer::removeSelf() {
    ChatRecord::stopRoomChat();
    removeFromParentAndCleanup(true);
}

void RoomMillionChatLayer::sendCallback() {
    std::string text = input_ ? input_->getText() : std::string();
    // Empty text and text of spaces alone stop here without using up the pacing gap. A missing
    // input also ends here, so input_ needs no check further down.
    if (text.find_first_not_of(' ') == std::string::npos) {
        return;
    }
    int phrase = 0;
    // The match is exact and made on the unfiltered text: a preset phrase goes out as its number,
    // while one with an extra space goes out as free text.
    for (int n = 1; n <= kPhrases && phrase == 0; ++n) {
        if (text == ownPhrase(n)) {
            phrase = n;
        }
    }
    KazModel* model = KazModel::getInstance();
    const int now = Utils::getCurrentTime();
    // A refused send leaves both the typed text and lastFaceTime as they were, so the player can
    // press send again later.
    if (!RoomChat::paceAllows(model->lastFaceTime, now, kGap)) {
        showToast(KazModel::getStr("roomchat_time_tip"), 1);
        return;
    }
    model->lastFaceTime = now;
    const int seat = RoomMillionModel::getInstance()->mySeatId;
    if (phrase != 0) {
        RoomMillionMessages::send(RoomMillionMessages::chatPhrase(seat, phrase));
        return;
    }
    Utils::isShield(text);
    RoomMillionMessages::send(RoomMillionMessages::chatText(seat, text));
    input_->setText("");
}
