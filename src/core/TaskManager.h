#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Task.h"
#include "core/Timer.h"

// Runs the tasks in the order they were added, each whenever its interval
// has passed on the "*SystemTimer" (which is not in the list and never
// pauses), and measures each task's share of the time every 101 updates.
class TaskManager : public RefCounted {
public:
    TaskManager();

    // Starts the task and lists it, unpaused, with its interval in
    // milliseconds; false when the task refuses to start. A task removed but
    // not yet dropped keeps its place in the list.
    bool AddTask(IntrusivePtr<Task> task, int64_t interval);
    // Kills a listed task; the next update drops it.
    bool RemoveTask(const IntrusivePtr<Task>& task);
    // Kills every task; the next update drops them all and returns false.
    void RemoveAll();
    // One frame's run; false once no task is left.
    bool Update();

    IntrusivePtr<Timer> GetSystemTimer() const { return m_systemTimer; }
    // The tasks listed, dead ones not yet dropped included.
    int32_t GetTaskCount() const;
    // A line per task: "name [interval], load%".
    std::string GetProfile() const;

private:
    void Measure(Task& task, int64_t ticks);

    PtrList<Task> m_tasks;
    bool m_removeAll = false;
    IntrusivePtr<Timer> m_systemTimer;
    int32_t m_profileCounter = 0;
    int64_t m_profileTotal = 0;
};
