#pragma once

#include <cstdint>
#include <vector>

#include "client/combat/CombatUnit.h"
#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"

// What a walk asks of the battle; the combat session answers.
class WayPointHost {
public:
    virtual ~WayPointHost() = default;

    // The selected unit while it is in the battle, else null.
    virtual IntrusivePtr<CombatUnit> FindSelectedUnit() = 0;
    // Whether a command of that id waits in the battle's queue.
    virtual bool HasQueuedCommand(int16_t commandId) const = 0;
    // The level's obstacle codes as of the last map item update (0: free);
    // null before the first.
    virtual const Matrix* GetOccupancyGrid() = 0;
    // Asks the server to move the unit one cell; false when it was not sent.
    virtual bool SendMoveStep(int64_t unitId, const Point16& cell) = 0;
    // A click on a cell: left button, at the end of a walk.
    virtual void OnClick(const Point16& cell, bool left, bool fromWalk) = 0;
    virtual void ShowPathPreview() = 0;
};

// Walks the selected unit along a planned path one cell at a time: each
// step is asked for only once the server has put the unit on the cell of
// the previous one, and no step goes while a map item update waits, since
// it may close the way.
class WayPointManager : public RefCounted {
public:
    // The map item update that may change what is free.
    static constexpr int16_t MapItemUpdateCommand = 210;

    // path runs from the unit's cell to the target. The walk reaches as far
    // as the unit's action points; the camera turns to a unit off screen.
    WayPointManager(const std::vector<Point16>& path, WayPointHost& host);

    // Sends the next step when the unit stands where the last one led. A
    // step that cannot go, or an occupied cell, ends the walk; an occupied
    // last cell is clicked when the walk was to act there and the unit has
    // common points left.
    void Step();

    void SetActAtDestination(bool act) { m_actAtDestination = act; }
    bool GetActAtDestination() const { return m_actAtDestination; }
    const std::vector<Point16>& GetWayPoints() const { return m_wayPoints; }
    const Point16& GetCurrentWayPoint() const { return m_currentWayPoint; }
    const IntrusivePtr<CombatUnit>& GetSourceUnit() const { return m_sourceUnit; }

private:
    bool m_actAtDestination = false;
    WayPointHost& m_host;
    IntrusivePtr<CombatUnit> m_sourceUnit;
    // The cells still to walk to, the next first.
    std::vector<Point16> m_wayPoints;
    // Where the unit should stand now.
    Point16 m_currentWayPoint;
};
