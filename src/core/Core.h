#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/LogStream.h"
#include "core/Singleton.h"
#include "core/TaskManager.h"
#include "core/Timer.h"

// The kernel object: the task manager with its "*SystemTimer" and the
// pausable "*GameTimer", the window title, the storage folder, the exit code,
// whether the window is active, and the one orderly way to end the program.
class Core : public Singleton<Core> {
public:
    // True when quitting is allowed.
    using QuitCallback = bool (*)();
    using ActivationCallback = void (*)();

    // The program reaches its one Core through Instance; tests build their own.
    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    IntrusivePtr<TaskManager> GetTaskManager() const { return m_taskManager; }
    // The time base of task scheduling and interface timing; never pauses.
    IntrusivePtr<Timer> GetSystemTimer() const { return m_taskManager->GetSystemTimer(); }
    // The time base of game animation; stops while the window is inactive.
    IntrusivePtr<Timer> GetGameTimer() const { return m_gameTimer; }
    IntrusivePtr<LogStream> GetLog() const;

    // Ends in a path separator once start-up has set it.
    void SetStoragePath(const std::string& path) { m_storagePath = path; }
    std::string GetStoragePath() const { return m_storagePath; }

    // Stamps the change with the system timer and calls the activate callback
    // on becoming active, then the deactivate callback if the core is
    // inactive afterwards.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // Milliseconds of the system timer at the last change of the active flag.
    int64_t GetLastActivationChange() const { return m_lastActivationChange; }

    // Unless the quit callback refuses: stores the code, removes every task
    // (the next task-manager update ends the frame loop) and logs it.
    void Shutdown(int32_t code);
    int32_t GetExitCode() const { return m_exitCode; }

    // -1 removes the crash report; any other mode installs it with the title,
    // the storage path and the system description as they are now. Mode 1
    // marks a run with a window (the application's).
    void SetCrashHandler(int32_t mode);
    int32_t GetCrashHandlerMode() const { return m_crashHandlerMode; }

    // Set directly by their users.
    std::string title = "Hestrim Application";
    QuitCallback quitCallback = nullptr;
    ActivationCallback activateCallback = nullptr;
    ActivationCallback deactivateCallback = nullptr;

private:
    // Declared so that destruction releases the game timer, then the task
    // manager, then the texts.
    int32_t m_exitCode = 0;
    int32_t m_crashHandlerMode = 0;
    int64_t m_lastActivationChange = 0;
    std::string m_storagePath;
    IntrusivePtr<TaskManager> m_taskManager;
    IntrusivePtr<Timer> m_gameTimer;
    bool m_active = true;
};
