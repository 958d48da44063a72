// The level generator on the sample settings, the largest (depot, 80 x 64)
// first: whole maps per second, each from its own seed, as a battle start
// makes them. The free compounds' ground-avoidance rule scans the whole
// ground grid once per attempt; see the report for its share, measured
// with perf (it is inlined into the placement, so it cannot be timed apart
// from it here).
#include <benchmark/benchmark.h>

#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"

namespace {

void GenerateSample(benchmark::State& state)
{
    IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance()->FindMapSetting(int16_t(state.range(0)));
    if (!setting) {
        state.SkipWithError("sample setting missing");
        return;
    }
    uint32_t seed = 1;
    size_t items = 0;
    for (auto _ : state) {
        Random random;
        random.Seed(seed++);
        PtrList<MapItemRecord> records;
        IntrusivePtr<LevelMap> level = GenerateMap(*setting, random, records);
        items += level->GetItems().size();
        benchmark::DoNotOptimize(level->GetCheckWord());
    }
    state.counters["maps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["items/map"] = double(items) / double(state.iterations());
}

// Depot (3), then crossroads (2) and outskirts (1).
BENCHMARK(GenerateSample)->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
    MapPrototypeRepository::Instance()->LoadMapPrototypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
