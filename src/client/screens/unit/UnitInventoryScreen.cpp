/*
 * Edits one unit's items on a working copy and passes the result on when the player switches unit
 * or leaves. SelectUnit fills the turn record and the shared desk (carried item, two sides,
 * stats), derives from the turn whether editing is allowed, and then refreshes; clicks and drops
 * work on that desk. ApplyChanges must run before the next SelectUnit, because a selection
 * replaces both sides of the desk. In a battle the stats come from the combat unit, otherwise from
 * the lobby's unit.
 */
#include "client/screens/unit/UnitInventoryScreen.h"

#include "client/combat/CombatSession.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/unit/BattleUnitPanel.h"
#include "client/screens/battle/GameScreen.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "scene/EngineApplication.h"

namespace {

const char* const kInventoryLayout = "/gui/unitinventoryscreen.xml";
constexpr int32_t kDropCapacity = 1000;

} // namespace

PressMemory& UnitInventoryScreen::Presses()
{
    // Built on the first call and kept between screens, so the constructor can hand it to the base
    // class before its own members exist.
    static PressMemory memory = ResetPressMemory(EquipMode::Inventory);
    return memory;
}

bool& UnitInventoryScreen::PlacedOnce()
{
    static bool placed = false;
    return placed;
}

UnitInventoryScreen::UnitInventoryScreen(GameClient& client, int32_t position)
    : EquipScreen(EquipMode::Inventory, client, kInventoryLayout, Presses())
{
    // Without a layout there is nothing to bind, so no unit gets selected either.
    if (!IsLoaded())
        return;
    BindSideButton("sortbutton", 0, &EquipScreen::OnSortButton);
    BindSideButton("packammo", 0, &EquipScreen::OnPackAmmoButton);
    if (m_dropButton)
        m_dropButton->SetEnabled(false);
    // The level has to be on the desk before SelectUnit below: outside a battle the unit's stats
    // are applied at that level.
    if (const IntrusivePtr<PlayerProfile>& profile = Lobby().profile)
        m_desk.level = profile->level;
    // Outside a battle each position counts as alive. In a battle a position without a combat unit
    // counts as dead, just like a fallen one.
    bool alive[kEquipSlotCount] = {true, true, true};
    if (IsInBattle()) {
        for (int32_t i = 0; i < kEquipSlotCount; ++i) {
            const IntrusivePtr<CombatUnit> unit = BattleUnit(i);
            alive[i] = unit && unit->IsAlive();
        }
    }
    BuildUnitIcons(alive);
    SelectUnit(position);
    // The hint pointed here; it has done its work.
    if (GameScreen* battle = BattleScreen(); battle && battle->GetToolbar())
        battle->GetToolbar()->ExpireInventoryHint();
}

GameScreen* UnitInventoryScreen::BattleScreen() const
{
    CombatSession* session = Session();
    if (session == nullptr || !IsInBattle())
        return nullptr;
    return dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
}

CombatSession* UnitInventoryScreen::Session() const
{
    // The cast gives null when the client's combat link is of another type, so callers test the
    // result before use.
    return dynamic_cast<CombatSession*>(&m_client.GetCombatLink());
}

IntrusivePtr<CombatUnit> UnitInventoryScreen::BattleUnit(int32_t position) const
{
    CombatSession* session = Session();
    // The position is used as an index without a test here; callers pass 0 to kEquipSlotCount - 1.
    const IntrusivePtr<Unit>& unit = Lobby().units[position];
    if (session == nullptr || !session->GetUnits() || !unit)
        return nullptr;
    return session->GetUnits()->FindUnit(unit->GetUnitId());
}

bool UnitInventoryScreen::SelectUnit(int32_t position)
{
    if (position < 0 || position >= kEquipSlotCount)
        return false;
    LobbyData& lobby = Lobby();
    const IntrusivePtr<Unit> unit = lobby.units[position];
    const IntrusivePtr<GameContainer> container = lobby.unitContainers[position];
    // Nothing has been changed up to here, so a failed selection leaves the former unit and its
    // desk in place.
    if (!unit || !container) {
        LogLine(LogLevel::Error) << "Inventory: invalid unit or unitcontainer";
        return false;
    }
    // A rebuilt copy must not leave the old copy's item on the mouse.
    EndCarryShown();
    // Starts from defaults, so that no battle value of the former unit survives into this
    // selection.
    m_turn = InventoryTurn();
    m_turn.inCombat = IsInBattle();
    m_desk.stats = StatBlock();
    if (m_turn.inCombat) {
        const IntrusivePtr<CombatUnit> battleUnit = BattleUnit(position);
        CombatSession* session = Session();
        const int64_t turnPlayer = m_client.GetCombatLink().GetTurnPlayerId();
        m_turn.alive = battleUnit && battleUnit->IsAlive();
        m_turn.walking = session != nullptr && session->GetWayPoints() && session->GetWayPoints()->GetSourceUnit() &&
                         session->GetWayPoints()->GetSourceUnit()->GetUnitId() == unit->GetUnitId();
        // Two conditions: the player on turn is one of ours, and the unit belongs to that very
        // player. Without a combat unit the first alone decides.
        m_turn.ownTurn =
            lobby.IsOwnPlayer(turnPlayer) && (!battleUnit || int64_t(battleUnit->GetOwnerId()) == turnPlayer);
        if (battleUnit) {
            m_turn.actionPoints = battleUnit->GetActionPoints(0);
            m_turn.actionCost = battleUnit->GetActionCost(kEditAction);
            m_desk.stats.Add(battleUnit->GetStats());
        }
        if (session != nullptr)
            session->SelectUnit(int64_t(unit->GetUnitId()));
    } else if (unit->GetStats()) {
        unit->GetStats()->Apply(m_desk.stats, m_desk.level);
    }
    // Needs the finished turn record; the components, the stuff handlers and the beginner's hints
    // below all follow this flag.
    m_editable = IsInventoryEditable(m_turn);
    BeginSelection(position);
    // Edits go to a clone, so the lobby's container stays as recorded and ApplyChanges can pass
    // both on together.
    m_desk.sides[0] = container->Clone();
    // A new empty container for each selection: items dropped for the former unit must not be sent
    // again under this one.
    m_desk.sides[1] = new GameContainer(0, kDropCapacity);
    for (const char* name : {"sortbutton", "invframe"}) {
        if (IntrusivePtr<GUIComponent> component = GetRoot()->FindComponent(name))
            component->SetEnabled(m_editable);
    }
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (m_panel->GetSlot(slot))
            m_panel->GetSlot(slot)->SetEnabled(m_editable);
        if (m_panel->GetFrame(slot))
            m_panel->GetFrame(slot)->SetEnabled(m_editable);
    }
    if (m_lists[0])
        m_lists[0]->SetEnabled(m_editable);
    BindStuffHandlers(m_editable);
    const IntrusivePtr<PlayerProfile>& profile = lobby.profile;
    // Fixed once per selection. Experience must be exactly 0, so a player with a single point
    // already gets no hints.
    m_beginnerHints = !PlacedOnce() && m_editable && profile && profile->experience == 0;
    Refresh();
    return true;
}

void UnitInventoryScreen::DropBeginnerHints()
{
    // Walks over the addresses of both members, so that each is expired and also set to null; the
    // getters then report it as not shown.
    for (IntrusivePtr<SceneNode>* hint : {&m_takeHint, &m_placeHint}) {
        if (*hint)
            (*hint)->Expire(true);
        *hint = nullptr;
    }
}

void UnitInventoryScreen::BeginRefresh()
{
    DropBeginnerHints();
    // The old hints are gone by now and are rebuilt from the present desk. A null suggestion also
    // keeps MarkEntry from adding its hint.
    m_suggested = m_beginnerHints ? SuggestBeginnerWeapon(m_desk) : nullptr;
    // The place hint appears only while the suggested item itself is being carried and slot 1
    // exists to point at.
    if (!m_suggested || m_desk.carried != m_suggested || !m_panel->GetSlot(1))
        return;
    m_placeHint = EffectHelper::Instance()->CreateAnimatedQuad(LocalText("gamehint.inventoryplace"),
                                                               EffectHelper::kAbove, true);
    m_placeHint->SetLayer(GetLayer() + 1, true);
    m_placeHint->SetPosition(m_panel->GetSlot(1)->GetWorldPosition(), true);
    EngineApplication::Instance()->AddNode(m_placeHint, true, true);
}

void UnitInventoryScreen::MarkEntry(const StuffItem& item, ListItemData& entry)
{
    // Compares addresses, not kinds: a second item like the suggested one gets no hint.
    if (!m_suggested || &item != m_suggested.Get())
        return;
    // An item without a picture still carries the hint.
    if (!entry.node)
        entry.node = new SceneNode();
    m_takeHint = EffectHelper::Instance()->CreateAnimatedQuad(LocalText("gamehint.inventorytake"),
                                                              EffectHelper::kAbove, true);
    m_takeHint->SetLayer(GetLayer() + 1, true);
    m_takeHint->SetPosition(Vector3(0.0f, 0.0f, -1000.0f), true);
    entry.node->AddChild(m_takeHint);
}

std::string UnitInventoryScreen::StatusText(bool overloaded) const
{
    std::string text = EquipScreen::StatusText(overloaded);
    // An empty key means there is nothing to add, and the base class's text stands alone.
    const std::string key = ViewOnlyKey(m_turn, m_editable);
    if (!key.empty())
        text += LanguageManager::Instance()->GetLocalText(key);
    return text;
}

bool UnitInventoryScreen::ApplyChanges(bool sendNow)
{
    // Covers a call before any unit was selected.
    if (m_current < 0 || !m_desk.sides[0])
        return false;
    LobbyData& lobby = Lobby();
    const IntrusivePtr<Unit> unit = lobby.units[m_current];
    const IntrusivePtr<GameContainer> recorded = lobby.unitContainers[m_current];
    if (!unit || !recorded)
        return false;
    const bool inCombat = IsInBattle();
    // The helper decides what has to go out, if anything. The result is true only when a send was
    // tried and succeeded; Nothing ends in false.
    switch (ApplyInventoryChanges(m_desk, *unit, *recorded, m_editable, inCombat, sendNow)) {
    case ApplySend::InventoryChange: {
        const bool sent =
            m_client.SendInventoryChange(int64_t(unit->GetUnitId()), m_desk.ids, *m_desk.sides[0], *m_desk.sides[1]);
        // What was dropped has gone to the server once.
        m_desk.sides[1] = new GameContainer(0, kDropCapacity);
        return sent;
    }
    case ApplySend::StuffTransfer:
        return m_client.SendStuffTransfer();
    case ApplySend::Nothing:
        break;
    }
    return false;
}

void UnitInventoryScreen::ClickUnit(int32_t position)
{
    if (position < 0 || position >= kEquipSlotCount)
        return;
    // An item can be handed to another unit only outside a battle. In a battle, with empty hands
    // or on the current unit, the click applies the edit and selects, which builds a fresh working
    // copy.
    if (IsInBattle() || !m_desk.IsCarrying() || position == m_current) {
        EndCarryShown();
        ApplyChanges(false);
        SelectUnit(position);
        return;
    }
    const IntrusivePtr<GameContainer> other = Lobby().unitContainers[position];
    const IntrusivePtr<GameContainer> recorded = Lobby().unitContainers[m_current];
    if (!other || !recorded || !other->HasRoom())
        return;
    // Read before GiveCarried works on the desk, so the removal below does not depend on what is
    // carried afterwards.
    const int64_t id = m_desk.carried->GetId();
    const MoveOutcome outcome = GiveCarried(m_desk, *other);
    // The item leaves the giver's record too, or it would stand in the records of both units.
    if (outcome.refresh)
        recorded->RemoveStuff(id);
    Show(outcome);
}

void UnitInventoryScreen::Drop()
{
    if (!m_desk.IsCarrying() || !m_editable)
        return;
    // In a battle the item drops at once; outside one the player is asked first and
    // OnDropConfirmed carries on.
    if (IsInBattle())
        Show(DropCarried(m_desk));
    else
        AskQuestion("Screen.Inventory.DropQuery", &EquipScreen::OnDropConfirmed);
}

int32_t UnitInventoryScreen::NextUnit() const
{
    // The steps run up to and including the slot count, so the current unit is tried last. With
    // three slots and unit 2 current, the order is 0, 1, 2.
    for (int32_t step = 1; step <= kEquipSlotCount; ++step) {
        const int32_t next = (m_current + step) % kEquipSlotCount;
        if (m_alive[next])
            return next;
    }
    return m_current;
}

void UnitInventoryScreen::OnRemove()
{
    m_client.GetCombatLink().SetBusyFor(kClickBusyTime);
    EndCarryShown();
    // Here sendNow is true, while a unit switch passes false. It comes before the base class's
    // OnRemove, while the desk still holds the edit.
    ApplyChanges(true);
    DropBeginnerHints();
    if (CombatSession* session = Session())
        ShowSelectedUnitAgain(*session);
    EquipScreen::OnRemove();
}
