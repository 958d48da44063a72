// A heavy game server: the built talvik-core against "talvik-testpeer --demo
// --heavy KIND", which follows the lobby's entry with the largest lists a
// server may legally send (PeerDemoHeavy.h): rank tables and clans of 32,767
// entries, thousands of games in 60 KB game lists, or 54 KB friend lists.
// The core is played by its autopilot (bench/heavylists-road.txt) onto the
// rating page and the friend list; the peer ends the run with a forced exit
// once the lists are through.
//
// - peak_MiB: the core's peak resident memory over the whole run (the
//   kernel's maximum resident set of the ended process). Goal: under 300.
// - worst_frame_ms: the longest time between two frames of the lobby, as
//   the core logs it at its end ("Frames of LocationScreen: ..., worst N
//   ms"). Goal: at most 100.
// - warning_lines: the warnings the core logged in the run (an unknown icon
//   once per entry would be tens of thousands).
//
// With a display (xvfb-run) the core opens a real window on it; without
// one, SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "BenchProcesses.h"

namespace {

using namespace core_process;

const char kPeerListening[] = "talvik-testpeer listening on 127.0.0.1:";
const char kLobbyFrames[] = "Frames of LocationScreen: ";
const int kRunTimeoutMs = 300000;
// How long the lobby stays after the lists, before the forced exit.
const char kHoldMs[] = "6000";

// The largest "worst N ms" of the lobby's frame reports; -1 without one.
double WorstLobbyFrameMs(const std::string& log)
{
    double worst = -1.0;
    for (size_t at = log.find(kLobbyFrames); at != std::string::npos; at = log.find(kLobbyFrames, at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t figure = line.find("worst ");
        if (figure != std::string::npos)
            worst = std::max(worst, std::strtod(line.c_str() + figure + 6, nullptr));
    }
    return worst;
}

// One run in a scratch folder; whatever still runs is killed when it goes.
class HeavyRun {
public:
    bool Go(const std::string& kind, std::string& error)
    {
        const std::string& folder = m_processes.Folder();
        if (folder.empty()) {
            error = "no scratch folder";
            return false;
        }
        const std::string peerOutput = folder + "/peer.txt";
        pid_t peer = -1;
        if (!m_processes.Spawn(TALVIK_BINARY_DIR "/tests/talvik-testpeer",
                               {"--demo", "--heavy", kind, "--hold", kHoldMs, "900"}, EnvironmentWith({}), peerOutput,
                               peer) ||
            !PollUntil([&] { return NumberAfter(Read(peerOutput), kPeerListening) > 0; })) {
            error = "talvik-testpeer did not start: " + Read(peerOutput);
            return false;
        }
        const std::string port = std::to_string(NumberAfter(Read(peerOutput), kPeerListening));
        std::filesystem::create_directories(folder + "/runtime");
        const char* display = std::getenv("DISPLAY");
        const std::vector<std::string> environment = EnvironmentWith({
            {"HOME", folder + "/home"},
            {"XDG_RUNTIME_DIR", folder + "/runtime"},
            {"XDG_CONFIG_HOME", ""},
            {"XDG_DATA_HOME", ""},
            {"TALVIK_SCREENSHOTS", ""},
            {"TALVIK_AUTOPILOT", TALVIK_SOURCE_DIR "/bench/heavylists-road.txt"},
            {"SDL_VIDEODRIVER", display != nullptr && *display != '\0' ? "" : "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
        });
        pid_t core = -1;
        if (!m_processes.Spawn(TALVIK_BINARY_DIR "/src/talvik-core", {"-a", "127.0.0.1", port, "demo", "demo"},
                               environment, folder + "/core.txt", core)) {
            error = "talvik-core did not start";
            return false;
        }
        int status = 0;
        rusage usage{};
        bool ended = false;
        PollUntil(
            [&] {
                ended = wait4(core, &status, WNOHANG, &usage) == core;
                return ended;
            },
            kRunTimeoutMs);
        if (!ended) {
            error = "the core did not end within the run's time";
            return false;
        }
        m_processes.Ended(core);
        const std::string log = Read(folder + "/home/.config/Pradun/Talvik/log.txt");
        peakKiB = int64_t(usage.ru_maxrss);
        worstFrameMs = WorstLobbyFrameMs(log);
        warningLines = int64_t(Count(log, ": Warning: "));
        if (worstFrameMs < 0.0) {
            error = "the lobby logged no frames; the log:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
            return false;
        }
        return true;
    }

    int64_t peakKiB = 0;
    double worstFrameMs = 0.0;
    int64_t warningLines = 0;

private:
    BenchProcesses m_processes{"talvik-heavy"};
};

void HeavyLists(benchmark::State& state, const char* kind)
{
    for (auto _ : state) {
        HeavyRun run;
        std::string error;
        if (!run.Go(kind, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(run.worstFrameMs / 1000.0);
        state.counters["peak_MiB"] = double(run.peakKiB) / 1024.0;
        state.counters["worst_frame_ms"] = run.worstFrameMs;
        state.counters["warning_lines"] = double(run.warningLines);
    }
}

} // namespace

BENCHMARK_CAPTURE(HeavyLists, ranks_and_clans, "ranks")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeavyLists, game_lists, "games")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeavyLists, friend_lists, "friends")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
