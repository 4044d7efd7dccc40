#pragma once

#include "engine/scene/Layer.h"

// The busy spinner shown while a screen waits for the server: a dimmed
// window with a turning picture that takes every touch, far ahead of every
// modal level. It does not listen for keys, so the back key still reaches the
// screen or pop-up below. At most one spinner sits on a holder, found there
// by kLoadingTag.
class Loading : public eng::Layer {
public:
    static constexpr int kLoadingTag = 222222;
    static constexpr int kSpinnerTag = 10;
    static constexpr int kTouchPriority = -100000;

    ENGINE_CREATE_FUNC(Loading)
    ~Loading() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    bool init() override;

    // Shows a spinner on `parent`, or on the running scene (above everything
    // on it) when `parent` is null. Nothing happens when the holder already
    // has one.
    static void startLoading(eng::Node* parent);
    // As above, with a caption under the spinner.
    static void startLoading(eng::Node* parent, const char* title);
    // Removes the spinner that is a direct child of `parent`, or of the
    // running scene when `parent` is null.
    static void stopLoading(eng::Node* parent);

    // Adds the caption label.
    void setTitle(const char* title);

    const char* typeName() const override { return "Loading"; }
};
