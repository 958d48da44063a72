#pragma once

#include <cstdint>
#include <vector>

#include "client/combat/CombatUnit.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"

// The battle's units in the order they were read. Removed units stay; the
// "active" look-ups skip them. Look-ups take the first match.
class CombatUnitList : public RefCounted {
public:
    using Units = std::vector<IntrusivePtr<CombatUnit>>;

    CombatUnitList() = default;
    // Takes over the units the session read at the start of the battle.
    explicit CombatUnitList(Units units);

    IntrusivePtr<CombatUnit> FindUnit(uint64_t unitId) const;
    IntrusivePtr<CombatUnit> FindActiveUnit(uint64_t unitId) const;
    IntrusivePtr<CombatUnit> FindActiveUnitAt(Point16 cell) const;
    // A unit that left or died on the cell less than 1250 ms of the system
    // timer ago: its dying figure still stands there.
    IntrusivePtr<CombatUnit> FindRecentlyRemovedAt(Point16 cell) const;
    int32_t CountAliveInTeam(uint8_t team) const;
    int32_t CountAliveOfOwner(uint64_t ownerId) const;
    // Team 0 gives every living unit.
    IntrusivePtr<CombatUnitList> GetAliveInTeam(uint8_t team) const;
    IntrusivePtr<CombatUnitList> GetAliveOfOwner(uint64_t ownerId) const;

    const Units& GetUnits() const { return m_units; }
    size_t GetCount() const { return m_units.size(); }

private:
    Units m_units;
};
