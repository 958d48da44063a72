/*
 * Builds the lobby and map scenes of the demo by writing canned data straight into the client's
 * lobby data, player lists and rank tables, then constructing the real screens over it.
 * FillLobbyData runs first because it makes the profile that FillStandings and the area override
 * change. The screens are created after the filling, and the lobby is refreshed before it is
 * returned. The chat log and the location manager are reached through their instances, so what is
 * written there is shared beyond the screen that is returned.
 */
#include "demo/DemoLobby.h"

#include <string>

#include "client/protocol/ChatLog.h"
#include "client/screens/lobby/MapScreen.h"
#include "client/units/ClanBrief.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerList.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/units/LocationPlayerList.h"
#include "demo/DemoScreens.h"

namespace {

// Crossroads, which offers both game types.
const int16_t kLobbyArea = 12;
// Used for the profile, the last shown level and the own entry in the location's list, so that the
// three agree.
const int16_t kLobbyLevel = 3;

// Puts the player in kLobbyArea with no rank, clan or game of its own making; callers set such
// extras on the handle they get back.
IntrusivePtr<PlayerInfo> Player(const std::string& name, uint8_t level, int32_t status)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->level = level;
    player->status = status;
    player->areaId = kLobbyArea;
    return player;
}

// The list is given the handles it is passed, not new players. Someone in two lists, such as Ann,
// is therefore made twice, and a change to one of the two does not show in the other.
IntrusivePtr<LocationPlayerList> PlayersOf(std::initializer_list<IntrusivePtr<PlayerInfo>> players)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList());
    for (const IntrusivePtr<PlayerInfo>& player : players)
        list->Add(player);
    return list;
}

// Only the started state, the names and the type vary between the canned games; the turn time is
// 90 for each of them.
IntrusivePtr<GameInfo> Game(uint64_t id, bool started, const std::string& creator, const std::string& name,
                            int32_t gameType)
{
    IntrusivePtr<GameInfo> game(new GameInfo());
    game->gameId = id;
    game->entryFlag = started ? 1 : 0;
    game->creator = creator;
    game->name = name;
    game->gameType = gameType;
    game->turnTime = 90;
    return game;
}

// Replaces the profile and the three player lists, but adds to the chat log without emptying it,
// so a second call on the same world adds its four lines again.
void FillLobbyData(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    // A fresh profile drops the statistics, clan and flags that an earlier scene may have set.
    // FillStandings therefore has to come after this call, never before it.
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->level = kLobbyLevel;
    lobby.profile->areaId = kLobbyArea;
    // Greeted before: no welcome box over the demo.
    lobby.profile->statisticD = 1;
    lobby.lastShownLevel = kLobbyLevel;

    IntrusivePtr<PlayerInfo> away = Player("Tove", 4, StatusInLocation);
    away->afk = 1;
    IntrusivePtr<PlayerInfo> fighting = Player("Sigvar", 5, StatusInCombat);
    // The same name as the started game that OpenDemoLobby inserts with Sigvar as its creator;
    // change both together.
    fighting->gameName = "Dusk raid";
    world.client.SetPlayerList(GameClient::LocationPlayers,
                               PlayersOf({Player(DemoWorld::CannedAccountName, kLobbyLevel, StatusInLocation),
                                          Player("Ann", 3, StatusInLocation), Player("Orm", 2, StatusInLocation),
                                          away, fighting}));
    world.client.SetPlayerList(GameClient::Friends,
                               PlayersOf({Player("Ann", 3, StatusInLocation), Player("Brand", 6, StatusOffline)}));
    world.client.SetPlayerList(GameClient::Ignored, PlayersOf({Player("Orm", 2, StatusInLocation)}));

    // The lines differ in their first two fields: no sender for the event, an empty second field
    // for Ann's line, the own name for Tove's and a dollar sign for Sigvar's.
    ChatLog& chat = *ChatLog::Instance();
    chat.Add(ChatMessage("", "", "$msg.event_online|Ann"));
    chat.Add(ChatMessage("Ann", "", "Anyone up for a team fight?"));
    chat.Add(ChatMessage("Tove", DemoWorld::CannedAccountName, "Back in five minutes."));
    chat.Add(ChatMessage("Sigvar", "$", "Hold the left flank."));
}

// The own clan's id in the canned tables.
const int16_t kLobbyClan = 9;

// Builds on Player, so ranked players also stand in the lobby's area and have the status
// StatusInLocation. A clanId of 0 is used for Tove, who has no row in the clan table.
IntrusivePtr<PlayerInfo> Ranked(const std::string& name, uint8_t level, int8_t rank, uint16_t clanId)
{
    IntrusivePtr<PlayerInfo> player = Player(name, level, StatusInLocation);
    player->rank = rank;
    player->clanId = clanId;
    return player;
}

IntrusivePtr<ClanBrief> Clan(int16_t id, const std::string& name, uint16_t level)
{
    IntrusivePtr<ClanBrief> clan(new ClanBrief());
    clan->id = id;
    clan->name = name;
    clan->value = level;
    return clan;
}

// A squad with a record behind it, two rank tables with the own entry after
// a gap, the clan table, the own clan of level 5 with a perk line taken
// twice and one other perk, and its mates, and areas with players, one held by the own clan.
void FillStandings(DemoWorld& world)
{
    // The profile is dereferenced without a check, so FillLobbyData must have run on this world.
    PlayerProfile& own = *world.client.GetLobbyData().profile;
    own.gamesWon = 57;
    own.gamesLost = 31;
    own.unitsKilled = 240;
    own.unitsLost = 118;
    // Both damage sums lie above 4294967295, the largest unsigned 32-bit value, so they need the
    // 64-bit literals and show how the page copes with long numbers.
    own.damageTaken = 6000000000LL;
    own.damageGiven = 7500000000LL;
    own.experience = 4100;
    own.clanId = kLobbyClan;
    own.flags = PlayerProfile::ClanLeaderFlag;

    // Walks the table indices as plain integers, both ends included, so it relies on the
    // enumerators between the two having consecutive values.
    for (int32_t table = GameClient::PlayersByExperience; table <= GameClient::PlayersByRank; ++table) {
        RankTable& ranks = world.client.GetRankTable(GameClient::RankTableIndex(table));
        ranks.entries = new PlayerList();
        ranks.entries->Append(Ranked("Brand", 42, 12, 4));
        ranks.entries->Append(Ranked("Sigvar", 38, 9, kLobbyClan));
        ranks.entries->Append(Ranked("Tove", 31, 7, 0));
        ranks.entries->Append(Ranked("Ann", 27, 5, 2));
        // The null entry is the gap itself: whoever walks these entries has to check for null
        // before reading a player.
        ranks.entries->Append(nullptr);
        ranks.entries->Append(Ranked(DemoWorld::CannedAccountName, 3, 1, kLobbyClan));
        // The place in the whole ranking, not in the list: the own entry is the sixth element
        // here, at index 5, but its position is given as 40.
        ranks.ownPosition = 40;
        ranks.updateTime = 133000000000000000LL;
        ranks.needsRefresh = true;
    }
    // The ids match those of the ranked players: 4 is Brand's clan, 2 is Ann's, and kLobbyClan is
    // shared by Sigvar and the own player.
    IntrusivePtr<ClanBriefList> clans(new ClanBriefList());
    clans->Append(Clan(4, "Stormcrows", 9));
    clans->Append(Clan(kLobbyClan, "Iron Wolves", 4));
    clans->Append(Clan(2, "Lantern Guild", 3));
    world.client.SetClanBriefList(clans);
    world.client.GetRankTable(GameClient::ClansByRank).needsRefresh = true;

    IntrusivePtr<ClanRecord> clan(new ClanRecord(kLobbyClan, "Iron Wolves"));
    clan->level = 5;
    // Forty points past the threshold of level 5, so the experience agrees with the level set
    // above it.
    clan->experience = ClanRecord::ExperienceForLevel(5) + 40;
    clan->features.AddPerk(1);
    clan->features.AddPerk(2);
    clan->features.AddPerk(4);
    // Takes both the perks and the level, so it comes after they are set; a perk added later would
    // not be in these stats.
    clan->features.Apply(clan->stats, int16_t(clan->level));
    world.client.GetLobbyData().clan = clan;
    IntrusivePtr<PlayerInfo> leader = Ranked("Sigvar", 38, 9, kLobbyClan);
    leader->flags = PlayerProfile::ClanLeaderFlag;
    world.client.SetPlayerList(GameClient::ClanMembers,
                               PlayersOf({leader, Ranked(DemoWorld::CannedAccountName, 3, 1, kLobbyClan)}));

    const LocationManager& locations = *LocationManager::Instance();
    // The remainder plus 3 gives counts from 3 to 9 for ids from 0 up: area 12 gets 5 + 3 = 8,
    // area 31 gets 3 + 3 = 6. No area is left empty, and the counts are the same on every start.
    for (const IntrusivePtr<LocationArea>& area : locations.CollectAreas())
        area->onlineCount = int16_t(area->id % 7 + 3);
    // If the location data has no area 11, the scene still opens, with no area marked as held
    // here.
    if (IntrusivePtr<LocationArea> held = locations.FindArea(11))
        held->controllingClan = kLobbyClan;
}

} // namespace

IntrusivePtr<LocationScreen> OpenDemoLobbyPage(DemoWorld& world, int32_t page, int16_t areaId)
{
    FillLobbyData(world);
    FillStandings(world);
    // Has to follow FillLobbyData, which sets area 12, and precede the screen's construction. With
    // 31 the squad stands in area 31; with 0 it stays in area 12.
    if (areaId != 0)
        world.client.GetLobbyData().profile->areaId = areaId;
    IntrusivePtr<LocationScreen> lobby(
        new LocationScreen(world.client, *LocationManager::Instance(), world.settings, NewGameSeeds::Default()));
    lobby->Refresh(true);
    lobby->SelectPage(page);
    // The rank page and its header are set whichever page was selected, so the rating page opens
    // on the table by rank without a case of its own.
    lobby->ShowRankPage();
    lobby->ShowRankHeader(GameClient::PlayersByRank);
    return lobby;
}

IntrusivePtr<Screen> OpenDemoMap(DemoWorld& world)
{
    FillLobbyData(world);
    FillStandings(world);
    return new MapScreen(world.client, *LocationManager::Instance());
}

// Leaves the standings alone: rank tables, clan record and area counts stay as the world and the
// location manager already have them.
IntrusivePtr<LocationScreen> OpenDemoLobby(DemoWorld& world)
{
    FillLobbyData(world);
    IntrusivePtr<LocationScreen> lobby(
        new LocationScreen(world.client, *LocationManager::Instance(), world.settings, NewGameSeeds::Default()));
    GameList& games = lobby->GetGames();
    // The ids are deliberately out of order and both game types occur. All three games are in the
    // list before Refresh and UpdateGameList run.
    games.Insert(Game(7, false, "Ann", "Crossroads brawl", 0));
    games.Insert(Game(9, false, "Tove", "Flags at dawn", 1));
    games.Insert(Game(3, true, "Sigvar", "Dusk raid", 0));
    lobby->Refresh(true);
    lobby->UpdateGameList();
    return lobby;
}
