#include "peer/PeerDemoLobby.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>

namespace {

// The other players of the evening and their levels, wherever they show.
const std::pair<const char*, uint8_t> DemoPlayerLevels[] = {{"Ann", 3}, {"Tove", 4}, {"Sigvar", 5}, {"Orm", 4}};

PeerLocationPlayerList DemoPlayers(const std::string& squadName, int16_t area)
{
    PeerPlayerInfo away = PeerDemoPlayer("Tove", PeerDemoLevelOf("Tove"));
    away.afk = 1;
    PeerPlayerInfo fighting = PeerDemoPlayer("Sigvar", PeerDemoLevelOf("Sigvar"), 1);
    fighting.gameName = "Dusk raid";
    fighting.clanId = uint16_t(PeerDemoClanId);
    PeerLocationPlayerList players;
    players.entries = {PeerDemoPlayer(squadName, PeerDemoLevel), PeerDemoPlayer("Ann", PeerDemoLevelOf("Ann")), away,
                       fighting};
    for (PeerPlayerInfo& player : players.entries)
        player.areaId = area;
    return players;
}

PeerListedGame DemoGame(uint64_t id, uint8_t started, const std::string& creator, const std::string& name,
                        int8_t gameType)
{
    PeerListedGame listed;
    listed.game.gameId = id;
    listed.game.entryFlag = started;
    listed.game.gameType = gameType;
    listed.game.turnTime = 90;
    listed.game.creator = creator;
    listed.game.name = name;
    return listed;
}

} // namespace

PeerPlayerStats PeerDemoSquadStats(int64_t id, const std::string& name)
{
    PeerPlayerStats stats = PeerDemoShopSquad();
    stats.profile.playerId = id;
    stats.profile.name = name;
    stats.storage.id = id;
    // Within level 3, which begins at 3240 on the player curve: the level
    // the squad shows agrees with the one the lists give it.
    stats.profile.experience = 3600;
    stats.profile.clanId = PeerDemoInClan(id) ? PeerDemoClanId : 0;
    for (PeerUnit& unit : stats.units)
        unit.ownerId = uint64_t(id);
    // Something to trade before the first purchase.
    stats.storage.items = PeerDemoStorage(stats.storage.id, PeerDemoTradeStock()).items;
    return stats;
}

PeerPlayerStats PeerDemoSquadStats(int64_t id, const PeerGameTeam& team)
{
    PeerPlayerStats stats = PeerDemoSquadStats(id, team.name);
    for (size_t slot = 0; slot < stats.units.size() && slot < PeerGameTeam::kUnits; ++slot) {
        PeerUnit& unit = stats.units[slot];
        if (!team.unitNames[slot].empty())
            unit.name = team.unitNames[slot];
        // A team made by name only keeps the demo's looks.
        const std::array<int32_t, PeerUnitFace::kSlots>& chosen = team.faces[slot].base;
        if (std::any_of(chosen.begin(), chosen.end(), [](int32_t id) { return id != 0; }))
            unit.face = team.faces[slot];
    }
    return stats;
}

uint8_t PeerDemoLevelOf(const std::string& name)
{
    for (const auto& [player, level] : DemoPlayerLevels)
        if (name == player)
            return level;
    return PeerDemoLevel;
}

PeerPlayerInfo PeerDemoPlayer(const std::string& name, uint8_t level, uint8_t status)
{
    PeerPlayerInfo player = PeerPlayerInfo::Named(name);
    player.level = level;
    player.status = status;
    player.areaId = PeerDemoArea;
    return player;
}

std::vector<PeerListedGame> PeerDemoGames()
{
    return {DemoGame(7, 0, "Ann", "Crossroads brawl", 0), DemoGame(9, 0, "Tove", "Flags at dawn", 1),
            DemoGame(3, 1, "Sigvar", "Dusk raid", 0)};
}

PeerCommand PeerDemoLocationCommand(const std::string& squadName, int16_t area)
{
    return PeerLocationInfoCommand(area, DemoPlayers(squadName, area));
}

std::vector<PeerCommand> PeerDemoLobbyReplies(int64_t squadId, const std::string& squadName)
{
    return PeerDemoLobbyReplies(squadId, PeerNamedTeam(squadName));
}

std::vector<PeerCommand> PeerDemoLobbyReplies(int64_t squadId, const PeerGameTeam& team)
{
    return PeerDemoLobbyReplies(PeerDemoSquadStats(squadId, team));
}

std::vector<PeerCommand> PeerDemoLobbyReplies(const PeerPlayerStats& squad)
{
    const std::string& squadName = squad.profile.name;
    const int64_t squadId = squad.profile.playerId;
    // The friend list comes before the location, so that the friend is marked in the first lobby.
    std::vector<PeerCommand> replies = {PeerPlayerStatsCommand(squad), PeerWorldInfoCommand(PeerDemoWorldInfo()),
                                        PeerDemoFriendListCommand()};
    if (PeerDemoInClan(squadId))
        for (const PeerCommand& command : PeerDemoClanCommands(squadName))
            replies.push_back(command);
    replies.push_back(PeerDemoLocationCommand(squadName));
    replies.push_back(PeerDemoGameListCommand(PeerDemoArea));
    for (const PeerCommand& command : PeerDemoRankCommands(squadName, squadId))
        replies.push_back(command);
    replies.push_back(PeerChatMessageCommand("Ann", "", "Anyone up for a team fight?"));
    return replies;
}

std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts)
{
    return ScriptDemoLobby(peer, accounts, std::make_shared<PeerSquadStore>(accounts));
}

std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts,
                                                          std::shared_ptr<PeerSquadStore> store)
{
    auto selected = std::make_shared<PeerSelectedSquads>();
    peer.On(32, [accounts, selected, store](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int64_t id = 0;
        if (!reader.Int(id) || reader.Left() != 0)
            return;
        if (accounts->IsAnothers(connection, id))
            return server.Note("squad " + std::to_string(id) + " of another account refused");
        const PeerGameTeam* own = accounts->FindOwn(connection, id);
        const PeerGameTeam team = own ? *own : PeerNamedTeam(PeerDemoSquadName);
        (*selected)[connection] = team.name;
        const PeerDemoCustomer& squad = store->Select(connection, id, [&] { return PeerDemoSquadStats(id, team); });
        for (const PeerCommand& reply : PeerDemoLobbyReplies(squad.stats))
            server.Send(connection, reply);
    });
    return selected;
}
