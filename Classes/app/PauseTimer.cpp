/*
 * Delays the return of background music with a scheduler callback. startScheduler raises
 * musicPaused and schedules setPause; setPause, or stopScheduler before it, lowers the flag and
 * takes the callback off again. While the flag is 1, Sound::canPlay answers false.
 */
#include "app/PauseTimer.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AudioEngine.h"
#include "model/KazModel.h"

namespace {
PauseTimer* s_instance = nullptr;
constexpr float kResumeDelay = 5.0f;
}  // namespace

PauseTimer* PauseTimer::getInstance() {
    if (!s_instance) {
        s_instance = new PauseTimer();
    }
    return s_instance;
}

void PauseTimer::destroyInstance() {
    if (s_instance) {
        // Unscheduled first, so the scheduler is not left calling a deleted object; the destructor
        // then clears s_instance.
        s_instance->stopScheduler();
        s_instance->release();
    }
}

PauseTimer::~PauseTimer() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void PauseTimer::startScheduler() {
    KazModel::getInstance()->musicPaused = 1;
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&PauseTimer::setPause), this, kResumeDelay, false);
}

void PauseTimer::stopScheduler() {
    KazModel::getInstance()->musicPaused = 0;
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&PauseTimer::setPause), this);
}

void PauseTimer::setPause(float dt) {
    (void)dt;
    KazModel* model = KazModel::getInstance();
    model->musicPaused = 0;
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&PauseTimer::setPause), this);
    // The switch is read when the timer fires, so music turned off during the five seconds stays
    // off.
    if (model->musicon == 1) {
        eng::AudioEngine::getInstance().resumeBackgroundMusic();
    }
}
