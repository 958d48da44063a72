/*
 * Turns the hovered battle cell into a cursor, a hint and an action point label, and turns a press
 * on an item button into an action of the selected unit. RefreshCursor gathers facts about the
 * cell, lets ChooseItemMode and ChooseCursor decide, and then draws the answer. UseItem and
 * UseWeaponSlot1 either set an action mode or send a command through the client. The two paths
 * meet in m_actionMode and m_itemPrototypeId, which SetActionMode writes and a later cursor
 * refresh reads. The remaining code keeps the exchange buttons on neighbouring mates and settles
 * figures and walks once no more steps arrive.
 */
#include "client/combat/CombatSession.h"

#include <cmath>
#include <iterator>

#include "client/combat/ClickRules.h"
#include "client/combat/CursorRules.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/mapview/MapView.h"
#include "client/protocol/GameClient.h"
#include "client/units/UnitFaceManager.h"
#include "core/FormatText.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/KeyboardListener.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "scene/NodeFactory.h"

namespace {

// LevelMap::FindItemAtCell's item types.
const int32_t DoorItemType = 1;
const int32_t ContainerItemType = 2;
const char* const BagPrototypeName = "bag";
// "grenade" of WeaponClassNames.
const int32_t GrenadeWeaponClass = 6;
// The weapon upgrade slots whose item the upgrade's button uses
// (UpgradeKindNames).
const int32_t OpticUpgradeSlot = 1;
const int32_t LauncherUpgradeSlot = 2;
const int32_t SwordUpgradeSlot = 3;
// A trap is not planted this near another planted one.
const float TrapSpacing = 1.7f;
const int32_t TrapRefusalHold = 200;
const char* const ExchangeButtonNode = "/gui/component/btn-small-create.xml";
const float ExchangeButtonSize = 22.0f;

// Straight-line distance in cells, so a diagonal neighbour is 1.41 away and not 1.
float CellDistance(const Point16& a, const Point16& b)
{
    const float dx = float(int32_t(a.x) - int32_t(b.x));
    const float dy = float(int32_t(a.y) - int32_t(b.y));
    return std::sqrt(dx * dx + dy * dy);
}

// The button carries the session that made it: the battle of its own
// client, which need not be the program's.
void OnExchangeButtonClick(IntrusivePtr<GUIComponent> button, int32_t, int32_t)
{
    // ShowExchangeButtons stores the session as user data and the mate's lobby slot as the tag, so
    // the handler needs no other lookup. A button without user data does nothing.
    if (auto* session = static_cast<CombatSession*>(button->GetUserData()))
        session->OnTeamSlotClick(button->GetTag());
}

} // namespace

// Either Control key counts. Without a client or a keyboard the answer is false, so callers need
// no check of their own.
bool CombatSession::IsControlHeld() const
{
    const GameClient* client = GetClient();
    const IntrusivePtr<KeyboardListener> keyboard = client ? client->GetInput().GetKeyboard() : nullptr;
    return keyboard && (keyboard->GetKeyState(KEY_LCONTROL) || keyboard->GetKeyState(KEY_RCONTROL));
}

// Best insight effect among the living units of the own team that can trace a line to the cell
// within their own view radius, or 0 when there is none. The cheap comparison comes first, so a
// line is traced just for a unit that would raise the result: with effects 2, 1 and 3, and the
// first unit seeing the cell, the second is never traced.
int32_t CombatSession::FindInsight(const Point16& cell)
{
    int32_t insight = 0;
    if (!m_units || !m_level || m_ownTeam == 0)
        return insight;
    const IntrusivePtr<CombatUnitList> team = m_units->GetAliveInTeam(m_ownTeam);
    for (const IntrusivePtr<CombatUnit>& unit : team->GetUnits()) {
        const int32_t effect = unit->GetStats().effects[EffectInsight];
        if (effect > insight &&
            m_level->TraceLine(unit->GetCell(), cell, unit->GetStats().features[FeatureViewRadius], 1, nullptr, false))
            insight = effect;
    }
    return insight;
}

// Tries out the view from the hovered cell without using the optic. The marking runs on a clone of
// the visible cells, or on a fresh grid when there are none, so m_visibleCells keeps its contents.
// The result also decides the tint of the zone that ShowViewZone draws.
bool CombatSession::PreviewOptic(const CombatUnit& unit, const Point16& cell, const StuffPrototype& optic)
{
    const OpticPrototype* lens = dynamic_cast<const OpticPrototype*>(&optic);
    bool seen = false;
    if (lens && m_level) {
        IntrusivePtr<Matrix> grid = m_visibleCells ? m_visibleCells->Clone()
                                                   : IntrusivePtr<Matrix>(new Matrix(m_level->GetWidth(),
                                                                                     m_level->GetHeight()));
        ViewerRecord viewer;
        viewer.eye = unit.GetCell();
        viewer.centre = cell;
        // Rounds to the nearest whole cell, halves upwards: 6.4 gives 6 and 6.5 gives 7. The drawn
        // zone uses the unrounded radius.
        viewer.radius = int16_t(std::floor(lens->GetViewRadius(&unit.GetStats()) + 0.5f));
        seen = m_level->MarkVisibleCells(viewer, grid.Get());
    }
    ShowViewZone(&unit, cell, &optic, seen);
    return seen;
}

std::string CombatSession::BuildObjectHint(const MapObjects& all, const MapObjects& others,
                                           const CombatUnit* selected) const
{
    // An object from the filtered list wins over the first one at the cell. When others is empty,
    // all must hold at least one object, since front() is taken without a check.
    const IntrusivePtr<MapObject>& object = others.empty() ? all.front() : others.front();
    // The viewing unit's own values, never a block made up for the object.
    return object->BuildHint(selected ? &selected->GetStats() : nullptr,
                             selected ? int16_t(selected->GetLevel()) : int16_t(0), int16_t(m_ownTeam));
}

// Starts from a plain arrow with no hint, so a cell outside the map simply leaves that state.
// After that the order matters: the facts are collected first, the item mode is derived from them,
// the mode's preview or attack check adds further facts, and the final choice is made from the
// whole set.
void CombatSession::RefreshCursor()
{
    ShowMouseHint(std::string());
    SetCursorKind(CursorKind(CursorPicture::Arrow));
    const Point16 cell = m_hoveredCell;
    if (!m_level || !m_level->IsInsideMap(cell))
        return;
    const bool control = IsControlHeld();
    // Without a weapon this just removes the zones and target marks of the previous cell.
    ShowShotZones(cell, cell, nullptr);

    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    const bool own = selected && selected->GetRelation() == OwnRelation;
    IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnitAt(cell) : nullptr;
    // A dead unit counts as no unit, so the cell's objects, container or door decide the cursor
    // instead.
    if (unit && !unit->IsAlive())
        unit = nullptr;
    // Zero points clear the path preview, because a cell with a living unit is not a place to walk
    // to.
    if (unit)
        ShowPathPreview(0);
    const MapObjects all = m_mapObjects ? m_mapObjects->GetAtCellExceptTeam(cell, -1) : MapObjects();
    // With Control held the own team's objects count as well, so both lists are then the same.
    const MapObjects others = control || !m_mapObjects ? all : m_mapObjects->GetAtCellExceptTeam(cell, m_ownTeam);
    const int32_t insight = FindInsight(cell);

    IntrusivePtr<StuffPrototype> prototype;
    if (m_itemPrototypeId != 0)
        prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(m_itemPrototypeId));
    CursorItemFacts itemFacts;
    itemFacts.ownSelected = own;
    itemFacts.ownTurn = IsOwnTurn();
    itemFacts.itemKind = prototype ? prototype->GetKind() : -1;
    itemFacts.fireAtCell = m_actionMode == FireAtCellMode;
    itemFacts.hasOtherObjects = !others.empty();
    itemFacts.hasUnit = unit != nullptr;
    itemFacts.unitRelation = unit ? unit->GetRelation() : EnemyRelation;
    itemFacts.control = control;
    itemFacts.unitInventory = unit && selected &&
                              CtrlOpensInventory(control, unit->GetRelation() == OwnRelation, selected->GetCell(), cell);

    CursorFacts facts;
    facts.mode = ChooseItemMode(itemFacts);
    facts.hasUnit = itemFacts.hasUnit;
    facts.unitRelation = itemFacts.unitRelation;
    facts.unitIsSelected = unit && unit == selected;
    facts.unitInventory = itemFacts.unitInventory;
    facts.hasObjects = !all.empty();

    ItemHintSource item;
    if (prototype)
        item.SetPrototype(m_itemPrototypeId);
    const StatBlock* stats = selected ? &selected->GetStats() : nullptr;
    int32_t itemCost = 0;
    std::string attack;
    // These cases use selected without a check, and Optic and Weapon use prototype too.
    // ChooseItemMode must therefore return them just when ownSelected and itemKind say that both
    // exist.
    switch (facts.mode) {
    case CursorItemMode::Medikit:
        itemCost = item.GetUseCost(stats);
        facts.unitInMedikitReach = unit && IsInMedikitReach(selected->GetCell(), unit->GetCell());
        break;
    case CursorItemMode::Optic:
        itemCost = item.GetUseCost(stats);
        facts.opticSees = PreviewOptic(*selected, cell, *prototype);
        break;
    case CursorItemMode::Weapon: {
        const IntrusivePtr<StuffItem> weapon = selected->GetEquippedStuff(1);
        // The weapon in hand is priced with the unit's stats. When the chosen item is something
        // else, such as an upgrade or a grenade from the container, the plain price of its
        // prototype is taken.
        itemCost = weapon && weapon->GetPrototypeId() == m_itemPrototypeId ? weapon->GetUseCost(stats)
                                                                           : prototype->GetAp();
        // The check may turn the pointer into a refusal; it comes after
        // the aim.
        SetCursorNode(CursorNodeFile(CursorPicture::Target));
        attack = CheckAttack(*selected, cell);
        break;
    }
    case CursorItemMode::None:
        break;
    }
    // Stays true outside the Weapon case too, as CheckAttack runs nowhere else in this method.
    facts.attackEmpty = attack.empty();

    const IntrusivePtr<MapItem> container = m_level->FindItemAtCell(cell, ContainerItemType, false);
    const int32_t containerCost = selected ? selected->GetActionCost(CombatUnit::ActionExchange) : 1;
    std::string containerHint;
    if (container) {
        containerHint = container->GetStateHint();
        facts.hasContainer = true;
        facts.containerIsBag = container->GetPrototype() && container->GetPrototype()->GetName() == BagPrototypeName;
        facts.containerHintEmpty = containerHint.empty();
        facts.containerAffordable =
            selected && containerCost <= selected->GetActionPoints(CombatUnit::PointsCommon);
    }
    const IntrusivePtr<MapItem> door = m_level->FindItemAtCell(cell, DoorItemType, true);
    facts.hasDoor = door != nullptr;

    const CursorChoice choice = ChooseCursor(facts);
    int32_t cost = 0;
    switch (choice.cost) {
    case CursorCost::ItemUse:
    case CursorCost::WeaponUse:
        cost = itemCost;
        break;
    case CursorCost::Container:
        cost = containerCost;
        break;
    case CursorCost::Door:
        cost = selected ? selected->GetActionCost(CombatUnit::ActionCellObject) : 1;
        break;
    case CursorCost::None:
        break;
    }
    // The door's own cell may differ from the hovered one, so both the reach test and the label go
    // by the door. The label needs an own unit next to that cell and a cost other than 0.
    const Point16 actionCell = choice.actionAtDoor ? door->GetCell() : cell;
    if (own && cost != 0 && IsNextTo(selected->GetCell(), actionCell))
        ShowActionPointLabel(MapView::Instance()->CellToScreen(actionCell, true), false, cost, false);

    // The aim was set before the attack check.
    const char* nodeFile = CursorNodeFile(choice.picture);
    // Target is skipped because CheckAttack may have replaced it with the disabled or friendly
    // fire cursor, and setting it again would hide that answer. Arrow needs no call, being set at
    // the top. Other pictures go by their node file, or by cursor kind when they have none.
    if (choice.picture != CursorPicture::Target && nodeFile)
        SetCursorNode(nodeFile);
    else if (!nodeFile && choice.picture != CursorPicture::Arrow)
        SetCursorKind(CursorKind(choice.picture));

    switch (choice.hint) {
    case CursorHint::Unit:
        AttachMouseHint(unit->BuildUnitHint(attack.empty() ? attack : attack + "\n", insight));
        break;
    case CursorHint::Medikit:
        ShowMouseHint(FormatText(LocalText(CursorHintKey(choice.hint)), int32_t(item.GetHealAmount(stats)),
                                 unit->GetUnit() ? unit->GetUnit()->GetName() : std::string()));
        break;
    case CursorHint::Container:
        ShowMouseHint(containerHint);
        break;
    case CursorHint::Object:
        ShowMouseHint(BuildObjectHint(all, others, selected.Get()));
        break;
    case CursorHint::Door:
        ShowMouseHint(door->GetStateHint());
        break;
    case CursorHint::None:
        break;
    default:
        ShowMouseHint(LocalText(CursorHintKey(choice.hint)));
        break;
    }
}

// Returns true when the press led to a new action mode or a sent command. Upgrades of the weapon
// in hand are tried first, since they are matched by slot and not looked up in the container; then
// the item must be found among the unit's own stuff. A kind other than 0 matters for a medikit
// alone.
bool CombatSession::UseItem(uint16_t prototypeId, uint8_t kind)
{
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (!selected || prototypeId == 0 || !IsOwnTurn())
        return false;
    const IntrusivePtr<StuffPrototype> prototype =
        StuffRepository::Instance()->FindStuffPrototype(int16_t(prototypeId));
    if (!prototype)
        return false;
    const int32_t points = selected->GetActionPoints(CombatUnit::PointsCommon);
    // The plain price of the prototype gates the upgrades. A carried item is checked again below
    // against its own cost, which takes the unit's stats into account and may differ.
    const bool enough = points >= prototype->GetAp();
    const IntrusivePtr<StuffItem> weapon = selected->GetEquippedStuff(1);
    if (enough && weapon) {
        // A sword upgrade keeps NoActionMode but still passes its prototype id, so
        // m_itemPrototypeId names the sword and not the weapon in hand. The optic and the launcher
        // need a mode of their own because the next click has to pick a cell.
        const struct {
            int32_t slot;
            int32_t mode;
        } upgrades[] = {{OpticUpgradeSlot, OpticMode}, {SwordUpgradeSlot, NoActionMode},
                        {LauncherUpgradeSlot, FireAtCellMode}};
        for (const auto& upgrade : upgrades) {
            if (weapon->GetUpgradeProtoId(upgrade.slot) == prototypeId) {
                SetActionMode(upgrade.mode, prototypeId);
                return true;
            }
        }
    }

    const IntrusivePtr<GameContainer>& container = selected->GetContainer();
    const IntrusivePtr<StuffItem> item = container ? container->FindStuffByPrototype(prototypeId) : nullptr;
    if (!item || item->GetUseCost(&selected->GetStats()) > points)
        return false;
    GameClient* client = GetClient();
    const int64_t unitId = int64_t(selected->GetUnitId());
    switch (prototype->GetKind()) {
    case StuffOptic:
        SetActionMode(OpticMode, prototypeId);
        return true;
    case StuffMedkit:
        // Any other kind lets the player pick whom to heal. Kind 0 applies the medikit to the
        // selected unit itself, which is why the command below carries the same unit id twice.
        if (kind != 0) {
            SetActionMode(MedikitTargetMode, prototypeId);
            return true;
        }
        return client && client->SendApplyStuff(unitId, unitId, item->GetId()) && enough;
    case StuffTrap:
        if (m_mapObjects) {
            // The spacing of 1.7 bars the unit's own cell and all eight around it: a diagonal
            // neighbour is 1.41 away and refused, a trap two cells off in a straight line is 2.0
            // away and allowed.
            for (const IntrusivePtr<MapObject>& trap : m_mapObjects->GetWithWeapon()) {
                if (CellDistance(trap->GetCell(), selected->GetCell()) < TrapSpacing) {
                    ShowFadeText(selected->GetCell(), LocalText("hint.action_planttrap_err"), 0);
                    HoldQueueFor(TrapRefusalHold);
                    return false;
                }
            }
        }
        return client && client->SendPlantTrap(unitId, item->GetId());
    case StuffWeapon:
        // Just a grenade can be used straight from the container, and the unit needs the effect
        // for it. Other weapons have to be equipped.
        if (item->GetWeaponType() != GrenadeWeaponClass ||
            selected->GetStats().effects[EffectGrenadeInventory] == 0)
            return false;
        SetActionMode(FireAtCellMode, prototypeId);
        return true;
    default:
        return false;
    }
}

bool CombatSession::UseWeaponSlot1()
{
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (!selected || !IsOwnTurn())
        return false;
    const IntrusivePtr<StuffItem> weapon = selected->GetEquippedStuff(1);
    if (!weapon || !weapon->IsExplosive())
        return false;
    // Prototype 0 makes SetActionMode look up the weapon in slot 1 itself.
    SetActionMode(FireAtCellMode, 0);
    return true;
}

void CombatSession::RemoveExchangeButtons()
{
    // Taken by reference, so the entry in the array is cleared and its place can be filled again.
    for (IntrusivePtr<GUIComponent>& popup : m_slotPopups) {
        if (popup && popup->GetParent())
            popup->GetParent()->RemoveChild(popup);
        popup = nullptr;
    }
}

// Old buttons go first in every case, so a refusal below or hide set to true leaves none on the
// map. Returns whether at least one button was made. SetActionMode calls this on each mode change,
// which also moves the buttons along after a walk.
bool CombatSession::ShowExchangeButtons(bool hide)
{
    RemoveExchangeButtons();
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (hide || !IsOwnTurn() || !selected || !m_gameScreen ||
        selected->GetActionPoints(CombatUnit::PointsCommon) <
            selected->GetActionCost(CombatUnit::ActionExchangePreview))
        return false;
    const IntrusivePtr<CombatUnit> walker = m_wayPoints ? m_wayPoints->GetSourceUnit() : nullptr;
    if (walker && walker == selected)
        return false;
    size_t made = 0;
    const IntrusivePtr<CombatUnitList> mates = m_units->GetAliveOfOwner(uint64_t(m_turnPlayerId));
    for (const IntrusivePtr<CombatUnit>& mate : mates->GetUnits()) {
        // There are no more buttons than places in m_slotPopups; further neighbours get none.
        if (made == std::size(m_slotPopups))
            break;
        const int32_t slot = GetLobbyData().FindUnitSlot(int64_t(mate->GetUnitId()));
        // A negative slot means the mate is not in the lobby data, and the click handler would
        // have nothing to pass on.
        if (!mate->GetMapNode() || mate == selected || mate == walker || slot < 0 ||
            !IsNextTo(mate->GetCell(), selected->GetCell()))
            continue;
        IntrusivePtr<SceneNode> picture = NodeFactory::Instance()->CreateNode(ExchangeButtonNode);
        if (picture) {
            // The button file is the toolbar's wide picture: drawn at its own size it covers the mate's head.
            QuadGeometry quad = picture->GetQuad();
            quad.SetBoundSize(ExchangeButtonSize, ExchangeButtonSize);
            picture->SetQuad(quad);
        }
        IntrusivePtr<GUIComponent> button(
            new GUIComponent(m_gameScreen->GetRootNode().Get(), picture, kComponentButton));
        button->SetWidth(int32_t(ExchangeButtonSize));
        button->SetHeight(int32_t(ExchangeButtonSize));
        button->SetPosition(0.0f, -90.0f, -20.0f);
        button->SetHint(LocalText("hint.exchange_items"));
        button->SetCaption("#{btn_change}");
        button->SetTag(slot);
        button->SetUserData(this);
        button->SetHandler(kEventClick, &OnExchangeButtonClick);
        button->SetAttachment(mate->GetMapNode()->GetRoot());
        m_slotPopups[made++] = button;
    }
    return made > 0;
}

// Works with two separate waits of WalkingPoseTime. The first, counted from m_lastWalkNews, gives
// up a walk that gets no answer and has no queued command. The second, counted from
// m_lastMoveStart, puts walking figures back to standing; 0 there means nothing is left to settle,
// so that part runs once per move start.
void CombatSession::FinishWalking()
{
    // A step refused, or answered with the walker elsewhere, never lets the
    // walk go on, and it would hold every click and the turn's timed end.
    if (m_wayPoints && !HasQueuedCommand(0) && GameNow() - m_lastWalkNews > WalkingPoseTime)
        EndWalk();
    if (m_lastMoveStart == 0 || GameNow() - m_lastMoveStart <= WalkingPoseTime)
        return;
    m_lastMoveStart = 0;
    bool changed = false;
    if (m_units) {
        const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveInTeam(0);
        for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits()) {
            const IntrusivePtr<MapUnit>& node = unit->GetMapNode();
            // Just the walking pose is replaced, and the direction is kept, so a figure in another
            // motion is not cut short.
            if (!node || !node->GetFigure() || node->GetFigure()->GetMotion() != FaceWalking)
                continue;
            node->SetMotion(node->GetFigure()->GetDirection(), FaceStanding);
            changed = true;
        }
    }
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (!changed || !IsOwnTurn() || !selected || selected->GetTeam() != m_ownTeam)
        return;
    // A step answered late (a busy server or machine) pauses a walk with
    // cells still to go, it does not end it: its last step, a right click or
    // the end of the wait above does.
    if (m_wayPoints && !m_wayPoints->GetWayPoints().empty())
        return;
    EndWalk();
}

// The pending object is dropped in any case, the rest needs the own turn and a selected unit of
// the own team. The distance map must be rebuilt before SetActionMode, which hovers the current
// cell again and so may draw a path from that map.
void CombatSession::EndWalk()
{
    ResetPendingObject();
    const IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (!IsOwnTurn() || !selected || selected->GetTeam() != m_ownTeam)
        return;
    RebuildDistanceMap();
    SetActionMode(NoActionMode, 0);
}
