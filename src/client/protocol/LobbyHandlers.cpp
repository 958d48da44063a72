#include "client/protocol/LobbyHandlers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/levelgen/LocationManager.h"
#include "client/protocol/ApprovalQueue.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/units/ApprovalRequest.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameInfo.h"
#include "client/units/GameList.h"
#include "client/units/PlayerList.h"
#include "client/units/TeamSlotTable.h"
#include "core/Core.h"
#include "core/Log.h"
#include "net/Command.h"
#include "net/RecordEntries.h"
#include "net/RecordReader.h"

namespace {

// The screens over which another clan's card is not shown.
bool HidesClanCard(const std::string& topScreen)
{
    return topScreen == "ApproveScreen" || topScreen == "PopupScreen" || topScreen == "PlayerInfoScreen";
}

// A world-map entry: uint16 area id, int16 online count, uint16 clan id.
constexpr long kWorldEntrySize = 6;

// A game of the game list: the base form with two empty texts, then the
// password byte.
constexpr long kSmallestListedGame = 8 + 1 + 1 + 1 + 1 + 2 + 2 + 2 + 1 + 2 + 1;

// A new game is announced unless it has started, or its creator is ignored
// while the player ignores games made by ignored players.
bool AnnouncesNewGame(GameClient& client, const GameInfo& game)
{
    if (game.IsStarted())
        return false;
    return !(client.FindInPlayerList(game.creator, GameClient::Ignored) &&
             UserConfig::Instance()->GetSettings().IsOn(UserSettings::IgnoreGameCreate));
}

// A game list taken a slice of games a step.
struct GameListReading {
    IntrusivePtr<MemoryFile> payload;
    EntrySlices slices;
    bool replace = false;
    bool ok = true;
    // Taken over more than one step so far.
    bool severalSteps = false;
    // Every game applied; the rows are still to be rebuilt.
    bool rowsPending = false;
};

// Reads the next slice of games and applies each as it came, so that what
// came before a game cut short stays applied; true once the list is done,
// with ok telling whether it was taken whole. The rows of a list that took
// several steps are rebuilt in a step of their own: rebuilding thousands of
// rows costs about as much as a slice, and the two together made the
// longest frame of a long list.
bool ContinueGameList(GameClient& client, GameListReading& reading)
{
    GuiLink& gui = client.GetGuiLink();
    if (reading.rowsPending) {
        gui.UpdateGameList();
        return true;
    }
    // The screen may have closed since the last step.
    if (!gui.IsScreenOpen("LocationScreen")) {
        LogLine(LogLevel::Warning) << "Recieved game list unprocessed";
        reading.ok = false;
        return true;
    }
    RecordReader reader(*reading.payload, "GameList");
    std::vector<IntrusivePtr<GameInfo>> games;
    int64_t budget = kGamesPerSlice;
    reading.ok = reading.slices.ReadMore(reader, budget, [] { return new GameInfo; }, games,
                                         [](GameInfo& game, BaseFile& file) {
                                             RecordReader fields(file, "GameList");
                                             return game.ReadBase(file) && fields.Read(game.hasPassword);
                                         });
    GameList& listed = gui.GetLobbyGames();
    for (const IntrusivePtr<GameInfo>& game : games) {
        if (reading.replace)
            listed.Insert(game);
        else if (listed.Merge(game) == GameList::MergeResult::Added && AnnouncesNewGame(client, *game))
            ChatLog::AddSystemLine("$msg.newgame|" + SystemLineArgument(game->creator) + "|" +
                                   SystemLineArgument(game->name));
    }
    if (reading.ok && !reading.slices.IsDone()) {
        reading.severalSteps = true;
        return false;
    }
    reading.ok = reading.ok && CheckUnprocessedData(*reading.payload);
    if (!reading.ok)
        return true;
    if (reading.severalSteps && !games.empty()) {
        reading.rowsPending = true;
        return false;
    }
    gui.UpdateGameList();
    return true;
}

} // namespace

void RegisterLobbyHandlers(GameClient& client)
{
    client.RegisterHandlers({
        {42, OnCommandClanRecord},          {45, OnCommandClanInfo},        {54, OnCommandChatMessage},
        {55, Proceed_World_Info},           {59, OnCommandApprovalRequest}, {102, OnCommandGameList},
        {103, OnCommandPreGameSettings},
    });
}

bool OnCommandClanRecord(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    LobbyData& lobby = client.GetLobbyData();
    // Read in place: a message cut short leaves the record as it was, and a
    // first record is kept only once it was read whole.
    IntrusivePtr<ClanRecord> clan = lobby.clan ? lobby.clan : new ClanRecord(0, std::string());
    if (!clan->Read(*payload))
        return false;
    lobby.clan = clan;
    if (!client.GetCombatLink().IsInCombat() && client.GetGuiLink().IsScreenOpen("LocationScreen"))
        client.GetGuiLink().ShowClanInfo();
    return true;
}

bool OnCommandClanInfo(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    IntrusivePtr<ClanRecord> clan(new ClanRecord(0, std::string()));
    IntrusivePtr<PlayerList> members(new PlayerList());
    if (!clan->Read(*payload) || !members->Read(*payload) || !CheckUnprocessedData(*payload))
        return false;
    GuiLink& gui = client.GetGuiLink();
    if (HidesClanCard(gui.GetStayingTopScreenName()))
        return false;
    gui.ShowClanCard(clan, members);
    return true;
}

bool OnCommandChatMessage(GameClient&, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    std::string sender;
    std::string recipient;
    std::string text;
    RecordReader reader(*payload, "ChatMessage");
    reader.ReadText(sender);
    reader.ReadText(recipient);
    reader.ReadText(text);
    if (!reader.IsOk() || !CheckUnprocessedData(*payload))
        return false;
    ChatLog::Instance()->Add(ChatMessage(sender, recipient, text));
    return true;
}

bool Proceed_World_Info(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    RecordReader reader(*payload, "WorldInfo");
    int16_t count = 0;
    // The whole message is checked before the areas start from nothing.
    if (!reader.Read(count) || (count > 0 && !reader.CheckCount(count, kWorldEntrySize)))
        return false;
    LocationManager* locations = LocationManager::Instance();
    locations->ClearWorldInfo();
    for (int16_t entry = 0; entry < count; ++entry) {
        uint16_t areaId = 0;
        int16_t online = 0;
        uint16_t clanId = 0;
        reader.Read(areaId);
        reader.Read(online);
        reader.Read(clanId);
        IntrusivePtr<LocationArea> area = locations->FindArea(areaId);
        if (!area) {
            LogLine(LogLevel::Warning) << "Proceed_World_Info(): Unknown area ID: " << areaId;
            continue;
        }
        area->onlineCount = online;
        area->controllingClan = int16_t(clanId);
    }
    if (!CheckUnprocessedData(*payload))
        return false;
    if (client.GetGuiLink().IsScreenOpen("LocationScreen"))
        client.GetGuiLink().ShowWorldList(0);
    return true;
}

bool OnCommandApprovalRequest(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    IntrusivePtr<ApprovalRequest> request(new ApprovalRequest(0, 0, -1));
    if (!request->Read(*payload) || !CheckUnprocessedData(*payload))
        return false;
    request->created = Core::Instance()->GetSystemTimer()->GetTime();
    IntrusivePtr<PlayerProfile> profile = client.GetLobbyData().profile;
    request->value = profile ? profile->playerId : 0;
    return ApprovalQueue::Instance()->Push(request);
}

bool OnCommandGameList(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload || !client.GetGuiLink().IsScreenOpen("LocationScreen")) {
        LogLine(LogLevel::Warning) << "Recieved game list unprocessed";
        return false;
    }
    auto reading = std::make_shared<GameListReading>();
    reading->payload = payload;
    RecordReader reader(*payload, "GameList");
    uint8_t replace = 0;
    uint16_t count = 0;
    if (!reader.Read(replace) || !reader.Read(count) || !reading->slices.Begin(reader, count, kSmallestListedGame))
        return false;
    reading->replace = replace != 0;
    if (reading->replace)
        client.GetGuiLink().GetLobbyGames().Clear();
    // Thousands of games: taken over several steps.
    client.ContinueCommand([&client, reading] { return ContinueGameList(client, *reading); });
    return reading->ok;
}

bool OnCommandPreGameSettings(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    GameInfo game;
    TeamSlotTable slots;
    if (!game.ReadBase(*payload) || !slots.Read(*payload))
        return false;
    GuiLink& gui = client.GetGuiLink();
    if (gui.IsScreenOpen(PreGameScreenName))
        gui.ShowPreGameSettings(game, slots);
    else
        gui.OpenPreGameScreen(game, slots);
    return true;
}
