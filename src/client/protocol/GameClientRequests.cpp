// The game client's requests to the game server: lobby, shop, trading, the
// game room and the battle.

#include <functional>
#include <string>
#include <type_traits>

#include "client/items/GameContainer.h"
#include "client/items/StuffItem.h"
#include "client/protocol/GameClient.h"
#include "client/units/GameInfo.h"
#include "client/units/GameTeam.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/CommandFields.h"

namespace {

// How long the battle ignores clicks after a request, until the server's
// answer is in.
constexpr int32_t StepBusyTime = 1000;
constexpr int32_t CellActionBusyTime = 1000;
constexpr int32_t ExchangeBusyTime = 7000;
constexpr int32_t AttackBusyTime = 500;

void WriteOne(BaseFile& file, const std::string& text)
{
    WriteString(file, text);
}

void WriteOne(BaseFile& file, Point16 cell)
{
    WriteField(file, cell);
}

void WriteOne(BaseFile& file, const GameContainer& container)
{
    container.Write(file);
}

// The ids go out without a count, so the payload holds exactly EquipSlotCount of them, empty slots
// as 0. Taking the array by reference keeps its size in the type.
void WriteOne(BaseFile& file, const uint64_t (&equippedIds)[Unit::EquipSlotCount])
{
    for (uint64_t id : equippedIds)
        WriteField(file, id);
}

// The argument's type is also the field's type, so a caller must pass the exact integer type the
// command expects: the casts to uint8_t in the requests below are part of the format.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
void WriteOne(BaseFile& file, T value)
{
    WriteField(file, value);
}

// A command of the id whose payload the writer fills.
IntrusivePtr<Command> WrittenCommand(int16_t id, const std::function<void(BaseFile&)>& write)
{
    IntrusivePtr<MemoryFile> payload(new MemoryFile());
    // The writer runs here, before the function returns, so writers may capture their caller's
    // arguments by reference.
    write(*payload);
    return IntrusivePtr<Command>(new Command(id, payload));
}

// A command of the id with the fields in order.
template <class... Fields>
IntrusivePtr<Command> FieldCommand(int16_t id, const Fields&... fields)
{
    // The comma fold runs left to right, so the argument order is the field order in the payload:
    // FieldCommand(208, unitId, cell) writes unitId, then cell.
    return WrittenCommand(id, [&](BaseFile& file) { (WriteOne(file, fields), ...); });
}

// The player's record has brought the storage, the units and their
// containers.
bool HasOwnStuff(const LobbyData& lobby)
{
    if (!lobby.profile || !lobby.storage)
        return false;
    // Every slot must be filled, since SendStuffTransfer dereferences the unit and container of
    // each without a further check.
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        if (!lobby.units[slot] || !lobby.unitContainers[slot])
            return false;
    }
    return true;
}

// An equipped item the unit no longer carries, or that does not belong in
// its slot, leaves the slot empty, so the server and the screens see the
// same unit.
void EmptyStaleSlots(Unit& unit, const GameContainer& container)
{
    for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot) {
        uint64_t id = unit.GetEquippedStuffId(slot);
        if (id == 0)
            continue;
        IntrusivePtr<StuffItem> item = container.FindStuff(int64_t(id));
        if (!StuffItem::FitsEquipSlot(item.Get(), slot))
            unit.SetEquippedStuffId(slot, 0);
    }
}

} // namespace

bool GameClient::SendMakeTeam(const GameTeam& team)
{
    return SendCommand(WrittenCommand(30, [&](BaseFile& file) { team.Write(file); }));
}

bool GameClient::SendSelectProfile(int64_t profileId)
{
    return SendCommand(FieldCommand(32, profileId));
}

bool GameClient::SendShopRequest()
{
    const IntrusivePtr<ShopAssortment>& assortment = GetLobbyData().shopAssortment;
    // Sends the version of the assortment already held, or 0 when the shop has not sent one yet.
    return SendCommand(FieldCommand(38, assortment ? assortment->version : int32_t(0)));
}

bool GameClient::SendUnitStats()
{
    // Null while the player is in no clan; then nothing is sent. Otherwise only the record's
    // features travel, not the whole record.
    IntrusivePtr<ClanRecord> clan = GetLobbyData().clan;
    if (!clan)
        return false;
    return SendCommand(WrittenCommand(43, [&](BaseFile& file) { clan->features.Write(file); }));
}

bool GameClient::SendEnterLocation(int16_t areaId)
{
    return SendCommand(FieldCommand(51, areaId));
}

// The payload is the storage, then for each team slot 0 to 2 the equipped ids followed by that
// unit's container. The request is refused during combat or while one of these records is missing,
// so a partial set is never written.
bool GameClient::SendStuffTransfer()
{
    LobbyData& lobby = GetLobbyData();
    if (m_combat->IsInCombat() || !HasOwnStuff(lobby))
        return false;
    IntrusivePtr<MemoryFile> payload(new MemoryFile());
    lobby.storage->Write(*payload);
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        Unit& unit = *lobby.units[slot];
        const GameContainer& container = *lobby.unitContainers[slot];
        // Must come before the ids are written: it changes the unit itself, so the loop below then
        // sends 0 for a slot it emptied.
        EmptyStaleSlots(unit, container);
        for (int32_t equip = 0; equip < Unit::EquipSlotCount; ++equip)
            WriteField(*payload, unit.GetEquippedStuffId(equip));
        container.Write(*payload);
    }
    // The units may just have lost stale equipment, so the stats are redrawn whether or not the
    // send succeeds.
    m_gui->ShowPlayerStats();
    return SendCommand(new Command(57, payload));
}

bool GameClient::SendApprovalAnswer(int32_t requestId, int32_t answer)
{
    return SendCommand(FieldCommand(59, requestId, answer));
}

bool GameClient::SendTradeRequest(const std::string& name)
{
    const IntrusivePtr<PlayerProfile>& own = GetLobbyData().profile;
    // No trade with oneself. Before the first player record there is no own name to compare, and
    // the request goes out.
    if (own && own->name == name)
        return false;
    return SendCommand(FieldCommand(76, name));
}

bool GameClient::SendTradeCancel()
{
    return SendCommand(new Command(80));
}

bool GameClient::SendTradeAddStuff(int64_t stuffId)
{
    return SendCommand(FieldCommand(81, stuffId));
}

bool GameClient::SendTradeMoney(int64_t sum)
{
    return SendCommand(FieldCommand(82, sum));
}

bool GameClient::SendTradeAnswer(bool agree, int64_t checkValue)
{
    // Both answers carry the same check value; only the command id tells agreement (83) from
    // refusal (84).
    return SendCommand(FieldCommand(agree ? 83 : 84, checkValue));
}

bool GameClient::SendTradeProposal(const GameContainer& offer)
{
    // The offer is sent as an int16 count and the item ids, not as a whole container the way
    // SendStuffExchange does it.
    return SendCommand(WrittenCommand(85, [&](BaseFile& file) {
        WriteField(file, int16_t(offer.GetCount()));
        for (const IntrusivePtr<StuffItem>& item : offer.GetItems())
            WriteField(file, item->GetId());
    }));
}

bool GameClient::SendCreateGame(const GameInfo& game)
{
    return SendCommand(WrittenCommand(101, [&](BaseFile& file) { game.Write(file); }));
}

bool GameClient::SendJoinGame(int64_t gameId, const std::string& password)
{
    return SendCommand(FieldCommand(104, gameId, password));
}

bool GameClient::SendGameSettings(const GameInfo& game)
{
    return SendCommand(WrittenCommand(105, [&](BaseFile& file) { game.WriteBase(file); }));
}

bool GameClient::SendKickPlayer(const std::string& name, bool ban)
{
    // The explicit uint8_t selects a byte field; the bare conditional would be an int and widen
    // it.
    return SendCommand(FieldCommand(106, name, uint8_t(ban ? 1 : 0)));
}

bool GameClient::SendMoveToSlot(uint8_t from, uint8_t to)
{
    return SendCommand(FieldCommand(107, from, to));
}

bool GameClient::SendSlotState(uint8_t slot, uint8_t flag)
{
    return SendCommand(FieldCommand(108, slot, flag));
}

bool GameClient::SendReady(bool ready)
{
    return SendCommand(FieldCommand(109, uint8_t(ready ? 1 : 0)));
}

bool GameClient::SendStartGame()
{
    return SendCommand(new Command(110));
}

bool GameClient::SendLeaveGame()
{
    return SendCommand(new Command(201));
}

bool GameClient::SendMoveStep(int64_t unitId, Point16 cell)
{
    // IsOwnUnit is false for id 0 and before the player's record has arrived, so no step is sent
    // then. The checks stand before SetBusyFor so that a refused click does not block the battle.
    if (!GetLobbyData().IsOwnUnit(unitId) || !m_combat->HasStepPoints(unitId))
        return false;
    // Set before sending, so the busy time is requested even when SendCommand returns false.
    m_combat->SetBusyFor(StepBusyTime);
    return SendCommand(FieldCommand(208, unitId, cell));
}

bool GameClient::SendMapReady()
{
    // Outside the own turn nothing changes: popups stay open and the turn's player id is kept.
    if (!m_combat->IsOwnTurn())
        return false;
    m_combat->ClosePopups();
    // A second call before the next turn change sends nothing.
    m_combat->SetTurnPlayerId(0);
    return SendCommand(new Command(212));
}

bool GameClient::SendCellAction(int64_t unitId, Point16 cell)
{
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    m_combat->SetBusyFor(CellActionBusyTime);
    return SendCommand(FieldCommand(213, unitId, cell));
}

bool GameClient::SendExchangeRequest(int64_t unitId, int64_t targetId)
{
    if (!GetLobbyData().IsOwnUnit(unitId) || !m_combat->IsInCombat())
        return false;
    m_combat->SetBusyFor(ExchangeBusyTime);
    return SendCommand(FieldCommand(214, unitId, targetId));
}

bool GameClient::SendStuffExchange(int64_t unitId, const GameContainer& a, const GameContainer& b)
{
    if (!GetLobbyData().IsOwnUnit(unitId) || !m_combat->IsInCombat())
        return false;
    return SendCommand(FieldCommand(215, unitId, a, b));
}

bool GameClient::SendInventoryChange(int64_t unitId, const uint64_t (&equippedIds)[Unit::EquipSlotCount],
                                     const GameContainer& a, const GameContainer& b)
{
    if (!m_combat->IsInCombat())
        return false;
    // Written as the unit id, the equipped ids, then both containers, so equipment and container
    // contents travel in one command.
    return SendCommand(FieldCommand(217, unitId, equippedIds, a, b));
}

bool GameClient::SendSwitchWeapon(int64_t unitId)
{
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    return SendCommand(FieldCommand(218, unitId));
}

bool GameClient::SendAttack(int64_t unitId, Point16 cell, uint16_t prototypeId)
{
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    m_combat->SetBusyFor(AttackBusyTime);
    return SendCommand(FieldCommand(219, unitId, cell, prototypeId));
}

bool GameClient::SendUseItem(int64_t unitId, Point16 cell, uint16_t prototypeId)
{
    // Same fields as SendAttack under id 220, but no busy time is set, so this request does not
    // hold back further clicks.
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    return SendCommand(FieldCommand(220, unitId, cell, prototypeId));
}

bool GameClient::SendApplyStuff(int64_t unitId, int64_t targetUnitId, int64_t stuffId)
{
    // Only the acting unit must be the player's own; the target may be another unit.
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    return SendCommand(FieldCommand(221, unitId, targetUnitId, stuffId));
}

bool GameClient::SendSpecialAction(int64_t unitId, int32_t index)
{
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    return SendCommand(FieldCommand(222, unitId, index));
}

bool GameClient::SendPlantTrap(int64_t unitId, int64_t stuffId)
{
    if (!GetLobbyData().IsOwnUnit(unitId))
        return false;
    // The item is named by its stuff id, not by a prototype id as in SendUseItem.
    return SendCommand(FieldCommand(223, unitId, stuffId));
}
