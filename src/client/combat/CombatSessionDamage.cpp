/*
 * Applies what the server reports about hits and map items to the client's battle, its sounds and
 * its pictures. OnDamage gathers old and new values into facts, lets PlanDamage decide what to
 * show, plays that plan and then stores the new unit state. OnMapItems feeds a batch of records
 * through one handler per kind; the handlers change units, objects and items at once but collect
 * wishes for fog, paths, walk and highlight in a shared MapItemsPass. Those wishes are carried out
 * after the loop, when the whole batch is in place. Both entry points also drop pending actions of
 * the player where the news makes them stale.
 */
#include "client/combat/CombatSession.h"

#include <algorithm>

#include "client/combat/DamagePopRules.h"
#include "client/combat/MapTrap.h"
#include "client/items/NameTables.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/mapview/MapView.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "scene/NodeFactory.h"

namespace {

const int32_t DamageEffectLayer = 2;
const int32_t ShieldLayer = 5;
const int32_t HighlightLayer = 5;
const int32_t HintLabelLayer = 5;
const char* const HighlightNode = "/object/effect/highlight.xml";
const char* const EnemySeenSound = "/sound/lookedenemy.ogg";
const char* const ContainerSeenSound = "/sound/lookedcontainer.ogg";
const char* const ContainerOpenedSound = "/sound/open_inventory.ogg";
const char* const DoorClosedPlaylist = "/sound/group_door_close.xml";
const char* const DoorOpenedPlaylist = "/sound/group_door_open.xml";
const char* const EnemyHintKey = "gamehint.enemyunit";
const char* const ContainerHintKey = "gamehint.container";
const char* const BagPrototype = "bag";
// The direction marker shows fully 100 ms after the hit and fades out,
// shrinking, until 800 ms.
const int64_t DirectionShownMs = 100;
const int64_t DirectionGoneMs = 800;
const float DirectionEndScale = 0.8f;
const float Pi = 3.14159265f;
// A map object that leaves the map hides off it.
const Point16 OffMapObjectCell(-1, -1000);
// A removed map object whose record says so leaves the battle's list.
const int8_t ObjectDestroyedState = int8_t(254);
// The see-through marks: lights of no radius and no value, which light
// nothing but make what stands in front of them see-through.
const float SeeThroughRadius = 0.0f;
// The zero radius doubles as the handle by which MarkSeeThroughCells takes the earlier marks away
// again, so a real light should not be given that radius.
const int16_t SeeThroughValue = 0;
// The enemy's hint label stands over the figure.
const Vector3 EnemyHintOffset(0.0f, -55.0f, -20.0f);

// Kinds of map item records beyond the item kinds of doors and containers.
enum RecordKind : int32_t {
    // These values share one switch in OnMapItems with MapItemContainer and MapItemDoor, so they
    // must differ from both; an equal value would be a duplicate case label and would not compile.
    MapObjectRecord = 3,
    UnitRecord = 4,
};

// A relation of 1 has no name here but is still handled: ApplyGoneRecord counts it as a friend,
// since it is not 2, while ApplyUnitRecord counts it as not own, since it is not 0.
enum Relation : int32_t {
    OwnRelation = 0,
    EnemyRelation = 2,
};

} // namespace

// The flags one map item update gathers over its records.
struct CombatSession::MapItemsPass {
    bool viewChanged = false;
    // Has an effect only while the selected unit is one of the player's own; OnMapItems otherwise
    // leaves the distance map alone.
    bool rebuildPaths = false;
    bool stopWalk = false;
    // Set by the scroll to a newly placed own unit. Once set, later records of the same batch
    // leave the camera there.
    bool cameraMoved = false;
    // A negative x means nothing to highlight. There is room for one cell, so with several
    // sightings in a batch the last one gets the picture.
    Point16 highlight{-1, -1};

    // Something of the other side came into sight.
    void Sighted(const Point16& cell)
    {
        highlight = cell;
        rebuildPaths = true;
        stopWalk = true;
    }
};

// Tells whether the lobby counts the unit among the player's own. OnMapItems asks it about the
// selected unit before it resets the pending action or rebuilds the paths.
bool CombatSession::QueryField(int64_t unitId)
{
    return GetLobbyData().IsOwnUnit(unitId);
}

// Reads the unit as it is now, so callers run it after they have stored the new state or
// container. A unit without a figure on the map is skipped.
void CombatSession::RefreshUnitStatusIcons(const CombatUnit& unit)
{
    if (const IntrusivePtr<MapUnit>& figure = unit.GetMapNode())
        figure->SetStatusIcons(unit.GetState(), unit.IsOverloaded());
}

// Returns false if no active unit has this id, and then nothing has changed. The local pointer
// keeps the unit alive to the end, even when RemoveDeadUnits drops it from the lists halfway.
bool CombatSession::OnDamage(int64_t unitId, const CombatUnitState& state, uint8_t flags, int8_t kind)
{
    IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (!unit)
        return false;
    ResetPendingObject();
    const Point16 cell = unit->GetCell();
    // The facts must be collected before the state is overwritten further down, since they hold
    // the old values next to the new ones. With 40 hit points before and 25 in the message, the
    // plan sees 40 and 25; taken later it would see 25 twice and no loss.
    DamageFacts facts;
    facts.oldHp = unit->GetState().hitPoints;
    facts.newHp = state.hitPoints;
    facts.oldShock = unit->GetState().shock;
    facts.newShock = state.shock;
    facts.oldBlindness = unit->GetState().blindness;
    facts.newBlindness = state.blindness;
    facts.flags = flags;
    facts.source = kind;
    facts.inside = m_level && m_level->IsInsideMap(cell);
    facts.lastShotSilenced = (m_lastShot.flags & ShotRecord::Silenced) != 0;
    facts.shooterSeen = IsCellSeen(m_lastShot.from);
    const DamagePlan plan = PlanDamage(facts, LocalText);

    if (plan.hitEffect) {
        HoldQueueFor(DamageHoldTime);
        PlaceEffect(cell, DamageEffectNode, 0, DamageEffectLayer);
        if (plan.directionMarker)
            ShowHitDirection(cell, m_lastShot.from);
    }
    for (const PlannedPop& planned : plan.pops)
        ShowPop(cell, planned.pop, planned.delayMs);
    for (const std::string& sound : plan.sounds)
        PlaySound(sound);
    for (const std::string& playlist : plan.playlists)
        PlayPlaylist(playlist);
    for (const std::string& shield : plan.shields)
        PlaceEffect(cell, shield, 0, ShieldLayer);

    unit->ChangeHp(plan.hpChange);
    if (plan.wearsArmour)
        WearArmour(*unit);
    // Replaces the state as a whole, so the message has the last word on hit points, whatever
    // ChangeHp made of them. It must come before the check for the dead and before the icons, the
    // screen and the hover are refreshed.
    unit->GetState() = state;
    if (state.hitPoints <= 0)
        RemoveDeadUnits();
    if (m_gameScreen && m_selectedUnitId != 0 && uint64_t(m_selectedUnitId) == unit->GetUnitId())
        m_gameScreen->SetCurrentUnit(unit);
    if (unit->GetCell() == m_hoveredCell)
        HoverCell(m_hoveredCell, true);
    RefreshUnitStatusIcons(*unit);
    ShowActionHint(unitId, state.movePoints, state.commonPoints, -1);
    return true;
}

// Takes one point of wear off the item in slot 0; an empty slot or an item without attrition is
// left as it is. A used-up item leaves the container and its slot is cleared as well, or the unit
// would go on naming an item that its container no longer holds.
void CombatSession::WearArmour(CombatUnit& unit)
{
    IntrusivePtr<StuffItem> armour = unit.GetFirstSlotStuff();
    if (!armour || !armour->HasAttrition())
        return;
    armour->Wear(1);
    if (!armour->IsUsedUp())
        return;
    unit.GetContainer()->RemoveStuff(armour->GetId());
    unit.GetUnit()->SetEquippedStuffId(0, 0);
}

void CombatSession::ShowHitDirection(const Point16& cell, const Point16& from)
{
    IntrusivePtr<SceneNode> marker = NodeFactory::Instance()->CreateNode(DamageDirectionNode);
    const MapView& view = *MapView::Instance();
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    if (!marker || !layer)
        return;
    const Vector2 shooter = view.CellToScreen(from, false);
    const Vector2 target = view.CellToScreen(cell, false);
    // The difference points from the target to the shooter; the added half turn reverses it, so
    // the marker is turned along the flight of the shot.
    marker->SetRotation((shooter - target).GetAngle() + Pi, false);
    marker->SetTimeout(DirectionGoneMs);
    // The keys are absolute times on the marker's own clock. A hit at 5000 gives keys at 5100 and
    // 5800, and the timeout of 800 ms ends the marker together with its fade.
    const int64_t now = marker->Now();
    IntrusivePtr<AnimationKey> shown = new AnimationKey(now + DirectionShownMs);
    shown->SetColour(0xFFFFFFFF);
    marker->AddKey(shown);
    IntrusivePtr<AnimationKey> gone = new AnimationKey(now + DirectionGoneMs);
    gone->SetColour(0x00FFFFFF);
    gone->SetScaleUniform(DirectionEndScale);
    marker->AddKey(gone);
    marker->SetLayer(DamageEffectLayer, false);
    marker->SetPosition(Vector3(target.x, target.y, 0.0f), false);
    layer->AddChild(marker);
}

// With a unit, the label becomes a child of the figure's root and moves along with it, and the
// cell is not used. Without one it is placed at the cell. The caller gets the label back to
// register it as a marker, or null when there is no game screen or no label.
IntrusivePtr<SceneNode> CombatSession::ShowHintLabel(const std::string& text, const Point16& cell, MapUnit* unit)
{
    IntrusivePtr<SceneNode> label = m_gameScreen ? m_gameScreen->CreateHintLabel(text) : nullptr;
    if (!label)
        return nullptr;
    if (unit) {
        label->SetPosition(EnemyHintOffset, false);
        unit->GetRoot()->AddChild(label);
    } else {
        MapView::Instance()->PlaceNodeAtCell(cell, label, 0, HintLabelLayer);
    }
    return label;
}

void CombatSession::OnMapItems(const std::vector<IntrusivePtr<MapItemRecord>>& records)
{
    if (!m_level || !m_units || !m_visibility) {
        LogLine(LogLevel::Warning) << "Map items outside a battle - ignored";
        return;
    }
    // Taking the later of the two times means that an update can lengthen a hold already running
    // but cannot cut it short.
    m_queueHoldUntil = std::max(m_queueHoldUntil, GameNow() + MapItemsHoldTime);
    PtrList<MapItemRecord> updates;
    // Null records are dropped here, so the loop and the handlers may dereference what is left.
    for (const IntrusivePtr<MapItemRecord>& record : records)
        if (record)
            updates.push_back(record);
    m_visibility->ApplyUpdate(updates, nullptr);

    MapItemsPass pass;
    for (const IntrusivePtr<MapItemRecord>& record : updates) {
        // A negative state does not end the handling: the record still goes through the switch. A
        // container taken off the map first loses its item, then finds none at its cell, and its
        // negative state keeps ApplyContainerRecord from adding a bag in its place.
        if (record->state < 0)
            ApplyGoneRecord(*record, pass);
        switch (record->kind) {
        case UnitRecord:
            ApplyUnitRecord(*record, pass);
            break;
        case MapObjectRecord:
            ApplyMapObjectRecord(*record, pass);
            break;
        case MapItemContainer:
            ApplyContainerRecord(*record, pass);
            break;
        case MapItemDoor:
            ApplyDoorRecord(*record, pass);
            break;
        default:
            break;
        }
    }

    MarkSeeThroughCells();
    RefreshFogOfWar(pass.viewChanged);
    // Fetched after the records have moved units and removed items, and before the walk takes its
    // step, so that the session does not keep a grid from before this update.
    m_obstacleGrid = m_level->GetOccupancyGrid(1);
    if (!pass.stopWalk && m_wayPoints) {
        // The walk holds its next step back while an update waits, so the
        // update that comes after the walker's own may carry none of the own
        // units and still let it go. The step may end the walk, and the
        // manager with it.
        IntrusivePtr<WayPointManager> walk = m_wayPoints;
        walk->Step();
    }
    if (QueryField(m_selectedUnitId)) {
        if (pass.stopWalk)
            ResetPendingObject();
        if (pass.rebuildPaths)
            RebuildDistanceMap();
    }
    if (pass.highlight.x >= 0)
        PlaceEffect(pass.highlight, HighlightNode, 0, HighlightLayer);
    // Cleared after the loop because ApplyDoorRecord reads it there. The flag that OnItemApplied
    // raises for an optic thus lasts through one map update.
    m_opticViewChanged = false;
    SetActionMode(NoActionMode, 0);
}

void CombatSession::ApplyGoneRecord(const MapItemRecord& record, MapItemsPass& pass)
{
    if (record.kind == UnitRecord) {
        IntrusivePtr<CombatUnit> unit = m_units->FindUnit(uint64_t(record.id));
        // The loss of a unit that is not an enemy may shrink what the player's side sees, so the
        // fog has to be worked out anew.
        if (unit && unit->GetRelation() != EnemyRelation)
            pass.viewChanged = true;
    }
    m_visibility->RemoveRecord(record.id);
    if (IntrusivePtr<MapItem> item = m_level->FindItemById(record.id)) {
        // A removed item's pictures would otherwise stay on the map.
        item->RemoveNodes();
        m_level->RemoveItem(item.Get());
    } else {
        LogLine(LogLevel::Warning) << "MapItem not found. ID: " << record.id << ", type: " << record.kind;
    }
    pass.rebuildPaths = true;
    // ObjectDestroyedState is 254 stored in a signed byte, that is -2, so it passes the test for
    // negative states. If the cell is seen, the object leaves the list here and
    // ApplyMapObjectRecord no longer finds it; otherwise it stays listed and is moved off the map.
    if (record.kind == MapObjectRecord && m_mapObjects && IsCellSeen(record.cell) &&
        record.state == ObjectDestroyedState)
        m_mapObjects->Remove(uint64_t(record.id));
}

void CombatSession::ApplyUnitRecord(const MapItemRecord& record, MapItemsPass& pass)
{
    IntrusivePtr<CombatUnit> unit = m_units->FindActiveUnit(uint64_t(record.id));
    if (!unit)
        return;
    // Read before MoveTo, as both tests below compare with it. From (-1, -1) to (5, 7) the unit
    // has moved and is placed for the first time; from (5, 7) to (6, 7) it has just moved.
    const Point16 old = unit->GetCell();
    unit->MoveTo(record.cell, record.extra);
    const Matrix& ground = m_level->GetGroundGrid();
    // The validity test has to come first: a record may carry a cell outside the grid, which must
    // not be looked up.
    const bool onCheckpoint = ground.IsValidPoint(record.cell) && ground.AtPoint(record.cell) == CellCheckpoint;
    const IntrusivePtr<MapUnit>& figure = unit->GetMapNode();
    figure->SetHighlighted(onCheckpoint);
    const bool moved = unit->GetCell() != old;
    const bool firstPlaced = old.x < 0;
    if (unit->GetRelation() == OwnRelation) {
        if (!moved) {
            ResetPendingObject();
            RebuildDistanceMap();
        }
        if (firstPlaced && !pass.cameraMoved) {
            ScrollToCell(record.cell);
            pass.cameraMoved = true;
        }
        if (m_gameScreen && uint64_t(m_selectedUnitId) == unit->GetUnitId() && m_selectedUnitId != 0)
            m_gameScreen->SetCurrentUnit(unit);
    }
    ShowPathPreview(0);
    // Goes by team, not by relation: a team mate's move changes the view as well as a move of an
    // own unit.
    if (record.team == m_ownTeam && moved)
        pass.viewChanged = true;
    if (record.team == 0)
        return;
    // An enemy walking on within sight is not reported again, because its old cell already has an
    // x of 0 or more. One that was taken off the map and comes back counts as new.
    if (record.team != m_ownTeam && firstPlaced && record.cell.x >= 0) {
        pass.Sighted(record.cell);
        PlaySound(EnemySeenSound);
        if (AreEnemyMarkersWanted() && !figure->GetHintLabel())
            if (IntrusivePtr<SceneNode> label = ShowHintLabel(LocalText(EnemyHintKey), record.cell, figure.Get())) {
                figure->SetHintLabel(label);
                AddEnemyMarker(label);
            }
    }
    if (unit->GetRelation() != OwnRelation && !pass.cameraMoved && !MapView::Instance()->IsCellOnScreen(record.cell))
        ScrollToCell(record.cell);
}

// A negative state sends the object to the off-map cell whatever cell the record names.
// OnTrapPlaced lists objects with an x of -1, so the first record with a real cell meets the
// sighting test below if the object belongs to another team.
void CombatSession::ApplyMapObjectRecord(const MapItemRecord& record, MapItemsPass& pass)
{
    IntrusivePtr<MapObject> object = m_mapObjects ? m_mapObjects->Find(uint64_t(record.id)) : nullptr;
    if (!object)
        return;
    const Point16 old = object->GetCell();
    const Point16 cell = record.state < 0 ? OffMapObjectCell : record.cell;
    object->SetCell(cell, m_ownTeam, MapTrapPictures());
    // Only an object put on the map is a sighting; one taken off is not.
    if (record.team != 0 && record.team != m_ownTeam && old.x < 0 && cell.x >= 0) {
        pass.Sighted(record.cell);
        PlaySound(EnemySeenSound);
    }
}

void CombatSession::ApplyContainerRecord(const MapItemRecord& record, MapItemsPass& pass)
{
    m_level->MarkDirty();
    IntrusivePtr<MapItem> item = m_level->FindItemAtCell(record.cell, MapItemContainer, false);
    if (!item) {
        // The bag is added when neither the cell nor the id is known to the level. It appears
        // without sound, highlight or halt, because the method ends here.
        if (!m_level->FindItemById(record.id) && record.state >= 0)
            AddDroppedBag(record);
        return;
    }
    // This is the state before the record, which is stored at the end. A container at 0 that gets
    // a record with state 1 is announced as newly seen; the next record finds 1 and plays the
    // opening sound instead, provided the cell is in sight.
    if (item->GetState() != 0) {
        if (IsCellSeen(item->GetCell()))
            PlaySound(ContainerOpenedSound);
    } else {
        // A bag is highlighted like other containers but neither interrupts a walk nor asks for
        // new paths.
        if (item->GetPrototype()->GetName() != BagPrototype) {
            pass.rebuildPaths = true;
            pass.stopWalk = true;
        }
        pass.highlight = record.cell;
        PlaySound(ContainerSeenSound);
        if (AreItemMarkersWanted() && record.state == 1)
            if (IntrusivePtr<SceneNode> label = ShowHintLabel(LocalText(ContainerHintKey), item->GetCell(), nullptr))
                AddItemMarker(label);
    }
    item->SetState(record.state, 0);
    // The item was looked up by cell and may carry another id. Taking over the record's id lets
    // ApplyGoneRecord find it by id later.
    item->SetId(record.id);
}

void CombatSession::AddDroppedBag(const MapItemRecord& record)
{
    IntrusivePtr<MapObjectProto> prototype = MapPrototypeRepository::Instance()->FindMapObjectProto(BagPrototype);
    if (!prototype) {
        LogLine(LogLevel::Warning) << "No bag prototype for dropped items. ID: " << record.id;
        return;
    }
    IntrusivePtr<MapItem> bag = new MapItem(record.cell, prototype);
    bag->SetId(record.id);
    bag->SetState(record.state, 0);
    int32_t fade = 0;
    // A bag dropped by a unit that has just been removed here gets a fade time worked out from the
    // moment of removal. With no such body, or if the unit left the battle, the fade stays 0.
    IntrusivePtr<CombatUnit> body = m_units->FindRecentlyRemovedAt(record.cell);
    if (body && !body->HasLeft())
        fade = BagFadeTime(body->GetRemovalTime(), Core::Instance()->GetSystemTimer()->GetTime());
    m_level->AddItem(bag, fade);
}

void CombatSession::ApplyDoorRecord(const MapItemRecord& record, MapItemsPass& pass)
{
    m_level->MarkDirty();
    IntrusivePtr<MapItem> door = m_level->FindItemAtCell(record.cell, MapItemDoor, false);
    if (!door) {
        LogLine(LogLevel::Warning) << "MapDynObj: Unknown Gate ID: " << record.id;
        return;
    }
    pass.rebuildPaths = true;
    door->SetState(record.state, 0);
    door->SetId(record.id);
    // What an optic shows opens and closes silently.
    if (!m_opticViewChanged && IsCellSeen(door->GetCell()))
        PlayPlaylist(record.state == 0 ? DoorClosedPlaylist : DoorOpenedPlaylist);
}

void CombatSession::MarkSeeThroughCells()
{
    // Only this update's cells: marks of earlier updates would pile up until
    // the next recomputation of the lights.
    m_level->RemoveViewSources(SeeThroughRadius);
    const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveInTeam(0);
    for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits())
        if (unit->GetTeam() != m_ownTeam && m_level->IsInsideMap(unit->GetCell()))
            m_level->SetViewSource(unit->GetCell(), SeeThroughRadius, SeeThroughValue);
    if (AreItemMarkersWanted())
        for (const IntrusivePtr<MapItem>& container : m_level->CollectItems(MapItemContainer))
            if (container->GetState() == 1)
                m_level->SetViewSource(container->GetCell(), SeeThroughRadius, SeeThroughValue);
    if (m_miniMap)
        m_miniMap->UpdateSeeThrough();
}
