#pragma once

#include <cstdint>

#include "core/Task.h"

// A pausable millisecond clock driven by the performance counter; as a task
// it advances on every update. Time spent paused is never counted. Its owner
// names it.
class Timer : public Task {
public:
    Timer();

    void Update() override;
    void SetRunning(bool running);
    bool IsRunning() const { return !m_paused; }
    int64_t GetTime() const { return m_time; }

private:
    int64_t m_ticks = 0;
    int64_t m_time = 0;
    int64_t m_lastCounter = 0;
};
