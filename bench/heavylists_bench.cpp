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
// - worst_frame_ms: the longest frame the player meets from the heavy lists
//   on: the longest time between two scenes the core drew (its frame trace)
//   of those that ended after the peer sent the first heavy command,
//   whatever screen was on top (the lists arrive during the fade into the
//   lobby). The label names the screen on top at the end of that frame.
//   Goal: at most 100.
// - frames: the scenes drawn from the heavy lists on.
// - no_lists: the same road without heavy lists, for the frames the
//   machine (its load, its driver) gives the lobby's entry anyway.
// - warning_lines: the warnings the core logged in the run (an unknown icon
//   once per entry would be tens of thousands).
//
// With a display (xvfb-run) the core opens a real window on it; without
// one, SDL's offscreen driver. Several runs: --benchmark_repetitions=N.
//
// Another build of the core (an older one, for a before-and-after) is run
// with TALVIK_BENCH_CORE=<its talvik-core> and TALVIK_BENCH_CORE_SOURCE=<its
// source tree, where it finds its data>; it must write the frame trace
// (TALVIK_FRAME_TRACE) and play this road.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "BenchProcesses.h"

namespace {

using namespace core_process;

const char kPeerListening[] = "talvik-testpeer listening on 127.0.0.1:";
const char kHeavySent[] = "heavy lists sent at ";
const int kRunTimeoutMs = 300000;
// How long the lobby stays after the lists, before the forced exit.
const char kHoldMs[] = "6000";

// The value of the environment variable, or the fallback when it is unset or empty.
std::string EnvironmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

struct WorstFrame {
    double ms = -1.0; // -1: no frame ended after the mark
    std::string screen;
    int64_t frames = 0;
};

// The longest gap between two scenes of the trace ("<us> <screen>" lines)
// among those that ended after the mark, in microseconds of the same counter.
WorstFrame WorstFrameAfter(const std::string& trace, int64_t markUs)
{
    WorstFrame worst;
    int64_t last = -1;
    for (size_t at = 0; at < trace.size();) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos)
            end = trace.size();
        const std::string line = trace.substr(at, end - at);
        at = end + 1;
        char* rest = nullptr;
        const int64_t time = std::strtoll(line.c_str(), &rest, 10);
        if (rest == line.c_str())
            continue;
        if (last >= 0 && time > markUs) {
            ++worst.frames;
            const double ms = double(time - last) / 1000.0;
            if (ms > worst.ms) {
                worst.ms = ms;
                worst.screen = *rest == ' ' ? std::string(rest + 1) : std::string();
            }
        }
        last = time;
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
            {"TALVIK_FRAME_TRACE", folder + "/frames.txt"},
            {"SDL_VIDEODRIVER", display != nullptr && *display != '\0' ? "" : "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
        });
        pid_t core = -1;
        const std::string coreProgram = EnvironmentOr("TALVIK_BENCH_CORE", TALVIK_BINARY_DIR "/src/talvik-core");
        const std::string coreSource = EnvironmentOr("TALVIK_BENCH_CORE_SOURCE", TALVIK_SOURCE_DIR);
        if (!m_processes.Spawn(coreProgram, {"-a", "127.0.0.1", port, "demo", "demo"}, environment,
                               folder + "/core.txt", core, coreSource)) {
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
        warningLines = int64_t(Count(log, ": Warning: "));
        const int64_t sentUs = NumberAfter(Read(peerOutput), kHeavySent);
        if (sentUs < 0) {
            error = "the peer sent no heavy lists; the core's log:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
            return false;
        }
        worst = WorstFrameAfter(Read(folder + "/frames.txt"), sentUs);
        if (worst.ms < 0.0) {
            error = "the core traced no frame after the heavy lists (does it write TALVIK_FRAME_TRACE?)";
            return false;
        }
        return true;
    }

    int64_t peakKiB = 0;
    WorstFrame worst;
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
        state.SetIterationTime(run.worst.ms / 1000.0);
        state.SetLabel(run.worst.screen);
        state.counters["peak_MiB"] = double(run.peakKiB) / 1024.0;
        state.counters["worst_frame_ms"] = run.worst.ms;
        state.counters["frames"] = double(run.worst.frames);
        state.counters["warning_lines"] = double(run.warningLines);
    }
}

} // namespace

BENCHMARK_CAPTURE(HeavyLists, ranks_and_clans, "ranks")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeavyLists, game_lists, "games")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeavyLists, friend_lists, "friends")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The same road without heavy lists: the frames the machine gives anyway.
BENCHMARK_CAPTURE(HeavyLists, no_lists, "none")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
