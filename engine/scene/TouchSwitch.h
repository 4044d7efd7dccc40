#pragma once

namespace eng {

class Node;
class TouchDelegate;

// The touch switch of a node that handles its own touches: a targeted
// handler at a priority, swallowing as set, registered only while the node is
// in a running scene. A layer has one; any other node that is a touch
// delegate (a sprite button) holds one and calls onEnter and onExit from its
// own, so that nothing registers with the dispatcher by hand.
class TouchSwitch {
public:
    // `node` and `delegate` are normally the same object; neither is owned.
    TouchSwitch(Node* node, TouchDelegate* delegate) : node_(node), delegate_(delegate) {}
    TouchSwitch(const TouchSwitch&) = delete;
    TouchSwitch& operator=(const TouchSwitch&) = delete;

    // Takes touches from now on: the priority and swallowing, then the switch
    // on (registered at once when the node is running).
    void enable(int priority, bool swallows);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Moves a registered handler to the new priority at once.
    void setPriority(int priority);
    int getPriority() const { return priority_; }
    // Read when the handler registers.
    void setSwallows(bool swallows) { swallows_ = swallows; }
    bool isSwallows() const { return swallows_; }

    // The node's onEnter calls this before its children enter, and its
    // onExit before they leave.
    void onEnter();
    void onExit();

private:
    void add();
    void remove();

    Node* node_;
    TouchDelegate* delegate_;
    bool enabled_ = false;
    int priority_ = 0;
    bool swallows_ = false;
};

}  // namespace eng
