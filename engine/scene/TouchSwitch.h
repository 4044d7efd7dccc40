#pragma once

namespace eng {

class Node;
class TouchDelegate;

// The touch switch of a node that takes touches but is not a layer (a text
// field, a sprite button): the same rule as a layer's. While on, the node's
// targeted handler is registered at its priority, with its swallowing, each
// time the node enters the scene (at once, if it is running) and removed each
// time it leaves. The node calls entered() first thing in its onEnter and
// exited() first thing in its onExit.
class TouchSwitch {
public:
    TouchSwitch(Node* node, TouchDelegate* handler) : node_(node), handler_(handler) {}
    TouchSwitch(const TouchSwitch&) = delete;
    TouchSwitch& operator=(const TouchSwitch&) = delete;

    // The priority and the swallowing, then the switch on.
    void enable(int priority, bool swallows);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setPriority(int priority);
    int getPriority() const { return priority_; }
    // Read when the handler next registers.
    void setSwallows(bool swallows) { swallows_ = swallows; }
    bool isSwallows() const { return swallows_; }

    void entered();
    void exited();

private:
    void registerNow();
    void removeNow();

    Node* node_;
    TouchDelegate* handler_;
    bool enabled_ = false;
    int priority_ = 0;
    bool swallows_ = false;
    bool registered_ = false;
};

}  // namespace eng
