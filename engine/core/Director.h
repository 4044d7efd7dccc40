#pragma once

#include <memory>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"

namespace eng {

class Accelerometer;
class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design space is mapped onto the window.
enum class ResolutionPolicy {
    ExactFit,  // stretched to the window; the whole design space is visible
    NoBorder,  // aspect kept, window filled; the overflow is cropped
    ShowAll,   // aspect kept, all of it visible; bars where it does not fill
};

// Owns the running scene and the main loop. One frame: deliver input; run the
// scheduler (timers, then actions); run main-thread tasks; perform a pending
// scene change; draw; drain the autorelease pool.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    Accelerometer* getAccelerometer() const { return accelerometer_.get(); }

    // The backend is not owned: its owner (the launcher, the test driver)
    // installs it and uninstalls it (null) before it goes. Without one a frame
    // is refused with a logged error, text measures empty, pictures cannot be
    // loaded and message boxes are only logged.
    void setBackend(Backend* backend) {
        backend_ = backend;
        textInputTold_ = false;
    }
    Backend* getBackend() const { return backend_; }

    // --- design space ---
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // The backend's frame in pixels (the design size without a backend).
    Size getFrameSize() const;
    // Where the design space lies on the frame, as handed to the backend.
    FrameMapping getFrameMapping() const;
    // A frame pixel (origin top-left, y down) in design coordinates, and back.
    Point convertFrameToDesign(const Point& pixel) const;
    Point convertDesignToFrame(const Point& design) const;
    // Scale from design points to window pixels, and the design origin's pixel offset.
    float getScaleX() const;
    float getScaleY() const;
    Point getViewportOffset() const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // --- scenes ---
    // Starts the first scene at once.
    void runWithScene(Scene* scene);
    // Takes effect in the scene step of the current frame (or of the next one
    // when called outside a frame); the old scene exits and is cleaned up.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    // Pausing freezes timers and actions; input, tasks and drawing go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Ends the run: the running scene exits and the main loop stops.
    void end();
    bool isEnded() const { return ended_; }

    // One frame of dt seconds.
    void mainLoop(float dt);
    unsigned getTotalFrames() const { return totalFrames_; }
    // What the last frame drew.
    const std::vector<DrawCommand>& lastFrameCommands() const { return renderer_.commands(); }

    // Drops every scene, timer, action, handler, cache and pending task, and
    // restores the defaults: each test starts from a fresh engine.
    // Caches::Keep keeps the loaded textures and sprite frames, for a long run
    // of short cases on the same pictures.
    enum class Caches { Clear, Keep };
    void reset(Caches caches = Caches::Clear);

private:
    Director();
    void setNextScene();
    void exitScene(Scene* scene, bool cleanup);
    void deliverInput();
    // Tells the backend when the soft keyboard opened, closed or moved.
    void syncTextInput();
    void drawScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<Accelerometer> accelerometer_;
    Backend* backend_ = nullptr;
    Renderer renderer_;
    // What the backend was last told of typed text (false: nothing yet).
    bool textInputTold_ = false;
    bool textInputOn_ = false;
    Rect textInputRect_;

    Size designSize_{800, 480};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    double animationInterval_ = 1.0 / 60;

    enum class SceneChange { None, Replace, Push, Pop };
    // What replaceScene, pushScene and popScene share: the change waits for
    // the frame's scene step.
    void requestSceneChange(Scene* scene, SceneChange change);
    // Ends a transition on screen at once and puts the scene it brought in in
    // its place; returns that scene, or null when no transition was running.
    Scene* finishTransition();
    Scene* runningScene_ = nullptr;  // sceneStack_.back(), or null
    Scene* nextScene_ = nullptr;     // retained until the change is made
    SceneChange pendingChange_ = SceneChange::None;
    std::vector<Scene*> sceneStack_;  // retained
    bool sendCleanupToScene_ = true;
    bool paused_ = false;
    bool ended_ = false;
    unsigned totalFrames_ = 0;
};

}  // namespace eng
