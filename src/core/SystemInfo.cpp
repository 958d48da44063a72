#include "core/SystemInfo.h"

#include "core/LogLevel.h"
#include "core/LogTarget.h"
#include "platform/PlatformSystemName.h"

std::string SystemInfo::GetOSVersionText() const
{
    std::string os = PlatformGetSystemName().os;
    return os.empty() ? "Unknown" : os;
}

std::string SystemInfo::GetComputerNameText() const
{
    return PlatformGetSystemName().computer;
}

std::string SystemInfo::GetSystemLanguageText() const
{
    return std::string();
}

std::string SystemInfo::GetProcessorText() const
{
    return std::string();
}

std::string SystemInfo::GetMemoryStatusText() const
{
    return std::string();
}

void SystemInfoReport(LogTarget& target)
{
    const SystemInfo* info = SystemInfo::Instance();
    const std::string lines[] = {
        "OS: " + info->GetOSVersionText(),
        "Computer: " + info->GetComputerNameText(),
        "Language: " + info->GetSystemLanguageText(),
        "Processor: " + info->GetProcessorText(),
        "Memory status: " + info->GetMemoryStatusText(),
    };
    for (const std::string& line : lines) {
        target.Write(kBannerLevel, 0, line, std::string(), std::string());
    }
}
