// The battle's shot preview over a whole level: the hit chance and the line
// of fire from one shooter in the middle of a 50 x 50 level generated from
// the sample setting outskirts to every cell of it, with the sample assault
// rifle. Cells per millisecond, as the shot-zone preview needs them each
// time the cursor moves.
#include <benchmark/benchmark.h>

#include "MapBenchScene.h"
#include "client/items/NameTables.h"
#include "client/items/StuffItem.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/ShotGeometry.h"

namespace {

const uint16_t kAssaultRifle = 12;

void ShotPreview(benchmark::State& state, bool lineOfFire)
{
    IntrusivePtr<LevelMap> level = GenerateOutskirtsForBattle();
    IntrusivePtr<StuffItem> rifle(new StuffItem());
    rifle->SetPrototype(kAssaultRifle);
    if (!level || rifle->GetKind() != StuffWeapon) {
        state.SkipWithError("sample setting or rifle missing");
        return;
    }
    const Point16 shooter(int16_t(level->GetWidth() / 2), int16_t(level->GetHeight() / 2));
    StatBlock block;
    ShooterState shooterState;
    int64_t cells = 0;
    for (auto _ : state) {
        for (int16_t y = 0; y < level->GetHeight(); ++y) {
            for (int16_t x = 0; x < level->GetWidth(); ++x) {
                const Point16 cell(x, y);
                float chance = rifle->GetAccuracyAt(CellDistance(shooter, cell), &block, &shooterState);
                if (lineOfFire && !CanFireAlong(*rifle, shooter, cell, *level, nullptr))
                    chance = 0.0f;
                benchmark::DoNotOptimize(chance);
            }
        }
        cells += int64_t(level->GetWidth()) * level->GetHeight();
    }
    // Cells per second; a thousandth of it is the cells per millisecond.
    state.counters["cells"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}

void HitChance(benchmark::State& state)
{
    ShotPreview(state, false);
}

void HitChanceAndLineOfFire(benchmark::State& state)
{
    ShotPreview(state, true);
}

BENCHMARK(HitChance)->Unit(benchmark::kMicrosecond);
BENCHMARK(HitChanceAndLineOfFire)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithMapScene(argc, argv, "talvik_shot_bench");
}
