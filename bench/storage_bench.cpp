// One redraw of the unit storage, as each pick and put does: 60 storage
// items and a full unit, every entry's picture and hint built anew. Run from
// the source tree, where the screen finds its layout, the sample stuff,
// fonts and texts.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchLobby.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {

// Sample prototypes of every kind the lists show: weapons, armour, medkits,
// ammunition, upgrades.
const uint16_t kPrototypes[] = {10, 12, 13, 14, 30, 31, 80, 81, 20, 21, 50, 51};
constexpr int32_t kStorageItems = 60;
constexpr int16_t kUnitCapacity = 8;

IntrusivePtr<GameContainer> Holding(int64_t id, int16_t capacity, int32_t count, int64_t firstStuffId)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, capacity));
    for (int32_t i = 0; i < count; ++i) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        item->SetPrototype(kPrototypes[size_t(i) % (sizeof(kPrototypes) / sizeof(kPrototypes[0]))]);
        item->SetId(firstStuffId + i);
        container->AddStuff(item, -1);
    }
    return container;
}

void RefreshStorageWithAFullUnit(benchmark::State& state)
{
    BenchLobby lobby;
    std::unique_ptr<EngineApplication> application = std::make_unique<EngineApplication>();
    Core::Instance()->SetCrashHandler(-1);
    LanguageManager::Instance();
    LobbyData& data = lobby.Client().GetLobbyData();
    data.profile = new PlayerProfile(0, "player0", 1);
    data.profile->level = 10;
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        data.units[slot] = new Unit(1, uint64_t(100 + slot));
        data.unitContainers[slot] = Holding(200 + slot, kUnitCapacity, kUnitCapacity, 1000 * (slot + 1));
    }
    data.units[0]->SetEquippedStuffId(1, 1001);
    data.storage = Holding(1, 100, kStorageItems, 5000);
    IntrusivePtr<UnitStorageScreen> screen(new UnitStorageScreen(lobby.Client(), 0));
    for (auto _ : state)
        screen->Refresh();
    state.counters["entries"] = double(screen->GetList(0)->GetItemCount() + screen->GetList(1)->GetItemCount());
    screen.Reset();
}
BENCHMARK(RefreshStorageWithAFullUnit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
