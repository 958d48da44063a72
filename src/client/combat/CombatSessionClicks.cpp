/*
 * Turns clicks on map cells, and a few interface requests, into messages through the game client
 * or into local changes of the combat session. A click passes through three stages: the helpers
 * gather plain facts plus pointers to the objects involved, DecideClick picks an outcome from the
 * facts alone, and OnClick carries it out using the pointers. Walking loops back, because a walk's
 * last step enters OnClick again with fromWalk set. The remaining methods check selection, turn,
 * cost or slot before they send or open anything, and manage the single cost label kept beside the
 * pointer.
 */
#include "client/combat/CombatSession.h"

#include <cmath>

#include "client/combat/ClickRules.h"
#include "client/items/NameTables.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/GameClient.h"
#include "core/Log.h"
#include "gui/KeyCodes.h"
#include "gui/KeyboardListener.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"

namespace {

const int32_t kLevelDoorType = 1;
const int32_t kLevelContainerType = 2;
// Items of this type stand on a door's cell and keep it from being used.
const int32_t kLevelDoorBlockerType = 4;
// The floating cost label: font, layer, place beside the pointer.
const int32_t kLabelFont = 0;
const int32_t kLabelLayer = 6;
const uint32_t kLabelColour = 0xFFFFFFFF;
const uint32_t kLabelShadowColour = 0xFF000000;
// Added to the pointer position in ShowActionPointLabel: a pointer at (100, 50) puts the label at
// (102, 40, -100).
const Vector3 kLabelOffset(2.0f, -10.0f, -100.0f);

// What a click works on besides the plain facts: the acting unit, the unit
// on the cell, the mode's item and what stands on the cell.
struct ClickScene {
    // Null when nothing is selected and the cell is empty, or when the selected unit is not
    // active; in that case the other members stay null too.
    IntrusivePtr<CombatUnit> unit;
    IntrusivePtr<CombatUnit> target;
    IntrusivePtr<StuffPrototype> item;
    IntrusivePtr<MapItem> container;
    IntrusivePtr<MapItem> door;
    // Set just for a mode item of the medikit kind that the acting unit carries; the apply message
    // needs this item's own id, not its prototype id.
    IntrusivePtr<StuffItem> medikit;
    std::vector<Point16> path;
};

int32_t CommonPoints(const CombatUnit& unit)
{
    return unit.GetActionPoints(CombatUnit::PointsCommon);
}

// Exact payment is enough: a cost of 4 passes with 4 points and fails with 3.
bool CanPay(const CombatUnit& unit, int32_t action)
{
    return unit.GetActionCost(action) <= CommonPoints(unit);
}

// Bags are told from other containers by prototype name alone; an item without a prototype counts
// as no bag.
bool IsBag(const MapItem& item)
{
    return item.GetPrototype() && item.GetPrototype()->GetName() == BagObjectName;
}

// The weapon the unit would fire: its first weapon, or an item of the
// mode's prototype when that differs.
IntrusivePtr<StuffItem> AimedWeapon(const CombatUnit& unit, uint16_t prototypeId)
{
    IntrusivePtr<StuffItem> weapon = unit.GetEquippedStuff(1);
    if (weapon && weapon->GetPrototypeId() == prototypeId)
        return weapon;
    // This temporary item exists to answer questions about range, cost and ammo; it is not put
    // into the unit's container.
    weapon = new StuffItem();
    weapon->SetPrototype(prototypeId);
    return weapon;
}

// Requires range, points and, for weapons that use ammo, at least one round. Range and cost are
// asked with the unit's stats, so two units can get different answers for the same weapon and
// cell.
bool CanAttack(const CombatUnit& unit, const IntrusivePtr<StuffPrototype>& prototype, uint16_t prototypeId,
               const Point16& cell)
{
    const IntrusivePtr<StuffItem> weapon = AimedWeapon(unit, prototypeId);
    // Stays 0 when the unit has no container or no fitting rounds, which rules out a weapon that
    // uses ammo but not one that needs none.
    int32_t ammo = 0;
    const IntrusivePtr<GameContainer>& container = unit.GetContainer();
    if (container) {
        if (const IntrusivePtr<StuffItem> rounds = container->FindAmmoFor(prototype)) {
            // Needed as an argument of CountStuff; the returned count is what decides.
            int32_t total = 0;
            ammo = container->CountStuff(rounds->GetPrototypeId(), total);
        }
    }
    const float distance = (unit.GetCell() - cell).Length();
    return weapon->IsInRange(distance, &unit.GetStats()) && weapon->GetUseCost(&unit.GetStats()) <= CommonPoints(unit) &&
           (!weapon->UsesAmmo() || ammo > 0);
}

// Whether looking through the optic from the unit's cell at the cell would
// show one cell the side does not see now.
bool OpticShowsNew(CombatSession& session, const CombatUnit& unit, const StuffPrototype& prototype,
                   const Point16& cell)
{
    const OpticPrototype* optic = dynamic_cast<const OpticPrototype*>(&prototype);
    const IntrusivePtr<LevelMap>& level = session.GetLevel();
    const IntrusivePtr<Matrix>& seen = session.GetVisibleCells();
    if (optic == nullptr || !level || !seen)
        return false;
    // Marking changes the matrix it is given, so it works on a clone; marking the session's own
    // matrix would show cells as seen merely because the pointer clicked there.
    IntrusivePtr<Matrix> copy = seen->Clone();
    ViewerRecord viewer;
    viewer.eye = unit.GetCell();
    viewer.centre = cell;
    // Rounds to the nearest whole cell with halves going up: 4.4 becomes 4 and 4.5 becomes 5.
    viewer.radius = int16_t(std::floor(optic->GetViewRadius(&unit.GetStats()) + 0.5f));
    return level->MarkVisibleCells(viewer, copy.Get());
}

// Expects the session's unit list to exist. That holds because GatherClickFacts gets here after
// ActingUnit has found a unit in that same list.
void GatherTargetFacts(CombatSession& session, ClickScene& scene, ClickFacts& facts)
{
    const IntrusivePtr<CombatUnitList>& units = session.GetUnits();
    scene.target = units->FindActiveUnitAt(facts.cell);
    facts.hasTarget = scene.target != nullptr;
    if (facts.hasTarget) {
        facts.targetCell = scene.target->GetCell();
        facts.targetRelation = scene.target->GetRelation();
        facts.targetIsSelected = int64_t(scene.target->GetUnitId()) == session.GetSelectedUnitId();
    }
    const IntrusivePtr<MapObjectList>& objects = session.GetMapObjects();
    // Objects of the side's own team are normally left out of the search; holding ctrl passes -1
    // instead, so that team is no longer the excluded one.
    const int16_t team = facts.ctrl ? int16_t(-1) : int16_t(session.GetOwnTeam());
    facts.objectsOnCell = objects && !objects->GetAtCellExceptTeam(facts.cell, team).empty();
}

// Runs for an own unit on its own turn. A prototype id of 0 means the mode has no item; then, or
// when the prototype is not found, the item facts keep their defaults.
void GatherItemFacts(CombatSession& session, ClickScene& scene, ClickFacts& facts)
{
    const uint16_t prototypeId = session.GetItemPrototypeId();
    if (prototypeId == 0)
        return;
    scene.item = StuffRepository::Instance()->FindStuffPrototype(int16_t(prototypeId));
    if (!scene.item)
        return;
    // The kind is recorded for whatever item was found, while the switch adds the one costly check
    // that matters for that kind.
    facts.itemKind = scene.item->GetKind();
    const CombatUnit& unit = *scene.unit;
    switch (facts.itemKind) {
    case kClickWeaponKind:
        facts.attackPossible = CanAttack(unit, scene.item, prototypeId, facts.cell);
        break;
    case kClickOpticKind:
        facts.opticShowsNew = OpticShowsNew(session, unit, *scene.item, facts.cell);
        break;
    case kClickMedikitKind:
        if (unit.GetContainer())
            scene.medikit = unit.GetContainer()->FindStuffByPrototype(prototypeId);
        facts.hasMedikitItem = scene.medikit != nullptr;
        break;
    default:
        break;
    }
}

void GatherCellFacts(CombatSession& session, ClickScene& scene, ClickFacts& facts)
{
    const IntrusivePtr<LevelMap>& level = session.GetLevel();
    if (level) {
        scene.container = level->FindItemAtCell(facts.cell, kLevelContainerType, false);
        facts.containerOnCell = scene.container != nullptr;
        facts.containerIsBag = facts.containerOnCell && IsBag(*scene.container);
        // Worked out even when the cell has no container, so it means something only together with
        // containerOnCell; doorAffordable relates to doorOnCell in the same way.
        facts.containerAffordable = CanPay(*scene.unit, CombatUnit::ActionExchange);
        scene.door = level->FindItemAtCell(facts.cell, kLevelDoorType, true);
        facts.doorOnCell = scene.door != nullptr;
        if (facts.doorOnCell) {
            facts.doorCell = scene.door->GetCell();
            // Tested at the cell the door itself reports, not at the clicked one; the UseDoor
            // branch of OnClick sends that same cell.
            facts.doorCellTaken = level->FindItemAtCell(facts.doorCell, kLevelContainerType, false) ||
                                  level->FindItemAtCell(facts.doorCell, kLevelDoorBlockerType, false);
        }
        facts.doorAffordable = CanPay(*scene.unit, CombatUnit::ActionCellObject);
    }
    const IntrusivePtr<DistanceMap>& distances = session.GetDistanceMap();
    facts.hasDistanceMap = distances != nullptr;
    if (facts.hasDistanceMap) {
        facts.cellUnreachable = distances->IsUnreachable(facts.cell);
        scene.path = distances->GetPath(facts.cell);
        // Counts the path as the distance map returns it, before OnClick may append the clicked
        // cell for a walk that ends in an action.
        facts.pathLength = scene.path.size();
    }
}

// The acting unit is the selected one; without a selection the one on the
// cell.
IntrusivePtr<CombatUnit> ActingUnit(CombatSession& session, const Point16& cell)
{
    const IntrusivePtr<CombatUnitList>& units = session.GetUnits();
    if (!units)
        return nullptr;
    const int64_t selected = session.GetSelectedUnitId();
    // An id of 0 means no selection. A selected unit that is no longer active gives null; there is
    // no fallback to the unit on the cell.
    return selected != 0 ? units->FindActiveUnit(uint64_t(selected)) : units->FindActiveUnitAt(cell);
}

// Fills both outputs in step: the facts drive the decision, and the scene holds the objects those
// facts describe. A fact such as hasTarget therefore vouches for the matching pointer.
ClickFacts GatherClickFacts(CombatSession& session, ClickScene& scene, const Point16& cell, bool left, bool fromWalk)
{
    ClickFacts facts;
    facts.cell = cell;
    facts.left = left;
    facts.fromWalk = fromWalk;
    facts.busy = session.IsBusy();
    scene.unit = ActingUnit(session, cell);
    facts.hasUnit = scene.unit != nullptr;
    facts.walkRuns = session.GetWayPoints() != nullptr;
    // Right clicks, and left clicks while the session is busy, are decided on the few facts set so
    // far. A click coming from a walk passes even when busy, otherwise the action at its end could
    // not happen.
    if (!facts.hasUnit || !left || (facts.busy && !fromWalk))
        return facts;
    facts.unitCell = scene.unit->GetCell();
    // A relation of 0 marks the side's own unit; RequestSwitchWeapon relies on the same value.
    facts.ownUnit = scene.unit->GetRelation() == 0;
    facts.ownTurn = session.IsOwnTurn();
    facts.ctrl = session.IsControlHeld();
    facts.actionMode = session.GetActionMode();
    facts.holdPassed = !session.IsQueueHeld();
    facts.moveAllowed = session.IsMoveAllowed();
    GatherTargetFacts(session, scene, facts);
    if (facts.ownUnit && facts.ownTurn)
        GatherItemFacts(session, scene, facts);
    GatherCellFacts(session, scene, facts);
    return facts;
}

} // namespace

void CombatSession::OnClick(const Point16& cell, bool left, bool fromWalk)
{
    // A walk's last step clicks through here and may end the walk: it stays
    // alive until the click is done.
    const IntrusivePtr<WayPointManager> walk = m_wayPoints;
    ClickScene scene;
    const ClickFacts facts = GatherClickFacts(*this, scene, cell, left, fromWalk);
    // The branches below use scene pointers without null checks, so DecideClick must choose an
    // outcome only when its fact is set, for example Select with hasTarget or UseDoor with
    // doorOnCell. A new outcome needs the same care.
    const ClickDecision decision = DecideClick(facts);
    // May be null; the sending branches then skip their message, but the rest of the branch still
    // runs.
    GameClient* client = GetClient();
    const int64_t unitId = scene.unit ? int64_t(scene.unit->GetUnitId()) : 0;
    switch (decision) {
    case ClickDecision::None:
        return;
    case ClickDecision::Ignore:
        LogLine(LogLevel::Warning) << "Click ignored";
        return;
    case ClickDecision::StopWalk:
    case ClickDecision::ClearSelection:
        // Both outcomes drop the path preview and the action mode; they differ in that stopping a
        // walk keeps the selection and rebuilds its distances.
        ShowPathPreview(0);
        if (decision == ClickDecision::StopWalk) {
            ResetPendingObject();
            RebuildDistanceMap();
        } else {
            SelectUnit(0);
        }
        SetActionMode(NoActionMode, 0);
        return;
    case ClickDecision::Select:
        SelectUnit(int64_t(scene.target->GetUnitId()));
        return;
    case ClickDecision::Inventory:
        OpenInventory(int64_t(scene.target->GetUnitId()));
        return;
    case ClickDecision::Attack:
        // The item id is read here, ahead of the mode reset after the switch, which passes 0 as
        // the item.
        if (client)
            client->SendAttack(unitId, cell, m_itemPrototypeId);
        break;
    case ClickDecision::UseOptic:
        if (client)
            client->SendUseItem(unitId, cell, m_itemPrototypeId);
        break;
    case ClickDecision::ApplyMedikit:
        if (client)
            client->SendApplyStuff(unitId, int64_t(scene.target->GetUnitId()), scene.medikit->GetId());
        break;
    // Sends nothing; breaking out of the switch is enough to reach the mode reset.
    case ClickDecision::LeaveMode:
        break;
    case ClickDecision::OpenContainer:
        // Unlike the item branches, this one returns directly and leaves the action mode as it is.
        ResetPendingObject();
        if (client)
            client->SendExchangeRequest(unitId, scene.container->GetId());
        return;
    case ClickDecision::UseDoor:
        ResetPendingObject();
        if (client)
            client->SendCellAction(unitId, scene.door->GetCell());
        return;
    case ClickDecision::Walk:
    case ClickDecision::WalkAndAct:
        // The clicked cell becomes the last way point, where the action takes place: a path of 3
        // cells is handed over as 4.
        if (decision == ClickDecision::WalkAndAct)
            scene.path.push_back(cell);
        // The walk is stored and its flag set before the first step, since a step can click back
        // into OnClick, which reads the session's current walk.
        SetWayPoints(new WayPointManager(scene.path, *this));
        m_wayPoints->SetActAtDestination(decision == ClickDecision::WalkAndAct);
        m_wayPoints->Step();
        return;
    }
    // Whatever the item's click sent, its mode ends.
    SetActionMode(NoActionMode, 0);
}

// Returns false when a check refuses the request, otherwise whatever the client reports for the
// send.
bool CombatSession::RequestSwitchWeapon()
{
    const IntrusivePtr<CombatUnit> unit = FindSelectedUnit();
    GameClient* client = GetClient();
    if (!client || !unit || unit->GetRelation() != 0 || !IsOwnTurn() || !CanPay(*unit, CombatUnit::ActionSwitchWeapon))
        return false;
    const IntrusivePtr<Unit>& record = unit->GetUnit();
    // An id of 0 is an empty slot. One filled slot is enough to switch; with both empty there is
    // nothing to swap.
    if (record->GetEquippedStuffId(1) == 0 && record->GetEquippedStuffId(2) == 0)
        return false;
    return client->SendSwitchWeapon(m_selectedUnitId);
}

bool CombatSession::RequestSpecialAction(int32_t index)
{
    const IntrusivePtr<CombatUnit> unit = FindSelectedUnit();
    GameClient* client = GetClient();
    if (!client || !unit || !IsOwnTurn())
        return false;
    // Only the actions of the cost table are known; any other index is
    // refused rather than priced.
    const int32_t cost = SpecialActionCost(index);
    // A negative cost stands for an unknown index. A cost of 0 passes even without points, while a
    // cost of 3 with 2 points is refused.
    if (cost < 0 || CommonPoints(*unit) < cost)
        return false;
    return client->SendSpecialAction(m_selectedUnitId, index);
}

// Asks for an exchange between the selected unit and the team mate in the clicked slot. Empty
// slots and the selected unit's own slot do nothing.
void CombatSession::OnTeamSlotClick(int32_t slot)
{
    GameClient* client = GetClient();
    if (!client || slot < 0 || slot >= LobbyData::UnitCount || m_selectedUnitId == 0)
        return;
    const IntrusivePtr<Unit>& mate = client->GetLobbyData().units[slot];
    if (!mate || int64_t(mate->GetUnitId()) == m_selectedUnitId)
        return;
    const int64_t mateId = int64_t(mate->GetUnitId());
    // An exchange is refused while either of its two units is the one walking; a walk by a third
    // unit does not stand in the way.
    if (m_wayPoints && m_wayPoints->GetSourceUnit()) {
        const int64_t walker = int64_t(m_wayPoints->GetSourceUnit()->GetUnitId());
        if (walker == m_selectedUnitId || walker == mateId)
            return;
    }
    client->SendExchangeRequest(m_selectedUnitId, mateId);
}

void CombatSession::OpenInventory(int64_t unitId)
{
    GameClient* client = GetClient();
    if (client == nullptr || !m_units || !QueryField(unitId))
        return;
    // The interface opens inventories by lobby slot, so the unit id is translated first; a
    // negative slot means the unit is not in the lobby's list.
    const int32_t slot = client->GetLobbyData().FindUnitSlot(unitId);
    const IntrusivePtr<CombatUnit> unit = m_units->FindActiveUnit(uint64_t(unitId));
    if (slot < 0 || !unit || !unit->GetContainer())
        return;
    client->GetGuiLink().OpenUnitInventory(slot);
}

// The old label goes first, so each early return below leaves no label rather than an outdated
// one.
void CombatSession::ShowActionPointLabel(const Vector2& position, bool moveFirst, int32_t cost, bool remaining)
{
    DropActionPointLabel();
    const IntrusivePtr<CombatUnit> unit = FindSelectedUnit();
    if (!unit || !IsOwnTurn())
        return;
    // Comes before the cost check, so a cost of 0 or less still updates the screen's preview
    // although no label is built.
    if (m_gameScreen)
        m_gameScreen->PreviewActionPoints(unit, moveFirst, cost);
    if (cost <= 0)
        return;
    const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFont(kLabelFont);
    if (!font)
        return;
    const std::string text = ActionPointLabelText(cost, remaining, unit->GetActionPoints(CombatUnit::PointsLeft));
    IntrusivePtr<SceneNode> label = new SceneNode();
    font->BuildText(text, label, kLabelColour, -1, kLabelShadowColour, true);
    label->SetLayer(kLabelLayer, true);
    label->SetPosition(Vector3(position.x, position.y, 0.0f) + kLabelOffset, true);
    EngineApplication::Instance()->AddNode(label, true, true);
    // Remembered so that DropActionPointLabel can take this same node out of the scene again.
    m_actionPointLabel = label;
}

// Can be called at any time: without a label it does nothing, and clearing the pointer after
// removal keeps a second call from removing the node twice.
void CombatSession::DropActionPointLabel()
{
    if (!m_actionPointLabel)
        return;
    EngineApplication::Instance()->RemoveNode(m_actionPointLabel, true, true, false);
    m_actionPointLabel = nullptr;
}
