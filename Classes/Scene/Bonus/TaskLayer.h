#pragma once

#include "engine/scene/Layer.h"

class MyButton;

// The tasks page of the rewards window: daily, own and system tasks in three
// sub-tabs, claimable ones first, with their progress and claim buttons.
class TaskLayer : public eng::Layer {
public:
    static constexpr int kListTag = 7777;
    static constexpr int kContentTag = 7778;
    static constexpr int kClaimAction = 1044;
    static constexpr int kMinHeight = 312;
    // A row's state while a sub-tab is built.
    enum RowState { kTaken = 0, kUnfinished = 1, kClaimable = 2 };

    ENGINE_CREATE_FUNC(TaskLayer)
    ~TaskLayer() override;

    bool init() override;
    // Claims the reward of task `taskId`.
    void btnCallBack(int taskId);
    // The claim button of the task being claimed.
    void setBtn(bool enabled);
    void tabCallback(int subTab);
    // Builds the list of sub-tab `subTab` (0 daily, 1 own, 2 system).
    void showMessage(int subTab);
    // Where sub-tab `index` sits on its bar.
    static void setTabPosition(int index, float& x, float& y);

    int getSubTab() const { return subTab_; }
    // The rows' content node of the shown sub-tab, or null.
    eng::Node* getContent() const;

    const char* typeName() const override { return "TaskLayer"; }

private:
    void listenClaim(float dt);

    int subTab_ = -1;
    int taskId_ = 0;
};
