#pragma once

#include "engine/core/Application.h"

// The game's application object: the engine calls it when launching has
// finished and when the app goes to the background or comes back.
//
// It holds the lottery state and the lottery service for as long as it lives
// (g_pGlobalInstance, g_pGlobalService).
class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch: the design space and frame rate, the central and the
    // million-table models, the four TCP clients, the text, configuration and
    // task tables, and the loading scene. Returns true.
    bool applicationDidFinishLaunching() override;
    // Pauses the engine and the sound and notes the time.
    void applicationDidEnterBackground() override;
    // Resumes the engine; the return check follows one second later.
    void applicationWillEnterForeground() override;
};
