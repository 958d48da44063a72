/*
 * Runs the test peer as a child process and turns its printed trace into commands a test can
 * compare. Start sends the child's standard output to a file and polls that file until the port
 * line appears; Output and Received read the same file afresh at each call, so later calls see
 * more. One object tracks one child: Stop must come before a second Start, which overwrites the
 * process id.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "e2e/ProcessTools.h"

namespace core_process {

// A command the peer's trace says it received.
struct PeerTraceCommand {
    int connection = 0;
    int16_t id = 0;
    std::vector<uint8_t> payload;
};

// The commands of the peer's trace lines ("connection 1: command 208, 12
// bytes: 0A 00 ..."), in the order it received them.
inline std::vector<PeerTraceCommand> ReadPeerTrace(const std::string& output)
{
    std::vector<PeerTraceCommand> commands;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        PeerTraceCommand command;
        int id = 0;
        size_t size = 0;
        int consumed = 0;
        // %n is not counted in the result, so 3 means that all three numbers were read.
        if (std::sscanf(line.c_str(), "connection %d: command %d, %zu bytes:%n", &command.connection, &id, &size,
                        &consumed) < 3)
            continue;
        command.id = int16_t(id);
        std::istringstream bytes(line.substr(size_t(consumed)));
        for (unsigned value = 0; command.payload.size() < size && bytes >> std::hex >> value;)
            command.payload.push_back(uint8_t(value));
        // A line cut short is dropped: "2 bytes: 0A 00" gives {10, 0}, but with only "0A" there
        // the sizes differ.
        if (command.payload.size() == size)
            commands.push_back(command);
    }
    return commands;
}

// "talvik-testpeer" with its arguments as a process of its own, its output
// (the port, then its trace) in a file. Killed when it goes.
class PeerProcess {
public:
    PeerProcess() = default;
    // A copy would hold the same process id and kill the child a second time.
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { Stop(); }

    // False when it does not start or names no port in time.
    bool Start(const std::vector<std::string>& arguments, const std::string& outputPath)
    {
        const char* binary = std::getenv("TALVIK_BINARY_DIR");
        if (binary == nullptr)
            return false;
        m_output = outputPath;
        const std::string program = std::string(binary) + "/tests/talvik-testpeer";
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Truncating keeps a port line from an earlier run out of the search below.
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int result = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) {
            // After a failed spawn the id is unspecified, and Stop must not signal it.
            m_pid = -1;
            return false;
        }
        const std::string prefix = "talvik-testpeer listening on 127.0.0.1:";
        // On a time-out the child still runs and m_pid keeps it, so Stop or the destructor ends
        // it.
        if (!PollUntil([&] { return Output().find(prefix) != std::string::npos; }))
            return false;
        const std::string output = Output();
        m_port = std::to_string(std::stoi(output.substr(output.find(prefix) + prefix.size())));
        return true;
    }

    void Stop()
    {
        // kill takes 0 and -1 as groups of processes, not as one child.
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        // Reaps the child, so no zombie stays behind.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    const std::string& GetPort() const { return m_port; }
    std::string Output() const { return Read(m_output); }
    std::vector<PeerTraceCommand> Received() const { return ReadPeerTrace(Output()); }

private:
    pid_t m_pid = -1;
    std::string m_output;
    std::string m_port;
};

} // namespace core_process
