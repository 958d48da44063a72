#include "peer/PeerDemoLobby.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

namespace {

PeerLocationPlayerList DemoPlayers(const std::string& squadName, int16_t area)
{
    PeerPlayerInfo away = PeerDemoPlayer("Tove", 4);
    away.afk = 1;
    PeerPlayerInfo fighting = PeerDemoPlayer("Sigvar", 5, 1);
    fighting.gameName = "Dusk raid";
    PeerLocationPlayerList players;
    players.entries = {PeerDemoPlayer(squadName, PeerDemoLevel), PeerDemoPlayer("Ann", 3), away, fighting};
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
    stats.profile.experience = 1200;
    for (PeerUnit& unit : stats.units)
        unit.ownerId = uint64_t(id);
    return stats;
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
    PeerGameList games;
    games.replace = 1;
    games.games = PeerDemoGames();
    return {PeerPlayerStatsCommand(PeerDemoSquadStats(squadId, squadName)), PeerWorldInfoCommand(PeerDemoWorldInfo()),
            PeerDemoLocationCommand(squadName), PeerGameListCommand(games),
            PeerChatMessageCommand("Ann", "", "Anyone up for a team fight?")};
}

std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer,
                                                          std::shared_ptr<const PeerSquadNames> squads)
{
    auto selected = std::make_shared<PeerSelectedSquads>();
    peer.On(32, [squads, selected](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int64_t id = 0;
        if (!reader.Int(id) || reader.Left() != 0)
            return;
        const auto made = squads->find(id);
        const std::string name = made != squads->end() ? made->second : std::string(PeerDemoSquadName);
        (*selected)[connection] = name;
        for (const PeerCommand& reply : PeerDemoLobbyReplies(id, name))
            server.Send(connection, reply);
    });
    return selected;
}
