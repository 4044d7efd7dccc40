#pragma once

#include "engine/base/Ref.h"

// Resumes the background music five seconds after the return check that
// follows a return to the foreground, when the music switch is on.
// KazModel::musicPaused is 1 while the timer runs.
class PauseTimer : public eng::Ref {
public:
    static PauseTimer* getInstance();
    // Deletes the instance; the next getInstance() creates another.
    static void destroyInstance();
    ~PauseTimer() override;

    // musicPaused = 1 and setPause in five seconds.
    void startScheduler();
    // musicPaused = 0 and the timer stopped.
    void stopScheduler();
    // The timer: musicPaused = 0, stops itself, resumes the music when the
    // music switch is on.
    void setPause(float dt);

private:
    PauseTimer() = default;
};
