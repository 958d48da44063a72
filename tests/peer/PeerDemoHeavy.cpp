/*
 * Builds very long command lists for a chosen kind and scripts a peer to send them in answer to
 * command 32. A name is first turned into a kind, the kind picks a builder, and the rule runs that
 * builder anew for each selection, so no list is kept or shared between connections. Entries
 * depend on loop indexes alone, which makes a kind yield the same commands on each call.
 */
#include "peer/PeerDemoHeavy.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"
#include "platform/PlatformClock.h"

namespace {

// The most entries a list's 16-bit count holds and its reader accepts.
constexpr int32_t kLargestList = 32767;
// Games per 102, about 60 KB each, and how many such commands.
constexpr int32_t kGamesPerList = 1300;
// Together 5 * 1300 = 6500 games. The test expects exactly this many commands, so change both.
constexpr int32_t kGameLists = 5;
// Friends per 58, about 54 KB, and how many batches (every one after the
// first changes each friend).
constexpr int32_t kFriendsPerList = 1900;
constexpr int32_t kFriendLists = 4;
// A frame holds at most 20,000 packed bytes, so the longest lists repeat
// their entries with a short period, as a hostile server's would.
constexpr int32_t kPeriod = 8;

// The offset shifts the phase of the repeating names: with 0 the table starts at "ranked0", with 1
// at "ranked1", so two tables hold the same eight players in a different order.
PeerPlayerList RankList(int32_t offset)
{
    PeerPlayerList list;
    list.entries.reserve(size_t(kLargestList));
    for (int32_t i = 0; i < kLargestList; ++i) {
        const int32_t k = (i + offset) % kPeriod;
        PeerPlayerInfo player = PeerPlayerInfo::Named("ranked" + std::to_string(k));
        player.level = uint8_t(1 + k * 6);
        player.rank = int8_t(k * 2);
        // Clans whose icons the sample data has and ones it has not.
        player.clanId = uint16_t(k % 2 == 0 ? 0 : 400 + k);
        list.entries.push_back(player);
    }
    return list;
}

std::vector<PeerCommand> RankCommands()
{
    PeerRankPages pages;
    pages.byExperience = RankList(0);
    pages.byRank = RankList(1);
    pages.ownByExperience = 2147483647;
    pages.ownByRank = 40000;
    PeerClanBriefList clans;
    for (int32_t i = 0; i < kLargestList; ++i) {
        PeerClanBrief clan;
        clan.id = int16_t(1 + i % kPeriod);
        clan.value = uint8_t(1 + i % kPeriod);
        clan.name = "clan" + std::to_string(i % kPeriod);
        clans.entries.push_back(clan);
    }
    return {PeerPlayerRankPageCommand(pages), PeerClanRankPageCommand(clans, 0)};
}

std::vector<PeerCommand> GameCommands()
{
    std::vector<PeerCommand> commands;
    for (int32_t list = 0; list < kGameLists; ++list) {
        PeerGameList games;
        games.replace = list == 0 ? 1 : 0;
        for (int32_t i = 0; i < kGamesPerList; ++i) {
            // Counts on through all lists so that no game id repeats: list 2, entry 5 gives 2 *
            // 1300 + 5 = 2605 and the id 3605.
            const int32_t index = list * kGamesPerList + i;
            PeerListedGame game;
            game.game.gameId = uint64_t(1000 + index);
            game.game.entryFlag = uint8_t(index % 3 == 0 ? 1 : 0);
            game.game.creator = "host" + std::to_string(i % kPeriod);
            game.game.name = "game of the evening";
            game.game.turnTime = int16_t(40 + i % kPeriod);
            game.hasPassword = uint8_t(i % 2);
            games.games.push_back(game);
        }
        commands.push_back(PeerGameListCommand(games));
    }
    return commands;
}

std::vector<PeerCommand> FriendCommands()
{
    std::vector<PeerCommand> commands;
    for (int32_t batch = 0; batch < kFriendLists; ++batch) {
        PeerLocationPlayerList friends;
        for (int32_t i = 0; i < kFriendsPerList; ++i) {
            // Starting at 10000 keeps every name the same length. The name depends on i alone, so
            // each batch addresses the same friends.
            PeerPlayerInfo player = PeerPlayerInfo::Named("friend" + std::to_string(10000 + i));
            player.level = uint8_t(2 + (i + batch) % 50);
            // Going from one batch to the next always changes the status: sums 4, 5 and 6 give 0,
            // 4 and 2.
            player.status = uint8_t((i + batch) % 5 == 0 ? 4 : (i + batch) % 4);
            player.areaId = -1;
            friends.entries.push_back(player);
        }
        commands.push_back(PeerSocialEventCommand(1, friends));
    }
    return commands;
}

// The monotonic counter as the client's frame trace gives it.
int64_t CounterMicroseconds()
{
    const int64_t counter = PlatformCounter();
    const int64_t frequency = PlatformCounterFrequency();
    // Whole seconds are scaled apart from the remainder, since counter * 1000000 could overflow on
    // a long uptime. At frequency 10000000 a counter of 25000000 gives 2 * 1000000 + 500000.
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

} // namespace

// An unknown name leaves kind as the caller set it, which the test checks.
bool PeerHeavyListsNamed(const std::string& name, PeerHeavyLists& kind)
{
    if (name == "ranks")
        kind = PeerHeavyLists::Ranks;
    else if (name == "games")
        kind = PeerHeavyLists::Games;
    else if (name == "friends")
        kind = PeerHeavyLists::Friends;
    else if (name == "none")
        kind = PeerHeavyLists::None;
    else
        return false;
    return true;
}

std::vector<PeerCommand> PeerHeavyCommands(PeerHeavyLists kind)
{
    switch (kind) {
    case PeerHeavyLists::Ranks:
        return RankCommands();
    case PeerHeavyLists::Games:
        return GameCommands();
    case PeerHeavyLists::Friends:
        return FriendCommands();
    case PeerHeavyLists::None:
        break;
    }
    return {};
}

void ScriptHeavyLists(TestPeer& peer, PeerHeavyLists kind, int64_t holdMs)
{
    peer.On(32, [kind, holdMs](TestPeer& server, int connection, const PeerCommand&) {
        // Noted before the commands are built, so the time to build them is part of an interval
        // measured from here.
        server.Note("heavy lists sent at " + std::to_string(CounterMicroseconds()) + " us");
        for (const PeerCommand& command : PeerHeavyCommands(kind))
            server.Send(connection, command);
        server.After(connection, holdMs,
                     [](TestPeer& later, int to) { later.Send(to, PeerForcedExitCommand(0)); });
    });
}
