/*
 * Runs a scene change as a scene of its own. onEnter enters the new scene and schedules step(),
 * which turns elapsed time into progress for apply(); the last step settles both scenes and asks
 * the director to replace the transition with the new scene. The transition's onExit then
 * completes the old scene's exit and the new one's entry. Slides work by moving the new scene in
 * apply(), whereas the fade draws from the elapsed time in visit().
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Renderer.h"

namespace eng {

namespace {
const char* kStepKey = "transition.step";

template <class T>
T* createTransition(float duration, Scene* scene) {
    T* t = new T();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}
}  // namespace

TransitionScene::~TransitionScene() {
    safeRelease(inScene_);
    safeRelease(outScene_);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) {
        return false;
    }
    // A negative duration becomes 0, and then the first step finishes at once, before step() could
    // divide by it.
    duration_ = std::max(duration, 0.0f);
    inScene_ = scene;
    inScene_->retain();
    // A transition to the scene already running fails. The scene is retained by then, and the
    // destructor gives that reference back.
    return inScene_ != Director::getInstance()->getRunningScene();
}

void TransitionScene::setOutScene(Scene* scene) {
    // Retaining before releasing keeps the scene alive when it is the one already held.
    if (scene) {
        scene->retain();
    }
    safeRelease(outScene_);
    outScene_ = scene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!outScene_) {
        setOutScene(Scene::create());  // nothing was running: slide over an empty scene
    }
    // A push keeps the old scene below, alive; a replace ends it.
    cleanupOutScene_ = Director::getInstance()->isSendCleanupToScene();
    // No touches reach either scene while they move.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    // The old scene is only told that its exit begins; its onExit waits for the transition's own,
    // so it stays running while it is still drawn.
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    elapsed_ = 0;
    // Puts the scenes in their starting places before the first step; a slide would otherwise
    // begin with the new scene at its final position.
    apply(0);
    Director::getInstance()->getScheduler()->schedule([this](float dt) { step(dt); }, this,
                                                      kStepKey, 0, kRepeatForever, 0, false);
}

void TransitionScene::step(float dt) {
    elapsed_ += dt;
    // The small allowance absorbs rounding in the summed frame times: with a duration of 1, a
    // total of 0.999995 already counts as done.
    if (elapsed_ + 1e-5 >= duration_) {
        finish(dt);
        return;
    }
    apply(static_cast<float>(elapsed_ / duration_));
}

void TransitionScene::finishNow() {
    // Stops the steps first, then undoes whatever apply() did to position and visibility. Asking
    // for the next scene is left to finish(), so an interrupting change can call this without a
    // competing request.
    Director::getInstance()->getScheduler()->unschedule(kStepKey, this);
    elapsed_ = duration_;
    apply(1);
    inScene_->setPosition(Point(0, 0));
    inScene_->setVisible(true);
    outScene_->setPosition(Point(0, 0));
    outScene_->setVisible(true);
}

void TransitionScene::finish(float) {
    finishNow();
    // A change asked for earlier in this frame ends the transition anyway;
    // asking for the hand-over now would drop it.
    Director* director = Director::getInstance();
    if (!director->getNextScene()) {
        director->replaceScene(inScene_);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Undoes the switch-off in onEnter; without it touches would stay off after the transition.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Also needed here, since the transition may be cleaned up before its last step; the callback
    // captures this and must not outlive it.
    Director::getInstance()->getScheduler()->unschedule(kStepKey, this);
    if (cleanupOutScene_) {
        outScene_->cleanup();
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                            float parentOpacity) {
    Scene::visit(renderer, parentToWorld, parentOpacity);
    // The old scene is visited first so that the new one is drawn over it.
    outScene_->visit(renderer, parentToWorld, parentOpacity);
    inScene_->visit(renderer, parentToWorld, parentOpacity);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    return createTransition<TransitionSlideInR>(duration, scene);
}

void TransitionSlideInR::apply(float progress) {
    float width = Director::getInstance()->getWinSize().width;
    // With a width of 960, progress 0 gives x = 960, 0.25 gives 720 and 1 gives 0.
    inScene_->setPosition(Point(width * (1 - progress), 0));
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return createTransition<TransitionSlideInL>(duration, scene);
}

void TransitionSlideInL::apply(float progress) {
    float width = Director::getInstance()->getWinSize().width;
    inScene_->setPosition(Point(-width * (1 - progress), 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    TransitionFade* t = createTransition<TransitionFade>(duration, scene);
    if (t) {
        t->fadeColor_ = color;
    }
    return t;
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                           float parentOpacity) {
    // A zero duration counts as complete, which gives the new scene with a fully transparent veil.
    float progress = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1;
    // First half: the old scene under a thickening veil; second half: the new
    // scene under a thinning one.
    float veil = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    // The scenes swap at progress 0.5, where the veil is fully opaque and hides the change.
    Scene* shown = progress < 0.5f ? outScene_ : inScene_;
    shown->visit(renderer, parentToWorld, parentOpacity);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Rectangle;
    cmd.transform = parentToWorld;
    cmd.size = Director::getInstance()->getWinSize();
    cmd.color = fadeColor_;
    // Adding 0.5 rounds to the nearest step: at progress 0.25 the veil is 0.5 and the opacity 128.
    cmd.opacity = static_cast<uint8_t>(veil * 255.0f + 0.5f);
    renderer.add(std::move(cmd));
}

}  // namespace eng
