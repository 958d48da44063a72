/*
 * Builds a grid of step counts around obstacles and reads walking paths back out of it.
 * BuildUnitDistanceMap reduces obstacles, units and other teams' objects to blocked cells, the
 * constructor clones that grid and fills it in rounds outward from the start, and GetPath walks
 * from a target down to the value 1. The fill and the walk back must keep the same corner rule, or
 * a path could take a step the fill did not count.
 */
#include "client/combat/DistanceMap.h"

#include <algorithm>
#include <cstdlib>

#include "client/units/MapObject.h"

DistanceMap::DistanceMap(const Matrix& grid, const Point16& start) : m_start(start), m_grid(grid.Clone())
{
    if (IsInside(start)) {
        Fill();
    }
}

// A free cell that the fill never reached holds 0 and is not reported here; GetValue or an empty
// path tells of it.
bool DistanceMap::IsUnreachable(const Point16& cell) const
{
    return GetValue(cell) == Blocked;
}

int32_t DistanceMap::GetValue(const Point16& cell) const
{
    return IsInside(cell) ? m_grid->AtPoint(cell) : Blocked;
}

bool DistanceMap::IsClosed(int32_t x, int32_t y) const
{
    return !m_grid->IsValidIndex(x, y) || m_grid->At(x, y) == Blocked;
}

void DistanceMap::Relax(int16_t x, int16_t y, int32_t value)
{
    if (!m_grid->IsValidIndex(x, y)) {
        return;
    }
    int32_t& cell = m_grid->At(x, y);
    // Blocked is tested first because it is larger than any step count and would otherwise be
    // overwritten. An equal value is refused too, so on a grid of zeros and Blocked each reached
    // cell joins the frontier just once.
    if (cell == Blocked || (cell != 0 && cell <= value)) {
        return;
    }
    cell = value;
    m_frontier.emplace_back(x, y);
}

void DistanceMap::Fill()
{
    // Set whatever the start held before, so a start that BuildUnitDistanceMap has blocked is
    // opened again. It counts from 1 because 0 means not reached.
    m_grid->AtPoint(m_start) = 1;
    m_frontier.assign(1, m_start);
    std::vector<Point16> current;
    while (!m_frontier.empty()) {
        // Relax appends to m_frontier during the loop below, so the round being read must sit in a
        // vector of its own.
        current.swap(m_frontier);
        m_frontier.clear();
        for (const Point16& cell : current) {
            const int32_t x = cell.x;
            const int32_t y = cell.y;
            const int32_t next = m_grid->AtPoint(cell) + 1;
            Relax(int16_t(x + 1), int16_t(y), next);
            Relax(int16_t(x - 1), int16_t(y), next);
            Relax(int16_t(x), int16_t(y + 1), next);
            Relax(int16_t(x), int16_t(y - 1), next);
            // A diagonal step needs both cells beside it open. With a wall at (1, 0) and the start
            // at (0, 0), cell (1, 1) is reached through (0, 1) and gets 3, not 2.
            const bool west = IsClosed(x - 1, y);
            const bool east = IsClosed(x + 1, y);
            const bool north = IsClosed(x, y - 1);
            const bool south = IsClosed(x, y + 1);
            if (!south && !east) {
                Relax(int16_t(x + 1), int16_t(y + 1), next);
            }
            if (!north && !east) {
                Relax(int16_t(x + 1), int16_t(y - 1), next);
            }
            if (!south && !west) {
                Relax(int16_t(x - 1), int16_t(y + 1), next);
            }
            if (!north && !west) {
                Relax(int16_t(x - 1), int16_t(y - 1), next);
            }
        }
    }
}

std::vector<Point16> DistanceMap::GetPath(const Point16& target) const
{
    std::vector<Point16> path;
    if (!IsInside(target) || m_grid->AtPoint(target) == 0) {
        return path;
    }
    const bool blocked = m_grid->AtPoint(target) == Blocked;
    if (!blocked) {
        path.push_back(target);
    }
    // Walks back downhill from the target, collecting the cells in reverse.
    Point16 cell = target;
    // A blocked target enters the loop too, as Blocked is above 1; its first step then goes to the
    // lowest reached neighbour.
    while (m_grid->AtPoint(cell) > 1) {
        const int32_t value = m_grid->AtPoint(cell);
        int32_t bestDecrease = 0;
        Point16 best;
        for (int32_t dx = -1; dx <= 1; ++dx) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                const int32_t x = cell.x + dx;
                const int32_t y = cell.y + dy;
                if (!m_grid->IsValidIndex(x, y)) {
                    continue;
                }
                const bool diagonal = dx != 0 && dy != 0;
                // Both side cells lie inside the grid, because each takes one coordinate from cell
                // and one from (x, y), which are both inside.
                if (diagonal && (m_grid->At(cell.x, y) == Blocked || m_grid->At(x, cell.y) == Blocked)) {
                    continue;
                }
                const int32_t candidate = m_grid->At(x, y);
                const int32_t decrease = value - candidate;
                // Zero or less is a cell the fill did not reach; a blocked neighbour gives no
                // decrease, so it drops out as well.
                if (candidate <= 0 || decrease <= 0) {
                    continue;
                }
                // On a tie a later orthogonal step wins, a later diagonal never.
                if (decrease > bestDecrease || (decrease == bestDecrease && !diagonal)) {
                    bestDecrease = decrease;
                    best = Point16(int16_t(x), int16_t(y));
                }
            }
        }
        // No reached cell can be stepped to, as with a blocked target that is walled in, so the
        // cells collected so far are dropped.
        if (bestDecrease == 0) {
            return std::vector<Point16>();
        }
        path.push_back(best);
        cell = best;
    }
    std::reverse(path.begin(), path.end());
    if (blocked) {
        // Stop at the first cell next to the target, not at one beside it
        // further round.
        while (path.size() >= 2) {
            const Point16& beforeLast = path[path.size() - 2];
            if (std::abs(beforeLast.x - target.x) > 1 || std::abs(beforeLast.y - target.y) > 1) {
                break;
            }
            path.pop_back();
        }
    }
    return path;
}

IntrusivePtr<DistanceMap> BuildUnitDistanceMap(const Matrix& obstacles, const std::vector<Point16>& unitCells,
                                               const MapObjectList& objects, const Point16& start, int16_t ownTeam)
{
    IntrusivePtr<Matrix> grid = obstacles.Clone();
    for (int32_t y = 0; y < grid->GetHeight(); ++y) {
        for (int32_t x = 0; x < grid->GetWidth(); ++x) {
            int32_t& cell = grid->At(x, y);
            // Obstacle values are made uniform, since Relax would take a small positive one for a
            // distance already found.
            if (cell != 0) {
                cell = DistanceMap::Blocked;
            }
        }
    }
    auto block = [&grid](const Point16& cell) {
        if (grid->IsValidPoint(cell)) {
            grid->AtPoint(cell) = DistanceMap::Blocked;
        }
    };
    for (const Point16& cell : unitCells) {
        block(cell);
    }
    block(start);
    for (const IntrusivePtr<MapObject>& object : objects.GetWithWeapon()) {
        if (object->GetTeam() != ownTeam) {
            block(object->GetCell());
        }
    }
    return new DistanceMap(*grid, start);
}
