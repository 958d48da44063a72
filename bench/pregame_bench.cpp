// The game room's central redraw for every settings command (103) of a full
// room: ten players in two teams of the sample area that seats ten, the
// ready flags changing between commands. Run from the source tree, where
// the room finds its layout, fonts and texts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchLobby.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"

namespace {

// The sample area that seats ten players in up to five teams.
const int16_t kFullArea = 21;

TeamSlotTable FullRoom(bool everyOtherReady)
{
    TeamSlotTable slots;
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        slots.slots[size_t(slot)] = 1;
        slots.occupants[size_t(slot)] = new PlayerInfo();
        slots.occupants[size_t(slot)]->name = "player" + std::to_string(slot);
        slots.occupants[size_t(slot)]->level = uint8_t(1 + slot * 3);
        slots.readyFlags[size_t(slot)] = int8_t(everyOtherReady ? slot % 2 : 1);
    }
    return slots;
}

void ShowSettingsOfAFullRoom(benchmark::State& state)
{
    BenchLobby lobby;
    std::unique_ptr<EngineApplication> application = std::make_unique<EngineApplication>();
    Core::Instance()->SetCrashHandler(-1);
    LanguageManager::Instance();
    lobby.Client().GetLobbyData().profile = new PlayerProfile(0, "player0", 1);
    lobby.Client().GetLobbyData().profile->areaId = kFullArea;
    GameInfo game;
    game.creator = "player0";
    game.teamCount = 2;
    const TeamSlotTable rooms[] = {FullRoom(true), FullRoom(false)};
    IntrusivePtr<PreGameScreen> room(
        new PreGameScreen(game, rooms[0], lobby.Client(), *LocationManager::Instance(), lobby.Settings()));
    size_t command = 0;
    for (auto _ : state)
        room->ShowSettings(game, rooms[++command % 2]);
    state.counters["players"] = double(room->GetPlayerCount());
    room.Reset();
}
BENCHMARK(ShowSettingsOfAFullRoom)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
