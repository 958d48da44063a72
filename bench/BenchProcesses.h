#pragma once

// What the benches that run the built programs share: a scratch folder of
// their own with the children started in the source tree (where the core
// finds its data), killed and removed when the run goes.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e/ProcessTools.h"

namespace core_process {

// The number after the text's first occurrence of prefix; -1 without one.
inline int64_t NumberAfter(const std::string& text, const std::string& prefix)
{
    const size_t at = text.find(prefix);
    if (at == std::string::npos)
        return -1;
    return std::strtoll(text.c_str() + at + prefix.size(), nullptr, 10);
}

class BenchProcesses {
public:
    explicit BenchProcesses(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
    }
    ~BenchProcesses()
    {
        for (pid_t process : m_children) {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    BenchProcesses(const BenchProcesses&) = delete;
    BenchProcesses& operator=(const BenchProcesses&) = delete;

    // Empty when no folder could be made.
    const std::string& Folder() const { return m_folder; }

    // Starts the program in the folder (the source tree unless given) with
    // its standard output and errors into the file; false when it cannot
    // start.
    bool Spawn(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& output, pid_t& process,
               const std::string& folder = TALVIK_SOURCE_DIR)
    {
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int result = posix_spawn(&process, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
            return false;
        m_children.push_back(process);
        return true;
    }

    // A child that ended and was waited for here is not killed at the end.
    void Ended(pid_t process)
    {
        m_children.erase(std::remove(m_children.begin(), m_children.end(), process), m_children.end());
    }

private:
    std::string m_folder;
    std::vector<pid_t> m_children;
};

} // namespace core_process
