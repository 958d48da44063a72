/*
 * Walks a unit along a path one cell at a time. The constructor trims the path to what the unit
 * can pay for, and repeated calls of Step then send one move each, waiting in between until the
 * unit stands on the current way point.
 */
#include "client/combat/WayPointManager.h"

#include <algorithm>

#include "client/mapview/MapView.h"
#include "core/Log.h"

WayPointManager::WayPointManager(const std::vector<Point16>& path, WayPointHost& host)
    : m_host(host), m_wayPoints(path)
{
    if (!m_wayPoints.empty()) {
        // The path begins with the cell the walk starts from, so Step can send the first move once
        // the unit is there.
        m_currentWayPoint = m_wayPoints.front();
        m_wayPoints.erase(m_wayPoints.begin());
    }
    m_sourceUnit = m_host.FindSelectedUnit();
    if (!m_sourceUnit) {
        m_wayPoints.clear();
        LogLine(LogLevel::Warning) << "WayPointManager: source unit not found";
        return;
    }
    MapView& view = *MapView::Instance();
    const Point16 cell = m_sourceUnit->GetCell();
    if (!view.IsCellOnScreen(cell)) {
        const Vector2 place = view.CellToScreen(cell, false);
        // Scrolling by the negated position brings the cell to the view's centre.
        view.SetScrollTarget(Vector2(-place.x, -place.y));
    }
    // Held at 0 because a negative count cast to size_t would be huge and leave the path
    // untrimmed.
    const int32_t points = std::max(m_sourceUnit->GetActionPoints(CombatUnit::PointsLeft), 0);
    if (m_wayPoints.size() > size_t(points)) {
        m_wayPoints.resize(size_t(points));
    }
    m_host.ShowPathPreview();
}

void WayPointManager::Step()
{
    if (!m_sourceUnit || m_sourceUnit->GetCell() != m_currentWayPoint ||
        m_host.HasQueuedCommand(MapItemUpdateCommand) || m_wayPoints.empty()) {
        return;
    }
    const Point16 cell = m_wayPoints.front();
    m_wayPoints.erase(m_wayPoints.begin());
    // Set before sending, so the next call waits for arrival at this cell.
    m_currentWayPoint = cell;
    const Matrix* occupancy = m_host.GetOccupancyGrid();
    if (occupancy && occupancy->IsValidPoint(cell) && occupancy->AtPoint(cell) == 0) {
        if (!m_host.SendMoveStep(int64_t(m_sourceUnit->GetUnitId()), cell)) {
            m_wayPoints.clear();
        }
        return;
    }
    // Read before the list is cleared; a blocked cell ends the walk, and only a blocked final cell
    // can lead to the click.
    const bool last = m_wayPoints.empty();
    m_wayPoints.clear();
    if (last && m_actAtDestination && m_sourceUnit->GetActionPoints(CombatUnit::PointsCommon) != 0) {
        m_host.OnClick(cell, true, true);
    }
}
