/*
 * Answers questions about the units of a battle by walking the list from front to back. The single
 * look-ups go through FindFirst and the living-unit filters through Select, each with its own
 * condition. Results point to the same unit objects as this list, but a filtered list is a
 * separate snapshot of who matched at the time of the call.
 */
#include "client/combat/CombatUnitList.h"

#include <utility>

#include "core/Core.h"

namespace {

bool SameCell(Point16 a, Point16 b)
{
    return a.x == b.x && a.y == b.y;
}

// Gives null when nothing matches, so callers have to test the result. The condition receives a
// dereferenced entry, so the list must not hold null pointers.
template <class Match>
IntrusivePtr<CombatUnit> FindFirst(const CombatUnitList::Units& units, Match match)
{
    for (const IntrusivePtr<CombatUnit>& unit : units)
        if (match(*unit))
            return unit;
    return nullptr;
}

// Keeps the order of the source list; no match gives an empty list.
template <class Match>
CombatUnitList::Units Select(const CombatUnitList::Units& units, Match match)
{
    CombatUnitList::Units selected;
    for (const IntrusivePtr<CombatUnit>& unit : units)
        if (match(*unit))
            selected.push_back(unit);
    return selected;
}

} // namespace

CombatUnitList::CombatUnitList(Units units) : m_units(std::move(units)) {}

IntrusivePtr<CombatUnit> CombatUnitList::FindUnit(uint64_t unitId) const
{
    return FindFirst(m_units, [unitId](const CombatUnit& unit) { return unit.GetUnitId() == unitId; });
}

IntrusivePtr<CombatUnit> CombatUnitList::FindActiveUnit(uint64_t unitId) const
{
    // A removal time of 0 or less marks a unit that is still in the battle.
    return FindFirst(m_units, [unitId](const CombatUnit& unit) {
        return unit.GetUnitId() == unitId && unit.GetRemovalTime() <= 0;
    });
}

IntrusivePtr<CombatUnit> CombatUnitList::FindActiveUnitAt(Point16 cell) const
{
    return FindFirst(m_units, [cell](const CombatUnit& unit) {
        return SameCell(unit.GetCell(), cell) && unit.GetRemovalTime() <= 0;
    });
}

IntrusivePtr<CombatUnit> CombatUnitList::FindRecentlyRemovedAt(Point16 cell) const
{
    // Removal times are compared with this timer, so they have to be set from the same clock. With
    // a window of 1250 ms, a unit removed at 10000 is found at 11000 and no longer at 12000.
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    return FindFirst(m_units, [cell, now](const CombatUnit& unit) {
        // A unit still in the battle has no removal time to count from.
        return SameCell(unit.GetCell(), cell) && unit.GetRemovalTime() > 0 &&
               unit.GetRemovalTime() + CombatUnit::kRecentRemovalMs >= now;
    });
}

// Team 0 is no wildcard here, unlike in GetAliveInTeam: it counts just the units whose team is 0.
int32_t CombatUnitList::CountAliveInTeam(uint8_t team) const
{
    return int32_t(Select(m_units, [team](const CombatUnit& unit) {
                       return unit.IsAlive() && unit.GetTeam() == team;
                   }).size());
}

int32_t CombatUnitList::CountAliveOfOwner(uint64_t ownerId) const
{
    return int32_t(GetAliveOfOwner(ownerId)->GetCount());
}

IntrusivePtr<CombatUnitList> CombatUnitList::GetAliveInTeam(uint8_t team) const
{
    return new CombatUnitList(Select(m_units, [team](const CombatUnit& unit) {
        return unit.IsAlive() && (team == 0 || unit.GetTeam() == team);
    }));
}

IntrusivePtr<CombatUnitList> CombatUnitList::GetAliveOfOwner(uint64_t ownerId) const
{
    return new CombatUnitList(Select(m_units, [ownerId](const CombatUnit& unit) {
        return unit.IsAlive() && unit.GetOwnerId() == ownerId;
    }));
}
