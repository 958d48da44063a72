// The battle's walk planning over a whole level: the distance map of a unit
// in the middle of a 50 x 50 level generated from the sample setting
// outskirts, with the obstacles, twelve units and two enemy traps blocked,
// plus one path to the farthest cell it reaches. Milliseconds per rebuild,
// as a selection or the end of each walk needs it.
#include <benchmark/benchmark.h>

#include <vector>

#include "MapBenchScene.h"
#include "client/combat/DistanceMap.h"
#include "client/units/MapObject.h"

namespace {

// The sample mine, which fires a weapon.
const uint16_t kMineTrap = 60;

// The reached cell with the greatest step count.
Point16 FarthestCell(const DistanceMap& map, const LevelMap& level)
{
    Point16 farthest = map.GetStart();
    for (int16_t y = 0; y < level.GetHeight(); ++y) {
        for (int16_t x = 0; x < level.GetWidth(); ++x) {
            const int32_t value = map.GetValue(Point16(x, y));
            if (value != DistanceMap::Blocked && value > map.GetValue(farthest))
                farthest = Point16(x, y);
        }
    }
    return farthest;
}

void DistanceMapAndPath(benchmark::State& state)
{
    IntrusivePtr<LevelMap> level = GenerateOutskirtsForBattle();
    if (!level) {
        state.SkipWithError("sample setting missing");
        return;
    }
    IntrusivePtr<Matrix> obstacles = level->GetOccupancyGrid(1);
    const Point16 start(int16_t(level->GetWidth() / 2), int16_t(level->GetHeight() / 2));
    std::vector<Point16> units;
    for (int16_t i = 0; i < 12; ++i)
        units.emplace_back(int16_t(4 + i * 3), int16_t(i % 2 == 0 ? 10 : 40));
    MapObjectList objects;
    // Enemy mines block the walk.
    objects.Add(kMineTrap, 1, Point16(20, 25), 2, 0, 0);
    objects.Add(kMineTrap, 2, Point16(30, 25), 2, 0, 0);
    const Point16 target = FarthestCell(*BuildUnitDistanceMap(*obstacles, units, objects, start, 1), *level);
    size_t steps = 0;
    for (auto _ : state) {
        IntrusivePtr<DistanceMap> map = BuildUnitDistanceMap(*obstacles, units, objects, start, 1);
        const std::vector<Point16> path = map->GetPath(target);
        steps = path.size();
        benchmark::DoNotOptimize(steps);
    }
    state.counters["path"] = double(steps);
}

BENCHMARK(DistanceMapAndPath)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithMapScene(argc, argv, "talvik_paths_bench");
}
