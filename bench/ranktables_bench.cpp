// One rank table of the lobby's rating page rebuilt whole, as a page of the
// server's ranking arrives: 100 players and the own entry after a gap (101
// rows). Run from the source tree, where the screen finds its layout, fonts
// and texts.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchLobbyScreen.h"
#include "client/protocol/GameClient.h"

namespace {

void RebuildRankTable(benchmark::State& state)
{
    LobbyScreen lobby;
    RankTable& table = lobby.Client().GetRankTable(GameClient::PlayersByRank);
    table.entries = new PlayerList();
    for (int32_t row = 0; row < 100; ++row) {
        IntrusivePtr<PlayerInfo> player(new PlayerInfo());
        player->name = "player" + std::to_string((row * 7919) % 100);
        player->level = uint8_t(1 + row % 50);
        player->rank = int8_t(row % 20);
        player->clanId = uint16_t(row % 3 == 0 ? 0 : 1 + row % 40);
        table.entries->Append(player);
    }
    IntrusivePtr<PlayerInfo> own(new PlayerInfo());
    own->name = "player1";
    table.entries->Append(own);
    table.ownPosition = 4711;
    for (auto _ : state) {
        table.needsRefresh = true;
        lobby.Screen().ShowRankPage();
    }
    state.counters["rows"] = double(lobby.Screen().GetRatingList(GameClient::PlayersByRank)->GetItemCount());
}
BENCHMARK(RebuildRankTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
