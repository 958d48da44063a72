/*
 * Turns the platform layer's facts about the machine into display texts. GetDescriptionLines
 * labels the five texts, and SystemInfoReport writes them one by one to a log target, creating the
 * shared instance if need be.
 */
#include "core/SystemInfo.h"

#include <cstdio>

#include "core/LogLevel.h"
#include "core/LogTarget.h"
#include "platform/PlatformSystem.h"

bool SystemInfo::IsVistaOrLater() const
{
    return true;
}

std::string SystemInfo::GetWindowsVersionText() const
{
    const std::string os = PlatformOsDescription();
    return os.empty() ? "Unknown" : os;
}

std::string SystemInfo::GetComputerNameText() const
{
    return PlatformComputerName();
}

std::string SystemInfo::GetSystemLanguageText() const
{
    return PlatformSystemLanguage();
}

std::string SystemInfo::GetProcessorText() const
{
    const PlatformProcessorInfo info = PlatformGetProcessorInfo();
    // Empty only when all three facts are missing; a speed of 2400 alone still gives ", , ~2400
    // Mhz".
    if (info.vendor.empty() && info.model.empty() && info.megahertz == 0)
        return std::string();
    return info.vendor + ", " + info.model + ", ~" + std::to_string(info.megahertz) + " Mhz";
}

std::string SystemInfo::GetMemoryStatusText() const
{
    PlatformMemoryInfo info;
    if (!PlatformGetMemoryInfo(info))
        return std::string();
    // A megabyte here is 2^20 bytes, so 8589934592 bytes print as 8192.0.
    const double toMegabytes = 1.0 / 1048576;
    char text[160];
    std::snprintf(text, sizeof(text), "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)",
                  info.totalPhysical * toMegabytes, info.availablePhysical * toMegabytes,
                  info.totalVirtual * toMegabytes, info.availableVirtual * toMegabytes);
    return text;
}

std::vector<std::string> SystemInfo::GetDescriptionLines() const
{
    // A text that is empty still leaves its label, so there are five lines in a fixed order.
    return {
        "OS: " + GetWindowsVersionText(),
        "Computer: " + GetComputerNameText(),
        "Language: " + GetSystemLanguageText(),
        "Processor: " + GetProcessorText(),
        "Memory status: " + GetMemoryStatusText(),
    };
}

void SystemInfoReport(LogTarget& target)
{
    for (const std::string& line : SystemInfo::Instance()->GetDescriptionLines()) {
        target.Write(kBannerLevel, 0, line, std::string(), std::string());
    }
}
