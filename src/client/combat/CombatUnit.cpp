/*
 * Keeps one unit's battle state and the figure that shows it. Read fills the state block and
 * derives the effective stats; costs and upper limits then come from those stats, while spending
 * points and changing hit points write to the state block. MoveTo creates the map figure on its
 * first call and moves it afterwards, and ChangeHp updates it only if it exists. PlayLeaveEffect
 * ends this cycle once, dropping the figure and leaving sound and effects behind. Weapon lookups
 * join the unit record's slot ids with the items in the container.
 */
#include "client/combat/CombatUnit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

#include "client/items/StuffPrototype.h"
#include "client/items/StuffUpgrade.h"
#include "client/mapview/MapView.h"
#include "client/units/UnitFaceManager.h"
#include "core/Core.h"
#include "core/Log.h"
#include "net/RecordReader.h"
#include "scene/AnimationKey.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

const char* const kLeaveSound = "/sound/leave.ogg";
const char* const kDeathSound = "/sound/arfa.ogg";
const char* const kLeaveEffect = "/object/effect/soulfly-leave.xml";
const char* const kDeathEffect = "/object/effect/soulfly.xml";
const char* const kGraveFile = "/object/grave.xml";
const int32_t kEffectLayer = 5;
const int32_t kGraveLayer = 3;
// A leaving figure reaches its normal size at 700 ms, then doubles and fades out by 800 ms.
const int64_t kLeaveGrowMs = 700;
const int64_t kLeaveMs = 800;
const int64_t kDeathMs = 5000;
const int64_t kGraveFadeMs = 100;
// The figure's part slots a dying unit's soul shows: its head.
const int32_t kSoulSlots[] = {14, 15, 16, 17, 18, 19};

// The free actions' costs; the weapon switch adds the unit's effect.
const int16_t kActionCosts[CombatUnit::ActionCount] = {1, 1, 1, 1, 2, 2, 1};

// floor(x + 0.5) held within 16 bits: a maximum from data beyond them is
// clamped rather than converted out of range; NaN counts as 0.
int16_t RoundToInt16(float value)
{
    // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Halves go up: 2.5 gives 3 and -2.5 gives -2, while 40000 is clamped to 32767.
    const double rounded = std::floor(double(value) + 0.5);
    const double low = std::numeric_limits<int16_t>::min();
    const double high = std::numeric_limits<int16_t>::max();
    return int16_t(std::clamp(rounded, low, high));
}

} // namespace

CombatUnit::CombatUnit() = default;

CombatUnit::~CombatUnit() = default;

// Everything is read into locals and copied to the members only once the reader is still fine at
// the end, so a short record changes nothing. The order of the reads is the record's layout and
// must not change. Cell, container, relation and figure are not touched.
bool CombatUnit::Read(BaseFile& file)
{
    uint16_t level = 0;
    uint16_t clanId = 0;
    CombatUnitState state;
    uint8_t team = 0;
    IntrusivePtr<Unit> unit = new Unit();
    RecordReader reader(file, "CombatUnit");
    reader.Read(level);
    reader.Read(clanId);
    reader.Nested([&state](BaseFile& record) { return state.Read(record); });
    reader.Read(team);
    reader.Nested([&unit](BaseFile& record) { return unit->Read(record); });
    if (!reader.IsOk())
        return false;
    m_level = level;
    m_clanId = clanId;
    m_state = state;
    m_team = team;
    m_unit = unit;
    // Starts from a fresh block so that nothing from an earlier record's stats remains.
    m_stats = StatBlock();
    // Only the level used for the stats is limited: a level of 40000 is applied as 32767, while
    // m_level keeps 40000.
    const int16_t statsLevel = int16_t(std::min<uint16_t>(level, std::numeric_limits<int16_t>::max()));
    m_unit->GetStats()->Apply(m_stats, statsLevel);
    return true;
}

int16_t CombatUnit::GetRoundedFeature(int32_t feature) const
{
    // An index outside the table gives 0 instead of reading past the array.
    if (feature < 0 || size_t(feature) >= StatBlock::FeatureCount)
        return 0;
    return RoundToInt16(m_stats.features[feature]);
}

uint64_t CombatUnit::GetUnitId() const
{
    return m_unit ? m_unit->GetUnitId() : 0;
}

uint64_t CombatUnit::GetOwnerId() const
{
    return m_unit ? m_unit->GetOwnerId() : 0;
}

int16_t CombatUnit::GetActionCost(int32_t action) const
{
    if (action < 0 || action >= ActionCount) {
        LogLine(LogLevel::Warning) << "No cost for action " << action;
        return 0;
    }
    if (action != ActionSwitchWeapon)
        return kActionCosts[action];
    // An effect below -1 would make the switch give points back.
    const int32_t cost = kActionCosts[action] + m_stats.effects[EffectSwitchWeaponAp];
    return int16_t(std::max(cost, 0));
}

int32_t CombatUnit::GetActionPoints(int32_t kind) const
{
    const int32_t left = int32_t(m_state.commonPoints) + m_state.movePoints;
    switch (kind) {
    case PointsCommon: return m_state.commonPoints;
    case PointsMove: return m_state.movePoints;
    case PointsLeft: return left;
    case PointsUsed:
        // Used points are both rounded maxima less what is left: maxima of 10 and 5 with 8 left
        // give 7. The result is negative if the pools hold more than the maxima.
        return int32_t(GetRoundedFeature(FeatureApCommon)) + GetRoundedFeature(FeatureApMove) - left;
    default: return 0;
    }
}

void CombatUnit::SpendActionPoints(int16_t cost, bool movePointsFirst)
{
    // A negative cost would add points to the pools.
    int32_t rest = std::max<int32_t>(cost, 0);
    if (movePointsFirst) {
        // With 3 move points and 10 common ones, a cost of 5 takes all 3 and then 2 common,
        // leaving 0 and 8.
        const int32_t spent = std::min<int32_t>(m_state.movePoints, rest);
        m_state.movePoints = int8_t(m_state.movePoints - spent);
        rest -= spent;
    }
    // A cost beyond what the pool holds is dropped without an error, so callers that care must
    // check the points beforehand.
    const int32_t spent = std::min<int32_t>(m_state.commonPoints, rest);
    m_state.commonPoints = int8_t(m_state.commonPoints - spent);
}

void CombatUnit::ChangeHp(int32_t change)
{
    // Summed in 64 bits because a large change could overflow 32 bits before the clamping.
    const int64_t sum = int64_t(m_state.hitPoints) + change;
    // Without a maximum of its own (stats that give no hit points) the
    // server's hit points stand: a cap of 0 would kill the unit here.
    const int32_t maximum = GetRoundedFeature(FeatureHp);
    // Hit points may stay below zero: 50 less 60 is kept as -10. PlayLeaveEffect later uses that
    // depth to tell leaving from dying.
    if (sum < kMinHitPoints)
        m_state.hitPoints = int16_t(kMinHitPoints);
    else
        m_state.hitPoints = int16_t(maximum > 0 ? std::min<int64_t>(sum, maximum) : std::min<int64_t>(sum, INT16_MAX));
    if (!m_mapNode)
        return;
    m_mapNode->SetHealthBar(float(m_state.hitPoints) / m_stats.features[FeatureHp]);
    if (change < 0)
        m_mapNode->Flash(false);
}

bool CombatUnit::IsOverloaded() const
{
    // A weight exactly at the limit is not an overload, and a unit without a container is never
    // overloaded.
    return m_container && m_container->GetTotalWeight() > GetRoundedFeature(FeatureMaxStuffWeight);
}

void CombatUnit::MoveTo(Point16 cell, int32_t direction)
{
    // The old cell is saved for the charge below, and m_cell is set first because CreateNode
    // places the figure on it. The call that creates the figure costs nothing, nor does a move
    // from a negative x, which is off the map. Any other change of cell costs an own unit one
    // step, however far it goes.
    const Point16 old = m_cell;
    m_cell = cell;
    if (!m_mapNode)
        CreateNode();
    else if (m_relation == 0 && (cell.x != old.x || cell.y != old.y) && old.x >= 0)
        SpendActionPoints(GetActionCost(ActionStep), true);
    m_mapNode->SetPosition(cell, direction);
}

void CombatUnit::CreateNode()
{
    if (m_mapNode)
        return;
    // Without a unit record the figure gets a default face, so a node always exists after this
    // call.
    const UnitFace face = m_unit ? m_unit->GetFace() : UnitFace();
    m_mapNode = new MapUnit(face, m_equipment, IsMale());
    m_mapNode->SetPosition(m_cell, -1);
    m_mapNode->SetHealthBar(1.0f);
}

void CombatUnit::PlayLeaveEffect()
{
    PlayLeaveEffect(*SoundRepository::Instance());
}

void CombatUnit::PlayLeaveEffect(SoundRepository& sounds)
{
    // The removal time doubles as the guard: once it is set, further calls do nothing.
    if (m_removalTime != 0)
        return;
    m_removalTime = Core::Instance()->GetSystemTimer()->GetTime();
    // Exactly -3000 still counts as a death; -3001 counts as having left.
    m_left = m_state.hitPoints < kLeftHitPoints ? 1 : 0;
    // The figure goes and the sound plays before the map checks, so both happen even for a unit
    // without a cell or a drawn map.
    m_mapNode.Reset();
    sounds.Play(m_left ? kLeaveSound : kDeathSound);
    MapView& view = *MapView::Instance();
    // Pictures only on the unit's cell of a map the application draws.
    if (m_cell.x < 0 || m_cell.y < 0 || !view.GetMapLayer() || view.GetMapLayer()->GetOwner() == nullptr)
        return;
    NodeFactory& factory = *NodeFactory::Instance();
    const UnitFace face = m_unit ? m_unit->GetFace() : UnitFace();
    IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, IsMale());
    IntrusivePtr<SceneNode> effect = factory.CreateNode(m_left ? kLeaveEffect : kDeathEffect);
    if (!effect)
        return;
    // A death shows only the head slots; a leaving unit keeps its whole figure. The slots must be
    // chosen before Refresh builds the picture.
    if (!m_left) {
        const std::set<int32_t> head(std::begin(kSoulSlots), std::end(kSoulSlots));
        figure->FillSlots(&head);
    }
    IntrusivePtr<SceneNode> faceNode = new SceneNode();
    figure->SetFaceNode(faceNode);
    figure->Refresh(false);
    effect->AddChild(faceNode);
    const int64_t now = effect->Now();
    if (m_left) {
        IntrusivePtr<AnimationKey> grown = new AnimationKey(now + kLeaveGrowMs);
        grown->SetScaleUniform(1.0f);
        effect->AddKey(grown);
        IntrusivePtr<AnimationKey> gone = new AnimationKey(now + kLeaveMs);
        gone->SetColour(0x00ffffff);
        gone->SetScaleUniform(2.0f);
        effect->AddKey(gone);
        effect->SetTimeout(kLeaveMs);
        effect->SetVelocity(Vector3(0.0f, -100.0f, 0.0f));
        view.PlaceNodeAtCell(m_cell, effect, 0, kEffectLayer);
        return;
    }
    effect->SetTimeout(kDeathMs);
    effect->SetRoam(1, 1.0f);
    view.PlaceNodeAtCell(m_cell, effect, 0, kEffectLayer);

    // Only a death gets this far, since the leaving branch has returned.
    IntrusivePtr<SceneNode> grave = factory.CreateNode(kGraveFile);
    if (!grave)
        return;
    const Vector2 at = view.CellToScreen(m_cell, false);
    // Depth is the negated screen y, so a grave at (320, 240) gets -240 and its depth follows its
    // place on the map.
    grave->SetPositionXYZ(at.x, at.y, -at.y);
    grave->SetLayer(kGraveLayer, true);
    grave->SetTimer(Core::Instance()->GetGameTimer(), true, true);
    grave->SetTimeout(kDeathMs);
    // The grave runs on the game timer, so its time is read again here; the effect's now may come
    // from another clock.
    const int64_t gameNow = grave->Now();
    // The first key holds the grave opaque until 4900 ms, which confines the fade to the last 100
    // ms before the timeout.
    grave->AddColourKey(gameNow + kDeathMs - kGraveFadeMs, 0xffffffff);
    grave->AddColourKey(gameNow + kDeathMs, 0x00ffffff);
    view.GetMapLayer()->AddChild(grave);
}

IntrusivePtr<StuffItem> CombatUnit::GetFirstSlotStuff() const
{
    if (!m_container || !m_unit)
        return nullptr;
    return m_container->FindStuff(int64_t(m_unit->GetEquippedStuffId(0)));
}

IntrusivePtr<StuffItem> CombatUnit::GetEquippedStuff(int32_t slot) const
{
    if ((slot != 1 && slot != 2) || !m_container)
        return nullptr;
    // Without a unit record the id is 0, and the lookup goes on with that id.
    const uint64_t id = m_unit ? m_unit->GetEquippedStuffId(slot) : 0;
    IntrusivePtr<StuffItem> item = m_container->FindStuff(int64_t(id));
    uint16_t prototype = kBareHandsPrototype;
    if (item && item->GetKind() == StuffWeapon)
        return item;
    // An upgrade in the slot counts as a weapon only if it is of type 3 and names a built-in
    // prototype; otherwise the bare hands chosen above remain.
    if (item && item->GetKind() == StuffUpgradeKind) {
        const auto* upgrade = static_cast<const StuffUpgrade*>(item->GetPrototype().Get());
        if (upgrade->GetType() == 3 && upgrade->GetFreeProtoId() != 0)
            prototype = uint16_t(upgrade->GetFreeProtoId());
    }
    // Made anew on each call and not stored in the container, so wear or other changes to it never
    // reach the inventory.
    IntrusivePtr<StuffItem> made = new StuffItem();
    made->SetPrototype(prototype);
    return made;
}
