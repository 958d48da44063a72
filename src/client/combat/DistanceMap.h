#pragma once

#include <cstdint>
#include <vector>

#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"

class MapObjectList;

// Step counts from one start cell to every cell of a level, filled
// breadth-first around obstacles, and the paths they give. Every step costs
// 1, diagonal or not, but no diagonal step cuts a closed corner.
//
// Cell values: Blocked for walls, obstacles, units and hostile traps; 0 for
// a free cell the start cannot reach; k >= 1 for a reached cell, k - 1
// steps from the start (the start itself holds 1).
class DistanceMap : public RefCounted {
public:
    static constexpr int32_t Blocked = 999999999;

    // Copies the grid and fills it from the start; a start outside the grid
    // leaves every value as it was, so every path is empty.
    DistanceMap(const Matrix& grid, const Point16& start);

    bool IsInside(const Point16& cell) const { return m_grid->IsValidPoint(cell); }
    // Outside the grid or blocked.
    bool IsUnreachable(const Point16& cell) const;
    // The cell's value; Blocked outside the grid.
    int32_t GetValue(const Point16& cell) const;
    const Point16& GetStart() const { return m_start; }

    // One step of the fill: a free cell inside the grid whose value is 0 or
    // above value takes value and joins the next frontier.
    void Relax(int16_t x, int16_t y, int32_t value);

    // The cells from the start to the target, both included; for a blocked
    // target (a door, a container, a unit) up to the first cell beside it.
    // Empty when there is no way.
    std::vector<Point16> GetPath(const Point16& target) const;

private:
    void Fill();
    // Outside the grid or blocked; the fill never steps diagonally past one.
    bool IsClosed(int32_t x, int32_t y) const;

    Point16 m_start;
    IntrusivePtr<Matrix> m_grid;
    // The cells reached by the current round of the fill.
    std::vector<Point16> m_frontier;
};

// The walk grid of a unit standing on start: every nonzero cell of the
// obstacle grid, every unit's cell and every trap of a team other than
// ownTeam blocked (one's own traps never block), then filled from start.
IntrusivePtr<DistanceMap> BuildUnitDistanceMap(const Matrix& obstacles, const std::vector<Point16>& unitCells,
                                               const MapObjectList& objects, const Point16& start, int16_t ownTeam);
