// One frame of a running battle (as in battle_bench, the own units seeing
// as far as the demo server's do) drawn by the OpenGL device on the
// software driver offscreen, as it was drawn before ("now:0": every quad
// whole with its texture, filtered, the map's darkness whole over the
// view) and as it is drawn now ("now:1": a quad that reads one texel in its
// colour, the ground as a clear, the darkness only in the boxes where it
// darkens something and there in fills where it reads one colour, a quad
// that puts a texel on each pixel at the nearest texel and only over its
// texels with alpha, a frame of many runs sent in parts, and each frame
// drawn again only where it differs from the one before: "redrawn %").
// Besides the wall time per frame it reports the CPU time per frame of the
// main thread ("main ms") and of every other thread of the process ("driver
// ms": the driver's rasterising threads), the minor page faults per frame
// with the heap kept as the core keeps it, the share of the view's pixels
// the darkness blends ("blended %") and the last frame's draw calls, quads,
// quads filled, quads drawn in tiles, quads sampled at the nearest texel,
// quads narrowed, the runs sent in a new texture or blending ("states") and
// the waits for the driver to draw a part, and the pixels of a frame drawn
// both ways that differ ("differing", none; -1 when the frame could not be
// read). Both run in one process to pair them:
//   build-release/bench/battleframe_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>

#include "BenchBattle.h"
#include "MapBenchScene.h"
#include "client/mapview/MapView.h"
#include "peer/PeerDemoFight.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "platform/PlatformSystem.h"

namespace {

double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Of the 800 x 600 view, the share inside the node's draw boxes; all of it
// without boxes.
double BlendedShare(const SceneNode& node)
{
    const std::vector<NodeBox>& boxes = node.GetDrawBoxes();
    if (boxes.empty())
        return 1.0;
    const Vector3& at = node.GetWorldPosition();
    int64_t inside = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const float px = float(x) + 0.5f - 400.0f - at.x;
            const float py = float(y) + 0.5f - 300.0f - at.y;
            inside += std::any_of(boxes.begin(), boxes.end(), [&](const NodeBox& b) {
                return px >= b.left && px < b.right && py >= b.top && py < b.bottom;
            });
        }
    }
    return double(inside) / (800.0 * 600.0);
}

// The device with its frame read open to the bench.
struct ReadableDevice : OpenGLGraphicsDevice
{
    using OpenGLGraphicsDevice::ReadFrame;
};

// The pixels that differ between the frame drawn as before (the darkness
// whole, the driver spared nothing) and as the benchmark drew it: none, as
// sparing the driver work must leave the picture as it was.
double DifferingPixels(ReadableDevice& device, SceneNode& overlay)
{
    const std::vector<NodeBox> boxes = overlay.GetDrawBoxes();
    std::vector<std::uint32_t> pictures[2];
    for (int now = 0; now < 2; ++now)
    {
        device.SetSparesDriverWork(now != 0);
        overlay.SetDrawBoxes(now ? boxes : std::vector<NodeBox>{});
        EngineApplication* app = EngineApplication::Instance();
        app->BeginScene();
        app->DrawScene();
        int width = 0;
        int height = 0;
        std::string error;
        if (!device.ReadFrame(pictures[now], width, height, error))
            return -1.0;
        app->EndScene();
    }
    if (pictures[0].size() != pictures[1].size())
        return -1.0;
    std::size_t differing = 0;
    for (std::size_t p = 0; p < pictures[0].size(); ++p)
        differing += pictures[0][p] != pictures[1][p];
    return double(differing);
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BattleFrame(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const bool before = state.range(0) == 0;
    const IntrusivePtr<SceneNode>& overlay = MapView::Instance()->GetOverlayNode();
    if (!overlay) {
        state.SkipWithError("the battle has no darkness");
        return;
    }
    auto& device = static_cast<ReadableDevice&>(*GraphicsDevice::Acquire());
    device.SetSparesDriverWork(!before);
    for (const IntrusivePtr<CombatUnit>& unit : battle.session->GetUnits()->GetUnits()) {
        if (unit->GetRelation() == 0)
            battle.session->GetLevel()->SetViewSource(unit->GetCell(), DemoFightViewRadius, 1);
    }
    battle.session->RefreshFogOfWar(false);
    int64_t frame = 0;
    // The software driver builds its code for each kind of draw at its first.
    for (; frame < 10; ++frame)
        PlayBattleFrame(battle, frame);
    const double process = ProcessSeconds();
    const double thread = ThreadSeconds();
    const uint64_t faults = PlatformMinorPageFaults();
    for (auto _ : state) {
        if (before)
            overlay->SetDrawBoxes({});
        PlayBattleFrame(battle, frame++);
    }
    const double frames = double(state.iterations());
    const double main = ThreadSeconds() - thread;
    const double all = ProcessSeconds() - process;
    state.counters["main ms"] = main * 1000.0 / frames;
    state.counters["faults"] = double(PlatformMinorPageFaults() - faults) / frames;
    state.counters["driver ms"] = std::max(0.0, all - main) * 1000.0 / frames;
    const GraphicsFrameCounts counts = device.GetLastFrameCounts();
    state.counters["differing"] = DifferingPixels(device, *overlay);
    device.SetSparesDriverWork(true);
    GraphicsDevice::Release();
    state.counters["blended %"] = 100.0 * BlendedShare(*overlay);
    state.counters["draw calls"] = counts.drawCalls;
    state.counters["quads"] = counts.quads;
    state.counters["filled"] = counts.filled;
    state.counters["tiled"] = counts.tiled;
    state.counters["nearest"] = counts.nearest;
    state.counters["narrowed"] = counts.narrowed;
    state.counters["states"] = counts.states;
    state.counters["waits"] = counts.waits;
    // Of the view, drawn again where the frame differs from the one before.
    state.counters["redrawn %"] = counts.redrawn < 0 ? 100.0 : 100.0 * counts.redrawn / (800.0 * 600.0);
}

BENCHMARK(BattleFrame)->ArgName("now")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // As the core keeps it.
    PlatformKeepHeapTop();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    return RunWithMapScene(argc, argv, "talvik_battleframe_bench", std::make_unique<ReadableDevice>());
}
