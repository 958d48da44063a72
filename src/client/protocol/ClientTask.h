#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Task.h"

// The periodic step of a protocol client ("AutorizationClient" every
// 1000 ms, "GameClient" every 10 ms). A client keeps its task while it is
// connected; a removed task is killed and never runs its step again.
class ClientTask : public Task {
public:
    ClientTask(const std::string& name, std::function<void()> step);

    void Update() override { m_step(); }

    // Lists a new task on the Core's task manager, unless task holds one.
    static void Start(IntrusivePtr<ClientTask>& task, const std::string& name, int64_t interval,
                      std::function<void()> step);
    // Takes the task off the task manager and lets go of it.
    static void Stop(IntrusivePtr<ClientTask>& task);

private:
    std::function<void()> m_step;
};
