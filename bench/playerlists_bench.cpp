// The player-list commands of a crowded lobby, handled by the game client as
// they arrive: a location's list of 2,000 players (command 51), and a batch
// of 2,000 friends merged into a friend list of 2,000 (command 58), every
// entry changed so that each writes its social lines.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchLobby.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "peer/PeerAccountCommands.h"

namespace {

constexpr int32_t kPlayers = 2000;

// Names in a scrambled order; a few moderators, a fifth offline, some in a
// game. The second state of a friend has another level, status and game.
PeerLocationPlayerList Players(bool changed)
{
    PeerLocationPlayerList list;
    for (int32_t i = 0; i < kPlayers; ++i) {
        PeerPlayerInfo player = PeerPlayerInfo::Named("player" + std::to_string((i * 7919) % kPlayers));
        player.level = uint8_t(2 + (i + (changed ? 1 : 0)) % 50);
        player.flags = uint8_t(i % 97 == 0 ? 64 : 0);
        player.status = uint8_t((i % 5 == 0) != changed ? 4 : i % 4);
        player.areaId = -1;
        list.entries.push_back(player);
    }
    return list;
}

IntrusivePtr<Command> CommandOf(const PeerCommand& command)
{
    PeerBytes bytes = PeerCommandToMessage(command);
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    file->Write(bytes.data(), long(bytes.size()));
    return UnpackCommand(file);
}

void LocationInfo(benchmark::State& state)
{
    BenchLobby lobby;
    const PeerCommand command = PeerLocationInfoCommand(11, Players(false));
    for (auto _ : state) {
        if (!lobby.Client().HandleCommand(CommandOf(command))) {
            state.SkipWithError("the command was refused");
            return;
        }
    }
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(LocationInfo)->Unit(benchmark::kMillisecond);

void SocialEvent(benchmark::State& state)
{
    BenchLobby lobby;
    const PeerCommand states[] = {PeerSocialEventCommand(1, Players(false)), PeerSocialEventCommand(1, Players(true))};
    lobby.Client().HandleCommand(CommandOf(states[0]));
    size_t next = 1;
    for (auto _ : state) {
        if (!lobby.Client().HandleCommand(CommandOf(states[next]))) {
            state.SkipWithError("the command was refused");
            return;
        }
        next = 1 - next;
    }
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SocialEvent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
