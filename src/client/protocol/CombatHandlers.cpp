/*
 * Decodes the battle's commands and passes their values to the battle link, the lobby data or the
 * GUI link. The usual handler leaves when no battle runs, reads its fields through ReadCommand,
 * and acts once the read and the leftover check have both passed. The inventory update and the
 * flag counts read their payload by hand because they act before the leftover check, and the game
 * end acts even on a failed read. One table pairs ids with handlers for both the battle's queue
 * and the game client; the game start is registered apart from it.
 */
#include "client/protocol/CombatHandlers.h"

#include <iterator>
#include <string>
#include <vector>

#include "client/items/FormatLocalText.h"
#include "client/protocol/GameClient.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "net/Command.h"
#include "net/RecordReader.h"
#include "sound/SoundRepository.h"

namespace {

// The exchange's entry in the action cost table.
const int32_t kExchangeAction = 3;
// How long the battle refuses clicks and the unit inventory once the
// exchange screen is open.
const int32_t kExchangeBusyTime = 1000;
// The shortest map item record: kind 0, state, cell.
const long kMinMapItemRecord = 6;
// An entry of 224: player id, flag count, flag target, announce.
const long kFlagEntrySize = 13;

const uint32_t kTeamColours[] = {0xff00ff00, 0xff2c95fe, 0xffffcc00, 0xfffe7474, 0xff66ffff,
                                 0xffcccccc, 0xffff66ff, 0xffb4b401, 0xff0cfeb5, 0xff9933ff,
                                 0xffff0099, 0xff709a96, 0xff2525fe, 0xffe3ff1e};
const uint32_t kFallbackColour = 0xffffffff;

// Reads the fields (reader) of the command and makes the leftover check:
// false when a field was missing (logged once by the reader) or bytes are
// left.
template <class Fields>
bool ReadCommand(const IntrusivePtr<Command>& command, const char* handler, Fields fields)
{
    // The field readers ignore the result of the single reads: the reader remembers a failure, and
    // one IsOk at the end covers them all. The leftover check is skipped after a failed read,
    // which keeps it to one warning. The payload pointer must outlive the reader, which works on
    // the file it points to.
    IntrusivePtr<MemoryFile> payload = PayloadOrEmpty(command);
    RecordReader reader(*payload, handler);
    fields(reader);
    return reader.IsOk() && CheckUnprocessedData(*payload);
}

// A block or record read by its own reader, which logs its own failure.
template <class Record>
void ReadNested(RecordReader& reader, Record& record)
{
    // The record's own result goes back to the reader, so a record that fails makes IsOk false
    // just as a missing field does.
    reader.Nested([&](BaseFile& file) { return record.Read(file); });
}

// Announces what one entry of 224 changed for the player.
void AnnounceFlags(GameClient& client, int64_t playerId, const GamePlayer& player, int16_t flags, int16_t target)
{
    CombatLink& combat = client.GetCombatLink();
    // The player must still hold the old count here: with 2 held and 5 in the entry, the line
    // reports 3 gained. Storing the new count first would make this 0.
    const std::string gained = std::to_string(int32_t(flags) - int32_t(player.flagsHeld));
    const std::string name = ColouredName(player);
    if (client.GetLobbyData().IsOwnPlayer(playerId))
        combat.AddLogMessage(FormatLocalText("$msg.yougotflag", {gained}));
    else
        combat.AddLogMessage(FormatLocalText("$msg.gotflag", {name, gained}));
    SoundRepository::Instance()->Play("/sound/counter.ogg");
    // Not limited to the own player: whoever reaches the target is named in the centre of the
    // screen.
    if (flags >= target)
        combat.ShowCenterMessage(FormatText(LanguageManager::Instance()->GetLocalText("Screen.Game.win"), name));
}

// Ids the battle's queue can dispatch. The game start, 204, is left out on purpose of the lookup:
// it arrives through the lobby's dispatch, and FindCombatHandler gives null for it.
const GameClient::HandlerEntry kQueuedHandlers[] = {
    {201, OnCommandPlayerQuit},   {202, OnCommandGameFinished}, {203, OnCommandPlayerStatus},
    {205, OnCommandUnitState},    {206, OnCommandActionHint},   {207, OnCommandDamage},
    {209, OnCommandShotResult},   {210, OnCommandMapItems},     {211, OnCommandTurnChange},
    {212, OnCommandActionDone},   {216, OnCommandStuffExchange}, {217, InventoryUpdate},
    {218, OnCommandSwitchWeapon}, {220, OnCommandItemApplied},  {221, OnCommandStuffRemoved},
    {223, OnCommandTrapPlaced},   {224, OnCommandGameOver},
};

} // namespace

uint32_t TeamColour(int32_t colourIndex)
{
    // The count follows the array, so a colour added there widens the valid range by itself. With
    // 14 entries, 0 to 13 pick a colour, while -1 and 14 give the fallback.
    const int32_t count = int32_t(sizeof kTeamColours / sizeof kTeamColours[0]);
    return colourIndex >= 0 && colourIndex < count ? kTeamColours[colourIndex] : kFallbackColour;
}

std::string ColouredName(const GamePlayer& player)
{
    // A player without a profile gets an empty name between the colour tags. For index 0 and the
    // name Ann the result is "#{!-16711936}Ann#{!}", 0xff00ff00 read as a signed number; the
    // closing tag keeps the colour from running into the text that follows.
    const std::string name = player.profile ? player.profile->name : std::string();
    // The colour index is a signed byte; the mark-up takes the colour as a
    // signed decimal.
    return "#{!" + std::to_string(int32_t(TeamColour(int8_t(player.colourIndex)))) + "}" + EscapeMarkup(name) +
           "#{!}";
}

CombatHandler FindCombatHandler(int16_t id)
{
    // The table is short, so it is searched from the front; its order does not matter as long as
    // an id appears once.
    for (const GameClient::HandlerEntry& entry : kQueuedHandlers) {
        if (entry.id == id)
            return entry.handler;
    }
    return nullptr;
}

void RegisterCombatHandlers(GameClient& client)
{
    // Registered by itself because the table does not hold it. A handler added to the table is
    // picked up by the next call and by FindCombatHandler alike.
    client.RegisterHandlers({{204, OnCommandGameStarted}});
    client.RegisterHandlers(kQueuedHandlers, std::size(kQueuedHandlers));
}

bool OnCommandPlayerQuit(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    // The guard comes before the read, so a late command that arrives after the battle has ended
    // is dropped without a warning about its payload.
    if (!combat.IsInCombat())
        return false;
    int64_t playerId = 0;
    if (!ReadCommand(command, "OnCommandPlayerQuit", [&](RecordReader& reader) { reader.Read(playerId); }))
        return false;
    return combat.OnPlayerQuit(playerId);
}

bool OnCommandGameFinished(GameClient& client, IntrusivePtr<Command> command)
{
    // The dispatch waits for the finish screen to close, so the screen opens
    // whatever the payload: a result not read whole (its one warning is the
    // reader's) ends the game as cut off.
    GameResult result;
    const bool whole =
        ReadCommand(command, "OnCommandGameFinished", [&](RecordReader& reader) { ReadNested(reader, result); });
    // A failed read may have filled some fields of the result, so a fresh GameResult is passed
    // instead of the half-read one. The return value still reports the failure although the screen
    // has opened.
    client.GetCombatLink().OpenGameFinishScreen(whole ? result : GameResult());
    return whole;
}

bool OnCommandPlayerStatus(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t playerId = 0;
    int32_t status = 0;
    // The order of the reads is the order of the bytes: 8 for the id and 4 for the status, so a
    // payload of 11 or 13 bytes is dropped.
    if (!ReadCommand(command, "OnCommandPlayerStatus", [&](RecordReader& reader) {
            reader.Read(playerId);
            reader.Read(status);
        }))
        return false;
    return combat.OnPlayerStatus(playerId, status);
}

bool OnCommandGameStarted(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    // The queue is emptied first, so that commands left from an earlier battle do not run in the
    // new one. The game data must be in place before the transition into the battle starts. The
    // payload is not parsed here, so a malformed one does not change the result.
    combat.ClearCommandQueue();
    combat.SetGameData(command->GetPayload());
    combat.StartCombatTransition();
    LogLine(LogLevel::Hint) << "CLIENT: game started";
    return true;
}

bool OnCommandUnitState(GameClient& client, IntrusivePtr<Command> command)
{
    int64_t unitId = 0;
    EquippedStuffInfo equipment;
    // Unlike most handlers this one reads before it asks for a battle, so a malformed command is
    // reported even when none is running.
    if (!ReadCommand(command, "OnCommandUnitState", [&](RecordReader& reader) {
            reader.Read(unitId);
            ReadNested(reader, equipment);
        }))
        return false;
    CombatLink& combat = client.GetCombatLink();
    // The battle test stands first, so the battle is not handed the equipment when none is
    // running.
    return combat.IsInCombat() && combat.OnUnitState(unitId, equipment);
}

bool OnCommandActionHint(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t unitId = 0;
    // The three values are signed bytes and reach the battle as they came, without a range check
    // on this side.
    int8_t movePoints = 0;
    int8_t commonPoints = 0;
    int8_t hint = 0;
    if (!ReadCommand(command, "OnCommandActionHint", [&](RecordReader& reader) {
            reader.Read(unitId);
            reader.Read(movePoints);
            reader.Read(commonPoints);
            reader.Read(hint);
        }))
        return false;
    return combat.ShowActionHint(unitId, movePoints, commonPoints, hint);
}

bool OnCommandDamage(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t unitId = 0;
    CombatUnitState state;
    uint8_t flags = 0;
    int8_t kind = 0;
    // The signs of the last two bytes differ: 255 arrives as 255 in the flags but as -1 in the
    // kind. The state block lies between the id and the flags and must be read there to keep the
    // later fields in place.
    if (!ReadCommand(command, "OnCommandDamage", [&](RecordReader& reader) {
            reader.Read(unitId);
            ReadNested(reader, state);
            reader.Read(flags);
            reader.Read(kind);
        }))
        return false;
    return combat.OnDamage(unitId, state, flags, kind);
}

bool OnCommandShotResult(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    ShotRecord shot;
    if (!ReadCommand(command, "OnCommandShotResult", [&](RecordReader& reader) { ReadNested(reader, shot); }))
        return false;
    return combat.OnShotResult(shot);
}

bool OnCommandMapItems(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    std::vector<IntrusivePtr<MapItemRecord>> records;
    if (!ReadCommand(command, "OnCommandMapItems", [&](RecordReader& reader) {
            int16_t count = 0;
            // A negative count is taken as 0. The size check refuses a count the payload cannot
            // hold before anything is allocated: 100 records need at least 600 bytes. Records can
            // be longer than the minimum, so each one is still checked as it is read.
            if (!reader.Read(count) || !reader.CheckCount(count > 0 ? count : 0, kMinMapItemRecord))
                return;
            for (int16_t index = 0; index < count; ++index) {
                // The zeros are placeholders that the record's own read replaces. Each entry needs
                // an object of its own, since the list keeps pointers.
                IntrusivePtr<MapItemRecord> record(new MapItemRecord(0, 0, Point16(), 0, 0));
                ReadNested(reader, *record);
                if (!reader.IsOk())
                    return;
                records.push_back(record);
            }
        }))
        return false;
    // Reached when all records were read and no bytes are left, so the battle gets the full list
    // or nothing. A count of 0 still hands over an empty list.
    combat.OnMapItems(records);
    return true;
}

bool OnCommandTurnChange(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t playerId = 0;
    int32_t turnTime = 0;
    if (!ReadCommand(command, "OnCommandTurnChange", [&](RecordReader& reader) {
            reader.Read(playerId);
            reader.Read(turnTime);
        }))
        return false;
    return combat.OnTurnChange(playerId, turnTime);
}

bool OnCommandActionDone(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t playerId = 0;
    if (!ReadCommand(command, "OnCommandActionDone", [&](RecordReader& reader) { reader.Read(playerId); }))
        return false;
    // Done for whichever player the command names; the clean-up below concerns the own player's
    // screen, so another player's finished action leaves open popups alone.
    combat.ResetPlayerValue(playerId);
    if (client.GetLobbyData().IsOwnPlayer(playerId)) {
        combat.ClosePopups();
        combat.ResetPendingObject();
        combat.ShowPathPreview(0);
    }
    return true;
}

bool OnCommandStuffExchange(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t ownId = 0;
    int64_t otherId = 0;
    IntrusivePtr<GameContainer> container(new GameContainer());
    if (!ReadCommand(command, "OnCommandStuffExchange", [&](RecordReader& reader) {
            reader.Read(ownId);
            reader.Read(otherId);
            ReadNested(reader, *container);
        }))
        return false;
    // A negative slot means the id is not one of the own units. That is refused for the first unit
    // but accepted for the other side, whose negative slot is passed on to the panel.
    const int32_t ownSlot = client.GetLobbyData().FindUnitSlot(ownId);
    const int32_t otherSlot = client.GetLobbyData().FindUnitSlot(otherId);
    // This must precede the comparison of the slots: two unknown ids could both give the same
    // negative slot and be reported as a unit trading with itself.
    if (ownSlot < 0 || !combat.IsActiveUnitAlive(ownId))
        return false;
    // Both sides would be one container.
    if (otherSlot == ownSlot) {
        LogLine(LogLevel::Warning) << "OnCommandStuffExchange: unit " << ownId << " with itself";
        return false;
    }
    // The cost is charged after every check has passed, so a refused exchange takes nothing from
    // the unit.
    combat.SpendActionCost(ownId, kExchangeAction);
    client.GetGuiLink().BuildContainerPanel(ownSlot, otherSlot, container);
    combat.SetBusyFor(kExchangeBusyTime);
    return true;
}

bool InventoryUpdate(GameClient& client, IntrusivePtr<Command> command)
{
    // Read by hand instead of through ReadCommand, because the unit is looked up right after its
    // id and the lobby is updated before the leftover check. There is no battle guard at the top:
    // the own unit takes the update outside a battle too.
    IntrusivePtr<MemoryFile> payload = PayloadOrEmpty(command);
    RecordReader reader(*payload, "InventoryUpdate");
    int64_t unitId = 0;
    if (!reader.Read(unitId))
        return false;
    const int32_t slot = client.GetLobbyData().FindUnitSlot(unitId);
    if (slot < 0) {
        LogLine(LogLevel::Warning) << "InventoryUpdate: unknown own unit ID: " << unitId;
        return false;
    }
    // Collected in a local array first, so a command cut short in the container leaves the unit's
    // equipment as it was.
    int64_t read[Unit::EquipSlotCount] = {};
    for (int64_t& stuffId : read)
        reader.Read(stuffId);
    IntrusivePtr<GameContainer> container(new GameContainer());
    ReadNested(reader, *container);
    // Only a whole update is applied.
    if (!reader.IsOk())
        return false;
    LobbyData& lobby = client.GetLobbyData();
    CombatLink::EquippedIds equipped = {};
    for (int32_t index = 0; index < Unit::EquipSlotCount; ++index) {
        // Ids are read as signed and kept as unsigned with the same bits. The battle gets this
        // array below, so both sides hold equal ids.
        equipped[size_t(index)] = uint64_t(read[index]);
        lobby.units[slot]->SetEquippedStuffId(index, equipped[size_t(index)]);
    }
    // The lobby and, further down, the battle are given the same container object, not a copy
    // each.
    lobby.unitContainers[slot] = container;
    // When bytes are left over, the lobby data already holds the update; the battle and the
    // screens are not told.
    if (!CheckUnprocessedData(*payload))
        return false;
    CombatLink& combat = client.GetCombatLink();
    // Outside a battle the condition is false at once, and the handler goes on to refresh the
    // screens.
    if (combat.IsInCombat() && !combat.SetUnitContainer(unitId, equipped, container))
        return false;
    GuiLink& gui = client.GetGuiLink();
    // There are three cases: an open unit inventory selects its unit again to show the new
    // content, an open ChangeStuffScreen is left as it is, and with neither open the battle's
    // popups are closed.
    if (gui.IsScreenOpen("UnitInventoryScreen"))
        gui.ReselectInventoryUnit();
    else if (!gui.IsScreenOpen("ChangeStuffScreen"))
        combat.ClosePopups();
    return true;
}

bool OnCommandSwitchWeapon(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t unitId = 0;
    if (!ReadCommand(command, "OnCommandSwitchWeapon", [&](RecordReader& reader) { reader.Read(unitId); }))
        return false;
    return combat.SwitchWeapon(unitId);
}

bool OnCommandItemApplied(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t unitId = 0;
    int16_t prototypeId = 0;
    Point16 cell;
    // The payload has the prototype before the cell, while OnItemApplied takes the cell first; the
    // two orders must not be mixed up when a field is added.
    if (!ReadCommand(command, "OnCommandItemApplied", [&](RecordReader& reader) {
            reader.Read(unitId);
            reader.Read(prototypeId);
            reader.Read(cell.x);
            reader.Read(cell.y);
        }))
        return false;
    return combat.OnItemApplied(unitId, cell, prototypeId);
}

bool OnCommandStuffRemoved(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t unitId = 0;
    int64_t stuffId = 0;
    if (!ReadCommand(command, "OnCommandStuffRemoved", [&](RecordReader& reader) {
            reader.Read(unitId);
            reader.Read(stuffId);
        }))
        return false;
    return combat.OnStuffRemoved(unitId, stuffId);
}

bool OnCommandTrapPlaced(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    int64_t playerId = 0;
    int16_t team = 0;
    int16_t prototypeId = 0;
    int64_t objectId = 0;
    int16_t kind = 0;
    // The five fields take 8 + 2 + 2 + 8 + 2 = 22 bytes; a payload of any other length does not
    // reach the battle.
    if (!ReadCommand(command, "OnCommandTrapPlaced", [&](RecordReader& reader) {
            reader.Read(playerId);
            reader.Read(team);
            reader.Read(prototypeId);
            reader.Read(objectId);
            reader.Read(kind);
        }))
        return false;
    return combat.OnTrapPlaced(playerId, team, prototypeId, objectId, kind);
}

bool OnCommandGameOver(GameClient& client, IntrusivePtr<Command> command)
{
    CombatLink& combat = client.GetCombatLink();
    if (!combat.IsInCombat())
        return false;
    IntrusivePtr<MemoryFile> payload = PayloadOrEmpty(command);
    RecordReader reader(*payload, "OnCommandGameOver");
    int16_t count = 0;
    // The entries are of one size: a count that fits leaves no entry cut.
    if (!reader.Read(count) || !reader.CheckCount(count > 0 ? count : 0, kFlagEntrySize))
        return false;
    // The reads go unchecked because the size check covered them: a count of 2 was accepted with
    // at least 26 bytes left. A negative count skips the loop and goes straight to the leftover
    // check.
    for (int16_t index = 0; index < count; ++index) {
        int64_t playerId = 0;
        int16_t flags = 0;
        int16_t target = 0;
        uint8_t announce = 0;
        reader.Read(playerId);
        reader.Read(flags);
        reader.Read(target);
        reader.Read(announce);
        IntrusivePtr<GamePlayer> player = combat.FindGamePlayer(playerId);
        // The whole entry was read before this test, so skipping an unknown player leaves the next
        // entry at its right start.
        if (!player)
            continue;
        // A negative held count means there is nothing to compare with, so the entry is stored
        // without a message. From 2 to 3 with announce set is reported; from 2 to 2, or a fall, is
        // not. This has to run before the new count is stored, since the announcement subtracts
        // the old one.
        if (player->flagsHeld >= 0 && player->flagsHeld < flags && announce != 0)
            AnnounceFlags(client, playerId, *player, flags, target);
        player->flagsHeld = flags;
        player->flagsNeeded = target;
    }
    return CheckUnprocessedData(*payload);
}
