// Start-up of the whole core, as a player meets it: the built talvik-core
// against "talvik-testpeer --demo", each run in a scratch home of its own.
//
// - Time: from just before the core's process is spawned to the first frame
//   drawn with the loader screen, less the 3000 ms the core waits before it
//   logs in. The core logs that frame with the monotonic counter ("First
//   frame of LoaderScreen drawn at N us"), the clock read here before the
//   spawn. Goal: at most 300 ms.
// - loader_worst_ms: the loader screen's longest frame, its preload
//   included, as the core logs it when the intro replaces it. Goal: at most
//   50 ms.
// - peak_MiB: the core's peak resident memory (VmHWM) through the log-in, the
//   entry and the intro, read as the first command after the intro arrives,
//   just before the run is ended. Goal: under 150 MiB.
//
// Five runs, the median counts. With a display (scripts/bench gives it one
// with xvfb-run) the core opens a real window on it; without one, SDL's
// offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchProcesses.h"

namespace {

using namespace core_process;

const int64_t kLoginWaitUs = 3000000;
const char kFirstFrame[] = "First frame of LoaderScreen drawn at ";
const char kLoaderFrames[] = "Frames of LoaderScreen: ";
const char kWorst[] = ", worst ";
// The first command the core releases after the intro's last picture.
const char kIntroOver[] = "Hint: ----- Command: 9, size: 4\n";
const char kPeerListening[] = "talvik-testpeer listening on 127.0.0.1:";
const int kRunTimeoutMs = 120000;

int64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The peak resident set of a running process in KiB; -1 when unreadable.
int64_t PeakResidentKiB(pid_t process)
{
    const std::string status = Read("/proc/" + std::to_string(process) + "/status");
    return NumberAfter(status, "VmHWM:");
}

// The worst frame in milliseconds of the loader's frame line; -1 without one.
double LoaderWorstFrameMs(const std::string& log)
{
    const size_t line = log.find(kLoaderFrames);
    const size_t worst = line == std::string::npos ? line : log.find(kWorst, line);
    if (worst == std::string::npos || log.find('\n', line) < worst)
        return -1.0;
    return std::strtod(log.c_str() + worst + sizeof(kWorst) - 1, nullptr);
}

// One demo run: the peer and the core as processes of their own, in a
// scratch folder; whatever still runs is killed when the run goes.
class DemoRun {
public:
    // Runs the demo through the intro; false with the reason when it fails.
    bool Go(std::string& error)
    {
        if (Folder().empty()) {
            error = "no scratch folder";
            return false;
        }
        std::string port;
        if (!StartPeer(port)) {
            error = "talvik-testpeer did not start: " + Read(PeerOutput());
            return false;
        }
        std::filesystem::create_directories(Folder() + "/runtime");
        const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
        const std::vector<std::string> environment = EnvironmentWith({
            {"HOME", Folder() + "/home"},
            {"XDG_RUNTIME_DIR", Folder() + "/runtime"},
            {"XDG_CONFIG_HOME", ""},
            {"XDG_DATA_HOME", ""},
            {"TALVIK_SCREENSHOTS", ""},
            {"SDL_VIDEODRIVER", display.empty() ? "offscreen" : ""},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
        });
        const int64_t started = MonotonicMicroseconds();
        if (!m_processes.Spawn(TALVIK_BINARY_DIR "/src/talvik-core", {"-a", "127.0.0.1", port, "demo", "demo"},
                               environment, Folder() + "/core.txt", m_core)) {
            error = "talvik-core did not start";
            return false;
        }
        const std::string log = Folder() + "/home/.config/Pradun/Talvik/log.txt";
        if (!PollUntil([&] { return Read(log).find(kIntroOver) != std::string::npos; }, kRunTimeoutMs)) {
            error = "the demo did not reach the end of the intro; the log:\n" + Read(log);
            return false;
        }
        peakKiB = PeakResidentKiB(m_core);
        const std::string text = Read(log);
        const int64_t drawn = NumberAfter(text, kFirstFrame);
        loaderWorstMs = LoaderWorstFrameMs(text);
        if (drawn < 0 || peakKiB < 0 || loaderWorstMs < 0) {
            error = "no first frame or loader frames logged, or no peak memory read";
            return false;
        }
        firstFrameUs = drawn - started - kLoginWaitUs;
        return true;
    }

    int64_t firstFrameUs = 0;
    int64_t peakKiB = 0;
    double loaderWorstMs = 0;

private:
    std::string PeerOutput() const { return Folder() + "/peer.txt"; }

    bool StartPeer(std::string& port)
    {
        if (!m_processes.Spawn(TALVIK_BINARY_DIR "/tests/talvik-testpeer", {"--demo", "600"}, EnvironmentWith({}),
                               PeerOutput(), m_peer))
            return false;
        if (!PollUntil([&] { return NumberAfter(Read(PeerOutput()), kPeerListening) > 0; }))
            return false;
        port = std::to_string(NumberAfter(Read(PeerOutput()), kPeerListening));
        return true;
    }

    const std::string& Folder() const { return m_processes.Folder(); }

    BenchProcesses m_processes{"talvik-startup"};
    pid_t m_peer = -1;
    pid_t m_core = -1;
};

void BM_DemoStartUp(benchmark::State& state)
{
    for (auto _ : state) {
        DemoRun run;
        std::string error;
        if (!run.Go(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(double(run.firstFrameUs) / 1e6);
        state.counters["first_frame_ms"] = double(run.firstFrameUs) / 1000.0;
        state.counters["loader_worst_ms"] = run.loaderWorstMs;
        state.counters["peak_MiB"] = double(run.peakKiB) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_DemoStartUp)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
