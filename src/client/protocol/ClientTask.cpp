/*
 * Lets a client run a function at a fixed interval: Start lists a task on the Core's task manager,
 * Stop removes it, and the caller's pointer tells whether one is running.
 */
#include "client/protocol/ClientTask.h"

#include <utility>

#include "core/Core.h"

ClientTask::ClientTask(const std::string& name, std::function<void()> step) : m_step(std::move(step))
{
    SetName(name);
}

void ClientTask::Start(IntrusivePtr<ClientTask>& task, const std::string& name, int64_t interval,
                       std::function<void()> step)
{
    // A second Start changes neither the step nor the interval of the running task.
    if (task)
        return;
    task = new ClientTask(name, std::move(step));
    Core::Instance()->GetTaskManager()->AddTask(task, interval);
}

void ClientTask::Stop(IntrusivePtr<ClientTask>& task)
{
    if (!task)
        return;
    Core::Instance()->GetTaskManager()->RemoveTask(task);
    task.Reset();
}
