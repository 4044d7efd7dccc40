/*
 * Builds the hall screen and turns its taps into scene changes, popups and list switches. init
 * lays the screen out once; a timer then copies names and balances from KazModel, the state shared
 * with the other screens, into labels found by tag. The item list is rebuilt whole on each switch,
 * and hallListKind records which one is up, because ItemClick reads an item's tag according to
 * that kind. Rooms are entered through enterRoom or fastEnterGame, which store the room id before
 * changing to LoadTable, or offer a recharge that czCallBack completes.
 */
#include "Scene/Hall/GameHall.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scene/Bonus/BigWheelScene.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/TiggerScene.h"
#include "Scene/Hall/Bonus.h"
#include "Scene/Hall/Event.h"
#include "Scene/Login/Register.h"
#include "Scene/Room/LoadTable.h"
#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/Shop/GetGift.h"
#include "Scene/Shop/PayGift.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "Scene/Shop/Shop.h"
#include "Scene/User/Message.h"
#include "Scene/User/Rank.h"
#include "Scene/User/SetScene.h"
#include "Scene/User/UserInfoScene.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "model/RoomModel.h"
#include "net/HttpAgent.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

constexpr float kAvatarSide = 58;
// Shared by the avatar, its button and its frame, and the base for the VIP badge's offset, so they
// move together.
const eng::Point kAvatarAt(52, 440);
constexpr int kListWidth = 270;
constexpr int kListHeight = 406;
constexpr int kListEdge = 50;
// The middle of the list, not its left edge: at a width of 270 it spans x 488 to 758.
constexpr float kListX = 623;
constexpr float kMarqueeY = 391;
const eng::Color3B kStakeColour(255, 187, 0);
const eng::Color3B kCaptionColour(227, 240, 242);
const eng::Color3B kNumberColour(228, 255, 0);
const eng::Color3B kHoursColour(183, 226, 123);

// The pattern must hold exactly one integer conversion. A name longer than 63 characters is cut.
std::string numbered(const char* pattern, int value) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, value);
    return name;
}

std::string decimal(int value) {
    return TextFormat::format("%d", {value});
}

// A picture that cannot be loaded gives null and the screen is built without it, so callers test
// the result before changing it.
eng::Sprite* addPicture(eng::Node* parent, const std::string& file, float x, float y, int z = 0) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(x, y);
        parent->addChild(sprite, z);
    }
    return sprite;
}

// The label is placed at z 1, above pictures added at the default 0. One that has to change later
// needs a tag, since setLabel finds it that way.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        float x, float y, int tag = -1) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    if (label) {
        label->setPosition(x, y);
        parent->addChild(label, 1, tag);
    }
    return label;
}

// Does nothing when the tag has no child or belongs to something other than a label, so a refresh
// works even if a label could not be created.
void setLabel(eng::Node* parent, int tag, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelTTF*>(parent->getChildByTag(tag))) {
        label->setString(text);
    }
}

std::string onlineText() {
    return TextFormat::format(KazModel::getStr("gameHall_online_number"),
                              {KazModel::getInstance()->totalCount});
}

std::string levelText() {
    KazModel* model = KazModel::getInstance();
    const int span = model->getCurLvExpMax();
    // A span of 0 would divide by zero and shows 0.0 instead. With 150 points gained of 400 the
    // result is 37.5; the factor 100.0 keeps the division out of whole numbers.
    const double percent = span > 0 ? model->getCurLvExp() * 100.0 / span : 0.0;
    // The percent sign is the full-width character, which is no format character and so is not
    // doubled.
    return TextFormat::format("%.01f％", {percent});
}

void toastKey(const char* key) {
    showToast(KazModel::getStr(key), 1);
}

}  // namespace

GameHall::~GameHall() = default;

// The layer is added under kTag, the tag by which find recognises a hall in the running scene.
eng::Scene* GameHall::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameHall* layer = GameHall::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

// Null while another scene is running. The cast also rejects a different layer that happens to
// carry the same tag.
GameHall* GameHall::find() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<GameHall*>(running->getChildByTag(kTag)) : nullptr;
}

// Null for a room the server did not list, which callers have to expect. The pointer leads into
// the model's own map, so it is looked up for each use and not stored.
const RoomModel* GameHall::room(int id) {
    const auto& rooms = KazModel::getInstance()->rooms;
    const auto found = rooms.find(id);
    return found == rooms.end() ? nullptr : &found->second;
}

void GameHall::onEnter() {
    eng::Layer::onEnter();
}

void GameHall::onExit() {
    eng::Layer::onExit();
}

bool GameHall::init() {
    KazModel* model = KazModel::getInstance();
    model->inHallOrTable = 1;
    model->tableReconnects = 0;
    model->achievementRefresh = 1;
    // The model outlives the scenes, so modes left by an earlier match or table are cleared before
    // a room can be chosen here.
    model->matchMode = model->propsMode = model->modeFlag3 = 0;
    model->lotteryAutoBuy = 0;

    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    eng::AudioEngine::getInstance().stopAllEffects();
    // The hall music is started only on the way back from a table. Coming from another screen,
    // such as the shop, leaves the current music playing without a restart.
    if (model->inTable) {
        Sound::getInstance()->PlayBgSound("Sound/lob_bg.mp3");
        model->inTable = 0;
    }

    Level* level = Level::getInstance();
    level->setLevel(kButtonLevel);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Common/AlertDialog/dialog.plist",
                                   "Common/AlertDialog/dialog.png");
    frames.addSpriteFramesWithFile("Room/douniu/bankerAnim.plist", "Room/douniu/bankerAnim.png");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addPicture(this, "Common/fifa-bg.jpg", win.width / 2, win.height / 2, -10);
    addPicture(this, "Hall/girl.png", 240, 210, -1);
    // Anchored at its top middle, the strip hangs from the upper edge whatever its height; the
    // bottom strip below stands on the lower edge in the same way.
    if (eng::Sprite* top = addPicture(this, "Hall/top_bg.png", win.width / 2, win.height)) {
        top->setAnchorPoint(eng::Point(0.5f, 1));
    }
    if (eng::Sprite* bottom = addPicture(this, "Hall/bottom_bg.png", win.width / 2, 0, -1)) {
        bottom->setAnchorPoint(eng::Point(0.5f, 0));
    }

    // The profile strip.
    addButton(kAvatarButtonTag, nullptr, nullptr, eng::Size(65, 65), kAvatarAt.x, kAvatarAt.y);
    // The avatar's button has no picture and only takes touches. What is seen is the avatar at z 1
    // with its frame at z 2, both under the button's z 3.
    placeAvatar();
    if (model->vlevel > 0) {
        // The level follows a fixed 1 in the file name: level 3 loads VIP13.png. At z 100 the
        // badge lies over the avatar, its frame and the button.
        addPicture(this, numbered("Common/VIP1%d.png", model->vlevel), kAvatarAt.x + 26,
                   kAvatarAt.y - 24, 100);
    }
    addPicture(this, "Hall/hall-avator-bg.png", kAvatarAt.x, kAvatarAt.y, 2);
    if (eng::LabelTTF* name = addLabel(this, model->name, "Arial", 16, 96, 452, kNameTag)) {
        name->setAnchorPoint(eng::Point(0, 0.5f));
    }
    if (eng::Sprite* back = addPicture(this, "Hall/hall-lv-bg2.png", 160, 424)) {
        back->setTag(kLevelBackTag);
    }
    // The left anchor makes the bar grow to the right from x 96: a scale of 0.5 draws half its
    // width. updateUserInfo touches neither the bar nor the level text, so both keep the values
    // from when the hall was built.
    if (eng::Sprite* bar = addPicture(this, "Hall/hall-lv2.png", 96, 424, 1)) {
        bar->setAnchorPoint(eng::Point(0, 0.5f));
        bar->setScaleX(model->getMyExpPercent());
        bar->setTag(kLevelBarTag);
    }
    addLabel(this, levelText(), "Arial", 16, 160, 424, kLevelLabelTag);

    // The balances.
    addStarIcon("Common/common-rmb.png", 445, 450);
    // The plate and the number on it share one position; the label's higher z keeps the number
    // readable.
    addPicture(this, "Hall/hall-top04.png", 520, 450);
    addLabel(this, decimal(model->rmb), "Arial", 16, 520, 450, kDiamondTag);
    addButton(kDiamondAddTag, "Hall/add01.png", "Hall/add02.png", eng::Size(40, 40), 592, 450);
    addStarIcon("Common/common-money.png", 635, 450);
    addPicture(this, "Hall/hall-top04.png", 710, 450);
    addLabel(this, decimal(model->money), "Arial", 16, 710, 450, kGoldTag);
    addButton(kGoldAddTag, "Hall/add01.png", "Hall/add02.png", eng::Size(40, 40), 780, 450);

    if (model->safes_open != 0) {
        addButton(kSafeBoxTag, "Hall/safe_box.png", "Hall/safe_box.png", eng::Size(80, 80), 50,
                  200);
    }
    // The gift code and the first-recharge gift have no button of their own
    // among the hall's: one each at the left, the gift's only while the
    // configuration opens it.
    addButton(kGiftCodeTag, "Hall/gift_code.png", "Hall/gift_code.png", eng::Size(70, 70), 50, 120);
    if (model->giftOpen != 0) {
        addButton(kFirstRechargeTag, "Hall/first_recharge.png", "Hall/first_recharge.png",
                  eng::Size(70, 70), 50, 295);
        // addButton connects every button to buttonCallback. This one is connected again to
        // payCallback, so a tap opens the gift panel directly.
        if (auto* gift = dynamic_cast<MyButton*>(getChildByTag(kFirstRechargeTag))) {
            gift->setSelector(this, eng::selector(&GameHall::payCallback));
        }
    }
    addLabel(this, onlineText(), "Arial", 16, 110, 70, kOnlineTag);

    model->marqueeMode = 1;
    if (Marquee* bar = Marquee::create()) {
        bar->setPosition(win.width / 2, kMarqueeY);
        addChild(bar, -1, kMarqueeTag);
    }
    // The back button is created once and hidden; the list builders show it for every kind but 0.
    // It has to exist before initHallList is called below.
    addButton(kBackTag, "Hall/return01.png", "Hall/return02.png", eng::Size(60, 60), 460, 350);
    if (eng::Node* back = getChildByTag(kBackTag)) {
        back->setVisible(false);
        // The cast needs no check, because the child with this tag was just created as a MyButton
        // by addButton.
        static_cast<MyButton*>(back)->isClose = 1;
    }

    level->setLevel(kButtonLevel);
    struct Bottom {
        int tag;
        const char* normal;
        const char* pressed;
    };
    static const Bottom kBottoms[] = {
        {kRankTag, "Hall/rank01.png", "Hall/rank02.png"},
        {kShopTag, "Hall/shop01.png", "Hall/shop02.png"},
        {kRewardsTag, "Hall/task01.png", "Hall/task02.png"},
        {kMessagesTag, "Hall/msg01.png", "Hall/msg02.png"},
        {kSettingsTag, "Hall/setting01.png", "Hall/setting02.png"},
    };
    const eng::Size bottomSize(160, 49);
    float x = bottomSize.width / 2;
    // Each button is 160 wide and x is its middle, so the five stand side by side at 80, 240, 400,
    // 560 and 720.
    for (const Bottom& b : kBottoms) {
        addButton(b.tag, b.normal, b.pressed, bottomSize, x, bottomSize.height / 2);
        x += bottomSize.width;
    }
    if (model->hasUpdate == 1 || model->auto_register == 1) {
        addPicture(this, "Common/new2.png", x - bottomSize.width / 2 + 60, 40, 5);
    }

    // Comes after the buttons, because building the list sets the back button's visibility.
    initHallList();
    // The timer is how changes made elsewhere in the model reach the screen: names, balances and
    // the online count are copied at each tick.
    schedule(&GameHall::updateUserInfo, kRefreshSeconds);
    model->checkAddMoney();
    return true;
}

// The tag serves twice: to find the button among the children and as the value buttonCallback
// switches on.
void GameHall::addButton(int tag, const char* normal, const char* pressed, const eng::Size& size,
                         float x, float y, bool byFile) {
    MyButton* button = MyButton::create(size);
    if (!button) {
        return;
    }
    // Without a picture name the button stays an invisible touch area, as for the avatar.
    // Otherwise the pressed picture also fills the third state.
    if (normal && byFile) {
        button->setItemByFile(normal, pressed, pressed);
    }
    button->setSelector(this, eng::selector(&GameHall::buttonCallback));
    button->setPosition(x, y);
    addChild(button, 3, tag);
}

void GameHall::addStarIcon(const char* picture, float x, float y) {
    if (eng::Sprite* icon = addPicture(this, picture, x, y, 1)) {
        // The stars are a child of the icon, so their position is in the icon's own coordinates:
        // half its size is its middle.
        if (eng::ParticleSystem* stars = eng::ParticleSystem::create("Common/starEffect.plist")) {
            const eng::Size size = icon->getContentSize();
            stars->setPosition(size.width / 2, size.height / 2);
            icon->addChild(stars);
        }
    }
}

// Adds a new avatar without removing an old one, so a caller replacing it has to remove the child
// first, as updateUserInfo does.
void GameHall::placeAvatar() {
    KazModel* model = KazModel::getInstance();
    eng::Sprite* avatar = Utils::getAvatar(model->uid, model->avatar, model->sex, 0);
    if (!avatar) {
        return;
    }
    const eng::Size size = avatar->getContentSize();
    // Width and height are scaled separately to fill a square: a 116 by 58 picture gets factors
    // 0.5 and 1. The test keeps an empty picture from causing a division by zero.
    if (size.width > 0 && size.height > 0) {
        avatar->setScaleX(kAvatarSide / size.width);
        avatar->setScaleY(kAvatarSide / size.height);
    }
    avatar->setPosition(kAvatarAt);
    addChild(avatar, 1, kAvatarTag);
}

void GameHall::updateUserInfo(float) {
    KazModel* model = KazModel::getInstance();
    if (model->userInfoChanged == 1) {
        model->userInfoChanged = 0;
        // The order matters: the old sprite goes, then its texture leaves the cache, and only then
        // is the avatar created. With the texture still cached, the same path would bring back the
        // old picture.
        removeChildByTag(kAvatarTag, true);
        eng::TextureCache::getInstance().removeTextureForKey(
            HttpAgent::getInstance()->getImagePath(model->uid, model->avatar, model->sex));
        placeAvatar();
    }
    setLabel(this, kNameTag, model->name);
    setLabel(this, kGoldTag, decimal(model->money));
    setLabel(this, kDiamondTag, decimal(model->rmb));
    setLabel(this, kOnlineTag, onlineText());
}

// Called back by the quick-buy popup, which opens over the hall, so that new balances show without
// waiting for the next timer tick.
void GameHall::updateMyMoney() {
    KazModel* model = KazModel::getInstance();
    setLabel(this, kGoldTag, decimal(model->money));
    setLabel(this, kDiamondTag, decimal(model->rmb));
    if (auto* bar = dynamic_cast<Marquee*>(getChildByTag(kMarqueeTag))) {
        bar->showEditBox();
    }
}

void GameHall::showScene(eng::Scene* next, bool slide) {
    eng::Director* director = eng::Director::getInstance();
    if (slide) {
        director->replaceScene(eng::TransitionSlideInR::create(kSlideSeconds, next));
    } else {
        director->replaceScene(next);
    }
}

void GameHall::buttonCallback(int tag) {
    // Done before the switch, because many branches replace the scene or the list and the scroll
    // position would be gone.
    saveCurListX();
    KazModel* model = KazModel::getInstance();
    switch (tag) {
        case kAvatarButtonTag:
            showScene(UserInfoScene::scene(), true);
            break;
        case 17:
        case kGoldAddTag:
        case kShopTag:
            model->shopPage = 0;
            showScene(Shop::scene(), true);
            break;
        case 22:
        case kDiamondAddTag:
            model->paySource = 201;
            // The popup may fail to open and give null. The hall stays in place beneath it, so it
            // asks to be told when to refresh the balances.
            if (RMBFastBuy* popup = RMBFastBuy::startFastBuy(50, 0)) {
                popup->setSelector(this, eng::selector(&GameHall::updateMyMoney));
            }
            break;
        case kSafeBoxTag:
            SafeBoxLayer::startSafeLayer(50, SafeBoxLayer::kHallTag);
            break;
        case kRankTag:
            showScene(Rank::scene(), true);
            break;
        case kRewardsTag:
            // Both fields are written here and in the branch for tag 18, because the model
            // outlives the window and would otherwise keep the values from its last opening.
            model->rewardFlag2 = 1;
            model->rewardTab = 0;
            RewardLayer::startRewLayer();
            break;
        case 18:
            model->rewardTab = 1;
            model->rewardFlag2 = 0;
            RewardLayer::startRewLayer();
            break;
        case kMessagesTag:
            showScene(Message::scene(), true);
            break;
        case kSettingsTag:
            showScene(SetScene::scene(), true);
            break;
        case 30:
            model->alertUpdate();
            break;
        case kBackTag:
            initHallList();
            break;
        // The current banner decides: tag 37 acts as the diamond button, tag 39 opens the gift
        // panel, and an empty or out-of-range slot leads to the events page. A banner with another
        // tag does nothing.
        case 34: {
            eng::Node* banner =
                curEvent >= 0 && curEvent < kEventSlots ? eventBanners[curEvent] : nullptr;
            if (banner && banner->getTag() == 37) {
                buttonCallback(kDiamondAddTag);
            } else if (banner && banner->getTag() == 39) {
                payCallback(1);
            } else if (!banner) {
                showScene(Event::scene(), true);
            }
            break;
        }
        case kGiftCodeTag:
            GetGift::startGiveOut();
            break;
        case 41:
            // Added far above the hall's other children, whose z values stay at 100 or below.
            if (Bonus* bonus = Bonus::startBonus(30, 0)) {
                addChild(bonus, 100000);
            }
            removeChildByTag(41, true);
            break;
        default:
            break;
    }
}

// Inside a sub-list the key leads back to the first list; on the first list, or whenever
// cmgame_mode is not 0, it asks whether to quit.
void GameHall::keyBackClicked() {
    KazModel* model = KazModel::getInstance();
    // Rounded down to whole seconds: 12.9 is stored as 12.
    model->backgroundTime = static_cast<int>(std::floor(eng::Clock::now()));
    if (model->hallListKind != 0 && model->cmgame_mode == 0) {
        initHallList();
        return;
    }
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(0, 0, 0)) {
        dialog->setSelector(this, eng::selector(&GameHall::quitCallback));
    }
}

void GameHall::keyMenuClicked() {}

void GameHall::quitCallback(int result) {
    KazModel* model = KazModel::getInstance();
    // In the quit dialog kCancel is the answer that leaves the game, while kOk only shows a toast.
    // With auto_register at 1, leaving goes to the registration screen instead.
    if (result == AlertDialog::kCancel) {
        if (model->auto_register == 1) {
            model->registerFrom = 0;
            showScene(Register::scene(), true);
            return;
        }
        toExitGame();
        eng::log("toExitGame");
        eng::Director::getInstance()->end();
    } else if (result == AlertDialog::kOk) {
        toastKey("common_without_opening");
    } else if (result == AlertDialog::kClose) {
        // The dialog was dismissed and the player stays, so the marquee is told to show its edit
        // box.
        if (auto* bar = dynamic_cast<Marquee*>(getChildByTag(kMarqueeTag))) {
            bar->showEditBox();
        }
    }
}

void GameHall::wxCallBack(int choice) {
    // Only 0 and 1 are choices; anything else, such as a dismissed dialog, shares nothing.
    if (choice != 0 && choice != 1) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    // The player's id is joined straight to the end of the configured address, which therefore has
    // to end where the id belongs.
    const std::string link = model->weixin_url + decimal(model->uid);
    // The two values are swapped on the way: choice 1 is passed on as 0, and choice 0 as 1.
    shareToWX(link, choice == 1 ? 0 : 1, model->weixin_title, model->weixin_content);
}

void GameHall::saveCurListX() {
    KazModel* model = KazModel::getInstance();
    const int kind = model->hallListKind;
    // The kind is the index into hallListX, and only 0, 2 and 5 are stored. This also keeps a
    // negative kind from being used as an index.
    if (kind != 0 && kind != 2 && kind != 5) {
        return;
    }
    if (auto* list = dynamic_cast<MyListView*>(getChildByTag(kListTag))) {
        model->hallListX[kind] = list->getCurPositionX();
    }
}

// Lists

MyListView* GameHall::beginList(int kind) {
    Level::getInstance()->setLevel(0);
    // Recorded before any item exists, so that a later tap is read by the right kind. It stays
    // changed even if the list cannot be created.
    KazModel::getInstance()->hallListKind = kind;
    // The old list goes first; both use kListTag, and a lookup by tag could otherwise find the
    // outdated one.
    removeChildByTag(kListTag, true);
    if (eng::Node* back = getChildByTag(kBackTag)) {
        back->setVisible(kind != 0);
    }
    MyListView* list = MyListView::create();
    if (!list) {
        return nullptr;
    }
    list->initView(kListWidth, kListHeight, MyListView::kVertical, kListEdge, nullptr);
    // A layer normally ignores its anchor when positioned. Without this line the list would start
    // at x 623 instead of being centred there.
    list->ignoreAnchorPointForPosition(false);
    list->setAnchorPoint(eng::Point(0.5f, 0));
    list->setPosition(kListX, 0);
    // Item taps reach ItemClick through this link.
    list->listener = this;
    // At z -5 the list lies above the background at -10 but below the hall's strips, labels and
    // buttons.
    addChild(list, -5, kListTag);
    return list;
}

// The tag both completes the picture's name and is what ItemClick receives: tag 2 with
// "Hall/hall2_%d.png" loads hall2_2.png. A picture pattern therefore has to match the tags used
// with it.
eng::Layer* GameHall::addListItem(MyListView* list, int tag, float height, const char* picture) {
    eng::Layer* item = list->createItem();
    if (!item) {
        return nullptr;
    }
    item->setTag(tag);
    item->setContentSize(eng::Size(kListWidth, height));
    addPicture(item, numbered(picture, tag), kListWidth / 2.0f, height / 2);
    list->addItem(item);
    return item;
}

void GameHall::initHallList() {
    MyListView* list = beginList(0);
    if (!list) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    std::vector<int> items = {kQuickStartItem, kRoomsItem};
    if (model->broadcast_room != 0) {
        items.push_back(kMillionItem);
    }
    // One item stands for both games, so it appears as soon as either is open; initYuLeList then
    // shows just the open ones.
    if (model->soltOpen != 0 || model->rouletteOpen != 0) {
        items.push_back(kYuLeItem);
    }
    // Two items at 160 take 320 of the list's 406. Three at 119 take 357 and still fit, while four
    // need 476 and have to scroll.
    const float height = items.size() == 2 ? 160 : 119;
    for (int tag : items) {
        addListItem(list, tag, height, "Hall/hall1_%d.png");
    }
    list->reflash(false);
    list->setScollPercent(1);
}

void GameHall::initRoomList() {
    MyListView* list = beginList(1);
    if (!list) {
        return;
    }
    constexpr float kHeight = 119;
    for (int id = 1; id <= 3; ++id) {
        const RoomModel* r = room(id);
        // A room the server did not list is left out, and the following items close up without a
        // gap.
        if (!r) {
            continue;
        }
        eng::Layer* item = addListItem(list, id, kHeight, "Hall/hall2_%d.png");
        if (!item) {
            continue;
        }
        // The upper figure is the room's base stake, the lower one the minimum gold to enter,
        // which enterRoom checks.
        if (eng::LabelTTF* stake =
                addLabel(item, Utils::parseNums2(r->base_money), "Arial", 18, 200, 70)) {
            stake->setColor(kStakeColour);
        }
        if (eng::LabelTTF* least =
                addLabel(item, Utils::parseNums2(r->min_money), "Arial", 18, 200, 40)) {
            least->setColor(kStakeColour);
        }
    }
    list->reflash(false);
    list->setScollPercent(1);
}

void GameHall::initYuLeList() {
    MyListView* list = beginList(2);
    if (!list) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    std::vector<int> items;
    if (model->rouletteOpen != 0) {
        items.push_back(kWheelItem);
    }
    if (model->soltOpen != 0) {
        items.push_back(kSlotItem);
    }
    // A single item gets the height of two, 320, so the list takes the same space either way.
    const float height = items.size() == 2 ? 160 : 320;
    for (int tag : items) {
        addListItem(list, tag, height, "Hall/hall3_%d.png");
    }
    list->reflash(false);
    list->setScollPercent(1);
}

void GameHall::initBiSaiList() {
    Level::getInstance()->setLevel(0);
    // Shares kind 1 with the plain room list, so that a tap on a card goes to enterRoom. The setup
    // is done here because beginList makes a narrow vertical list, and this one runs across the
    // whole screen.
    KazModel::getInstance()->hallListKind = 1;
    if (eng::Node* back = getChildByTag(kBackTag)) {
        back->setVisible(true);
    }
    removeChildByTag(kListTag, true);
    MyListView* list = MyListView::create();
    if (!list) {
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(win.width);
    constexpr int kCardHeight = 264;
    // One row of three cells, each a third of the width, made by the list itself; they are fetched
    // with getItem below and not added one by one.
    list->initView(width, kCardHeight, width / 3, kCardHeight, 1, 3, MyListView::kHorizontal,
                   kListEdge, "Common/list_tag.png");
    list->ignoreAnchorPointForPosition(false);
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(win.width / 2, win.height / 2 - 20);
    list->listener = this;
    addChild(list, -5, kListTag);

    // Half a cell, which is a sixth of the full width: about 133 on a width of 800.
    const float cx = width / 6.0f;
    for (int k = 0; k < 3; ++k) {
        const int id = kFirstMatchRoom + k;
        eng::Layer* card = list->getItem(k);
        const RoomModel* r = room(id);
        if (!card) {
            continue;
        }
        // With the tag -1 a tap does nothing: enterRoom looks up room -1, finds none and returns.
        if (!r) {
            // No match card for a room the server did not list.
            card->setTag(-1);
            continue;
        }
        card->setTag(id);
        addPicture(card, "Hall/hall-bs-bg.png", cx, kCardHeight / 2.0f);
        addPicture(card, numbered("Hall/hall-bs%d.png", id), cx, 180);
        // One text line of a card. An empty number marks a heading, which gets a caption alone.
        struct Line {
            std::string caption;
            std::string number;
            float y;
        };
        const Line lines[] = {
            {KazModel::getStr("gameHall_matchFeed"), Utils::parseNums2(r->min_money), 110},
            {KazModel::getStr("gameHall_championship_award"), "", 85},
            {KazModel::getStr("gameHall_golden"), Utils::parseNums2(r->reward_money), 60},
            {KazModel::getStr("gameHall_ticket_award"), Utils::parseNums2(r->reward_coin), 35},
        };
        for (const Line& line : lines) {
            eng::LabelTTF* caption = addLabel(card, line.caption, "Thonburi", 18, cx - 10, line.y);
            if (!caption) {
                continue;
            }
            // The caption ends at cx - 10 and the number starts at the same x, so captions and
            // numbers of all lines meet in one column whatever their length.
            caption->setAnchorPoint(eng::Point(1, 0.5f));
            caption->setColor(kCaptionColour);
            if (!line.number.empty()) {
                if (eng::LabelTTF* number =
                        addLabel(card, line.number, "Thonburi", 18, cx - 10, line.y)) {
                    number->setAnchorPoint(eng::Point(0, 0.5f));
                    number->setColor(kNumberColour);
                }
            }
        }
        // The times are minutes since midnight: 570 and 1320 give "09:30-22:00". A start of -1
        // means there are no hours to show.
        if (r->start_time != -1) {
            const std::string hours = TextFormat::format(
                "%02d:%02d-%02d:%02d",
                {r->start_time / 60, r->start_time % 60, r->end_time / 60, r->end_time % 60});
            if (eng::LabelTTF* open = addLabel(card, hours, "Thonburi", 18, cx, 12)) {
                open->setColor(kHoursColour);
            }
        }
    }
}

void GameHall::ItemDown(int) {}

void GameHall::ItemUp(int) {}

void GameHall::ItemClick(int tag) {
    ItemUp(tag);
    // Has to come before the branches below, which may remove the list or leave the scene.
    saveCurListX();
    KazModel* model = KazModel::getInstance();
    // Tags are only meaningful within a kind: in kind 1 they are room ids, in the others they name
    // menu items.
    switch (model->hallListKind) {
        case 0:
            if (tag == kQuickStartItem) {
                fastEnterGame();
            } else if (tag == kRoomsItem) {
                initRoomList();
            } else if (tag == kYuLeItem) {
                initYuLeList();
            } else if (tag == kMillionItem) {
                // The table's loading scene is given no argument, so the room has to be in the
                // model before the change.
                model->roomId = kMillionRoom;
                model->matchMode = model->propsMode = model->modeFlag3 = 0;
                showScene(LoadTable::scene(), false);
            }
            break;
        case 1:
            enterRoom(tag);
            break;
        case 2:
            if (tag == kWheelItem) {
                showScene(BigWheelScene::scene(), false);
            } else if (tag == kSlotItem) {
                showScene(TiggerScene::scene(), true);
            }
            break;
        default:
            break;
    }
}

// Checks a chosen room in order: not yet open, too little gold, too much gold. Only a room that
// passes all three is entered.
void GameHall::enterRoom(int id) {
    const RoomModel* r = room(id);
    if (!r) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    const int gold = model->money;
    if (r->status == 2) {
        toastKey("gameHall_waitfor_open");
        return;
    }
    if (gold < r->min_money) {
        const RoomModel* cheapest = room(1);
        // A player who cannot afford even room 1 gets the recharge at once, without a question.
        // With 5000 gold, a minimum of 1000 in room 1 and 20000 in the chosen room, the dialog
        // below comes first.
        if (cheapest && gold < cheapest->min_money) {
            czAmount = 10;
            model->paySource = 202;
            model->requestCZ(1, -1, static_cast<float>(czAmount), 2, false);
            return;
        }
        // Kept in a member because the answer arrives in czCallBack, after this method has
        // returned.
        czAmount = id >= 1 && id <= 3 ? 10 : 30;
        AlertDialog* dialog = AlertDialog::startAlertDialog(0, 0, 5);
        if (!dialog) {
            return;
        }
        dialog->setSelector(this, eng::selector(&GameHall::czCallBack));
        // The offer names the price and the gold for it at 10000 each: 10 gives 100000, 30 gives
        // 300000.
        dialog->setCZTip1Str(
            TextFormat::format(KazModel::getStr("gameHall_goldlessFor_line"), {r->min_money}),
            KazModel::getStr("gameHall_getGold_first"),
            TextFormat::format(KazModel::getStr("gameHall_enquire_buyGold_text"),
                               {czAmount, czAmount * 10000, model->tel}));
        return;
    }
    // A maximum of -1 means no upper limit. A player with too much gold is not turned away but
    // passed to the quick start, which looks for a room that suits.
    if (r->max_money != -1 && gold >= r->max_money) {
        toastKey("gameHall_hasTurnTo_suitableRoom");
        fastEnterGame();
        return;
    }
    model->roomId = id;
    showScene(LoadTable::scene(), false);
}

// Enters the lowest of rooms 1 to 5 that is open and fits the player's gold; if none does, it
// offers a recharge.
void GameHall::fastEnterGame() {
    KazModel* model = KazModel::getInstance();
    const int gold = model->money;
    for (int id = 1; id <= 5; ++id) {
        const RoomModel* r = room(id);
        if (!r || r->status != 1 || gold < r->min_money) {
            continue;
        }
        // Both limits are skipped when -1. With 30000 gold, a suggested limit of 20000 rules out
        // room 1, and room 2 with a minimum of 10000 and no limits is taken.
        if ((r->max_money != -1 && gold > r->max_money) ||
            (r->suggest_limit != -1 && gold > r->suggest_limit)) {
            continue;
        }
        model->roomId = id;
        model->matchMode = 0;
        model->modeFlag3 = 0;
        showScene(LoadTable::scene(), false);
        return;
    }
    // Reached only when no room fits. The amount is stored for czCallBack and matches the 10 named
    // in the dialog's text.
    czAmount = 10;
    AlertDialog* dialog = AlertDialog::startAlertDialog(0, 0, 6);
    if (!dialog) {
        return;
    }
    dialog->setSelector(this, eng::selector(&GameHall::czCallBack));
    dialog->setCZTip2Str(TextFormat::format(KazModel::getStr("gameHall_enquire_buyGold_label")),
                         TextFormat::format(KazModel::getStr("gameHall_enquire_buyGold_text"),
                                            {10, 100000, model->tel}));
}

// Answers both recharge dialogs. Here kCancel is the button that buys, and kOk goes to the quick
// start; czAmount was set by whichever method opened the dialog.
void GameHall::czCallBack(int result) {
    if (result == AlertDialog::kOk) {
        fastEnterGame();
    } else if (result == AlertDialog::kCancel) {
        KazModel* model = KazModel::getInstance();
        model->paySource = 202;
        model->requestCZ(1, -1, static_cast<float>(czAmount), 2, false);
    }
}

// Operations no screen calls.

void GameHall::runAction(eng::Node* node) {
    // A node sent here wanders without end: each move finishes by calling this method again with
    // the same node.
    if (!node) {
        return;
    }
    // The remainders run from 0 to 700 and 0 to 380, so targets lie within x 50 to 750 and y 50 to
    // 430.
    const eng::Point to(static_cast<float>(50 + lrand48() % 701),
                        static_cast<float>(50 + lrand48() % 381));
    const eng::Point from = node->getPosition();
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // Dividing the distance by 50 gives a steady speed of 50 points a second: a way of 200 points
    // takes 4 seconds.
    node->runAction(
        eng::Sequence::create(eng::MoveTo::create(distance / 50, to),
                              eng::CallFuncN::create(this, eng::selector(&GameHall::runAction))));
}

void GameHall::nextEvent(float) {
    if (eventCount <= 0 || curEvent < 0 || curEvent >= kEventSlots) {
        return;
    }
    if (eventBanners[curEvent]) {
        eventBanners[curEvent]->runAction(eng::FadeOut::create(1));
    }
    const int limit = eventCount < kEventSlots ? eventCount : kEventSlots;
    // Looks for the next filled slot and wraps at the end: with a limit of 3, from slot 1 and with
    // slot 2 empty, it stops at slot 0. Counting the steps ends the search when no slot is filled.
    for (int step = 0; step < limit; ++step) {
        curEvent = curEvent + 1 >= limit ? 0 : curEvent + 1;
        if (eventBanners[curEvent]) {
            eventBanners[curEvent]->runAction(eng::FadeIn::create(1));
            return;
        }
    }
}

void GameHall::testCallback(eng::Node* node) {
    // Without a node the panel belongs to the hall itself, which is how payCallback uses it.
    eng::Node* owner = node ? node : this;
    // Tag 666 is the rewards window's on the running scene: only a panel
    // counts.
    auto* gift = dynamic_cast<PayGift*>(owner->getChildByTag(kPayGiftTag));
    // An existing panel is opened again, so repeated taps do not stack several of them.
    if (!gift) {
        gift = PayGift::create();
        if (!gift) {
            return;
        }
        owner->addChild(gift, 99, kPayGiftTag);
    }
    gift->open();
}

// The argument is unused; it is there because buttons pass their tag to the selector, and
// buttonCallback passes 1.
void GameHall::payCallback(int) {
    testCallback(nullptr);
}

void GameHall::listerExitGame(float) {}

void GameHall::checkInitOnlineReward() {}

void GameHall::initDouNiuList() {
    // Kind 0 makes this grid the top level: the back button stays hidden and the back key asks to
    // quit. Under kind 5 it is a sub-list with a way back.
    const int kind = KazModel::getInstance()->cmgame_mode == 1 ? 0 : 5;
    initRoomGrid(kind, 501, 504);
}

void GameHall::initLaoQianList() {
    initRoomGrid(4, 201, 203);
}

void GameHall::initRoomGrid(int kind, int first, int last) {
    KazModel* model = KazModel::getInstance();
    Level::getInstance()->setLevel(0);
    model->hallListKind = kind;
    removeChildByTag(kListTag, true);
    if (eng::Node* back = getChildByTag(kBackTag)) {
        back->setVisible(kind != 0);
    }
    // The ids are gathered first because initView needs the number of cells. If room 503 has
    // status 3, the cells hold 501, 502 and 504 with no gap.
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) {
        const RoomModel* r = room(id);
        if (r && r->status != 3) {
            ids.push_back(id);
        }
    }
    MyListView* list = MyListView::create();
    // With no room to show the area stays blank, as the former list has already been removed.
    if (!list || ids.empty()) {
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(win.width);
    constexpr int kCardWidth = 200;
    constexpr int kCardHeight = 264;
    list->initView(width, kCardHeight, kCardWidth, kCardHeight, 1, static_cast<int>(ids.size()),
                   MyListView::kHorizontal, kListEdge, "Common/list_tag.png");
    list->ignoreAnchorPointForPosition(false);
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(win.width / 2, win.height / 2 - 20);
    list->listener = this;
    addChild(list, -5, kListTag);
    for (size_t k = 0; k < ids.size(); ++k) {
        eng::Layer* card = list->getItem(static_cast<int>(k));
        const RoomModel* r = room(ids[k]);
        if (!card || !r) {
            continue;
        }
        addPicture(card, numbered("Hall/hall-room%d.png", ids[k]), kCardWidth / 2.0f, 150);
        addLabel(card, Utils::parseNums2(r->base_money), "Arial", 18, kCardWidth / 2.0f, 60);
        addLabel(card, Utils::parseNums2(r->min_money), "Arial", 18, kCardWidth / 2.0f, 35);
        // The tag is the room's id and not the cell's number, since left-out rooms make the two
        // differ.
        card->setTag(ids[k]);
    }
    // A stored -1 means no position was saved for this kind. Otherwise the grid returns to where
    // the player last left it, once its cells are in place.
    if (model->hallListX[kind] != -1) {
        list->initPositionX(model->hallListX[kind]);
    }
}
