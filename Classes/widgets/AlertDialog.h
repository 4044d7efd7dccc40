#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

// The general modal dialog, built in one of several numbered kinds; it reports
// the pressed button (1 ok, 0 cancel, 3 close) to one callback.
//
// For now only opening it exists: the dialog is attached to the running scene
// (a kind-15 dialog is returned unattached, for its caller to place) and keeps
// its callback, but shows no panel, text or button yet.
class AlertDialog : public eng::Layer {
public:
    static constexpr int kTag = 3333;
    static constexpr int kZOrder = 100000;
    static constexpr int kDetachedKind = 15;

    ENGINE_CREATE_FUNC(AlertDialog)
    // Opens a dialog of `kind` and returns it; the first two values are unused.
    static AlertDialog* startAlertDialog(int unused1, int unused2, int kind);

    bool init() override;
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    void setString(const std::string& text);
    void setTitle(const std::string& text);
    // Fills the new-version kind: its title and its notes.
    void initUpdateStr(const std::string& title, const std::string& notes);

    const char* typeName() const override { return "AlertDialog"; }

private:
    eng::Ref* target_ = nullptr;  // not retained
    eng::SEL_CallFuncI callback_ = nullptr;
    int kind_ = 0;
};
