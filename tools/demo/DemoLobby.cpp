#include "demo/DemoLobby.h"

#include <string>

#include "client/protocol/ChatLog.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/units/LocationPlayerList.h"
#include "demo/DemoScreens.h"

namespace {

// Crossroads, which offers both game types.
const int16_t kCannedArea = 12;
const int16_t kCannedLevel = 3;

IntrusivePtr<PlayerInfo> Player(const std::string& name, uint8_t level, int32_t status)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->level = level;
    player->status = status;
    player->areaId = kCannedArea;
    return player;
}

IntrusivePtr<LocationPlayerList> PlayersOf(std::initializer_list<IntrusivePtr<PlayerInfo>> players)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList());
    for (const IntrusivePtr<PlayerInfo>& player : players)
        list->Add(player);
    return list;
}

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

void FillLobbyData(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->level = kCannedLevel;
    lobby.profile->areaId = kCannedArea;
    // Greeted before: no welcome box over the demo.
    lobby.profile->statisticD = 1;
    lobby.lastShownLevel = kCannedLevel;

    IntrusivePtr<PlayerInfo> away = Player("Tove", 4, StatusInLocation);
    away->afk = 1;
    IntrusivePtr<PlayerInfo> fighting = Player("Sigvar", 5, StatusInCombat);
    fighting->gameName = "Dusk raid";
    world.client.SetPlayerList(GameClient::LocationPlayers,
                               PlayersOf({Player(DemoWorld::CannedAccountName, kCannedLevel, StatusInLocation),
                                          Player("Ann", 3, StatusInLocation), Player("Orm", 2, StatusInLocation),
                                          away, fighting}));
    world.client.SetPlayerList(GameClient::Friends,
                               PlayersOf({Player("Ann", 3, StatusInLocation), Player("Brand", 6, StatusOffline)}));
    world.client.SetPlayerList(GameClient::Ignored, PlayersOf({Player("Orm", 2, StatusInLocation)}));

    ChatLog& chat = *ChatLog::Instance();
    chat.Add(ChatMessage("", "", "$msg.event_online|Ann"));
    chat.Add(ChatMessage("Ann", "", "Anyone up for a team fight?"));
    chat.Add(ChatMessage("Tove", DemoWorld::CannedAccountName, "Back in five minutes."));
    chat.Add(ChatMessage("Sigvar", "$", "Hold the left flank."));
}

} // namespace

IntrusivePtr<LocationScreen> OpenDemoLobby(DemoWorld& world)
{
    FillLobbyData(world);
    IntrusivePtr<LocationScreen> lobby(
        new LocationScreen(world.client, *LocationManager::Instance(), world.settings, NewGameSeeds::Default()));
    GameList& games = lobby->GetGames();
    games.Insert(Game(7, false, "Ann", "Crossroads brawl", 0));
    games.Insert(Game(9, false, "Tove", "Flags at dawn", 1));
    games.Insert(Game(3, true, "Sigvar", "Dusk raid", 0));
    lobby->Refresh(true);
    lobby->UpdateGameList();
    return lobby;
}
