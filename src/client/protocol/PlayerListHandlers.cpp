/*
 * Applies the server's player lists and the clan ranking to the lists the client keeps, and marks
 * them changed so that the screens redraw. Short commands are read and applied in one go. The clan
 * ranking and the social events can be very long, so ReadListsInSlices reads them over several
 * steps and then runs a callback on the rest of the payload. Until that callback, the entries sit
 * in a fresh list that only the command holds, which leaves the client's lists untouched by a
 * command cut short.
 */
#include "client/protocol/PlayerListHandlers.h"

#include <cstdint>
#include <memory>
#include <string>

#include "client/protocol/GameClient.h"
#include "client/protocol/ListSlices.h"
#include "client/protocol/SocialEventMerge.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/RecordReader.h"

namespace {

// A leading field, then a location's player list; false, logged once, when
// the command is cut short.
template <class Field>
bool ReadFieldAndPlayers(BaseFile& payload, const char* handler, Field& field,
                         IntrusivePtr<LocationPlayerList>& players)
{
    // The field's own result is not tested here, because a failed read also shows in the result of
    // Nested.
    RecordReader reader(payload, handler);
    reader.Read(field);
    players = new LocationPlayerList;
    return reader.Nested([&players](BaseFile& file) { return players->Read(file); });
}

} // namespace

void RegisterPlayerListHandlers(GameClient& client)
{
    client.RegisterHandlers({
        {44, OnCommandClanRankPage},
        {51, OnCommandLocationInfo},
        {52, OnCommandPlayerEntered},
        {53, OnCommandPlayerLeft},
        {58, OnCommandSocialEvent},
    });
}

bool OnCommandClanRankPage(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    // Up to 32,767 clans: read over several steps.
    IntrusivePtr<ClanBriefList> clans(new ClanBriefList);
    // The callback runs after this handler may have returned, so it holds the list by its own
    // reference. It reads the time that follows the clans.
    return ReadListsInSlices<ClanBriefList>(client, payload, {clans}, [&client, clans](BaseFile& rest) {
        int64_t updateTime = 0;
        RecordReader reader(rest, "OnCommandClanRankPage");
        if (!reader.Read(updateTime))
            return false;
        // Refilled in place: the clans' names are looked up through it.
        if (IntrusivePtr<ClanBriefList> kept = client.GetClanBriefList())
            *kept = *clans;
        else
            client.SetClanBriefList(clans);
        RankTable& table = client.GetRankTable(GameClient::ClansByRank);
        table.updateTime = updateTime > 0 ? client.ToLocalTime(updateTime) : 0; // 0: never updated
        table.needsRefresh = true;
        GuiLink& gui = client.GetGuiLink();
        // In a battle or without the screen the page is only stored; needsRefresh stays set until
        // the location screen has drawn it.
        if (!client.GetCombatLink().IsInCombat() && gui.IsScreenOpen("LocationScreen")) {
            gui.ShowClanInfo();
            gui.ShowRankPage();
        }
        return true;
    });
}

bool OnCommandLocationInfo(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    int16_t areaId = 0;
    IntrusivePtr<LocationPlayerList> players;
    // Both parts are read before the first change, so a command cut short leaves the area and the
    // list alone.
    if (!ReadFieldAndPlayers(*payload, "OnCommandLocationInfo", areaId, players))
        return false;
    if (const IntrusivePtr<PlayerProfile>& own = client.GetLobbyData().profile)
        own->areaId = areaId;
    client.SetPlayerList(GameClient::LocationPlayers, players);
    client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    // Bytes left over keep the screen from opening and make the result false, but the area and the
    // list above stay stored.
    if (!CheckUnprocessedData(*payload))
        return false;
    if (!client.GetGuiLink().IsScreenOpen("LocationScreen"))
        client.GetGuiLink().OpenLocationScreen();
    LogLine(LogLevel::Hint) << "Location info received";
    return true;
}

bool OnCommandPlayerEntered(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    IntrusivePtr<PlayerInfo> entry(new PlayerInfo);
    // The false asks for the long form of the entry.
    if (!entry->Read(*payload, false) || !CheckUnprocessedData(*payload))
        return false;
    IntrusivePtr<LocationPlayerList> players = client.GetPlayerList(GameClient::LocationPlayers);
    if (!players) {
        players = new LocationPlayerList;
        client.SetPlayerList(GameClient::LocationPlayers, players);
    }
    // Add takes out the first entry of the same name, so a player reported again is replaced
    // rather than listed twice.
    players->Add(entry);
    client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    // The server tells the own player's silence this way too.
    const IntrusivePtr<PlayerProfile>& own = client.GetLobbyData().profile;
    if (own && own->name == entry->name)
        own->silencedUntil = entry->silencedUntil;
    return true;
}

bool OnCommandPlayerLeft(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    std::string name;
    RecordReader reader(*payload, "OnCommandPlayerLeft");
    if (!reader.ReadText(name) || !CheckUnprocessedData(*payload))
        return false;
    // Without a list there is nobody to remove, and the command still counts as applied.
    if (IntrusivePtr<LocationPlayerList> players = client.GetPlayerList(GameClient::LocationPlayers)) {
        players->RemoveByName(name);
        client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    }
    return true;
}

bool OnCommandSocialEvent(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    // The kind comes ahead of the list and is captured by value, since the callback needs it after
    // this function's locals are gone.
    uint8_t kind = 0;
    RecordReader reader(*payload, "OnCommandSocialEvent");
    if (!reader.Read(kind))
        return false;
    // Up to 32,767 players: read, then merged, over several steps.
    IntrusivePtr<LocationPlayerList> players(new LocationPlayerList);
    return ReadListsInSlices<LocationPlayerList>(client, payload, {players}, [&client, kind, players](BaseFile& rest) {
        // Checked before the merge starts: once entries are merged and chat lines written, there
        // is no way back.
        if (!CheckUnprocessedData(rest))
            return false;
        // Shared, because the continuation must keep the merge and its position in the batch alive
        // between steps.
        auto merge = std::make_shared<SocialEventMerge>(client, int32_t(kind), players);
        if (!merge->Begin()) {
            LogLine(LogLevel::Warning) << "OnCommandSocialEvent: unknown list kind " << int32_t(kind);
            return false;
        }
        client.ContinueCommand([merge] {
            // Each step starts with a full budget; MergeMore returns false while entries remain
            // and true once the batch is done.
            int64_t budget = GameClient::kEntriesPerSlice;
            return merge->MergeMore(budget);
        });
        return true;
    });
}
