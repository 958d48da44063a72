#include "platform/PlatformProcess.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

std::string PlatformProgramPath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    if (length <= 0 || size_t(length) >= sizeof(path))
        return std::string();
    return std::string(path, size_t(length));
}

bool PlatformIsExecutable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

int PlatformStartProcess(const std::string& path, const std::vector<std::string>& arguments, int& processId)
{
    if (path.empty() || path[0] != '/')
        return EINVAL;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int result = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result == 0)
        processId = int(child);
    return result;
}

int64_t PlatformProcessAgeNanoseconds()
{
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The program's name in parentheses may hold spaces and parentheses of its own.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(nameEnd + 1));
    // Field 22 is the start in clock ticks since boot; the state, field 3, comes first.
    std::string skipped;
    for (int field = 3; field < 22; ++field)
        fields >> skipped;
    unsigned long long startTicks = 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec sinceBoot{};
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return -1;
    const int64_t now = int64_t(sinceBoot.tv_sec) * 1000000000 + sinceBoot.tv_nsec;
    // The tick was counted whole when the process began within it: its end is the latest start.
    const int64_t latestStart = int64_t(startTicks + 1) * (1000000000 / ticksPerSecond);
    return now > latestStart ? now - latestStart : 0;
}
