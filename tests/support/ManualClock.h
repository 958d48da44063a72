#pragma once

#include <cstdint>

#include "core/ClockSource.h"

// Replaces the engine's clocks while it lives, so tests drive intervals,
// pauses and time stamps without waiting: the counter and the wall clock
// move only by Advance. Sleeping is counted, never waited for, and does not
// move time. Local and universal time are the same.
//
//     ManualClock clock;
//     TaskManager manager;
//     clock.Advance(50);
//     manager.Update();
class ManualClock : public ClockSource {
public:
    // Starts the wall clock at fileTime (100-ns steps since 1601).
    explicit ManualClock(uint64_t fileTime = kDefaultFileTime);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(int64_t milliseconds);
    // Milliseconds asked for by Sleep so far.
    int64_t GetSlept() const { return m_slept; }

    int64_t ReadCounter() override { return m_counter; }
    void Sleep(uint32_t milliseconds) override { m_slept += milliseconds; }
    uint64_t ReadFileTime(bool) override { return m_fileTime; }

    // 5 March 2008, 14:07:09.
    static const uint64_t kDefaultFileTime = 128491996290000000ULL;

private:
    int64_t m_counter = 1000000;
    uint64_t m_fileTime;
    int64_t m_slept = 0;
};
