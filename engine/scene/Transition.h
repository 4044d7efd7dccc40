#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace eng {

// A scene that shows the change from the running scene to a new one over a
// duration, then hands over to the new scene. The new scene enters when the
// transition starts; the old one exits (and is cleaned up) when it ends. The
// old scene is the one on screen when the transition starts, not when it is
// made: another transition may still be ending then.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

    Scene* getInScene() const { return inScene_; }
    // Ends the transition at once (another scene change interrupts it): the
    // old scene exits, the new one is fully entered.
    void finishNow();
    // Null until the transition starts.
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    const char* typeName() const override { return "TransitionScene"; }

protected:
    // Progress from 0 to 1: move or fade the two scenes.
    virtual void apply(float progress) { (void)progress; }
    void finish(float dt);
    void step(float dt);

    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained
    float duration_ = 0;
    double elapsed_ = 0;
    bool drawInSceneOnTop_ = true;
    bool cleanupOutScene_ = true;  // false when the old scene was pushed down

private:
    friend class Director;
    // The director names the scene being left as the transition starts.
    void setOutScene(Scene* scene);
};

// The new scene slides in from the right edge.
class TransitionSlideInR : public TransitionScene {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);
    const char* typeName() const override { return "TransitionSlideInR"; }

protected:
    void apply(float progress) override;
};

// The new scene slides in from the left edge.
class TransitionSlideInL : public TransitionScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);
    const char* typeName() const override { return "TransitionSlideInL"; }

protected:
    void apply(float progress) override;
};

// The old scene fades out to a colour, then the new one fades in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::black());
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;
    const char* typeName() const override { return "TransitionFade"; }

private:
    Color3B fadeColor_;
};

}  // namespace eng
