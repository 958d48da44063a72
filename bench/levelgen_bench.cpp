// The level generator on the sample settings, the largest (depot, 80 x 64)
// first: whole maps per second, each from its own seed, as a battle start
// makes them, with the pictures of the ground and the items on the null
// graphics device. The free compounds' ground-avoidance rule scans the whole
// ground grid once per attempt; see the report for its share, measured with
// perf (it is inlined into the placement, so it cannot be timed apart from
// it here).
#include <benchmark/benchmark.h>

#include "MapBenchScene.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"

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
    return RunWithMapScene(argc, argv, "talvik_levelgen_bench");
}
