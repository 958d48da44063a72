// The lobby's lists redrawn from the model, as the location screen does at
// most once per 2500 ms for a changed player list and for every game list
// command: 1,000 players in the location's list, 200 games, and the longest
// lists a server may send (a friend list of 1,900 and 32,767 players, the
// 6,500 games of the heavy-lists peer). The longest are scrolled by one row
// too, as the wheel or the scroll bar does, which builds the pictures of the
// rows then in view. Run from the source tree, where the screen finds its
// layout, fonts and texts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchLobbyScreen.h"
#include "client/protocol/GameClient.h"
#include "gui/ListWidget.h"

namespace {

// Names in a scrambled order; a fifth offline, some in a game, a few
// moderators and clan members, every tenth ignored.
IntrusivePtr<LocationPlayerList> Players(int32_t count, IntrusivePtr<LocationPlayerList>& ignored)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList());
    ignored = new LocationPlayerList();
    for (int32_t i = 0; i < count; ++i) {
        IntrusivePtr<PlayerInfo> player(new PlayerInfo());
        player->name = "player" + std::to_string((i * 7919) % count);
        player->level = uint8_t(1 + i % 50);
        player->rank = int8_t(i % 20);
        player->clanId = uint16_t(i % 3 == 0 ? 0 : 1 + i % 40);
        player->flags = uint8_t(i % 97 == 0 ? 64 : 0);
        player->status = i % 5 == 0 ? StatusOffline : i % 4;
        list->Add(player);
        if (i % 10 == 0)
            ignored->Add(player);
    }
    return list;
}

// Games of every kind, a third started, hosted by players of the list.
void FillGames(GameList& games, int32_t count)
{
    games.Clear();
    for (int32_t i = 0; i < count; ++i) {
        IntrusivePtr<GameInfo> game(new GameInfo());
        game->gameId = uint64_t((i * 7919) % count);
        game->entryFlag = i % 3 == 0 ? 1 : 0;
        game->creator = "player" + std::to_string(i * 5);
        game->name = "game " + std::to_string(i) + " 100%";
        game->turnTime = int16_t(40 + i % 80);
        game->hasPassword = uint8_t(i % 2);
        games.Insert(game);
    }
}

void FillPlayerList(benchmark::State& state)
{
    LobbyScreen lobby;
    IntrusivePtr<LocationPlayerList> ignored;
    lobby.Client().SetPlayerList(GameClient::LocationPlayers, Players(int32_t(state.range(0)), ignored));
    lobby.Client().SetPlayerList(GameClient::Ignored, ignored);
    for (auto _ : state)
        lobby.Screen().FillPlayerList(GameClient::LocationPlayers);
    state.counters["rows"] = double(lobby.Screen().GetPlayerList(GameClient::LocationPlayers)->GetItemCount());
}
BENCHMARK(FillPlayerList)->Arg(1000)->Arg(1900)->Arg(32767)->Unit(benchmark::kMillisecond);

// One row further down the shown list, from the top to the end and round.
void ScrollRow(benchmark::State& state, ListWidget& list)
{
    int32_t top = 0;
    for (auto _ : state) {
        top = top + 1 < list.GetItemCount() ? top + 1 : 0;
        list.SetTopIndex(top);
    }
    state.counters["rows"] = double(list.GetItemCount());
}

void ScrollPlayerList(benchmark::State& state)
{
    LobbyScreen lobby;
    IntrusivePtr<LocationPlayerList> ignored;
    lobby.Client().SetPlayerList(GameClient::LocationPlayers, Players(int32_t(state.range(0)), ignored));
    lobby.Screen().FillPlayerList(GameClient::LocationPlayers);
    ScrollRow(state, *lobby.Screen().GetPlayerList(GameClient::LocationPlayers));
}
BENCHMARK(ScrollPlayerList)->Arg(32767)->Unit(benchmark::kMicrosecond);

void UpdateGameList(benchmark::State& state)
{
    LobbyScreen lobby;
    IntrusivePtr<LocationPlayerList> ignored;
    lobby.Client().SetPlayerList(GameClient::LocationPlayers, Players(1000, ignored));
    FillGames(lobby.Screen().GetGames(), int32_t(state.range(0)));
    for (auto _ : state)
        lobby.Screen().UpdateGameList();
    state.counters["rows"] = double(lobby.Screen().GetGameList()->GetItemCount());
}
BENCHMARK(UpdateGameList)->Arg(200)->Arg(6500)->Unit(benchmark::kMillisecond);

void ScrollGameList(benchmark::State& state)
{
    LobbyScreen lobby;
    IntrusivePtr<LocationPlayerList> ignored;
    lobby.Client().SetPlayerList(GameClient::LocationPlayers, Players(1000, ignored));
    FillGames(lobby.Screen().GetGames(), int32_t(state.range(0)));
    lobby.Screen().UpdateGameList();
    ScrollRow(state, *lobby.Screen().GetGameList());
}
BENCHMARK(ScrollGameList)->Arg(6500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
