#pragma once

#include <cstdint>
#include <string>

#include "core/RefCounted.h"

// A named unit of periodic work, run by the TaskManager whenever its
// interval (milliseconds; 0 means every update) has passed. The engine's
// own tasks have names beginning with "*".
class Task : public RefCounted {
public:
    // Called when the task is added; false refuses it.
    virtual bool Start() { return true; }
    // The periodic work.
    virtual void Update() {}
    // Called when the manager drops the task after it was removed.
    virtual void OnRemove() {}

    bool IsPaused() const { return m_paused; }
    bool IsAlive() const { return m_alive; }
    // The manager drops a killed task at its next update.
    void Kill() { m_alive = false; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int64_t GetInterval() const { return m_interval; }
    // The task's share of the measured task time in the last profiling period.
    float GetLoad() const { return m_load; }

protected:
    bool m_paused = true;

private:
    friend class TaskManager;

    std::string m_name;
    float m_load = 0.0f;
    bool m_alive = true;
    int64_t m_lastRun = 0;
    int64_t m_interval = 0;
    int64_t m_measuredTicks = 0;
};
