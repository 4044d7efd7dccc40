/*
 * Maps a design space onto the backend's frame, keeps a stack of retained scenes and runs the
 * frame that ties input, time, tasks and drawing together. A scene change asked for while a scene
 * runs waits in nextScene_ until mainLoop() has finished the timers, actions and tasks, so a
 * replaced scene is not torn down under the handler that asked. A transition occupies a stack slot
 * as a scene of its own until finishTransition() swaps in the scene it brought. Touches arrive as
 * y-down pixels and are dispatched as y-up design points.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Accelerometer.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/InputMethod.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Transition.h"

namespace eng {

Director* Director::getInstance() {
    static Director* instance = new Director();  // lives for the whole run
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      accelerometer_(std::make_unique<Accelerometer>()) {}

// --- design space ---

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The scales divide by the design size, so a size that is not positive is ignored; the policy
    // is still taken.
    if (width > 0 && height > 0) {
        designSize_ = Size(width, height);
    }
    policy_ = policy;
}

Size Director::getFrameSize() const {
    Size frame = backend_ ? backend_->frameSize() : Size();
    // Falling back to the design size gives a scale of 1 and no offset, which keeps conversions
    // usable without a backend.
    if (frame.width <= 0 || frame.height <= 0) {
        return designSize_;
    }
    return frame;
}

float Director::getScaleX() const {
    Size frame = getFrameSize();
    float sx = frame.width / designSize_.width;
    float sy = frame.height / designSize_.height;
    // With a design of 800x480 on a 1600x1200 frame, sx is 2 and sy is 2.5: NoBorder takes 2.5 and
    // ShowAll takes 2.
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            return sx;
        case ResolutionPolicy::NoBorder:
            return std::max(sx, sy);
        case ResolutionPolicy::ShowAll:
            return std::min(sx, sy);
    }
    return sx;
}

float Director::getScaleY() const {
    if (policy_ == ResolutionPolicy::ExactFit) {
        return getFrameSize().height / designSize_.height;
    }
    return getScaleX();
}

Point Director::getViewportOffset() const {
    Size frame = getFrameSize();
    // Centres the scaled design space. In the 1600x1200 example ShowAll covers 1600x960, so the
    // offset is (0, 120), a bar at top and bottom; NoBorder covers 2000x1200, so it is (-200, 0),
    // cropped on both sides.
    return Point((frame.width - designSize_.width * getScaleX()) / 2,
                 (frame.height - designSize_.height * getScaleY()) / 2);
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) {
        return designSize_;
    }
    Size frame = getFrameSize();
    // In the same example NoBorder shows 1600 / 2.5 = 640 by 480 design points, and
    // getVisibleOrigin() then gives (80, 0).
    return Size(frame.width / getScaleX(), frame.height / getScaleY());
}

Point Director::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Point((designSize_.width - visible.width) / 2,
                 (designSize_.height - visible.height) / 2);
}

FrameMapping Director::getFrameMapping() const {
    FrameMapping mapping;
    mapping.scaleX = getScaleX();
    mapping.scaleY = getScaleY();
    mapping.offset = getViewportOffset();
    mapping.frameSize = getFrameSize();
    return mapping;
}

Point Director::convertFrameToDesign(const Point& pixel) const {
    FrameMapping m = getFrameMapping();
    // Flips y before removing the offset, which is measured from the bottom. Results are not
    // clamped: under ShowAll in the example, pixel (0, 0) becomes (0, 540), above the 480 high
    // design space because it lies in the top bar.
    float yUp = m.frameSize.height - pixel.y;
    return Point((pixel.x - m.offset.x) / m.scaleX, (yUp - m.offset.y) / m.scaleY);
}

Point Director::convertDesignToFrame(const Point& design) const {
    return getFrameMapping().designToFrame(design);
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        return;
    }
    // With a scene already running this becomes an ordinary replacement and waits for the scene
    // step.
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    ended_ = false;
    scene->retain();
    sceneStack_.push_back(scene);
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    requestSceneChange(scene, SceneChange::Replace);
}

void Director::pushScene(Scene* scene) {
    requestSceneChange(scene, SceneChange::Push);
}

void Director::popScene() {
    // Popping the last scene, or an empty stack, ends the run immediately instead of waiting for
    // the scene step.
    if (sceneStack_.size() <= 1) {
        end();
        return;
    }
    requestSceneChange(sceneStack_[sceneStack_.size() - 2], SceneChange::Pop);
}

void Director::requestSceneChange(Scene* scene, SceneChange change) {
    if (!scene) {
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // The last request of a frame wins; the one it displaces never started.
    scene->retain();
    // Must follow the retain: asking for the same scene twice would otherwise risk freeing it
    // here.
    safeRelease(nextScene_);
    nextScene_ = scene;
    pendingChange_ = change;
    // Only a push keeps the scene it covers alive for later.
    sendCleanupToScene_ = change != SceneChange::Push;
}

void Director::exitScene(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) {
        scene->cleanup();
    }
}

Scene* Director::finishTransition() {
    auto* transition = dynamic_cast<TransitionScene*>(runningScene_);
    if (!transition) {
        return nullptr;
    }
    Scene* in = transition->getInScene();
    transition->finishNow();
    // The stack slot needs a reference of its own. It is taken before the transition exits and is
    // released, in case the transition held the last one.
    in->retain();
    exitScene(transition, true);  // the scene it covered exits with it
    sceneStack_.back() = in;
    runningScene_ = in;
    transition->release();
    return in;
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    SceneChange change = pendingChange_;
    // Cleared before any scene callback runs, so a change requested from onExit() or onEnter() is
    // kept for the next scene step instead of being wiped here.
    nextScene_ = nullptr;
    pendingChange_ = SceneChange::None;
    // A transition on screen ends first, whether this is its own hand-over or
    // another change interrupts it: the scene it brought in is then the one
    // being left, and no scene is left twice or never.
    Scene* broughtIn = finishTransition();
    // Read after finishTransition(), which may just have put another scene in the running place.
    Scene* old = runningScene_;
    auto* transition = dynamic_cast<TransitionScene*>(next);
    if ((change == SceneChange::Replace && next == broughtIn) ||
        (transition && transition->getInScene() == old)) {
        // Nothing left to change: the hand-over is done, or the scene to bring
        // in is already on screen.
        next->release();
        return;
    }
    if (transition) {
        // It shows the scene being left until it ends, and exits it then.
        transition->setOutScene(old);
    } else {
        exitScene(old, sendCleanupToScene_);
    }
    // next carries the reference taken in requestSceneChange(), and each case either moves it into
    // the stack or gives it back. For a pop with stack [A, B], next is A: B leaves the stack, A's
    // extra reference is dropped, then B's stack reference.
    switch (change) {
        case SceneChange::Replace:
            sceneStack_.back() = next;  // takes over next's reference
            runningScene_ = next;
            old->release();
            break;
        case SceneChange::Push:
            // The old scene stays in the stack below with its reference, so a later pop can return
            // to it.
            sceneStack_.push_back(next);
            runningScene_ = next;
            break;
        case SceneChange::Pop:
            sceneStack_.pop_back();
            runningScene_ = sceneStack_.back();
            next->release();  // the stack still holds it
            old->release();
            break;
        case SceneChange::None:
            next->release();
            return;
    }
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

void Director::end() {
    ended_ = true;
    safeRelease(nextScene_);
    pendingChange_ = SceneChange::None;
    finishTransition();  // so the scene it brought in exits too
    while (!sceneStack_.empty()) {
        Scene* scene = sceneStack_.back();
        sceneStack_.pop_back();
        // A covered scene already exited when another was pushed over it, so cleanup is all it
        // still needs.
        if (scene == runningScene_) {
            exitScene(scene, true);
        } else {
            scene->cleanup();
        }
        scene->release();
    }
    runningScene_ = nullptr;
}

// --- the frame ---

void Director::deliverInput() {
    std::vector<InputEvent> events;
    backend_->pollInput(events);
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::TouchBegan:
                touchDispatcher_->touchBegan(e.touchId, convertFrameToDesign(e.location));
                break;
            case InputEvent::Kind::TouchMoved:
                touchDispatcher_->touchMoved(e.touchId, convertFrameToDesign(e.location));
                break;
            case InputEvent::Kind::TouchEnded:
                touchDispatcher_->touchEnded(e.touchId, convertFrameToDesign(e.location));
                break;
            case InputEvent::Kind::TouchCancelled:
                touchDispatcher_->touchCancelled(e.touchId, convertFrameToDesign(e.location));
                break;
            case InputEvent::Kind::BackKey:
                keypadDispatcher_->dispatchBack();
                break;
            case InputEvent::Kind::MenuKey:
                keypadDispatcher_->dispatchMenu();
                break;
            case InputEvent::Kind::Acceleration: {
                Acceleration a;
                a.x = e.ax;
                a.y = e.ay;
                a.z = e.az;
                // Engine time, not wall time: after 90 frames at 1/60 the stamp is 1.5 seconds.
                // Readings polled in the same frame share one stamp.
                a.timestamp = totalFrames_ * animationInterval_;
                accelerometer_->deliver(a);
                break;
            }
            case InputEvent::Kind::Text:
                IMEDispatcher::getInstance().dispatchInsertText(e.text);
                break;
            case InputEvent::Kind::DeleteBackward:
                IMEDispatcher::getInstance().dispatchDeleteBackward();
                break;
            case InputEvent::Kind::Return:
                IMEDispatcher::getInstance().dispatchReturn();
                break;
            case InputEvent::Kind::Composition:
                IMEDispatcher::getInstance().dispatchComposition(e.text);
                break;
        }
    }
}

void Director::syncTextInput() {
    const SoftKeyboard& keyboard = SoftKeyboard::getInstance();
    bool on = keyboard.isOpen();
    Rect pixels;
    if (on) {
        const Rect& field = keyboard.fieldRect();
        FrameMapping mapping = getFrameMapping();
        // Design y points up and frame y points down, so the field's maximum y is its top edge in
        // pixels.
        Point topLeft = mapping.designToFrame(Point(field.getMinX(), field.getMaxY()));
        pixels = Rect(topLeft.x, topLeft.y, field.size.width * mapping.scaleX,
                      field.size.height * mapping.scaleY);
    }
    // The comparison is in pixels, so a resized window is reported even when the field did not
    // move in the design. setBackend() clears textInputTold_, so a newly installed backend is told
    // the state even if it is unchanged.
    if (textInputTold_ && on == textInputOn_ && pixels == textInputRect_) {
        return;
    }
    textInputTold_ = true;
    textInputOn_ = on;
    textInputRect_ = pixels;
    backend_->setTextInput(on, pixels);
}

void Director::drawScene() {
    renderer_.clear();
    // The run may have ended earlier in this frame; an empty command list is then rendered.
    if (runningScene_) {
        runningScene_->visit(renderer_, AffineTransform::identity(), 1.0f);
    }
    backend_->render(renderer_.commands(), getFrameMapping());
}

void Director::mainLoop(float dt) {
    // After the end there is nothing to step or draw, but objects autoreleased since then still
    // have to be let go.
    if (ended_ && !runningScene_) {
        AutoreleasePool::getInstance().drain();
        return;
    }
    if (!backend_) {
        // Drawing nowhere would hide a missing set-up; nothing of the frame runs.
        log("no video backend installed: frame not run");
        return;
    }
    deliverInput();
    if (!paused_) {
        actionManager_->beginFrame();
        scheduler_->update(dt);
        // The scale is read after the timers ran, so a change made by one of them already applies
        // to this frame's actions. At a scale of 0.5, a dt of 0.02 advances them by 0.01.
        actionManager_->update(dt * scheduler_->getTimeScale());
    }
    // Tasks run even while paused, and before the scene step, so a scene change they request is
    // made in this same frame.
    MainThreadQueue::getInstance().runPending();
    if (nextScene_) {
        setNextScene();
    }
    syncTextInput();
    drawScene();
    // Drained last, so that objects autoreleased during the frame outlive its drawing.
    AutoreleasePool::getInstance().drain();
    ++totalFrames_;
}

void Director::reset(Caches caches) {
    // Scenes go first, while the dispatchers, caches and observers their exit callbacks may use
    // are still in place.
    end();
    ended_ = false;
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    // This dispatcher and the accelerometer are rebuilt, so pointers obtained from their getters
    // do not survive a reset; the scheduler, action manager and keypad dispatcher stay the same
    // objects.
    touchDispatcher_ = std::make_unique<TouchDispatcher>();
    keypadDispatcher_->removeAllDelegates();
    accelerometer_ = std::make_unique<Accelerometer>();
    NotificationCenter::getInstance().removeAllObservers();
    MainThreadQueue::getInstance().clear();
    AudioEngine::getInstance().reset();
    if (caches == Caches::Clear) {
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    // Comes after the clearing above, so whatever that autoreleased is let go now and does not
    // leak into the next run.
    AutoreleasePool::getInstance().drain();
    renderer_.clear();
    // The backend's owner installs it again; it may be gone by the next use.
    setBackend(nullptr);
    designSize_ = Size(800, 480);
    policy_ = ResolutionPolicy::ExactFit;
    animationInterval_ = 1.0 / 60;
    scheduler_->setTimeScale(1.0f);
    paused_ = false;
    totalFrames_ = 0;
}

}  // namespace eng
