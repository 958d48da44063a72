#include "peer/PeerDemoLobby.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

namespace {

PeerPlayerStats DemoSquad()
{
    PeerPlayerStats stats;
    stats.profile.name = "Haldor";
    stats.profile.level = PeerDemoLevel;
    stats.profile.experience = 1200;
    stats.profile.areaId = PeerDemoArea;
    // Greeted before, so the demo opens without the welcome box.
    stats.profile.statisticD = 1;
    stats.storage.id = 100;
    for (size_t slot = 0; slot < stats.units.size(); ++slot) {
        const uint64_t id = 11 + slot;
        stats.profile.teamUnitIds[slot] = int64_t(id);
        stats.units[slot].unitId = id;
        stats.units[slot].name = std::string("Fighter") + char('A' + slot);
        stats.containers[slot].id = int64_t(101 + slot);
    }
    return stats;
}

PeerPlayerInfo DemoPlayer(const std::string& name, uint8_t level, uint8_t status)
{
    PeerPlayerInfo player = PeerPlayerInfo::Named(name);
    player.level = level;
    player.status = status;
    player.areaId = PeerDemoArea;
    return player;
}

PeerLocationPlayerList DemoPlayers()
{
    PeerPlayerInfo away = DemoPlayer("Tove", 4, 0);
    away.afk = 1;
    PeerPlayerInfo fighting = DemoPlayer("Sigvar", 5, 1);
    fighting.gameName = "Dusk raid";
    PeerLocationPlayerList players;
    players.entries = {DemoPlayer("Haldor", PeerDemoLevel, 0), DemoPlayer("Ann", 3, 0), away, fighting};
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

std::vector<PeerCommand> PeerDemoLobbyReplies()
{
    PeerWorldInfo world;
    world.areas = {{11, 2, 0}, {uint16_t(PeerDemoArea), 4, 0}, {21, 0, 0}};
    PeerGameList games;
    games.replace = 1;
    games.games = {DemoGame(7, 0, "Ann", "Crossroads brawl", 0), DemoGame(9, 0, "Tove", "Flags at dawn", 1),
                   DemoGame(3, 1, "Sigvar", "Dusk raid", 0)};
    return {PeerPlayerStatsCommand(DemoSquad()), PeerWorldInfoCommand(world),
            PeerLocationInfoCommand(PeerDemoArea, DemoPlayers()), PeerGameListCommand(games),
            PeerChatMessageCommand("Ann", "", "Anyone up for a team fight?")};
}

void ScriptDemoLobby(TestPeer& peer)
{
    peer.On(32, PeerDemoLobbyReplies());
}
