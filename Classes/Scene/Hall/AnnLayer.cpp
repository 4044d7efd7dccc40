/*
 * Builds the announcements window from the data kept in the model and turns a tap on a row into a
 * jump. init() stacks the rows under one node inside a single scrolling cell and hands them
 * btnCallBack() as their selector, so a tap arrives here as the number of its jump. From there the
 * jump replaces the scene, opens a pop-up or calls the hall. The hall is looked up again for each
 * call rather than kept, and the call is dropped when the running scene has none.
 */
#include "Scene/Hall/AnnLayer.h"

#include "Scene/Bonus/BigWheelScene.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/TiggerScene.h"
#include "Scene/Hall/AnnContent.h"
#include "Scene/Hall/Event.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "Scene/Shop/Shop.h"
#include "Scene/User/Message.h"
#include "Scene/User/Rank.h"
#include "Scene/User/SetScene.h"
#include "Scene/User/UserInfoScene.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/MyListView.h"

namespace {

constexpr int kShareKind = 7;
constexpr int kFastBuySource = 201;

void slideTo(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(AnnLayer::kSlideSeconds, scene));
}

void openShop(int page) {
    // The page goes into the model first, so it is already there while Shop::scene() builds the
    // shop.
    KazModel::getInstance()->shopPage = page;
    slideTo(Shop::scene());
}

// The height of a picture placed on the panel; 0 when it is missing.
float addPicture(eng::Node* panel, const char* file, float top) {
    eng::Sprite* picture = eng::Sprite::create(file);
    if (!picture) {
        // A height of 0 lets the next picture move up into the gap: with a title 40 tall the
        // line's top is at 318 - 40 = 278, without one it is at 318.
        return 0;
    }
    const float height = picture->getContentSize().height;
    picture->setPosition(panel->getContentSize().width / 2, top - height / 2);
    panel->addChild(picture);
    return height;
}

}  // namespace

bool AnnLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    if (eng::LayerColor* dim = Level::getInstance()->openPopup(this, kLevel, 150)) {
        dim->setTag(kDimTag);
    }

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Node* panel = eng::Node::create();
    panel->setContentSize(eng::Size(kPanelWidth, kPanelHeight));
    panel->setAnchorPoint(eng::Point(0.5f, 0.5f));
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);
    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size own = background->getContentSize();
        // Guards the divisions below; a picture without a size stays unscaled.
        if (own.width > 0 && own.height > 0) {
            background->setScaleX(kPanelWidth / own.width);
            background->setScaleY(kPanelHeight / own.height);
        }
        background->setPosition(kPanelWidth / 2, kPanelHeight / 2);
        panel->addChild(background, -10);
    }
    const float titleHeight = addPicture(panel, "Common/Ann/common-sys-ann.png", kPanelHeight - 10);
    const float lineHeight =
        addPicture(panel, "Common/Ann/common-ann-line.png", kPanelHeight - 10 - titleHeight);

    // Sorted where it is kept, so every later opening starts from this order.
    Json::Value& an = KazModel::getInstance()->an;
    eng::Node* rows = eng::Node::create();
    float total = 0;
    // The member is checked first because the writable operator[] would otherwise add an empty
    // "content" to the model's own data.
    if (an.isObject() && an.isMember("content")) {
        Json::Value& content = an["content"];
        Utils::sortJson(content);
        if (content.isArray()) {
            for (const Json::Value& item : content) {
                AnnContent* row = AnnContent::create(item);
                if (!row) {
                    continue;
                }
                // Anchored at its upper-left corner, a row hangs down from -total. Rows 40 and 60
                // tall are placed at 0 and -40 and leave total at 100. An item that gives no row
                // adds no height and so leaves no gap.
                row->setAnchorPoint(eng::Point(0, 1));
                row->setPosition(0, -total);
                row->setSelector(this, eng::selector(&AnnLayer::btnCallBack));
                rows->addChild(row);
                total += row->getContentSize().height;
            }
        }
    }

    const float visible = kPanelHeight - 10 - titleHeight - lineHeight - 6;
    // Rows hang from y = total in the cell, so without this minimum a short list would start below
    // the top of the window.
    if (total < visible) {
        total = visible;
    }
    MyListView* list = MyListView::create();
    if (!list) {
        return false;
    }
    // One row and one column: the list scrolls a single cell that holds the whole stack, which
    // lets announcements differ in height. If title and line take 42 together, visible is 270 and
    // the viewport is 250 tall; centred at 145, it spans 20 to 270 on the panel.
    list->initView(static_cast<int>(kPanelWidth - 10), static_cast<int>(visible - 20),
                   static_cast<int>(kPanelWidth), static_cast<int>(total), 1, 1,
                   MyListView::kVertical, 30, nullptr);
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(kPanelWidth / 2, visible / 2 + 10);
    panel->addChild(list);
    if (eng::Layer* cell = list->getItem(0)) {
        rows->setPosition(0, total);
        cell->addChild(rows);
    }

    addCloseButton(panel, 92, eng::Point(kPanelWidth - 6, kPanelHeight - 6), this,
                   eng::selector(&AnnLayer::closeBtnCallBack));
    setKeypadEnabled(true);
    return true;
}

void AnnLayer::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool AnnLayer::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void AnnLayer::keyBackClicked() {
    closeBtnCallBack();
}

void AnnLayer::closeBtnCallBack() {
    // The removal may release the last reference to this window, so no member may be touched after
    // it.
    removeFromParentAndCleanup(true);
}

GameHall* AnnLayer::hall() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The cast also gives null for a child that carries the tag but is not a GameHall.
    return running ? dynamic_cast<GameHall*>(running->getChildByTag(GameHall::kTag)) : nullptr;
}

void AnnLayer::btnCallBack(int type) {
    KazModel* model = KazModel::getInstance();
    // The shop jumps do not follow the order of the pages: 3, 4, 5 and 6 open pages 0, 4, 1 and 2.
    // A number without a case does nothing.
    switch (type) {
        case 1:
            slideTo(UserInfoScene::scene());
            break;
        case 2:
            model->rewardTab = RewardLayer::kOnlineTab;
            RewardLayer::startRewLayer();
            break;
        case 3:
            openShop(0);
            break;
        case 4:
            openShop(4);
            break;
        case 5:
            openShop(1);
            break;
        case 6:
            openShop(2);
            break;
        case 7:
            model->paySource = kFastBuySource;
            if (RMBFastBuy* buy = RMBFastBuy::startFastBuy(50, 0)) {
                // The pop-up closes after this window may have: it tells the hall.
                if (GameHall* target = hall()) {
                    buy->setSelector(target, eng::selector(&GameHall::updateMyMoney));
                }
            }
            break;
        case 8:
            if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, kShareKind)) {
                // The answer comes back to wxCallBack() of this window, which looks up the hall at
                // that moment.
                dialog->setSelector(this, eng::selector(&AnnLayer::wxCallBack));
            }
            break;
        case 9:
            slideTo(Rank::scene());
            break;
        case 10:
            slideTo(Event::scene());
            break;
        case 11:
            slideTo(Message::scene());
            break;
        case 12:
            slideTo(SetScene::scene());
            break;
        case 13:
            eng::Director::getInstance()->replaceScene(BigWheelScene::scene());
            break;
        case 14:
            slideTo(TiggerScene::scene());
            break;
        case 15:
            if (GameHall* target = hall()) {
                target->fastEnterGame();
            }
            break;
        case 16:
            if (GameHall* target = hall()) {
                target->initBiSaiList();
            }
            // Closing comes last because it may free this window, and it happens even when no hall
            // was found. Jump 15 leaves the window open.
            closeBtnCallBack();
            break;
        default:
            break;
    }
}

void AnnLayer::wxCallBack(int choice) {
    if (GameHall* target = hall()) {
        target->wxCallBack(choice);
    }
}

void AnnLayer::updateMoney() {
    if (GameHall* target = hall()) {
        target->updateMyMoney();
    }
}
