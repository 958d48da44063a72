#pragma once

#include <cstdint>

#include "core/Task.h"

// A pausable millisecond clock driven by the performance counter; as a task
// it advances on every update. Time spent paused is never counted. Its owner
// names it.
//
// Given a fixed step it leaves the counter: its own updates no longer move
// it, and each Step while it runs adds exactly that step, so that whatever
// steps it (the game client's step, which the battle's camera follows) sees
// the same time go by however long the frames take. Cleared, it follows the
// counter again from where it stands.
class Timer : public Task {
public:
    Timer();

    void Update() override;
    void SetRunning(bool running);
    bool IsRunning() const { return !m_paused; }
    int64_t GetTime() const { return m_time; }

    // Milliseconds each Step adds; 0 goes back to the counter.
    void SetFixedStep(int64_t milliseconds);
    int64_t GetFixedStep() const { return m_fixedStep; }
    // Adds the fixed step while running; nothing without one.
    void Step();

private:
    int64_t m_ticks = 0;     // counted since m_base
    int64_t m_base = 0;      // the time when the counter was last taken up
    int64_t m_time = 0;
    int64_t m_lastCounter = 0;
    int64_t m_fixedStep = 0;
};
