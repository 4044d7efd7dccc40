#pragma once

#include "engine/base/Ref.h"

// The modal touch-priority level shared by every screen, pop-up and widget.
// A screen or pop-up sets it before building its widgets; each widget reads it
// when it is created and takes touches at -(level + 1), and a pop-up's own
// swallowing handler sits at -level, just behind its widgets. The level is
// never restored when a pop-up closes. Main thread only.
class Level : public eng::Ref {
public:
    // The one instance, created at level 0 on first use.
    static Level* getInstance();
    // Deletes the instance; the next getInstance() starts again at level 0.
    static void destroyInstance();

    void setLevel(int value) { level = value; }
    int getLevel() const { return level; }

private:
    Level() = default;

    int level = 0;
};
