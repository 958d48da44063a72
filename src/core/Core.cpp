#include "core/Core.h"

#include "core/Log.h"
#include "core/SystemInfo.h"
#include "platform/PlatformCrash.h"

namespace {

// Runs after the platform has written the crash report: the process is in
// whatever state it failed in, so this line is a best effort.
void CrashReport(const char* exceptionText)
{
    LogLine(LogLevel::Fatal) << exceptionText;
}

void InstallCrashReport(const std::string& folder, const std::string& title)
{
    std::string details;
    for (const std::string& line : SystemInfo::Instance()->GetDescriptionLines())
        details += line + "\n";
    PlatformSetCrashReport(folder, title, details);
    std::string error;
    if (!PlatformInstallCrashHandler(CrashReport, error))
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
        InstallCrashReport(m_storagePath, title);
}
