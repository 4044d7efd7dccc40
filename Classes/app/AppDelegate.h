#pragma once

#include "engine/core/Application.h"

// The game's application object: the engine calls it when launching has
// finished and when the app goes to the background or comes back.
class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
