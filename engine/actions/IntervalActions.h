#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

// Tweens of one node property over a duration, linear in time. "To" actions
// start from whatever the node shows when they start and end exactly on the
// requested value; "By" actions add a change and have a reverse that takes it
// back. create() returns null for a negative or non-finite duration.

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Point start_;
    Point end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* reverse() const override;

private:
    Point start_;
    Point delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

// Multiplies the scale. Its reverse divides, so it has none for a zero factor.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* reverse() const override;

private:
    float factorX_ = 1, factorY_ = 1;
    float startX_ = 1, startY_ = 1;
};

// Turns the short way (at most half a turn) and ends on exactly `degrees`.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0;
    float turn_ = 0;
    float end_ = 0;
};

// Degrees, clockwise positive; more than a full turn is turned in full.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;

private:
    float start_ = 0;
    float turn_ = 0;
};

// From fully transparent to opaque, whatever the opacity was before.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    void update(float t) override;
    ActionInterval* reverse() const override;  // a FadeOut
};

// From opaque to fully transparent, whatever the opacity was before.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    void update(float t) override;
    ActionInterval* reverse() const override;  // a FadeIn
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_;
    Color3B end_;
};

// Adds signed amounts to each channel; results stay within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    bool init(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* reverse() const override;

private:
    Color3B start_;
    int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
};

// Waits; a pause inside a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    void update(float t) override;
    DelayTime* reverse() const override;
};

}  // namespace eng
