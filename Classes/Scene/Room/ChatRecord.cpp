/*
 * Puts the model's chat lines over the running scene as a column of labels. The tag kTag is the
 * only link between opening and closing: startRoomChat looks for it before making an overlay, and
 * stopRoomChat removes by it. The lines are read once in init, so later chat shows only in an
 * overlay made anew.
 */
#include "Scene/Room/ChatRecord.h"

#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"

ChatRecord* ChatRecord::startRoomChat(int, int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (auto* shown = dynamic_cast<ChatRecord*>(running->getChildByTag(kTag))) {
        return shown;
    }
    ChatRecord* record = ChatRecord::create();
    if (record) {
        record->scene_ = running;
        running->addChild(record, 0, kTag);
    }
    return record;
}

void ChatRecord::stopRoomChat() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (running && running->getChildByTag(kTag)) {
        running->removeChildByTag(kTag, true);
    }
}

bool ChatRecord::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const float height = eng::Director::getInstance()->getWinSize().height;
    int i = 0;
    for (const std::string& line : KazModel::getInstance()->chatRecord) {
        eng::LabelTTF* label = eng::LabelTTF::create(line, "Thonburi", 26);
        if (!label) {
            continue;
        }
        label->setColor(eng::Color3B(255, 255, 255));
        // An anchor of 1.5 hangs the label half its height below its position.
        label->setAnchorPoint(eng::Point(0.5f, 1.5f));
        const eng::Size& size = label->getContentSize();
        // The left edge is at 10. With height 480 and a label 30 high, y is 485 and the text spans
        // 470 to 440; the next line spans 430 to 400.
        label->setPosition(
            eng::Point(size.width * 0.5f + 10, height - size.height * 0.5f + 20 - 40.0f * i));
        addChild(label, 1000);
        // Counts only the labels made, so a failed one leaves no gap.
        ++i;
    }
    setTouchEnabled(false);
    return true;
}
