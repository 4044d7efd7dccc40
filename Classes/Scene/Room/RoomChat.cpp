/*
 * Builds the room's chat pop-up over the running scene and sends what the player picks or types.
 * Three tabs share one panel: faces, ready phrases and the loudspeaker, the last of which adds no
 * content and instead slides the whole layer down. Tab taps go through tabCallback to initChat,
 * which swaps the content and records it in shown_, and sendCallback later reads shown_ to choose
 * the channel. A face is sent at once, while a phrase only fills the input field and waits for the
 * send button. Faces, phrases and typed text share one pacing clock kept in KazModel, so closing
 * and reopening the pop-up does not reset it.
 */
#include "Scene/Room/RoomChat.h"

#include "Scene/Room/ChatRecord.h"
#include "Scene/Room/RoomChatFace.h"
#include "Scene/Room/RoomChatText.h"
#include "Scene/Room/RoomMessages.h"
#include "engine/actions/Actions.h"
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
#include "widgets/Tab.h"

namespace {
const char* const kSheet = "Room/roomchat.plist";
const char* const kPanelPicture = "Room/room-chat-di.png";
const eng::Size kPanelSize(800, 240);  // when its picture is missing
constexpr float kSlideTime = 0.2f;
}  // namespace

// Keeps at most one pop-up per scene by looking for kTag first, so a second call returns the node
// already open. Returns null when no scene is running or creation fails. Both parameters are
// ignored.
eng::Node* RoomChat::startRoomChat(int, int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    eng::Node* open = running->getChildByTag(kTag);
    if (!open) {
        RoomChat* chat = RoomChat::create();
        if (!chat) {
            return nullptr;
        }
        chat->scene_ = running;
        running->addChild(chat, 0, kTag);
        open = chat;
    }
    // The record belongs to the chat: another tag-223 pop-up gets none.
    if (dynamic_cast<RoomChat*>(open)) {
        ChatRecord::startRoomChat(0, 0);
    }
    return open;
}

void RoomChat::stopRoomChat() {
    ChatRecord::stopRoomChat();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (running && running->getChildByTag(kTag)) {
        running->removeChildByTag(kTag, true);
    }
}

// The gap must be exceeded, not just reached: with a gap of 5 and a last send at 100, 105 is
// refused and 106 passes. A last time of 0 or less counts as no send yet, and one later than now,
// as after the clock was set back, passes too instead of blocking until the clock catches up.
bool RoomChat::paceAllows(int lastTime, int now, int gap) {
    return lastTime <= 0 || now - lastTime > gap || lastTime > now;
}

bool RoomChat::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 150);
    // The sheet has to be loaded before the buttons, pointer and tabs below ask for their frames
    // by name.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    close_ = MyButton::create(eng::Size(60, 60));
    if (close_) {
        close_->setItem("room-btn-close01.png", "room-btn-close02.png");
        close_->isClose = 1;
        close_->setPosition(eng::Point(win.width - 30, win.height - 30));
        close_->setSelector(this, eng::selector(&RoomChat::removeSelf));
        addChild(close_, 1000);
    }

    eng::Sprite* panel = eng::Sprite::create(kPanelPicture);
    // An empty sprite with a set size keeps the layout working without the picture: at height 240
    // the panel centre lies at y 120 and the tab row at 212.
    if (!panel) {
        panel = eng::Sprite::create();
        panel->setContentSize(kPanelSize);
    }
    const eng::Size panelSize = panel->getContentSize();
    panel->setPosition(eng::Point(win.width / 2, panelSize.height / 2));
    addChild(panel, 0, kPanelTag);
    panel_ = panel;

    if (eng::Sprite* pointer =
            eng::Sprite::createWithSpriteFrameName("room-chat-cur-pointer.png")) {
        pointer->setAnchorPoint(eng::Point(0, 0.5f));
        panel->addChild(pointer, 0, kPointerTag);
    }

    if (Tab* tabs = Tab::create(eng::Size(104, 153))) {
        tabs->setPosition(eng::Point(52 + 20, panelSize.height - 28));
        tabs->addItem("room-chat-face-01.png", "room-chat-face-02.png", "room-chat-face-02.png",
                      eng::Point(20, 76), kFaces);
        tabs->addItem("room-chat-text-01.png", "room-chat-text-02.png", "room-chat-text-02.png",
                      eng::Point(80, 76), kPhrases);
        tabs->addItem("room-chat-laba-01.png", "room-chat-laba-02.png", "room-chat-laba-02.png",
                      eng::Point(140, 76), kLoudspeaker);
        tabs->setSelector(this, eng::selector(&RoomChat::tabCallback));
        panel->addChild(tabs, 0, kTabTag);
    }

    // initChat needs panel_ and close_, so it runs only after both are set up.
    const int first = KazModel::getInstance()->chatFlag ? kFaces : kPhrases;
    initChat(first);
    if (auto* tabs = dynamic_cast<Tab*>(panel->getChildByTag(kTabTag))) {
        tabs->setCur(first);
    }

    input_ = eng::EditBox::create(eng::Size(435, 40),
                                  eng::Scale9Sprite::create("Room/room-chat-bg-bg.png"));
    if (input_) {
        input_->setFontColor(eng::Color3B(0, 0, 0));
        input_->setPlaceHolder(KazModel::getStr("roomchat_input_tip"));
        input_->setMaxLength(kMaxInput);
        input_->setInputMode(eng::EditBox::InputMode::SingleLine);
        input_->setReturnType(eng::EditBox::ReturnType::Send);
        input_->setTouchPriority(-(kLevel + 1));
        // The field is a child of the layer, not of the panel, so its panel point is converted
        // first. 217.5 is half its width of 435, which puts its left edge at panel x 200.
        input_->setPosition(
            panel->convertToWorldSpace(eng::Point(200 + 217.5f, panelSize.height - 28)));
        input_->setDelegate(this);
        addChild(input_, 100, kInputTag);
    }

    if (MyButton* send = MyButton::create(eng::Size(130, 50))) {
        send->setItem("room-chat-send-01.png", "room-chat-send-02.png");
        // 65 is half the button's width and 20 the margin: on a panel 800 wide the centre is at
        // 715 and the right edge at 780.
        send->setPosition(eng::Point(panelSize.width - 65 - 20, panelSize.height - 28));
        send->setSelector(this, eng::selector(&RoomChat::sendCallback));
        panel->addChild(send, 0, kSendTag);
    }
    return true;
}

void RoomChat::onEnter() {
    eng::Layer::onEnter();
}

void RoomChat::onExit() {
    // Detached here so that the field no longer calls back into a layer that has left the scene.
    if (input_) {
        input_->setDelegate(nullptr);
    }
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Touches are claimed and then ignored, so a tap on the bare layer does not close the pop-up.
bool RoomChat::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void RoomChat::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RoomChat::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RoomChat::keyBackClicked() {
    stopRoomChat();
}

void RoomChat::editBoxEditingDidBegin(eng::EditBox*) {}
void RoomChat::editBoxEditingDidEnd(eng::EditBox*) {}
void RoomChat::editBoxTextChanged(eng::EditBox*, const std::string&) {}
void RoomChat::editBoxReturn(eng::EditBox*) {}

void RoomChat::removeSelf() {
    ChatRecord::stopRoomChat();
    removeFromParentAndCleanup(true);
}

void RoomChat::tabCallback(int tab) {
    // Without this check a second tap on the loudspeaker tab would start the upward and the
    // downward slide together.
    if (tab == tab_) {
        return;
    }
    tab_ = tab;
    initChat(tab);
}

// Takes down the content named by shown_ before building the new one. Faces and phrases are panel
// children tagged with their tab number, so shown_ doubles as the tag to remove; the loudspeaker
// has no child and is left by sliding the layer back up.
void RoomChat::initChat(int content) {
    if (eng::Node* pointer = panel_->getChildByTag(kPointerTag)) {
        pointer->setPosition(eng::Point(content == kFaces     ? 34
                                        : content == kPhrases ? 94
                                                              : 154,
                                        211));
    }
    if (shown_ == kLoudspeaker) {
        // The close button is a child of the layer and would travel with it, so it stays hidden
        // until the slide ends and its position is corrected.
        if (close_) {
            close_->setVisible(false);
        }
        runAction(eng::Sequence::create(
            eng::MoveBy::create(kSlideTime, eng::Point(0, static_cast<float>(slide_))),
            eng::CallFunc::create(this, eng::selector(&RoomChat::closeShownAfterUp))));
    } else if (shown_ != kNone) {
        panel_->removeChildByTag(shown_, true);
    }
    if (content == kFaces) {
        Level::getInstance()->setLevel(kLevel);
        if (RoomChatFace* faces = RoomChatFace::create()) {
            faces->setAnchorPoint(eng::Point(0, 0));
            faces->setPosition(eng::Point(2, -6));
            faces->setSelector(this, eng::selector(&RoomChat::faceCallback));
            panel_->addChild(faces, 1, kFaces);
        }
    } else if (content == kPhrases) {
        Level::getInstance()->setLevel(kLevel);
        if (RoomChatText* phrases = RoomChatText::create()) {
            phrases->setAnchorPoint(eng::Point(0, 0));
            phrases->setPosition(eng::Point(2, -6));
            phrases->setSelector(this, eng::selector(&RoomChat::textCallback));
            panel_->addChild(phrases, 1, kPhrases);
        }
    } else if (content == kLoudspeaker) {
        if (close_) {
            close_->setVisible(false);
        }
        runAction(eng::Sequence::create(
            eng::MoveBy::create(kSlideTime, eng::Point(0, -static_cast<float>(slide_))),
            eng::CallFunc::create(this, eng::selector(&RoomChat::closeShownAfterDown))));
    }
    // Set last, because the steps above still need the previous content.
    shown_ = content;
}

// The pop-up moved up: the close button comes down as far, into the corner.
void RoomChat::closeShownAfterUp() {
    if (close_) {
        close_->setVisible(true);
        close_->setPosition(close_->getPosition() - eng::Point(0, static_cast<float>(slide_)));
    }
}

// Cancels the layer's move for the close button: with a slide_ of 100 the layer sits 100 lower, so
// the button goes 100 higher inside it and keeps its place on the screen.
void RoomChat::closeShownAfterDown() {
    if (close_) {
        close_->setVisible(true);
        close_->setPosition(close_->getPosition() + eng::Point(0, static_cast<float>(slide_)));
    }
}

// Numbers below 9 put their phrase into the field, 9 and above empty it. Nothing is sent until the
// send button is pressed.
void RoomChat::textCallback(int n) {
    if (input_) {
        input_->setText(n < 9 ? RoomChatText::ownPhrase(n) : std::string());
    }
}

// Checks and records in one step, so call it once, right before a send. A refusal shows the toast
// and leaves the stored time alone, so repeated tries do not lengthen the wait.
bool RoomChat::takePace() {
    KazModel* model = KazModel::getInstance();
    const int now = Utils::getCurrentTime();
    if (!paceAllows(model->lastFaceTime, now, kGap)) {
        showToast(KazModel::getStr("roomchat_time_tip"), 1);
        return false;
    }
    model->lastFaceTime = now;
    return true;
}

void RoomChat::faceCallback(int n) {
    // RoomChatFace::kFaces is the highest face number accepted, unlike this class's own kFaces,
    // which is a tab.
    if (n > RoomChatFace::kFaces) {
        return;
    }
    // removeSelf may drop the last reference, so the extra one keeps the object alive for the rest
    // of the method. The pop-up closes even when pacing then refuses the face.
    retain();
    removeSelf();
    if (takePace()) {
        RoomMessages::send(RoomMessages::face(KazModel::getInstance()->seatid, n));
    }
    release();
}

void RoomChat::sendCallback() {
    // Kept alive until the end: closing removes the pop-up from its scene.
    retain();
    std::string text = input_ ? input_->getText() : std::string();
    // Empty text or spaces alone send nothing, yet the pop-up still closes.
    if (text.find_first_not_of(' ') != std::string::npos) {
        // 0 means free text. Only an exact match counts as a phrase, so a picked phrase that the
        // player then edits goes out as typed text.
        int phrase = 0;
        for (int n = 1; n <= RoomChatText::kPhrases && phrase == 0; ++n) {
            if (text == RoomChatText::ownPhrase(n)) {
                phrase = n;
            }
        }
        KazModel* model = KazModel::getInstance();
        // The loudspeaker comes first: it sends the text itself even when it equals a phrase, and
        // neither checks nor updates the pacing clock.
        if (shown_ == kLoudspeaker) {
            model->sendLaba(text);
        } else if (takePace()) {
            if (phrase == 0) {
                Utils::isShield(text);
                RoomMessages::send(RoomMessages::chatText(model->seatid, text));
            } else {
                RoomMessages::send(RoomMessages::chatPhrase(model->seatid, phrase));
            }
        }
    }
    removeSelf();
    release();
}
