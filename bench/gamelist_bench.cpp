// The game list command of a busy location: 500 games in no order, sent
// whole (replace) and as an update of every listed game that moves each of
// them between the waiting and the started ones (merge).
#include <benchmark/benchmark.h>

#include <string>

#include "client/protocol/GameClient.h"
#include "client/protocol/GuiLink.h"
#include "client/protocol/LobbyHandlers.h"
#include "core/Core.h"
#include "core/util/file/MemoryFile.h"
#include "gui/InputManager.h"
#include "net/Command.h"
#include "peer/PeerLobbyCommands.h"

namespace {

// The location screen is open, so the list is edited.
class LocationOpen : public GuiLink {
public:
    bool IsScreenOpen(const std::string& name) override { return name == "LocationScreen"; }
};

// Ids in a scrambled order; flipped swaps which games have started.
IntrusivePtr<MemoryFile> GameListPayload(int32_t games, bool replace, bool flipped)
{
    PeerGameList list;
    list.replace = replace ? 1 : 0;
    for (int32_t i = 0; i < games; ++i) {
        int32_t scrambled = (i * 7919) % games;
        PeerListedGame listed;
        listed.game.gameId = uint64_t(scrambled);
        listed.game.entryFlag = ((scrambled % 3 == 0) != flipped) ? 1 : 0;
        listed.game.creator = "host" + std::to_string(scrambled);
        listed.game.name = "game " + std::to_string(scrambled);
        listed.hasPassword = uint8_t(i % 2);
        list.games.push_back(listed);
    }
    PeerCommand command = PeerGameListCommand(list);
    IntrusivePtr<MemoryFile> payload(new MemoryFile);
    payload->Write(command.payload.data(), long(command.payload.size()));
    return payload;
}

bool Apply(GameClient& client, const IntrusivePtr<MemoryFile>& payload)
{
    payload->Seek(0, BaseFile::SeekBegin);
    // Taken whole, over as many steps as it takes.
    const bool applied = OnCommandGameList(client, new Command(102, payload));
    client.FinishCommand();
    return applied;
}

class GameListClient {
public:
    GameListClient() { client.SetGuiLink(new LocationOpen()); }

    InputManager input{*Core::Instance()};
    GameClient client{input};
};

void ReplaceGameList(benchmark::State& state)
{
    GameListClient lobby;
    IntrusivePtr<MemoryFile> payload = GameListPayload(int32_t(state.range(0)), true, false);
    for (auto _ : state) {
        if (!Apply(lobby.client, payload)) {
            state.SkipWithError("the game list was not applied");
            return;
        }
    }
    benchmark::DoNotOptimize(lobby.client.GetGuiLink().GetLobbyGames().GetCount());
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ReplaceGameList)->Arg(500)->Unit(benchmark::kMicrosecond);

void MergeGameList(benchmark::State& state)
{
    GameListClient lobby;
    int32_t games = int32_t(state.range(0));
    if (!Apply(lobby.client, GameListPayload(games, true, false))) {
        state.SkipWithError("the game list was not listed");
        return;
    }
    // Every game changes group with each command.
    IntrusivePtr<MemoryFile> updates[2] = {GameListPayload(games, false, true), GameListPayload(games, false, false)};
    size_t next = 0;
    for (auto _ : state) {
        if (!Apply(lobby.client, updates[next])) {
            state.SkipWithError("the game list was not merged");
            return;
        }
        next ^= 1;
    }
    benchmark::DoNotOptimize(lobby.client.GetGuiLink().GetLobbyGames().GetCount());
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MergeGameList)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
