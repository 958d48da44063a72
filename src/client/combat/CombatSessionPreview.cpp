/*
 * Draws what the player sees before acting: the path with its ghost figure, the fire line, view
 * and shot zones, the marks on cells a shot would reach, and the attack text. HoverCell takes a
 * newly hovered cell and refreshes cursor and path; SetActionMode forces the same refresh for the
 * current cell. CheckAttack judges a shot and picks the drawing that explains the verdict.
 * Drawings are kept in members and dropped before new ones are made. View zone and shot zones
 * share m_viewZone, so showing one removes the other.
 */
#include "client/combat/CombatSession.h"

#include <cmath>
#include <list>

#include "client/combat/AttackCheckRules.h"
#include "client/combat/PathPreviewRules.h"
#include "client/items/NameTables.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/ShotGeometry.h"
#include "client/mapview/MapView.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"

namespace {

const char* const ShotZoneNode = "/object/shotzone.xml";
const char* const InnerShotZoneNode = "/object/shotzone-min.xml";
const char* const ShotSectorNode = "/object/shotzonesector.xml";
const char* const ViewZoneNode = "/object/viewzone.xml";
const char* const DamagedCellNode = "/object/damagedcell.xml";
const char* const FireLineTexture = "/texture/gui/screen/dot2.png";
const char* const TargetDisabledCursor = "/object/cursor/targetdisabled.xml";
const char* const FriendlyFireCursor = "/object/cursor/targetfrendly.xml";

const int32_t PreviewLayer = 2;
const int32_t GhostLayer = 3;
const uint32_t ReachableLine = 0xFF00FF00;
const uint32_t UnreachableLine = 0xFFFF0000;
// Takes the place of the line colour's top byte: 0xFF00FF00 becomes 0x6600FF00, the same green but
// fainter.
const uint32_t BeyondLineAlpha = 0x66000000;
const float ThickLine = 4.0f;
const uint32_t GhostColour = 0xEE99FF99;
const uint32_t FireLineColour = 0xFFFF0000;
const float FireLineHeight = 4.0f;
const uint32_t BlindViewZone = 0x55FF3333;
const float ZoneDepth = -2.0f;
const float FireLineDepth = -10000.0f;
const float FireEndDepth = -10001.0f;
const float TargetMarksDepth = -20.0f;
const float Pi = 3.14159265f;
const float Sqrt2 = 1.41421356f;
// The cursor's light stays where it was while the mouse is over a blocked
// cell: a cell outside every map.
const Point16 NoLightCell(-1000, -1000);
const float CursorLightRadius = -1.0f;

// A cell diamond's size: a picture of unit size scaled by this times
// sqrt(2) r covers r cells each way.
const Vector2 CellScale(60.0f, 30.0f);

// For nodes that hang on the map layer. Action point labels need ViewPosition, which passes the
// other flag.
Vector2 LayerPosition(const Point16& cell)
{
    return MapView::Instance()->CellToScreen(cell, false);
}

Vector2 ViewPosition(const Point16& cell)
{
    return MapView::Instance()->CellToScreen(cell, true);
}

// Without a map layer the node stays unattached, and DropPreview later takes its branch for nodes
// without a parent.
void AddToMapLayer(const IntrusivePtr<SceneNode>& node)
{
    if (const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer())
        layer->AddChild(node);
}

// Takes the preview off the map and out of the draw set.
void DropPreview(IntrusivePtr<SceneNode>& node)
{
    if (!node)
        return;
    if (HierarchyNode* parent = node->GetParent())
        parent->RemoveChild(node, true);
    else
        EngineApplication::Instance()->RemoveNode(node, true, true, false);
    node->Expire(true);
    // The caller's member is cleared too, so dropping twice is harmless and a null member means
    // nothing is drawn.
    node = nullptr;
}

// A zone picture of unit size grown to radius cells, or null when its file
// is missing.
IntrusivePtr<SceneNode> ZoneNode(const char* file, float radius)
{
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    // For a radius of 3 the factor is 4.24, which gives a scale of about 254.6 by 127.3.
    if (node)
        node->SetScale(CellScale.Scaled(Sqrt2 * radius), false);
    return node;
}

void AddZone(const IntrusivePtr<SceneNode>& group, const char* file, float radius, const Vector3& position)
{
    // A missing picture file leaves that zone out and the rest of the group is still shown.
    if (IntrusivePtr<SceneNode> zone = ZoneNode(file, radius)) {
        zone->SetPosition(position, false);
        group->AddChild(zone);
    }
}

// Blindness is the one state passed on to the accuracy, dispersion and trajectory calculations.
ShooterState ShooterStateOf(const CombatUnit& unit)
{
    ShooterState state;
    state.blindness = unit.GetState().blindness;
    return state;
}

} // namespace

// True just when the battle screen is shown and another screen lies on top of it. A battle screen
// that is absent or hidden counts as not covered.
bool CombatSession::IsBattleCovered() const
{
    if (!m_gameScreen || !m_gameScreen->IsShown())
        return false;
    const IntrusivePtr<ScreenBase> top = ScreenManager::Instance()->GetTopScreen();
    return top && top.Get() != m_gameScreen.Get();
}

// Returns whether the cell is free. Asked again about the same cell without force, it does no work
// and answers from the marker, whose visibility was set from that same value.
bool CombatSession::HoverCell(const Point16& cell, bool force)
{
    if (cell == m_hoveredCell && !force)
        return m_selectMarker && m_selectMarker->IsVisible();
    m_hoveredCell = cell;
    const bool free = IsCellFree(cell);
    ShowShotZones(cell, cell, nullptr);
    if (m_level)
        m_level->SetViewSource(free ? cell : NoLightCell, CursorLightRadius, 0);
    if (m_miniMap)
        m_miniMap->UpdateSeeThrough();
    // A negative x stands for a pointer off the map. The cell is already stored and the light
    // handled by now, so just the path and the pointer are left to clear.
    if (cell.x < 0) {
        ShowPathPreview(0);
        DropMapPointer();
        return false;
    }
    if (m_selectMarker) {
        m_selectMarker->SetVisible(free, true, true);
        const Vector2 p = LayerPosition(cell);
        // The depth follows the screen height: at y 120 the marker gets -119.99 and a ghost figure
        // on the same cell -120, so the two never share a depth.
        m_selectMarker->SetPosition(Vector3(p.x, p.y, 0.01f - p.y), true);
    }
    const bool released = !IsQueueHeld();
    // The cursor is left alone while the queue is held, a walk is under way or another screen
    // covers the battle.
    if (released && !m_wayPoints && !IsBattleCovered())
        RefreshCursor();
    // Has to follow RefreshCursor, which can clear the path preview through CheckAttack; the other
    // way round a new path could be lost at once. A figure that is not standing gets no path.
    if (GetLobbyData().IsOwnUnit(m_selectedUnitId) && IsOwnTurn() && released && m_units &&
        !m_units->FindActiveUnitAt(cell)) {
        IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
        const MapUnit* figure = selected ? selected->GetMapNode().Get() : nullptr;
        if (figure && figure->GetFigure()->GetMotion() == FaceStanding)
            ShowPathPreview(selected->GetActionPoints(CombatUnit::PointsLeft));
    }
    return free;
}

void CombatSession::SetActionMode(int32_t mode, uint16_t itemPrototypeId)
{
    // The exchange buttons belong to NoActionMode; any other mode hides them.
    ShowExchangeButtons(mode != NoActionMode);
    m_actionMode = mode;
    // The cursor refresh inside still sees the previous item.
    HoverCell(m_hoveredCell, true);
    // Cleared before the early return, so selecting a unit that is not the player's own leaves no
    // item behind. Below, id 0 means the weapon in slot 1, and without such a weapon the item
    // stays 0.
    m_itemPrototypeId = 0;
    if (!GetLobbyData().IsOwnUnit(m_selectedUnitId))
        return;
    IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (selected && itemPrototypeId == 0) {
        if (IntrusivePtr<StuffItem> weapon = selected->GetEquippedStuff(1))
            m_itemPrototypeId = weapon->GetPrototypeId();
    } else {
        m_itemPrototypeId = itemPrototypeId;
    }
}

// Clears the old path, ghost, fire line and label first, and with 0 points does nothing more.
// m_moveAllowed falls back to false here and becomes true just when the new plan allows the move,
// so each early return also forbids it.
void CombatSession::ShowPathPreview(int32_t points)
{
    DropPreview(m_pathPreview);
    m_ghostFigure = nullptr;
    ShowFireLine(Point16(-1, -1), Point16(-1, -1));
    ShowActionPointLabel(Vector2(0.0f, 0.0f), true, -1, false);
    m_moveAllowed = false;
    IntrusivePtr<CombatUnit> unit = FindSelectedUnit();
    if (!m_distanceMap || !unit || m_wayPoints || points == 0 || m_actionMode != NoActionMode)
        return;

    const bool blocked = m_distanceMap->IsUnreachable(m_hoveredCell);
    bool open = false;
    if (blocked && m_level) {
        IntrusivePtr<MapItem> container = m_level->FindItemAtCell(m_hoveredCell, MapItemContainer, false);
        // A container other than a bag is reported to the plan through open, although its cell is
        // unreachable. A bag gets no such treatment, and the cell is then tested for a door.
        if (container && container->GetPrototype()->GetName() != BagObjectName) {
            open = true;
        } else if (IntrusivePtr<MapItem> door = m_level->FindItemAtCell(m_hoveredCell, MapItemDoor, true)) {
            const Point16& start = m_distanceMap->GetStart();
            const Point16& doorCell = door->GetCell();
            // Neighbours in all eight directions pass: from (5,5) a door at (6,4) shows a cost of
            // 1 and no path, while one at (7,5) falls through to the normal preview.
            if (std::abs(start.x - doorCell.x) <= 1 && std::abs(start.y - doorCell.y) <= 1) {
                ShowActionPointLabel(ViewPosition(doorCell), false, 1, false);
                return;
            }
        }
    }

    const std::vector<Point16> path = m_distanceMap->GetPath(m_hoveredCell);
    std::vector<Vector2> positions;
    positions.reserve(path.size());
    // Keeps positions in step with path, so that an index from the plan fits both.
    for (const Point16& cell : path)
        positions.push_back(LayerPosition(cell));
    const PathPreviewPlan plan = PlanPathPreview(positions, points, open);
    m_moveAllowed = plan.moveAllowed;
    ShowActionPointLabel(ViewPosition(path.empty() ? m_hoveredCell : path.back()), true, plan.labelCost, true);
    if (const char* cursor = ChoosePathCursor(plan, blocked))
        SetCursorNode(cursor);

    m_pathPreview = new SceneNode();
    NodeFactory& factory = *NodeFactory::Instance();
    // The factory is shared, so its line settings are put back after the two lines are made.
    // Otherwise later lines from other code would inherit this width and these joints.
    const float savedWidth = factory.lineWidth;
    const bool savedJoints = factory.joints;
    const uint32_t colour = plan.moveAllowed ? ReachableLine : UnreachableLine;
    factory.lineWidth = ThickLine;
    factory.joints = false;
    if (!plan.affordable.empty())
        m_pathPreview->AddChild(factory.CreatePolylineNode(plan.affordable, colour, false));
    // The part of the path beyond the points is thin as well as faint.
    factory.lineWidth = 1.0f;
    if (!plan.beyond.empty())
        m_pathPreview->AddChild(
            factory.CreatePolylineNode(plan.beyond, (colour & 0x00FFFFFF) | BeyondLineAlpha, false));
    factory.lineWidth = savedWidth;
    factory.joints = savedJoints;
    m_pathPreview->SetLayer(PreviewLayer, true);

    // The ghost stands on the cell after ghostStep and faces the way it came: with path[2] at
    // (4,4) and path[3] at (5,4), step 2 puts it on (5,4) looking along (1,0). The plan must
    // therefore never name the last cell as the step.
    if (plan.ghostStep >= 0 && unit->GetMapNode() && unit->GetUnit()) {
        const Point16& from = path[size_t(plan.ghostStep)];
        const Point16& to = path[size_t(plan.ghostStep) + 1];
        IntrusivePtr<SceneNode> ghost = new SceneNode();
        m_ghostFigure = new UnitFaceManager(unit->GetUnit()->GetFace(), unit->IsMale());
        m_ghostFigure->SetFaceNode(ghost);
        m_ghostFigure->Build(unit->GetEquipment());
        m_ghostFigure->SetDirection(UnitFaceManager::GetDirectionIndex(Point16(int16_t(to.x - from.x),
                                                                               int16_t(to.y - from.y))),
                                    FaceStanding);
        m_ghostFigure->Refresh(true);
        ghost->SetColourTree(GhostColour, true);
        ghost->SetLayer(GhostLayer, true);
        const Vector2 p = LayerPosition(to);
        ghost->SetPosition(Vector3(p.x, p.y, -p.y), false);
        m_pathPreview->AddChild(ghost);
    }
    AddToMapLayer(m_pathPreview);
}

// A negative from.x just removes the old line, which is how ShowPathPreview uses it.
void CombatSession::ShowFireLine(const Point16& from, const Point16& to)
{
    DropPreview(m_shotLayer);
    if (from.x < 0)
        return;
    const Vector2 a = LayerPosition(from);
    const Vector2 b = LayerPosition(to);
    const Vector2 d = b - a;

    IntrusivePtr<SceneNode> line = new SceneNode();
    line->SetTextureByName(FireLineTexture);
    QuadGeometry quad(d.Length(), FireLineHeight, -1.0f, -1.0f);
    // The hot spot sits in the middle of the quad's left edge, so the line turns around the
    // shooter's end. An offset of (30,40) gives a quad 50 long and 4 high.
    quad.hotSpotX = 0.0f;
    quad.hotSpotY = FireLineHeight / 2.0f;
    quad.SetColour(FireLineColour);
    line->SetQuad(quad);
    line->SetRotation(d.GetAngle() + Pi, false);
    line->SetPosition(Vector3(a.x, a.y, FireLineDepth), false);

    m_shotLayer = new SceneNode();
    m_shotLayer->AddChild(line);
    if (IntrusivePtr<SceneNode> end = NodeFactory::Instance()->CreateNode(DamagedCellNode)) {
        end->SetPosition(Vector3(b.x, b.y, FireEndDepth), false);
        m_shotLayer->AddChild(end);
    }
    m_shotLayer->SetLayer(PreviewLayer, true);
    AddToMapLayer(m_shotLayer);
}

void CombatSession::ShowViewZone(const CombatUnit* unit, const Point16& cell, const StuffPrototype* optic, bool canSee)
{
    DropPreview(m_viewZone);
    // The cast of a null or of another kind of stuff gives null, so such a call just removes the
    // zone.
    const OpticPrototype* lens = dynamic_cast<const OpticPrototype*>(optic);
    if (!unit || !lens)
        return;
    m_viewZone = ZoneNode(ViewZoneNode, lens->GetViewRadius(&unit->GetStats()));
    if (!m_viewZone)
        return;
    if (!canSee)
        m_viewZone->SetColour(BlindViewZone);
    const Vector2 p = LayerPosition(cell);
    m_viewZone->SetPosition(Vector3(p.x, p.y, ZoneDepth), false);
    m_viewZone->SetLayer(PreviewLayer, true);
    AddToMapLayer(m_viewZone);
}

// Without a weapon or a selected unit it only clears. The stats come from the selected unit,
// whichever cell is passed as from. PlanShotZones decides the shape: rings and a blast circle
// around their cells, or a sector towards the target.
void CombatSession::ShowShotZones(const Point16& from, const Point16& to, const StuffItem* weapon)
{
    DropPreview(m_viewZone);
    DropPreview(m_targetMarks);
    IntrusivePtr<CombatUnit> shooter = FindSelectedUnit();
    if (!weapon || !shooter)
        return;
    const StatBlock* stats = &shooter->GetStats();
    const ShooterState state = ShooterStateOf(*shooter);
    // Measured in cells and not on the screen, to match the weapon's ranges: from (2,3) to (5,7)
    // the distance is 5.
    const Vector2 aim(float(to.x - from.x), float(to.y - from.y));
    const float distance = aim.Length();
    const float minimum = weapon->GetMinDistance(stats);
    const float maximum = weapon->GetMaxDistance(stats);
    const ShotZonePlan plan =
        PlanShotZones(distance, minimum, maximum, weapon->GetWeaponAngle(), weapon->IsExplosive());
    const Vector2 pFrom = LayerPosition(from);
    const Vector2 pTo = LayerPosition(to);
    const Vector3 origin(pFrom.x, pFrom.y, ZoneDepth);

    if (plan.rings || plan.blastCircle) {
        m_viewZone = new SceneNode();
        m_viewZone->SetPosition(origin, false);
        if (plan.rings)
            AddZone(m_viewZone, ShotZoneNode, maximum, Vector3());
        if (plan.innerRing)
            AddZone(m_viewZone, InnerShotZoneNode, minimum, Vector3());
        // The group already sits on the shooter's cell, so the blast circle is placed by the
        // offset from there to the target.
        if (plan.blastCircle)
            AddZone(m_viewZone, ShotZoneNode, weapon->GetSplashRadius(),
                    Vector3(pTo.x - pFrom.x, pTo.y - pFrom.y, ZoneDepth));
    } else if (plan.sector) {
        Vector2 corners[4];
        // When no corners can be worked out m_viewZone stays null, as it was dropped above, and no
        // sector is drawn.
        if (SectorCorners(aim, weapon->GetWeaponAngle(), corners))
            m_viewZone = NodeFactory::Instance()->CreateNode(ShotSectorNode);
        if (m_viewZone) {
            QuadGeometry quad = m_viewZone->GetQuad();
            for (size_t corner = 0; corner < 4; ++corner)
                quad.vertexOffsets[corner] = corners[corner];
            m_viewZone->SetQuad(quad);
            // Half the factor ZoneNode uses: a maximum of 4 gives 2.83 here against 5.66 for a
            // ring.
            m_viewZone->SetScale(CellScale.Scaled(maximum / Sqrt2), false);
            m_viewZone->SetPosition(origin, false);
        }
    }
    if (m_viewZone) {
        m_viewZone->SetLayer(PreviewLayer, true);
        AddToMapLayer(m_viewZone);
    }

    if (!m_level || !m_units || !plan.targetMarks)
        return;
    std::list<ShotTarget> targets;
    // The list starts with every living unit, the shooter included, and all map objects.
    // ComputeShotTrajectory works on the list itself, and what it leaves there is marked below.
    for (const IntrusivePtr<CombatUnit>& unit : m_units->GetUnits())
        if (unit->IsAlive())
            targets.push_back({ShotTarget::KindUnit, int64_t(unit->GetUnitId()), unit->GetCell(), 0, 0, 1.0f, 0.0f});
    if (m_mapObjects)
        for (const IntrusivePtr<MapObject>& object : m_mapObjects->GetAll())
            targets.push_back({ShotTarget::KindMapObject, int64_t(object->GetId()), object->GetCell(), 0, 0, 1.0f,
                               0.0f});
    Point16 target = to;
    ComputeShotTrajectory(*weapon, from, target, targets, *m_level, stats, &state);
    if (targets.empty())
        return;
    bool friendlyFire = false;
    m_targetMarks = new SceneNode();
    for (const ShotTarget& entry : targets) {
        if (IntrusivePtr<SceneNode> mark = NodeFactory::Instance()->CreateNode(DamagedCellNode)) {
            const Vector2 p = LayerPosition(entry.cell);
            mark->SetPosition(Vector3(p.x, p.y, 0.0f), false);
            m_targetMarks->AddChild(mark);
        }
        if (entry.kind != ShotTarget::KindUnit)
            continue;
        const IntrusivePtr<CombatUnit> unit = m_units->FindActiveUnit(uint64_t(entry.id));
        // One unit with relation 0 or 1 is enough for the warning. Map objects get a mark but do
        // not count.
        friendlyFire = friendlyFire || (unit && (unit->GetRelation() == 0 || unit->GetRelation() == 1));
    }
    m_targetMarks->SetLayer(PreviewLayer, true);
    m_targetMarks->SetPosition(Vector3(0.0f, 0.0f, TargetMarksDepth), false);
    AddToMapLayer(m_targetMarks);
    // Comes last, so it replaces the aim that RefreshCursor set before the attack check.
    if (friendlyFire)
        SetCursorNode(FriendlyFireCursor);
}

// Returns the damage text, the reason for a refusal, or nothing when there is no weapon or no
// damage to tell. It also changes the cursor, the zones and the label, so the caller has to set
// the aim before calling it.
std::string CombatSession::CheckAttack(const CombatUnit& unit, const Point16& cell)
{
    const Point16 from = unit.GetCell();
    const float distance = Vector2(float(cell.x - from.x), float(cell.y - from.y)).Length();
    ShowPathPreview(0);

    IntrusivePtr<StuffItem> weapon = unit.GetEquippedStuff(1);
    if (m_itemPrototypeId != 0) {
        IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(m_itemPrototypeId));
        if (prototype && prototype->GetKind() == StuffWeapon &&
            (!weapon || weapon->GetPrototypeId() != m_itemPrototypeId)) {
            weapon = new ItemHintSource();
            weapon->SetPrototype(m_itemPrototypeId);
        }
    }
    if (!weapon)
        return std::string();

    const StatBlock* stats = &unit.GetStats();
    const ShooterState state = ShooterStateOf(unit);
    AttackCheckInputs inputs;
    inputs.commonPoints = unit.GetActionPoints(CombatUnit::PointsCommon);
    inputs.cost = weapon->GetUseCost(stats);
    inputs.usesAmmunition = weapon->UsesAmmo();
    if (const IntrusivePtr<GameContainer>& container = unit.GetContainer())
        if (IntrusivePtr<StuffItem> ammunition = container->FindAmmoFor(weapon->GetPrototype()))
            container->CountStuff(ammunition->GetPrototypeId(), inputs.ammunition);
    inputs.distance = distance;
    inputs.minDistance = weapon->GetMinDistance(stats);
    inputs.maxDistance = weapon->GetMaxDistance(stats);
    int16_t low = 0;
    int16_t high = 0;
    inputs.damageKnown = weapon->GetDamageAt(distance, -1.0f, low, high, stats);
    // Starts at the target; CanFireAlong gets it to report where the line ends, and a closed line
    // is drawn to that cell.
    Point16 hit = cell;
    inputs.lineClear = m_level && CanFireAlong(*weapon, from, cell, *m_level, &hit);

    const AttackCheck check = CheckAttackOrder(inputs);
    // No refusal cursor here: the empty text reaches ChooseCursor as attackEmpty, which settles
    // the rest.
    if (check == AttackCheck::NoDamage)
        return std::string();
    if (const char* refusal = AttackRefusalKey(check)) {
        SetCursorNode(TargetDisabledCursor);
        // A wrong distance is explained by the range zones, a closed line by the line itself.
        // Other refusals show just their text.
        if (check == AttackCheck::TargetNear || check == AttackCheck::TargetFar)
            ShowShotZones(from, cell, weapon.Get());
        else if (check == AttackCheck::LineClosed)
            ShowFireLine(from, hit);
        return LocalText(refusal);
    }

    const std::string damage = FormatDamageRange(low, high);
    // Language texts are formats; the checked formatter keeps a wrong or
    // missing conversion in them from reading anything.
    const std::string text =
        weapon->IsExplosive()
            ? FormatText(LocalText("Message.DamageRocket"), damage, weapon->GetDispersionRoundedUp(stats, &state))
            : FormatText(LocalText("Message.Damage"), damage,
                         HitPercent(weapon->GetAccuracyAt(distance, stats, &state)));
    // Drawn after the check has passed, so the friendly fire cursor can appear just for a shot
    // that is possible.
    ShowShotZones(from, cell, weapon.Get());
    ShowActionPointLabel(ViewPosition(m_hoveredCell), false, inputs.cost, false);
    return text;
}
