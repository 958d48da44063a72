/*
 * Runs listed tasks in turn, one pass per Update, and measures the time each takes. Removal only
 * marks a task as dead; the next pass that reaches it calls OnRemove and empties its place, and
 * emptied places are erased after the loop. This lets tasks add or remove others while a pass
 * runs.
 */
#include "core/TaskManager.h"

#include <algorithm>
#include <cstdio>

#include "core/ClockSource.h"
#include "core/Log.h"

namespace {
// Updates that accumulate measurements before the loads are worked out.
const int32_t kProfilePeriod = 100;
} // namespace

TaskManager::TaskManager() : m_systemTimer(new Timer())
{
    m_systemTimer->SetName("*SystemTimer");
}

bool TaskManager::AddTask(IntrusivePtr<Task> task, int64_t interval)
{
    if (task->GetName().empty()) {
        LogLine(LogLevel::Warning) << "Unnamed task added";
    }
    // Asked before any field is set, so a refused task is left unlisted and otherwise unchanged
    // here.
    if (!task->Start()) {
        return false;
    }
    task->m_paused = false;
    task->m_alive = true;
    task->m_interval = interval;
    // Counts the interval from now, so the first run comes one interval after adding.
    task->m_lastRun = m_systemTimer->GetTime();
    // Removed but not yet dropped: it lives again in its place, rather than
    // running twice a pass from a second one.
    if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end()) {
        m_tasks.push_back(task);
    }
    return true;
}

bool TaskManager::RemoveTask(const IntrusivePtr<Task>& task)
{
    if (m_tasks.empty()) {
        return false;
    }
    for (const IntrusivePtr<Task>& listed : m_tasks) {
        if (listed == task) {
            listed->Kill();
            return true;
        }
    }
    LogLine(LogLevel::Warning) << "Cannot remove task: task not found";
    return false;
}

void TaskManager::RemoveAll()
{
    for (const IntrusivePtr<Task>& task : m_tasks) {
        task->Kill();
    }
    m_removeAll = true;
}

bool TaskManager::Update()
{
    ClockSource& clock = ClockSource::Current();
    m_systemTimer->Update();
    // Counts 1 to 100 measure; 101 wraps to 0, the pass in which the loads are worked out.
    if (m_profileCounter > kProfilePeriod) {
        m_profileCounter = 0;
    }
    // Tasks appended while this runs are reached in the same pass.
    for (IntrusivePtr<Task>& element : m_tasks) {
        Task& task = *element;
        if (!task.IsAlive()) {
            task.OnRemove();
            // May delete the task, so the reference must not be used after this.
            element.Reset();
            continue;
        }
        int64_t start = clock.ReadCounter();
        if (m_systemTimer->GetTime() - task.m_lastRun >= task.m_interval) {
            if (!task.IsPaused()) {
                task.Update();
            }
            // Read again so that the interval runs from the end of the work: started at 1000 and
            // taking 30, a task with interval 100 is due at 1130.
            m_systemTimer->Update();
            task.m_lastRun = m_systemTimer->GetTime();
        }
        Measure(task, clock.ReadCounter() - start);
    }
    // Cleared only after the loop, because each task's load is divided by this total.
    if (m_profileCounter == 0) {
        m_profileTotal = 0;
    }
    ++m_profileCounter;

    if (m_removeAll) {
        m_tasks.clear();
        m_removeAll = false;
    } else {
        m_tasks.remove(nullptr);
    }
    clock.Sleep(1);
    return !m_tasks.empty();
}

void TaskManager::Measure(Task& task, int64_t ticks)
{
    if (m_profileCounter != 0) {
        task.m_measuredTicks += ticks;
        m_profileTotal += ticks;
        return;
    }
    if (m_profileTotal != 0) {
        // 30 of 120 measured ticks give 0.25. With a total of 0 the earlier load stays.
        task.m_load = float(double(task.m_measuredTicks) / double(m_profileTotal));
    }
    task.m_measuredTicks = 0;
}

int32_t TaskManager::GetTaskCount() const
{
    // An update drops dead tasks by nulling their places first.
    return int32_t(std::count_if(m_tasks.begin(), m_tasks.end(),
                                 [](const IntrusivePtr<Task>& task) { return task != nullptr; }));
}

std::string TaskManager::GetProfile() const
{
    std::string profile;
    for (const IntrusivePtr<Task>& task : m_tasks) {
        // Holds just the numbers; the name is joined outside it, so a long one is not cut.
        char line[64];
        std::snprintf(line, sizeof(line), " [%d], %.01f%%\n", int32_t(uint32_t(uint64_t(task->GetInterval()))),
                      double(task->GetLoad()) * 100.0);
        profile += task->GetName() + line;
    }
    return profile;
}
