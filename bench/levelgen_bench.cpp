// The level generator on the sample settings, the largest (depot, 80 x 64)
// first: whole maps per second, each from its own seed, as a battle start
// makes them, with the pictures of the ground and the items on the null
// graphics device. The free compounds' ground-avoidance rule scans the whole
// ground grid once per attempt; see the report for its share, measured with
// perf (it is inlined into the placement, so it cannot be timed apart from
// it here).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "client/mapview/MapView.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "core/Config.h"
#include "core/Core.h"
#include "platform/NullGraphicsDevice.h"
#include "scene/EngineApplication.h"

namespace {

void GenerateSample(benchmark::State& state)
{
    IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance()->FindMapSetting(int16_t(state.range(0)));
    if (!setting) {
        state.SkipWithError("sample setting missing");
        return;
    }
    Core* core = Core::Instance();
    uint32_t seed = 1;
    size_t items = 0;
    for (auto _ : state) {
        Random random;
        random.Seed(seed++);
        PtrList<MapItemRecord> records;
        IntrusivePtr<LevelMap> level = GenerateMap(*setting, random, records);
        items += level->GetItems().size();
        benchmark::DoNotOptimize(level->GetCheckWord());
        // The scene lets go of the previous map's pictures, as the frames
        // of a battle would.
        state.PauseTiming();
        core->GetSystemTimer()->Update();
        core->GetGameTimer()->Update();
        EngineApplication::Instance()->UpdateScene();
        state.ResumeTiming();
    }
    state.counters["maps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["items/map"] = double(items) / double(state.iterations());
}

// Depot (3), then crossroads (2) and outskirts (1).
BENCHMARK(GenerateSample)->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "talvik_levelgen_bench";
    std::filesystem::create_directories(folder);
    // The settings are saved at exit into a folder that is gone by then.
    Config::SetStoragePath(folder.string() + "/");
    Core::Instance()->SetStoragePath(folder.string() + "/");
    GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>());
    {
        EngineApplication application;
        Core::Instance()->SetCrashHandler(-1);
        MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
        MapPrototypeRepository::Instance()->LoadMapPrototypes();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        MapView::Instance()->Reset();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
