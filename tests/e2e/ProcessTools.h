#pragma once

// What the end-to-end tests and the start-up bench share for running the
// built programs as processes: waiting on a condition, reading what a
// process wrote, and an environment for a child.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace core_process {

// Generous: a core under the sanitizers opens its window slowly, and the
// authorization mode waits 3 s before it logs in.
const int kTimeoutMs = 60000;

inline bool PollUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// How often the part stands in the text, without overlaps.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// This process's environment with the changes, as "NAME=value" entries: an
// empty value removes the variable.
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& change : changes) {
        if (change.second.empty())
            variables.erase(change.first);
        else
            variables[change.first] = change.second;
    }
    std::vector<std::string> environment;
    for (const auto& variable : variables)
        environment.push_back(variable.first + "=" + variable.second);
    return environment;
}

// The changes that give a child a home and a runtime folder of its own,
// with its settings and storage below that home, and no display or sound
// card to need.
inline std::map<std::string, std::string> OwnHeadlessVariables(const std::string& home, const std::string& runtime)
{
    return {
        {"XDG_CONFIG_HOME", ""},
        {"XDG_DATA_HOME", ""},
        {"HOME", home},
        {"XDG_RUNTIME_DIR", runtime},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ALSOFT_DRIVERS", "null"},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
    };
}

// Starts the program with the arguments and the environment ("NAME=value"
// entries) in the folder (the test's own when empty), appending its
// standard output and error to the files (one file when both paths are the
// same). -1 when it does not start.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder, std::vector<std::string> environment,
                          const std::string& outputPath, const std::string& errorPath)
{
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (errorPath == outputPath)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t child = -1;
    const int result = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? child : -1;
}

// The exit code as the process returned it, as a signed byte; 1000 when it
// was killed, or did not end in time (it is killed then).
inline int WaitForExitCode(pid_t child, int timeoutMs = kTimeoutMs)
{
    int status = 0;
    if (!PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutMs)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1000;
    }
    return WIFEXITED(status) ? int(int8_t(WEXITSTATUS(status))) : 1000;
}

} // namespace core_process
