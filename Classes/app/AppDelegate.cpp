/*
 * Brings the game up once at launch and then handles its moves to and from the background. Launch
 * order matters: the display is set first, then the models and clients, then the tables, and the
 * loading scene runs last so that it finds them in place. The background and foreground handlers
 * share state through KazModel: one notes the time and a table flag, the other hands over to
 * GameResum.
 */
#include "app/AppDelegate.h"

#include <cmath>

#include "Scene/Load/GameLoadScene.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "app/PauseTimer.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "model/KazModel.h"
#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"

AppDelegate::AppDelegate() {
    g_pGlobalInstance = GlobalInstance::getInstance();
    g_pGlobalService = GlobalService::getInstance();
}

AppDelegate::~AppDelegate() {
    GlobalInstance::destroyInstance();
    GlobalService::destroyInstance();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The backend supplies the view; the design space is stretched over it.
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(800, 480, eng::ResolutionPolicy::ExactFit);
    // The 1.0 keeps this a floating-point division; 1 / 30 in integers would give 0.
    director->setAnimationInterval(1.0 / 30);
    eng::SpriteFrameCache::getInstance();

    KazModel* model = KazModel::getInstance();
    RoomMillionModel::getInstance()->init();

    // Each starts its worker and reader threads; none connects yet.
    TcpClient::getInstance()->init();
    MyTcpClient::getInstance()->init();
    LotteryTcpClient::getInstance()->init();
    RoomMillionTcpClient::getInstance()->init();

    // A missing or unreadable table reads as empty: every lookup gives "".
    model->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
    model->configTable.load(eng::readPlistDictionary("gameconfig.xml"));
    model->loadTaskDefs(eng::readPlistDictionary("Common/task.xml"));

    director->runWithScene(GameLoadScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->pause();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
    // Cancels a music resume still pending from an earlier return, so it cannot fire after this
    // pause, and sets musicPaused back to 0.
    PauseTimer::getInstance()->stopScheduler();

    KazModel* model = KazModel::getInstance();
    model->backgroundTime = static_cast<int>(std::floor(eng::Clock::now()));
    if (model->inTable == 1) {
        // While this is non-zero Sound::playEffect plays nothing, so effects caught up on after
        // the return stay silent.
        model->backFromBackground = 1;
    }
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->resume();
    KazModel::getInstance()->GameResum();
}
