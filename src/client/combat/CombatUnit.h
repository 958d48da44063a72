#pragma once

#include <cstdint>
#include <string>

#include "client/combat/MapUnit.h"
#include "client/items/GameContainer.h"
#include "client/items/StatBlock.h"
#include "client/items/StuffItem.h"
#include "client/units/CombatUnitState.h"
#include "client/units/EquippedStuffInfo.h"
#include "client/units/Unit.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

class BaseFile;
class SoundRepository;

// A unit taking part in a battle: its record plus what the battle adds
// (hit points and action points in the server's state block, team, cell,
// effective stats, inventory, figure, and the time it left the battle).
class CombatUnit : public RefCounted {
public:
    // The generic actions whose costs the previews, the clicks and the
    // handlers share.
    enum Action : int32_t {
        ActionStep = 0,
        ActionCellObject = 1,
        ActionSpare = 2,
        ActionExchange = 3,
        ActionExchangePreview = 4,
        ActionSortInventory = 5,
        ActionSwitchWeapon = 6,
        ActionCount = 7
    };
    // What GetActionPoints counts.
    enum PointKind : int32_t {
        PointsCommon = 0,
        PointsMove = 1,
        PointsLeft = 2,
        PointsUsed = 3
    };
    // The prototype a unit fights with when a weapon slot holds none.
    static constexpr uint16_t kBareHandsPrototype = 58999;
    // A unit whose hit points fall below this left the battle rather than
    // died; hit points never go lower than kMinHitPoints.
    static constexpr int32_t kLeftHitPoints = -3000;
    static constexpr int32_t kMinHitPoints = -10000;
    static constexpr int64_t kRecentRemovalMs = 1250;

    CombatUnit();
    ~CombatUnit() override;

    // Level, clan id, state block, team and a new unit record, then the
    // effective stats for the level read. False, logged once, leaving the
    // unit as it was, when the record ends early.
    bool Read(BaseFile& file);

    // The table's cost; a weapon switch adds the unit's "switchweapon_ap"
    // but never costs less than 0. An index outside the table is refused
    // with a warning and costs 0.
    int16_t GetActionCost(int32_t action) const;
    // PointKind; any other kind gives 0.
    int32_t GetActionPoints(int32_t kind) const;
    // Movement spends move points first; every other action common ones.
    void SpendActionPoints(int16_t cost, bool movePointsFirst);
    // Clamps to kMinHitPoints below and to the rounded maximum above (when
    // the stats give one; the change may exceed 16 bits), then
    // updates the figure's bar and flashes it for a loss.
    void ChangeHp(int32_t change);
    bool IsOverloaded() const;
    // Places or moves the unit and its figure; only an own unit's step to
    // another cell on the map is charged.
    void MoveTo(Point16 cell, int32_t direction);
    // Makes the figure once, on the unit's cell, facing its default way.
    void CreateNode();
    // Ends the unit's part in the battle, once: stamps the removal time,
    // sets the left flag from the hit points, drops the figure and plays
    // the sound and, on the map, the rising soul (and for a death the
    // grave). Sounds play on the program's repository or the one given.
    void PlayLeaveEffect();
    void PlayLeaveEffect(SoundRepository& sounds);

    // The hint over the unit on the battle map: relation, name and owner,
    // the weapons and armour (an enemy's only from detail 1), its states,
    // at detail 2 its skills and perks, then its health line over a bar.
    // Detail runs from 0 to 2; extra goes into the header.
    IntrusivePtr<SceneNode> BuildUnitHint(const std::string& extra, int32_t detail) const;
    // The hint's text and its health line.
    std::string BuildUnitHintText(const std::string& extra, int32_t detail) const;
    std::string BuildHealthLine(int32_t detail) const;

    // The armour item in the unit's container, or none.
    IntrusivePtr<StuffItem> GetFirstSlotStuff() const;
    // The weapon of slot 1 or 2: the item itself, the weapon an upgrade
    // carries built in, or a new bare-hands item; none for other slots or
    // without a container.
    IntrusivePtr<StuffItem> GetEquippedStuff(int32_t slot) const;

    // A feature of the stats as a whole number: floor(x + 0.5) within 16 bits.
    int16_t GetRoundedFeature(int32_t feature) const;

    Point16 GetCell() const { return m_cell; }
    CombatUnitState& GetState() { return m_state; }
    const CombatUnitState& GetState() const { return m_state; }
    StatBlock& GetStats() { return m_stats; }
    const StatBlock& GetStats() const { return m_stats; }
    uint8_t GetTeam() const { return m_team; }
    void SetTeam(uint8_t team) { m_team = team; }
    const IntrusivePtr<GameContainer>& GetContainer() const { return m_container; }
    void SetContainer(const IntrusivePtr<GameContainer>& container) { m_container = container; }
    const IntrusivePtr<Unit>& GetUnit() const { return m_unit; }
    void SetUnit(const IntrusivePtr<Unit>& unit) { m_unit = unit; }
    // 0 without a unit record.
    uint64_t GetUnitId() const;
    uint64_t GetOwnerId() const;
    uint16_t GetLevel() const { return m_level; }
    uint16_t GetClanId() const { return m_clanId; }
    const EquippedStuffInfo& GetEquipment() const { return m_equipment; }
    void SetEquipment(const EquippedStuffInfo& equipment) { m_equipment = equipment; }
    bool IsMale() const { return m_male != 0; }
    void SetMale(bool male) { m_male = male ? 1 : 0; }
    const IntrusivePtr<MapUnit>& GetMapNode() const { return m_mapNode; }
    // 0 own, 1 ally, 2 enemy.
    int32_t GetRelation() const { return m_relation; }
    void SetRelation(int32_t relation) { m_relation = relation; }
    // System-timer milliseconds; 0 while the unit is in the battle.
    int64_t GetRemovalTime() const { return m_removalTime; }
    bool HasLeft() const { return m_left != 0; }
    bool IsAlive() const { return m_state.hitPoints > 0; }
    // The cell alone; the figure stays where it is.
    void SetCell(Point16 cell) { m_cell = cell; }

private:
    CombatUnitState m_state;
    StatBlock m_stats;
    uint8_t m_team = 0;
    IntrusivePtr<GameContainer> m_container;
    IntrusivePtr<Unit> m_unit;
    uint16_t m_level = 1;
    uint16_t m_clanId = 0;
    EquippedStuffInfo m_equipment;
    uint8_t m_male = 1;
    IntrusivePtr<MapUnit> m_mapNode;
    int32_t m_relation = 2;
    int64_t m_removalTime = 0;
    uint8_t m_left = 0;
    Point16 m_cell{-1, -1};
};
