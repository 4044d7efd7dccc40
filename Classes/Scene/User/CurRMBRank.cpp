/*
 * Sends the ranking request while the layer is being built, then checks the shared packet slot on
 * each scheduled tick until its status leaves 0. A good answer goes on to initListView, which
 * builds the rows from the same action's answer; anything else puts up a failure label. Both
 * outcomes remove the turning picture and end the poll, so an answer is handled once.
 */
#include "Scene/User/CurRMBRank.h"

#include "Scene/User/RankRows.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"

bool CurRMBRank::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    rankrows::fillWindow(this);
    HttpAgent::getInstance()->doCurRMBRankList();
    if (eng::Sprite* wait = eng::Sprite::create("Common/Loading/loading3.png")) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        wait->setPosition(win.width / 2, win.height / 2);
        wait->setTag(kWaitTag);
        wait->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
        addChild(wait);
    }
    schedule(&CurRMBRank::listenerData);
    return true;
}

void CurRMBRank::listenerData(float) {
    // Slots are counted from kFirstAction, so an action number must have that base taken off
    // before it can index the array.
    const HttpPacket& slot = HttpAgent::getInstance()->packets[kAction - HttpAgent::kFirstAction];
    if (slot.status == 0) {
        return;
    }
    // "ret" is read only once status is 3.
    if (slot.status != 3 || JsonRead::looseInt(JsonRead::member(slot.response, "ret")) != 0) {
        eng::LabelTTF* failed = eng::LabelTTF::create(
            KazModel::getStr("curRMBBank_gerInformation_failed"), "Thonburi-Bold", 16);
        if (failed) {
            failed->setColor(eng::Color3B(39, 160, 53));
            failed->setPosition(69, 41);
            failed->setTag(kFailedTag);
            addChild(failed);
        }
    } else {
        initListView();
    }
    removeChildByTag(kWaitTag);
    unschedule(&CurRMBRank::listenerData);
}

void CurRMBRank::initListView() {
    rankrows::addList(this, rankrows::listOf(kAction, "r4_list"), 172, "curRMBBank_no_data");
}
