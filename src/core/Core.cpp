/*
 * Joins the task manager, the game timer, the activation state and crash reporting in one object.
 * The constructor registers a stopped game timer, activation changes and shutdown consult
 * callbacks set from outside, and shutdown empties the task manager. Crash reporting gathers the
 * title, folder, log path and system description before the handler is installed.
 */
#include "core/Core.h"

#include "core/CrashDialog.h"
#include "core/Log.h"
#include "core/SystemInfo.h"
#include "platform/PlatformCrash.h"
#include "platform/PlatformProcess.h"

namespace {

// The dialog program beside this one, when it is there.
std::vector<std::string> CrashDialogCommand()
{
    const std::string self = PlatformProgramPath();
    // Keeps the folder with its slash: "/opt/game/app" gives "/opt/game/". Without a slash, npos +
    // 1 wraps to 0 and the folder part is empty.
    const std::string program = self.substr(0, self.rfind('/') + 1) + CrashDialogProgram;
    if (self.empty() || !PlatformIsExecutable(program))
        return {};
    return {program};
}

void InstallCrashReport(const std::string& folder, const std::string& title, int32_t mode, const LogStream& log)
{
    std::string details;
    for (const std::string& line : SystemInfo::Instance()->GetDescriptionLines())
        details += line + "\n";
    PlatformSetCrashReport(folder, title, details);
    PlatformSetCrashLog(log.GetFilePath(), LogLevel::Tag(LogLevel::Fatal.GetValue()));
    PlatformSetCrashDialog(mode == 1 ? CrashDialogCommand() : std::vector<std::string>());
    std::string error;
    // Installed last, once the report's texts have been handed over.
    if (!PlatformInstallCrashHandler(error))
        LogLine(LogLevel::Error) << "Cannot install the crash handler: " << error;
}

} // namespace

Core::Core() : m_taskManager(new TaskManager()), m_gameTimer(new Timer())
{
    m_gameTimer->SetRunning(false);
    m_gameTimer->SetName("*GameTimer");
    // First in the list, the game timer advances once per frame before every
    // other task.
    m_taskManager->AddTask(m_gameTimer, 0);
}

Core::~Core() = default;

IntrusivePtr<LogStream> Core::GetLog() const
{
    return Log::Instance()->GetStream();
}

void Core::SetActive(bool active)
{
    if (m_active == active)
        return;
    // The flag and the time change before the callbacks run, so a callback already sees the new
    // state.
    m_active = active;
    m_lastActivationChange = GetSystemTimer()->GetTime();
    if (m_active && activateCallback)
        activateCallback();
    // The activate callback may have made the core inactive again.
    if (!m_active && deactivateCallback)
        deactivateCallback();
}

void Core::Shutdown(int32_t code)
{
    // A refusal leaves the exit code and the tasks as they were; with no callback set, shutdown
    // goes ahead.
    if (quitCallback && !quitCallback())
        return;
    m_exitCode = code;
    m_taskManager->RemoveAll();
    LogLine(LogLevel::Hint) << "Core shutdown";
}

void Core::SetCrashHandler(int32_t mode)
{
    m_crashHandlerMode = mode;
    if (mode == -1)
        PlatformRemoveCrashHandler();
    else
        InstallCrashReport(m_storagePath, title, mode, *GetLog());
}
