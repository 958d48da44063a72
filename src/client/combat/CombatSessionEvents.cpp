/*
 * Handles battle messages about turns, players, equipment, used items and traps. Each handler
 * looks up its player, unit or slot, changes the session's data and then brings the game screen up
 * to date. Handlers return false when that target is unknown, or for some when a part of it they
 * need is absent, and true once the message is dealt with, even if little was left to do. An optic
 * used in OnItemApplied adds a view that lasts until OnTurnChange refreshes the fog for the new
 * turn.
 */
#include "client/combat/CombatSession.h"

#include <algorithm>
#include <limits>

#include "client/combat/CombatEventRules.h"
#include "client/items/StuffKinds.h"
#include "client/protocol/CombatHandlers.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/RichText.h"

namespace {

const char* const kStartRoundSound = "/sound/startround.ogg";
const char* const kSwitchWeaponSound = "/sound/switchweapon.ogg";
const char* const kTrapPlacedSound = "/sound/trap_placed.ogg";
// The negative x matters: the map item handling takes it as the sign of an object not yet put on
// the map.
const Point16 kNoCell{-1, -1};

} // namespace

bool CombatSession::OnTurnChange(int64_t playerId, int32_t turnTime)
{
    if (!m_players)
        return false;
    ResetPendingObject();
    ShowPathPreview(0);
    // The views the optics granted end with the turn.
    RefreshFogOfWar(true);
    // Must be asked before m_turnPlayerId changes below, so that the two answers stand for the old
    // and the new turn. Popups close if either of them is the player's own, and stay open when the
    // turn passes between two others.
    const bool wasOwnTurn = IsOwnTurn();
    const IntrusivePtr<GamePlayer> player = m_players->FindPlayer(playerId);
    if (player)
        player->turnTimeLeft = turnTime;
    m_turnPlayerId = playerId;
    if (m_gameScreen)
        m_gameScreen->RefreshPlayerList();
    const bool ownTurn = IsOwnTurn();
    if (wasOwnTurn || ownTurn)
        ClosePopups();
    // With an unknown player id the turn still passes, but there is no one to announce.
    if (player)
        AnnounceTurn(*player, ownTurn);
    if (m_gameScreen)
        m_gameScreen->SetMyTurn(ownTurn);
    SetActionMode(NoActionMode, 0);
    // Comes after AnnounceTurn, which may have selected another unit, so the screen shows the
    // present selection.
    ShowUnitOnScreen(FindSelectedUnit());
    return true;
}

void CombatSession::AnnounceTurn(const GamePlayer& player, bool ownTurn)
{
    std::string text;
    if (ownTurn) {
        SetBusyFor(TurnStartBusyTime);
        GameClient* client = GetClient();
        // The window calls for attention only if the player is busy elsewhere; in an active window
        // the sound and the message will do.
        if (client && !Core::Instance()->IsActive())
            client->SetWindowAlert(true);
        text = LocalText("gamehint.youturn");
        PlaySound(kStartRoundSound);
        SelectNextUnit(true, true);
    } else {
        text = FormatText(LocalText("gamehint.otherturn"), ColouredName(player));
    }
    if (m_gameScreen) {
        m_gameScreen->ShowCenterMessage(text, 0);
        m_gameScreen->AddLogMessage(text);
    }
    const IntrusivePtr<PlayerProfile>& own = GetLobbyData().profile;
    if (own && WantsObjectiveLine(*own))
        ShowObjectiveLine(BuildObjectiveLine(text, ownTurn));
}

void CombatSession::ShowObjectiveLine(const std::string& text)
{
    if (m_gameScreen)
        m_gameScreen->ShowObjective(text);
}

void CombatSession::ShowUnitOnScreen(const IntrusivePtr<CombatUnit>& unit)
{
    if (m_gameScreen)
        m_gameScreen->SetCurrentUnit(unit);
}

bool CombatSession::OnPlayerStatus(int64_t playerId, int32_t status)
{
    const IntrusivePtr<GamePlayer> player = FindGamePlayer(playerId);
    if (!player)
        return false;
    player->status = status;
    if (m_gameScreen)
        m_gameScreen->RefreshPlayerList();
    return true;
}

bool CombatSession::OnPlayerQuit(int64_t playerId)
{
    const IntrusivePtr<GamePlayer> player = FindGamePlayer(playerId);
    if (!player)
        return false;
    if (GetLobbyData().IsOwnPlayer(playerId))
        ClosePopups();
    // Copied before the player is removed from the list. It is escaped for the log line, so that
    // characters of the name are not taken for markup.
    const std::string name = player->profile ? player->profile->name : std::string();
    if (m_gameScreen)
        m_gameScreen->AddLogMessage(FormatText(LocalText("Screen.Game.playerquit"), EscapeMarkup(name)));
    m_players->Remove(playerId);
    // Asked after the removal, so the one who quit no longer counts. If it was the player himself,
    // the lookup below finds nobody and no time is cut.
    if (m_players->IsSingleTeam()) {
        // Nobody is left to fight: what lies about may be picked up, in a
        // shorter turn.
        if (IsOwnTurn())
            ShowObjectiveLine(LocalText("Screen.Game.CanCollectItems"));
        if (const IntrusivePtr<GamePlayer> own = m_players->FindPlayer(OwnPlayerId()))
            own->turnTimeLeft = LowerTurnTime(own->turnTimeLeft, SingleTeamTurnCut);
    }
    if (m_gameScreen)
        m_gameScreen->RefreshPlayerList();
    return true;
}

bool CombatSession::OnUnitState(int64_t unitId, const EquippedStuffInfo& equipment)
{
    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (!unit || !unit->GetMapNode())
        return false;
    // The unit keeps the data and the figure draws it, so both get the same equipment; without a
    // figure neither is changed.
    unit->SetEquipment(equipment);
    unit->GetMapNode()->SetEquipment(equipment);
    return true;
}

// Stores the points even if there is no hint to show: an empty key or another player's turn
// suppresses just the text and its hold on the queue. OnDamage uses it to pass on the points after
// a hit and ignores the result, which is false if the unit is no longer active.
bool CombatSession::ShowActionHint(int64_t unitId, int8_t movePoints, int8_t commonPoints, int8_t hint)
{
    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (!unit)
        return false;
    unit->GetState().movePoints = movePoints;
    unit->GetState().commonPoints = commonPoints;
    const std::string key = ActionHintKey(hint);
    const std::string text = key.empty() ? std::string() : LocalText(key);
    if (!text.empty() && IsOwnTurn()) {
        ShowFadeText(unit->GetCell(), text, 0);
        HoldQueueFor(ActionHintHoldTime);
    }
    if (int64_t(unit->GetUnitId()) == m_selectedUnitId)
        ShowUnitOnScreen(unit);
    return true;
}

bool CombatSession::SwitchWeapon(int64_t unitId)
{
    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (!unit || !unit->GetUnit())
        return false;
    const int16_t cost = unit->GetActionCost(CombatUnit::ActionSwitchWeapon);
    unit->SpendActionPoints(cost, false);
    Unit& record = *unit->GetUnit();
    // Kept aside because the next line overwrites slot 1. With ids 10 and 20 in slots 1 and 2, the
    // slots end up with 20 and 10.
    const uint64_t first = record.GetEquippedStuffId(1);
    record.SetEquippedStuffId(1, record.GetEquippedStuffId(2));
    record.SetEquippedStuffId(2, first);
    // The mode's refresh below still sees the weapon now in hand.
    const IntrusivePtr<StuffItem> weapon = unit->GetEquippedStuff(1);
    m_itemPrototypeId = weapon ? weapon->GetPrototypeId() : 0;
    PlaySound(kSwitchWeaponSound);
    if (IsOwnTurn() && cost != 0)
        ShowFadeText(unit->GetCell(), LocalText("hint.action_switch_weapon"), 0);
    ShowUnitOnScreen(unit);
    SetActionMode(NoActionMode, 0);
    return true;
}

void CombatSession::ChargeItemUse(CombatUnit& unit, const StuffItem& item)
{
    unit.SpendActionPoints(item.GetUseCost(&unit.GetStats()), false);
}

bool CombatSession::OnItemApplied(int64_t unitId, const Point16& cell, int16_t prototypeId)
{
    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    // A temporary item, never put into a container; it serves to look up the prototype and its use
    // cost from the id in the message.
    StuffItem item;
    item.SetPrototype(uint16_t(prototypeId));
    if (!unit || !item.GetPrototype())
        return false;
    if (unit->GetRelation() == 0) {
        // The points are charged before the check on the number of views, so an optic whose view
        // is dropped has still been paid for.
        ChargeItemUse(*unit, item);
        if (int64_t(unit->GetUnitId()) == m_selectedUnitId)
            ShowUnitOnScreen(unit);
    }
    ScrollToCell(cell);
    // Another item has no view radius to give.
    if (item.GetKind() != StuffOptic)
        return true;
    if (m_extraViewPoints.size() >= MaxExtraViewPoints) {
        LogLine(LogLevel::Warning) << "Optic view of unit " << unitId << " dropped: " << m_extraViewPoints.size()
                                   << " views this turn already";
        return true;
    }
    // The cast is valid because items of any other kind have returned above.
    const auto& optic = static_cast<const OpticPrototype&>(*item.GetPrototype());
    const int16_t radius = RoundToInt16(optic.GetViewRadius(&unit->GetStats()));
    m_extraViewPoints.push_back(ViewerRecord{unit->GetCell(), cell, radius});
    m_opticViewChanged = true;
    RefreshFogOfWar(false);
    return true;
}

bool CombatSession::OnStuffRemoved(int64_t unitId, int64_t stuffId)
{
    LobbyData& lobby = GetLobbyData();
    const int32_t slot = lobby.FindUnitSlot(unitId);
    if (slot < 0)
        return false;
    const IntrusivePtr<GameContainer>& container = lobby.unitContainers[slot];
    const IntrusivePtr<StuffItem> item = container ? container->FindStuff(stuffId) : nullptr;
    // The unit is known but the item is already gone, which counts as handled. No points are
    // charged in that case.
    if (!item)
        return true;
    // The subtraction is done in 32 bits and held at the lowest 16-bit value: a count of -32768
    // would give -32769, which would wrap to 32767 in the cast.
    item->SetCount(int16_t(std::max<int32_t>(item->GetCount() - 1, std::numeric_limits<int16_t>::min())));
    if (item->HasAttrition())
        item->Wear(1);
    if (item->IsUsedUp())
        container->RemoveStuff(item->GetId());
    if (const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr) {
        // The item may have left its container just above; the local pointer keeps it alive for
        // working out the cost.
        ChargeItemUse(*unit, *item);
        ShowUnitOnScreen(unit);
    }
    return true;
}

bool CombatSession::SetUnitContainer(int64_t unitId, const EquippedIds& equipped,
                                     IntrusivePtr<GameContainer> container)
{
    const IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (!unit)
        return false;
    unit->SetContainer(container);
    if (const IntrusivePtr<Unit>& record = unit->GetUnit())
        for (size_t slot = 0; slot < equipped.size(); ++slot)
            record->SetEquippedStuffId(int32_t(slot), equipped[slot]);
    RefreshUnitStatusIcons(*unit);
    if (unitId == m_selectedUnitId)
        ShowUnitOnScreen(unit);
    return true;
}

bool CombatSession::OnTrapPlaced(int64_t playerId, int16_t team, int16_t prototypeId, int64_t objectId, int16_t kind)
{
    LobbyData& lobby = GetLobbyData();
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (selected && lobby.IsOwnPlayer(playerId)) {
        // The trap was one of the own units' items.
        for (const IntrusivePtr<GameContainer>& container : lobby.unitContainers) {
            // The object id of the trap is also the id of the item it was made from. The search
            // ends at the first container that gave the item up.
            if (container && container->RemoveStuff(objectId))
                break;
        }
        ShowUnitOnScreen(selected);
    }
    const IntrusivePtr<GamePlayer> player = FindGamePlayer(playerId);
    if (player && player->team == m_ownTeam)
        PlaySound(kTrapPlacedSound);
    // The list is created with the first trap, so other code must expect it to be null until then.
    if (!m_mapObjects)
        m_mapObjects = new MapObjectList();
    // No picture until a map update puts it on its cell.
    m_mapObjects->Add(uint16_t(prototypeId), uint64_t(objectId), kNoCell, team, playerId, kind);
    return true;
}
