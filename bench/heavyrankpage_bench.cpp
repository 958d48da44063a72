// The largest rank page a server may send, in the lobby on the null device:
// command 46 with two tables of 32,767 players handled and shown (the rows'
// records made, the pictures of the rows in view built), and the shown
// table scrolled by one row, as the wheel or the scroll bar does, which
// builds the pictures of the rows then in view. Run from the source tree,
// where the screen finds its layout, fonts and texts.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchLobbyScreen.h"
#include "client/protocol/GameClient.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "peer/PeerDemoHeavy.h"
#include "peer/PeerFraming.h"

namespace {

IntrusivePtr<Command> CommandOf(const PeerCommand& command)
{
    const PeerBytes bytes = PeerCommandToMessage(command);
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    file->Write(bytes.data(), long(bytes.size()));
    return UnpackCommand(file);
}

// The 46 of the heavy-lists peer, handled and its tables shown.
void HandleAndShowLargestRankPage(benchmark::State& state)
{
    LobbyScreen lobby;
    const PeerCommand page = PeerHeavyCommands(PeerHeavyLists::Ranks).front();
    for (auto _ : state) {
        if (!lobby.Client().HandleCommand(CommandOf(page))) {
            state.SkipWithError("the command was refused");
            return;
        }
        lobby.Client().FinishCommand();
        lobby.Screen().ShowRankPage();
        lobby.Screen().FinishRankTables();
    }
    state.counters["rows"] = double(lobby.Screen().GetRatingList(GameClient::PlayersByRank)->GetItemCount());
}
BENCHMARK(HandleAndShowLargestRankPage)->Unit(benchmark::kMillisecond);

// One row further down the shown table, from the top to the end and round.
void ScrollLargestRankTable(benchmark::State& state)
{
    LobbyScreen lobby;
    lobby.Client().HandleCommand(CommandOf(PeerHeavyCommands(PeerHeavyLists::Ranks).front()));
    lobby.Client().FinishCommand();
    lobby.Screen().ShowRankPage();
    lobby.Screen().FinishRankTables();
    ListWidget& list = *lobby.Screen().GetRatingList(GameClient::PlayersByExperience);
    int32_t top = 0;
    for (auto _ : state) {
        top = top + 1 < list.GetItemCount() ? top + 1 : 0;
        list.SetTopIndex(top);
    }
    state.counters["rows"] = double(list.GetItemCount());
}
BENCHMARK(ScrollLargestRankTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
