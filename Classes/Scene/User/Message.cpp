/*
 * Builds the message scene, asks for the message list and swaps the content shown under the tab
 * bar. init starts the spinner, the poll and the request; update waits for the answer and on
 * success opens the kMine page. Later picks arrive through tabCallback and end in initMessage too,
 * which keeps one content node at a time. That node's tag is its kind, and shown_ holds the tag to
 * remove at the next switch.
 */
#include "Scene/User/Message.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/User/Feedback.h"
#include "Scene/User/MyMessage.h"
#include "Scene/User/SysMessage.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"

eng::Scene* Message::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Message* layer = Message::create()) {
        scene->addChild(layer);
    }
    return scene;
}

HttpPacket& Message::listSlot() {
    return HttpAgent::getInstance()->packets[kAction - HttpAgent::kFirstAction];
}

bool Message::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    pageframe::addBackgrounds(this);

    MyButton* back = pageframe::addReturnButton(this, this, eng::selector(&Message::closeCallBack));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    // Checked before the spinner and the request are started, so a failed init leaves neither
    // running.
    if (!back || !bar) {
        return false;
    }

    bar->addItemByFile("Message/msg-sysmsg01.png", "Message/msg-sysmsg02.png",
                       "Message/msg-sysmsg02.png", eng::Point(693, 23), kSystem);
    bar->addItemByFile("Message/msg-mymsg01.png", "Message/msg-mymsg02.png",
                       "Message/msg-mymsg02.png", eng::Point(510, 23), kMine);
    bar->setSelector(this, eng::selector(&Message::tabCallback));
    bar->setCur(kMine);
    bar->setAnchorPoint(eng::Point(0.5f, 1));
    bar->setPosition(win.width / 2, win.height);
    bar->setTag(kTabTag);
    addChild(bar);

    Loading::startLoading(this);
    // Polls at an interval of kPollSeconds, unlike Feedback, which gives schedule no interval.
    schedule(&Message::update, kPollSeconds);
    HttpAgent::getInstance()->doMessageList();
    KazModel::getInstance()->setSelector(nullptr, nullptr);
    return true;
}

void Message::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Message::keyBackClicked() {
    closeCallBack();
}

void Message::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}

void Message::tabCallback(int id) {
    // Picking the current tab again changes nothing, so its page is not rebuilt.
    if (id == tabId_) {
        return;
    }
    tabId_ = id;
    initMessage(id);
}

void Message::initMessage(int kind) {
    // 0 stands for nothing shown yet.
    if (shown_ != 0) {
        removeChildByTag(shown_);
    }
    eng::Node* content = nullptr;
    if (kind == kSystem) {
        content = SysMessage::create();
    } else if (kind == kMine) {
        content = MyMessage::create();
    } else if (kind == kFeedback) {
        if ((content = Feedback::create())) {
            // Feedback's own init anchors it at its centre, so the top anchor has to be set after
            // create. With its top at 770 and a height of 630, the form reaches down to 140.
            content->setAnchorPoint(eng::Point(0.5f, 1));
            content->setPosition(eng::Director::getInstance()->getWinSize().width / 2, 770);
        }
    }
    if (content) {
        // The tag must equal the kind, since shown_ is later used to find this node for removal.
        content->setTag(kind);
        addChild(content, 0);
    }
    // Recorded even when no content was made; the next removal then simply has no page with that
    // tag to take away.
    shown_ = kind;
}

void Message::update(float) {
    HttpPacket& slot = listSlot();
    if (slot.status == 0) {
        return;
    }
    // On failure only the toast appears: the new-message mark is kept, and no page is built here.
    if (slot.status != 3 || JsonRead::looseInt(JsonRead::member(slot.response, "ret")) != 0) {
        showToast(KazModel::getStr("common_retry_Network"), 1);
    } else {
        // Cleared only after the list has arrived, so a failed request does not count the messages
        // as seen.
        KazModel::getInstance()->hasNewMsg = 0;
        initMessage(kMine);
    }
    // Both branches come through here; a poll left running would handle the same answer again and
    // rebuild the page or repeat the toast.
    unschedule(&Message::update);
    Loading::stopLoading(this);
}
