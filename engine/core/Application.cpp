#include "engine/core/Application.h"

#include <chrono>
#include <thread>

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
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

void Application::enterBackground() {
    applicationDidEnterBackground();
    NotificationCenter::getInstance().postNotification(kNotificationComeToBackground);
}

void Application::enterForeground() {
    NotificationCenter::getInstance().postNotification(kNotificationComeToForeground);
    applicationWillEnterForeground();
}

int Application::run(unsigned maxFrames, bool realTime) {
    Director* director = Director::getInstance();
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (unsigned frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
        if (director->isEnded() || director->getBackend()->quitRequested()) {
            break;
        }
        double interval = director->getAnimationInterval();
        director->mainLoop(static_cast<float>(interval));
        if (realTime) {
            next += std::chrono::duration_cast<clock::duration>(
                std::chrono::duration<double>(interval));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace eng
