/*
 * Composes the demo server's answer to a squad's selection and installs the rule that sends it.
 * The rule reads the id, settles which team it stands for, takes the squad from the store or has
 * it built from that team, brings its welcome count and area up to date, and only then turns the
 * record into replies. Sample people and games, filtered by area, fill the lists. What lasts
 * between selections lies in the store and in the map of selected names, which the rule keeps
 * alive through shared pointers.
 */
#include "peer/PeerDemoLobby.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>

namespace {

PeerLocationPlayerList DemoPlayers(const std::string& squadName, int16_t area)
{
    PeerLocationPlayerList players;
    PeerPlayerInfo squad = PeerDemoPlayer(squadName, PeerDemoLevel);
    // PeerDemoPlayer has put the squad in PeerDemoArea; this moves it to the area asked for, so
    // that it stands among that area's players.
    squad.areaId = area;
    players.entries.push_back(squad);
    for (const PeerDemoPerson& person : PeerDemoPeople()) {
        if (person.area != area)
            continue;
        PeerPlayerInfo player = PeerDemoEntry(person);
        // The crossroads' regulars: one away, one in a battle of his own.
        player.afk = player.name == "Tove" ? 1 : 0;
        // "Dusk raid" is also the name AreaGames gives the started game 3, so rename both
        // together.
        if (player.name == PeerDemoClanLeader) {
            player.status = 1;
            player.gameName = "Dusk raid";
        }
        players.entries.push_back(player);
    }
    return players;
}

// A game of the demo and the area whose list shows it.
struct AreaGame
{
    int16_t area;
    PeerListedGame listed;
};

AreaGame DemoGame(int16_t area, uint64_t id, uint8_t started, const std::string& creator, const std::string& name,
                  int8_t gameType)
{
    PeerListedGame listed;
    listed.game.gameId = id;
    listed.game.entryFlag = started;
    listed.game.gameType = gameType;
    listed.game.turnTime = 90;
    listed.game.creator = creator;
    listed.game.name = name;
    return {area, listed};
}

// Each area's games, made by its own players in the game types it offers.
std::vector<AreaGame> AreaGames()
{
    // Ids are unique over all areas, and the order here is the order of the lists: area 12 shows
    // 7, 9, 3.
    return {DemoGame(11, 14, 0, "Orm", "Flag run", 1),           DemoGame(PeerDemoArea, 7, 0, "Ann", "Crossroads brawl", 0),
            DemoGame(PeerDemoArea, 9, 0, "Tove", "Dawn patrol", 0), DemoGame(PeerDemoArea, 3, 1, "Sigvar", "Dusk raid", 0),
            DemoGame(21, 16, 0, "Ylva", "Outskirts hunt", 1),      DemoGame(22, 17, 1, "Ketil", "Ridge fight", 0),
            DemoGame(31, 18, 0, "Asa", "Mill race", 0)};
}

} // namespace

// Takes the shop's squad as a base and overwrites what must differ. The id goes into the profile,
// the storage and every unit's owner; a place left out would still carry the shop squad's value.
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
    // The welcome count of a squad not yet welcomed; ScriptDemoLobby raises it on later
    // selections.
    stats.profile.statisticD = 0;
    for (PeerUnit& unit : stats.units)
        unit.ownerId = uint64_t(id);
    // Something to trade before the first purchase.
    stats.storage.items = PeerDemoStorage(stats.storage.id, PeerDemoTradeStock()).items;
    return stats;
}

PeerPlayerStats PeerDemoSquadStats(int64_t id, const PeerGameTeam& team)
{
    PeerPlayerStats stats = PeerDemoSquadStats(id, team.name);
    // Stops at the shorter of the two, so neither the squad's units nor the team's kUnits slots
    // are overrun.
    for (size_t slot = 0; slot < stats.units.size() && slot < PeerGameTeam::kUnits; ++slot) {
        PeerUnit& unit = stats.units[slot];
        if (!team.unitNames[slot].empty())
            unit.name = team.unitNames[slot];
        // A team made by name only keeps the demo's looks.
        const std::array<int32_t, PeerUnitFace::kSlots>& chosen = team.faces[slot].base;
        // One non-zero id is enough to take over the team's whole face, zeros included.
        if (std::any_of(chosen.begin(), chosen.end(), [](int32_t id) { return id != 0; }))
            unit.face = team.faces[slot];
    }
    return stats;
}

uint8_t PeerDemoLevelOf(const std::string& name)
{
    const PeerDemoPerson* person = PeerDemoFindPerson(name);
    return person ? person->level : PeerDemoLevel;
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
    std::vector<PeerListedGame> games;
    for (const AreaGame& game : AreaGames())
        games.push_back(game.listed);
    return games;
}

std::vector<PeerListedGame> PeerDemoGamesIn(int16_t area)
{
    std::vector<PeerListedGame> games;
    for (const AreaGame& game : AreaGames())
        if (game.area == area)
            games.push_back(game.listed);
    return games;
}

PeerCommand PeerDemoLocationCommand(const std::string& squadName, int16_t area)
{
    return PeerLocationInfoCommand(area, DemoPlayers(squadName, area));
}

std::vector<PeerCommand> PeerDemoLobbyReplies(const PeerPlayerStats& squad, const PeerDemoSocial& social)
{
    // The social and clan lists are looked up by name but clan membership by id, so the record
    // must carry a name and id that belong together.
    const std::string& squadName = squad.profile.name;
    const int64_t squadId = squad.profile.playerId;
    // The friends come before the location, so that they are marked in the first lobby.
    std::vector<PeerCommand> replies = {PeerPlayerStatsCommand(squad), PeerWorldInfoCommand(PeerDemoWorldInfo())};
    for (const PeerCommand& list : social.ListsOf(squadName))
        replies.push_back(list);
    if (PeerDemoInClan(squadId))
        for (const PeerCommand& command : PeerDemoClanCommands(squadName))
            replies.push_back(command);
    replies.push_back(PeerDemoLocationCommand(squadName));
    replies.push_back(PeerDemoGameListCommand(PeerDemoArea));
    for (const PeerCommand& command : PeerDemoRankCommands(squad))
        replies.push_back(command);
    replies.push_back(PeerChatMessageCommand("Ann", "", "Anyone up for a team fight?"));
    return replies;
}

std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts)
{
    // Makes a new store and new social lists on each call, so peers scripted this way share no
    // squads.
    return ScriptDemoLobby(peer, accounts, std::make_shared<PeerSquadStore>(accounts), std::make_shared<PeerDemoSocial>());
}

std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts,
                                                          std::shared_ptr<PeerSquadStore> store,
                                                          std::shared_ptr<const PeerDemoSocial> social)
{
    // The caller gets this same map as read-only, while the rule goes on writing to it.
    auto selected = std::make_shared<PeerSelectedSquads>();
    peer.On(32, [accounts, selected, store, social](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int64_t id = 0;
        // The payload must be exactly the eight bytes of the id; a shorter or longer one gets no
        // reply.
        if (!reader.Int(id) || reader.Left() != 0)
            return;
        // Checked before anything is written, so a refused selection changes neither the map nor
        // the store.
        if (accounts->IsAnothers(connection, id))
            return server.Note("squad " + std::to_string(id) + " of another account refused");
        const PeerGameTeam* own = accounts->FindOwn(connection, id);
        // A copy, because the fallback team is a temporary and own may be null.
        const PeerGameTeam team = own ? *own : PeerNamedTeam(PeerDemoSquadName);
        (*selected)[connection] = team.name;
        bool made = false;
        // The callback runs only if the store needs a new squad, and made records that. It
        // captures locals by reference, so it must not be kept beyond this call. The welcome count
        // therefore goes 0, 1, 2 over three selections of one id.
        PeerDemoCustomer& squad = store->Select(connection, id, [&] {
            made = true;
            return PeerDemoSquadStats(id, team);
        });
        // Welcomed once: every later selection finds the count risen.
        if (!made)
            ++squad.stats.profile.statisticD;
        // Every selection starts in the demo's area, which its location names.
        squad.stats.profile.areaId = PeerDemoArea;
        // Built after the count and area are set, so the record sent already shows them.
        for (const PeerCommand& reply : PeerDemoLobbyReplies(squad.stats, *social))
            server.Send(connection, reply);
    });
    return selected;
}
