#include "platform/PlatformProcess.h"

#include <cerrno>
#include <climits>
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
