/*
 * Handles the server's replies about the account: entering the game server, the profile list,
 * cash, player stats, units, cards, rankings and the forced exit, and builds the web addresses of
 * the account pages. RegisterAccountHandlers ties each command number to its handler. A handler
 * reads its payload, stores the result in the client's account, lobby data or rank tables, and
 * then refreshes the screens it concerns. Entering pauses dispatch, and the profile list resumes
 * it when the awaited team name is found.
 */
#include "client/protocol/AccountHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/items/StatBlock.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/ListSlices.h"
#include "client/units/PlayerCard.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "core/ServerTime.h"
#include "core/util/file/MemoryFile.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "net/RecordReader.h"
#include "platform/DesktopServices.h"
#include "sound/SoundRepository.h"

const char* const ProductWebSite = "https://www.talvik.example";

// Replaced as a whole by OnCommandProfileList, and only after a complete list has been read.
std::vector<IntrusivePtr<PlayerProfile>> AccountProfiles;
// The team whose profile is selected without asking as soon as a profile list contains its name.
std::string PendingTeamName;

namespace {

// One server time unit is 100 ns.
constexpr int64_t kHour = 36000000000LL;
constexpr int64_t kMinute = 600000000LL;
// The smallest profile entry of command 9: the id, an empty name, the level.
constexpr long kProfileEntrySize = 8 + 2 + 2;
// The location screen shows the first 100 places of a ranking; a place
// after them comes after a gap.
constexpr int32_t kRankPageRows = 100;

// The lobby screens are redrawn only outside a battle, and only when open.
bool IsLocationScreenShown(GameClient& client)
{
    return !client.GetCombatLink().IsInCombat() && client.GetGuiLink().IsScreenOpen("LocationScreen");
}

// A query field: only the unreserved characters stay as they are.
std::string UrlEncode(const std::string& text)
{
    // A space becomes %20 and an ampersand %26, so a value cannot run into the next field of the
    // query.
    return PercentEncode(text, "-._~");
}

// "0" stands for none as well.
void AppendOptional(std::string& address, const char* key, const std::string& value)
{
    if (!value.empty() && value != "0")
        address += std::string("&") + key + "=" + UrlEncode(value);
}

// A page of the web site for the account, its fields URL-encoded.
std::string AccountPageAddress(const char* page, const std::string& accountName, const UserAccount& account)
{
    return std::string(ProductWebSite) + page + "?login=" + UrlEncode(accountName) + "&hash=" + UrlEncode(account.hash);
}

} // namespace

std::string BuildLiftBanPageAddress(const std::string& accountName, const UserAccount& account)
{
    return AccountPageAddress("/shop/liftban.php", accountName, account);
}

std::string BuildClanCreationPageAddress(const std::string& accountName, const UserAccount& account)
{
    return AccountPageAddress("/features/clan/createform.php", accountName, account);
}

void OpenLiftBanPage(GameClient& client)
{
    // The shutdown does not depend on the page: when it cannot be opened, only a warning is
    // logged.
    Core::Instance()->Shutdown(0);
    std::string error;
    if (!DesktopServices::Current().OpenURL(BuildLiftBanPageAddress(client.GetAccountName(), client.GetAccount()),
                                            error))
        LogLine(LogLevel::Warning) << "Cannot open the lift-ban page: " << error;
}

std::string BuildChargePageAddress(const std::string& accountName, const UserAccount& account)
{
    // This address already has its question mark and first fields, so each optional field can
    // simply follow with an ampersand.
    std::string address = AccountPageAddress("/shop/charge.php", accountName, account);
    AppendOptional(address, "affiliate", account.affiliate);
    AppendOptional(address, "ref", account.ref);
    return address;
}

// Reads a success byte, the account and the server time, in that order. A zero byte shows the
// error box and leaves the stored account alone.
bool OnCommandEnterGameServer(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    uint8_t ok = 0;
    ReadField(*payload, ok);
    if (ok == 0) {
        client.GetGuiLink().ShowMessageBox("Error: cannot enter GameServer", true, true);
        return false;
    }
    UserAccount account;
    int64_t serverTime = 0;
    // A reply cut short was logged by the payload and is dropped whole.
    if (!account.Read(*payload) || !ReadField(*payload, serverTime))
        return false;
    client.GetAccount() = account;
    if (!CheckUnprocessedData(*payload))
        return false;
    LogLine(LogLevel::Hint) << "Ticket used.";
    client.SetEntered(true);
    // Set before the handler ends because later handlers need the server's clock, such as the
    // forced exit for the rest of a ban.
    client.SetServerTime(new ServerTime(serverTime));
    SoundRepository::Instance()->Play("/sound/player_enter_game.ogg");
    // The screen that the loader opens next resumes dispatch.
    client.SetDispatchPaused(true);
    // Built here because the address carries the account's hash, which is known only from this
    // reply.
    client.SetChargePageAddress(BuildChargePageAddress(client.GetAccountName(), account));
    return true;
}

// A new handler takes effect only through an entry here, under the number of the command it reads.
void RegisterAccountHandlers(GameClient& client)
{
    client.RegisterHandlers({
        {9, OnCommandProfileList},
        {15, OnCommandCash},
        {33, OnCommandPlayerStats},
        {34, OnCommandEnterGameServer},
        {35, OnCommandForcedExit},
        {36, OnCommandPlayerCard},
        {37, OnCommandPlayerUnits},
        {46, OnCommandPlayerRankPage},
    });
}

// Reads the account's profiles, then either selects the one named by PendingTeamName or shows the
// main menu for the player to choose.
bool OnCommandProfileList(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    RecordReader reader(*payload, "OnCommandProfileList");
    int16_t count = 0;
    // A negative count is taken as 0: nothing is reserved, the loop does not run, and the stored
    // list becomes empty. Each entry needs at least 12 bytes, so 3 profiles need 36.
    if (!reader.Read(count) || !reader.CheckCount(std::max<int16_t>(count, 0), kProfileEntrySize))
        return false;
    std::vector<IntrusivePtr<PlayerProfile>> profiles;
    profiles.reserve(size_t(std::max<int16_t>(count, 0)));
    IntrusivePtr<PlayerProfile> chosen;
    for (int16_t index = 0; index < count; ++index) {
        IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "", 1));
        reader.Read(profile->playerId);
        reader.ReadText(profile->name);
        reader.Read(profile->level);
        if (!reader.IsOk())
            return false;
        profiles.push_back(profile);
        // The loop goes on after a match because the whole list is wanted; of two profiles with
        // the same name the later one is chosen.
        if (profile->name == PendingTeamName)
            chosen = profile;
    }
    // Reached only when every entry was read, so a list cut short leaves the former profiles in
    // place.
    AccountProfiles.swap(profiles);
    if (chosen) {
        // Entering the game server paused dispatch until a screen opens. No menu opens on this
        // path, so dispatch is resumed here, before the selection is sent.
        client.SetDispatchPaused(false);
        client.SendSelectProfile(chosen->playerId);
    } else {
        client.GetGuiLink().ShowMainMenu();
    }
    return true;
}

// Reads both values before storing either, so a short payload changes nothing. The shop screen is
// updated only when it is open.
bool OnCommandCash(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    RecordReader reader(*payload, "OnCommandCash");
    int64_t cash = 0;
    uint8_t shopAccess = 0;
    reader.Read(cash);
    reader.Read(shopAccess);
    if (!reader.IsOk())
        return false;
    UserAccount& account = client.GetAccount();
    account.cash = cash;
    account.shopAccess = shopAccess;
    if (!CheckUnprocessedData(*payload))
        return false;
    if (client.GetGuiLink().IsScreenOpen("ShopScreen"))
        client.GetGuiLink().UpdateShopCash();
    return true;
}

// The payload holds the profile, the storage, and then for each slot a unit followed by its
// container. This order is fixed, as nothing in the loop looks for a slot number.
bool OnCommandPlayerStats(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    LobbyData& lobby = client.GetLobbyData();
    // Everything is read into new objects first: a record cut short leaves
    // the player's data as it was.
    PlayerProfile profile = lobby.profile ? *lobby.profile : PlayerProfile(0, "", 1);
    // The copy gets a set of its own, so reading the abilities cannot touch the one the lobby's
    // profile holds.
    profile.abilities = new PlayerAbilitySet;
    IntrusivePtr<GameContainer> storage(new GameContainer);
    IntrusivePtr<Unit> units[LobbyData::UnitCount];
    IntrusivePtr<GameContainer> containers[LobbyData::UnitCount];
    RecordReader reader(*payload, "OnCommandPlayerStats");
    reader.Nested([&profile](BaseFile& file) { return profile.Read(file); });
    reader.Nested([&storage](BaseFile& file) { return storage->Read(file); });
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        units[slot] = new Unit;
        containers[slot] = new GameContainer;
        reader.Nested([&units, slot](BaseFile& file) { return units[slot]->Read(file); });
        reader.Nested([&containers, slot](BaseFile& file) { return containers[slot]->Read(file); });
    }
    if (!reader.IsOk())
        return false;
    // A level-up not yet shown keeps the level it started from.
    if (lobby.lastShownLevel != 0 && lobby.profile)
        lobby.lastShownLevel = lobby.profile->level;
    // An existing profile is filled in place, so whoever holds it sees the new values. The
    // storage, units and containers below are replaced by new objects instead, and pointers to the
    // old ones go stale.
    if (lobby.profile)
        lobby.profile->Assign(profile);
    else
        lobby.profile = new PlayerProfile(profile);
    lobby.storage = storage;
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        lobby.units[slot] = units[slot];
        lobby.unitContainers[slot] = containers[slot];
    }
    // Zero means no level was recorded yet, and the new one is taken. Otherwise the value set
    // above stays: when this reply raises level 4 to 5, it holds 4 while the profile says 5.
    if (lobby.lastShownLevel == 0)
        lobby.lastShownLevel = lobby.profile->level;
    if (IsLocationScreenShown(client))
        client.GetGuiLink().ShowPlayerStats();
    return true;
}

// Ends the connection on every path, then acts on the reason: 0 closes the game, 2 is a ban with
// its end time, and the others show a message. Without a payload the reason stays 0.
bool OnCommandForcedExit(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    uint8_t reason = 0;
    int64_t banEnd = 0;
    if (payload) {
        RecordReader reader(*payload, "OnCommandForcedExit");
        reader.Read(reason);
        // Only a ban carries an end time; reading one for another reason would fail on a complete
        // payload.
        if (reason == 2)
            reader.Read(banEnd);
        // The server has told the client to go: a ban cut short still ends
        // the connection, only the message is dropped.
        if (!reader.IsOk()) {
            client.Disconnect();
            return false;
        }
    }
    client.Disconnect();
    if (reason == 0) {
        Core::Instance()->Shutdown(0);
        return true;
    }
    GuiLink& gui = client.GetGuiLink();
    if (reason != 2) {
        // The reason is the index, so the order matters: 3 gives the restart message. Entry 2 only
        // holds its place, since bans are handled below, and reasons from 5 up use entry 0.
        const char* const keys[] = {"msg.exit_must", "msg.exit_secondclient", "msg.exit_must",
                                    "msg.exit_srvrestarted", "msg.exit_locked"};
        gui.ShowMessageBox(LocalText(reason < 5 ? keys[reason] : keys[0]), true, true);
        return true;
    }
    std::string text = LocalText("msg.exit_cannotplay");
    // An end of -1 marks a ban without end and must be caught before the subtraction.
    if (banEnd == -1) {
        text += LocalText("playerlocationstatus.bannedforever");
    } else {
        // Wraps rather than overflows for a forged end.
        const int64_t remaining = int64_t(uint64_t(banEnd) - uint64_t(client.GetServerNow()));
        // Whole hours, then the whole minutes left over: 54,000,000,000 units are 1 hour and 30
        // minutes. Seconds are dropped.
        text += FormatText(LocalText("playerlocationstatus.bannedfor"), remaining / kHour,
                           remaining % kHour / kMinute);
    }
    text += LocalText("msg.paid_unblock_ask");
    gui.ShowQuestionBox(text, GuiLink::BoxAction::OpenLiftBanPage, GuiLink::BoxAction::Relaunch);
    return true;
}

// Shows another player's card if the whole payload was read without leftover bytes.
bool OnCommandPlayerCard(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    IntrusivePtr<PlayerCard> card(new PlayerCard);
    if (!card->Read(*payload) || !CheckUnprocessedData(*payload))
        return false;
    GuiLink& gui = client.GetGuiLink();
    const std::string top = gui.GetStayingTopScreenName();
    // While one of these screens is on top the card is dropped, not kept for later.
    if (top == "ApproveScreen" || top == "PopupScreen" || top == "ClanInfoScreen")
        return false;
    gui.ShowPlayer(card);
    return true;
}

// Replaces a single unit of the lobby, found by its id, and brings its container's capacity in
// line with the new stats. An id that no slot holds changes nothing.
bool OnCommandPlayerUnits(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    IntrusivePtr<Unit> unit(new Unit);
    if (!unit->Read(*payload))
        return false;
    LobbyData& lobby = client.GetLobbyData();
    const int32_t slot = lobby.FindUnitSlot(int64_t(unit->GetUnitId()));
    if (slot < 0)
        return false;
    lobby.units[slot] = unit;
    if (const IntrusivePtr<GameContainer>& container = lobby.unitContainers[slot]) {
        StatBlock block;
        // The capacity depends on the player's level too; before a profile has arrived, level 1
        // stands in.
        unit->GetStats()->Apply(block, lobby.profile ? lobby.profile->level : int16_t(1));
        // Beyond int16 the conversion would be undefined: the capacity is held
        // to what the container can keep.
        const double capacity = std::floor(double(block.features[FeatureMaxStuffCount]) + 0.5);
        // A capacity of 12.5 was rounded to 13, and 40000 is held to 32767. NaN is tested first
        // because clamp would return it unchanged.
        container->SetCapacity(std::isnan(capacity) ? 0 : int16_t(std::clamp(capacity, -32768.0, 32767.0)));
    }
    // In battle only the redraw is left out; the unit and the capacity are already stored.
    if (!client.GetCombatLink().IsInCombat()) {
        GuiLink& gui = client.GetGuiLink();
        if (gui.IsScreenOpen("LocationScreen"))
            gui.ShowPlayerStats();
        if (gui.IsScreenOpen("UnitPercScreen"))
            gui.SelectUnit(slot);
    }
    return true;
}

// Reads the two rankings, then the update time and the player's own place in each. The result of
// the slice reader is returned, and the tables are filled by the function passed to it.
bool OnCommandPlayerRankPage(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    // Two tables of up to 32,767 players each: read over several steps.
    std::vector<IntrusivePtr<PlayerList>> lists = {new PlayerList, new PlayerList};
    // The lists are captured by value, so their objects live on until the function has run, even
    // after this handler returned. The client is captured by reference and must outlive the
    // reading.
    return ReadListsInSlices(client, payload, lists, [&client, lists](BaseFile& rest) {
        // The order here must match that of the lists and the positions, as one index serves all
        // three.
        const GameClient::RankTableIndex tables[] = {GameClient::PlayersByExperience, GameClient::PlayersByRank};
        int64_t updateTime = 0;
        int32_t positions[] = {0, 0};
        RecordReader reader(rest, "OnCommandPlayerRankPage");
        reader.Read(updateTime);
        for (int32_t& position : positions)
            reader.Read(position);
        // Checked before either table is touched, so a short tail leaves both rankings as they
        // were.
        if (!reader.IsOk())
            return false;
        const IntrusivePtr<PlayerProfile>& own = client.GetLobbyData().profile;
        for (size_t index = 0; index < 2; ++index) {
            // Without the own profile there is no own entry to show after the gap.
            if (positions[index] >= kRankPageRows && own) {
                // Places count from 0: 99 is still within the first 100 rows, while 100 gets the
                // null entry as a gap and the player's own entry behind it.
                lists[index]->Append(nullptr);
                lists[index]->Append(new PlayerInfo(*own, StatusInLocation));
            }
            RankTable& table = client.GetRankTable(tables[index]);
            table.entries = lists[index];
            table.updateTime = updateTime > 0 ? client.ToLocalTime(updateTime) : 0; // 0: never updated
            table.ownPosition = positions[index];
            // Set for both tables even when the location screen is closed or a battle is on and
            // nothing is drawn below.
            table.needsRefresh = true;
        }
        if (IsLocationScreenShown(client))
            client.GetGuiLink().ShowRankPage();
        return true;
    });
}
