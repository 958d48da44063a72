#include "platform/PlatformSystem.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/utsname.h>

namespace {

// Calls visit(key, value) for every "key : value" line of a /proc text file,
// with both sides trimmed, until visit returns false.
template <typename Visit>
bool ForEachProcField(const char* path, Visit visit)
{
    std::ifstream file(path);
    if (!file)
        return false;
    const auto trim = [](const std::string& text) {
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        if (!visit(trim(line.substr(0, colon)), trim(line.substr(colon + 1))))
            break;
    }
    return true;
}

} // namespace

std::string PlatformOsDescription()
{
    utsname name;
    if (uname(&name) != 0)
        return std::string();
    return std::string(name.sysname) + " " + name.release + " (" + name.version + ") " + name.machine;
}

std::string PlatformComputerName()
{
    utsname name;
    if (uname(&name) != 0)
        return std::string();
    return name.nodename;
}

std::string PlatformSystemLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = PlatformEnvironmentValue(variable);
        if (!value.empty())
            return value;
    }
    return std::string();
}

std::string PlatformEnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

PlatformProcessorInfo PlatformGetProcessorInfo()
{
    PlatformProcessorInfo info;
    int processors = 0;
    ForEachProcField("/proc/cpuinfo", [&](const std::string& key, const std::string& value) {
        // Each processor's entry opens with its number; stop at the second.
        if (key == "processor" && ++processors > 1)
            return false;
        if (key == "vendor_id")
            info.vendor = value;
        else if (key == "model name")
            info.model = value;
        else if (key == "cpu MHz")
            info.megahertz = static_cast<unsigned>(std::strtod(value.c_str(), nullptr) + 0.5);
        return true;
    });
    return info;
}

bool PlatformGetMemoryInfo(PlatformMemoryInfo& info)
{
    info = PlatformMemoryInfo();
    uint64_t swapTotal = 0;
    uint64_t swapFree = 0;
    int found = 0;
    const bool read = ForEachProcField("/proc/meminfo", [&](const std::string& key, const std::string& value) {
        uint64_t* target = key == "MemTotal"       ? &info.totalPhysical
                           : key == "MemAvailable" ? &info.availablePhysical
                           : key == "SwapTotal"    ? &swapTotal
                           : key == "SwapFree"     ? &swapFree
                                                   : nullptr;
        if (target) {
            // Values are in kibibytes ("16312704 kB").
            *target = std::strtoull(value.c_str(), nullptr, 10) * 1024;
            ++found;
        }
        return true;
    });
    if (!read || found != 4)
        return false;
    info.totalVirtual = info.totalPhysical + swapTotal;
    info.availableVirtual = info.availablePhysical + swapFree;
    return true;
}

uint64_t PlatformPeakResidentKilobytes()
{
    uint64_t peak = 0;
    ForEachProcField("/proc/self/status", [&](const std::string& key, const std::string& value) {
        if (key != "VmHWM")
            return true;
        peak = std::strtoull(value.c_str(), nullptr, 10); // "81234 kB"
        return false;
    });
    return peak;
}

uint64_t PlatformMinorPageFaults()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<uint64_t>(usage.ru_minflt) : 0;
}

void PlatformKeepHeapTop()
{
    // Four megabytes held past the top: the driver's buffers of a whole
    // frame fit, and the heap grows in steps of that size.
    mallopt(M_TOP_PAD, 4 << 20);
    // Nor is the top given back below 64 MB: a frame of more draw calls,
    // or a heap whose holes leave the frame's buffers at its top, would
    // otherwise still fault its pages in again every frame. What the heap
    // keeps it had in use before, so the peak stays where it was.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
