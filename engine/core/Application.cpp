/*
 * Keeps a pointer to the current application and drives the director's frames until a stop
 * condition holds.
 */
#include "engine/core/Application.h"

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A later application may have taken over the pointer, so an older one must not clear it.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

void Application::enterBackground() {
    applicationDidEnterBackground();
    // Observers hear of the background after the application does; enterForeground() reverses the
    // order.
    NotificationCenter::getInstance().postNotification(kNotificationComeToBackground);
}

void Application::enterForeground() {
    NotificationCenter::getInstance().postNotification(kNotificationComeToForeground);
    applicationWillEnterForeground();
}

int Application::run(unsigned maxFrames, bool realTime) {
    Director* director = Director::getInstance();
    if (!director->getBackend()) {
        // Every frame would be refused: say so once instead.
        log("no video backend installed: not running");
        return 1;
    }
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (unsigned frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
        // Fetched again for each frame, since the previous one may have uninstalled the backend.
        Backend* backend = director->getBackend();
        if (director->isEnded() || !backend || backend->quitRequested()) {
            break;
        }
        double interval = director->getAnimationInterval();
        // The step is the nominal interval, not measured time, so a slow frame slows the game
        // instead of lengthening the step.
        director->mainLoop(static_cast<float>(interval));
        if (realTime) {
            // The deadline moves on from the previous deadline, not from now, so oversleeping does
            // not add up. After a long frame the loop runs without sleeping until it has caught
            // up.
            next += std::chrono::duration_cast<clock::duration>(
                std::chrono::duration<double>(interval));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace eng
