#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e/PeerProcess.h"
#include "e2e/ProcessTools.h"
#include "support/TempFolder.h"

namespace core_process {

// A loader that writes its mark and its arguments, one a line, into
// "loader-ran.txt" beside itself.
inline std::string RecordingLoader(const std::string& mark)
{
    return "#!/bin/sh\n"
           "folder=$(dirname \"$0\")\n"
           "printf '%s\\n' '" + mark + "' \"$0\" \"$@\" > \"$folder/loader-ran.tmp\"\n"
           "mv \"$folder/loader-ran.tmp\" \"$folder/loader-ran.txt\"\n";
}

// The built core copied into a program folder of its own beside a recording
// loader, run with its home, base-directory and runtime folders in a
// temporary folder, headless.
class CoreProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* binary = std::getenv("TALVIK_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        std::filesystem::create_directories(m_program);
        std::filesystem::create_directories(m_runtime);
        std::error_code failure;
        std::filesystem::create_hard_link(std::string(binary) + "/src/talvik-core", m_core, failure);
        if (failure)
            std::filesystem::copy_file(std::string(binary) + "/src/talvik-core", m_core);
        WriteProgram("talvik.exe", RecordingLoader("old loader"));
    }

    void TearDown() override
    {
        for (pid_t running : m_running)
            Stop(running);
        m_peer.Stop();
    }

    // "talvik-testpeer" with the arguments as a process of its own, its
    // output in peer.txt; its port lands in m_port.
    void StartPeer(const std::vector<std::string>& arguments)
    {
        ASSERT_TRUE(m_peer.Start(arguments, m_peerOutput)) << m_peer.Output();
        m_port = m_peer.GetPort();
    }

    void WriteProgram(const std::string& name, const std::string& content)
    {
        const std::string path = m_root.WriteFile("program/" + name, content);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // The core with the arguments; the variables given are set on top of
    // the headless ones. Its standard output and error (a sanitizer's
    // report among them) go to CoreOutput().
    pid_t Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& variables = {})
    {
        std::map<std::string, std::string> changes = OwnHeadlessVariables(m_root.Path() + "/home", m_runtime);
        for (const auto& variable : variables)
            changes[variable.first] = variable.second;
        // The core reads its data from the source tree, unless the test
        // names a working folder of its own.
        const char* source = std::getenv("TALVIK_SOURCE_DIR");
        const std::string folder = !m_workingFolder.empty() ? m_workingFolder : source != nullptr ? source : "";
        const pid_t child =
            SpawnProgram(m_core, arguments, folder, EnvironmentWith(changes), m_coreOutput, m_coreOutput);
        EXPECT_NE(child, -1);
        if (child != -1)
            m_running.push_back(child);
        return child;
    }

    // The demo account's client playing the road through the autopilot
    // against a demo peer that runs for peerSeconds; its exit code. With
    // pictures, the road's shots go to PictureFolder().
    enum class RoadPictures { Off, On };
    int PlayDemoRoad(const std::string& road, const std::string& peerSeconds, int timeoutMs,
                     RoadPictures pictures = RoadPictures::Off, std::map<std::string, std::string> variables = {})
    {
        if (pictures == RoadPictures::On) {
            std::filesystem::create_directories(PictureFolder());
            variables["TALVIK_SCREENSHOTS"] = PictureFolder();
        }
        variables["TALVIK_AUTOPILOT"] = road;
        StartPeer({"--demo", peerSeconds});
        const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"}, variables);
        return WaitForExit(core, timeoutMs);
    }

    // The exit code as the process returned it, as a signed byte; 1000 when
    // it did not end in time or was killed.
    int WaitForExit(pid_t child, int timeoutMs = kTimeoutMs)
    {
        m_running.erase(std::find(m_running.begin(), m_running.end(), child));
        return WaitForExitCode(child, timeoutMs);
    }

    void Stop(pid_t child)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        m_running.erase(std::remove(m_running.begin(), m_running.end(), child), m_running.end());
    }

    // The ids of the commands the peer received, in order.
    std::vector<int> ReceivedIds() const
    {
        std::vector<int> ids;
        for (const PeerTraceCommand& command : m_peer.Received())
            ids.push_back(command.id);
        return ids;
    }
    size_t ReceivedCount(int id) const
    {
        const std::vector<int> ids = ReceivedIds();
        return size_t(std::count(ids.begin(), ids.end(), id));
    }

    std::string StoragePath() const { return m_root.Path() + "/home/.config/Pradun/Talvik/"; }
    // Where a road's pictures go ("shot" steps, TALVIK_SCREENSHOTS).
    std::string PictureFolder() const { return m_root.Path() + "/pictures/"; }
    std::string Log() const { return Read(StoragePath() + "log.txt"); }
    std::string CoreOutput() const { return Read(m_coreOutput); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    bool WaitForLog(const std::string& text) const
    {
        return PollUntil([&] { return LogHas(text); });
    }

    std::string LoaderRecord() const { return m_program + "/loader-ran.txt"; }
    // The mark and the arguments of the loader that ran.
    std::vector<std::string> WaitForLoader() const
    {
        if (!PollUntil([&] { return std::filesystem::exists(LoaderRecord()); }))
            return {};
        std::ifstream file(LoaderRecord());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    TempFolder m_root;
    const std::string m_peerOutput = m_root.Path() + "/peer.txt";
    PeerProcess m_peer;
    std::string m_port;
    const std::string m_program = m_root.Path() + "/program";
    const std::string m_runtime = m_root.Path() + "/runtime";
    const std::string m_core = m_program + "/talvik-core";
    // Where the core starts; the source tree when empty.
    std::string m_workingFolder;
    const std::string m_coreOutput = m_root.Path() + "/core-output.txt";
    std::vector<pid_t> m_running;
};

} // namespace core_process
