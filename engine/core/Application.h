#pragma once

namespace eng {

class Backend;

// The game's entry points, called by the platform: launch, going to the
// background and coming back.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // What the platform does around the delegate calls: the engine posts its
    // come-to-background / come-to-foreground notifications.
    void enterBackground();
    void enterForeground();

    // Launches, then runs frames of the director's animation interval until the
    // director ends, the backend asks to quit, or maxFrames frames have run
    // (0: no limit). With realTime the loop sleeps to hold the frame rate.
    // Returns the process exit code: 1 without a video backend installed.
    int run(unsigned maxFrames, bool realTime);
};

}  // namespace eng
