/*
 * Holds a level's items and lights and answers what blocks a cell, what a line crosses and what is
 * seen. Adding or removing items, or changing a mode flag, only marks the obstacle grid dirty; the
 * next cell or occupancy query rebuilds it from the item list in list order. TraceLine samples
 * that grid through GetCellValue, and BuildViewGrid traces one line per candidate cell, first for
 * the lights and then for the viewers.
 */
#include "client/levelgen/LevelMap.h"

#include <algorithm>
#include <cmath>

namespace {

// The cells from centre - radius to centre + radius that lie on a line of
// size cells. Cells off the map are skipped by every scan anyway, so
// clamping changes no result; it only keeps a huge radius from a server
// record from costing a scan of the whole 16-bit range.
struct CellRange {
    // Both ends are inclusive. When nothing of the range lies on the map, first is greater than
    // last and the scan loops do not run.
    int32_t first;
    int32_t last;
};

CellRange ClampedRange(int32_t centre, int32_t radius, int32_t size)
{
    // With size 20, centre 2 and radius 5 give 0 to 7, centre 18 gives 13 to 19. A radius of -1
    // around 5 gives 6 to 4, an empty range.
    return {std::max(centre - radius, 0), std::min(centre + radius, size - 1)};
}

// A radius truncated towards zero, kept within the 16-bit range of cells.
int32_t TruncatedRadius(float radius)
{
    // Negated so that NaN, which fails every comparison, enters this branch too and ends up as 0.
    if (!(radius < 32767.0f)) {
        return radius > 0.0f ? 32767 : 0;
    }
    // Converting a float outside the range of int32_t is undefined, so the bounds are tested
    // before the cast.
    return radius > -32768.0f ? int32_t(radius) : -32768;
}

} // namespace

// The obstacle grid stays null until the first RebuildGrid; m_dirty starts true so that the first
// query creates it.
LevelMap::LevelMap(int16_t width, int16_t height)
    : m_groundGrid(new Matrix(width, height)), m_width(width), m_height(height)
{
}

void LevelMap::AddItem(const IntrusivePtr<MapItem>& item, int32_t fadeMs)
{
    m_dirty = true;
    item->SetPlaced();
    // The state passed is the one the item already has; the call is made for the pictures and
    // their fade.
    item->SetState(item->GetState(), fadeMs);
    m_items.push_back(item);
}

// Compares pointers, not ids, and never dereferences the argument. If the list held the last
// reference, the item is destroyed on return.
void LevelMap::RemoveItem(const MapItem* item)
{
    m_dirty = true;
    m_items.remove_if([item](const IntrusivePtr<MapItem>& entry) { return entry.Get() == item; });
}

IntrusivePtr<MapItem> LevelMap::FindItemById(int64_t id) const
{
    for (const IntrusivePtr<MapItem>& item : m_items) {
        if (item->GetId() == id) {
            return item;
        }
    }
    return nullptr;
}

IntrusivePtr<MapItem> LevelMap::FindItemAtCell(const Point16& cell, int32_t type, bool doorZone) const
{
    for (const IntrusivePtr<MapItem>& item : m_items) {
        if (item->GetType() != type) {
            continue;
        }
        const MapObjectProto& prototype = *item->GetPrototype();
        Point16 origin = item->GetCell();
        // Only the first element's state decides the shift; a state that element does not know
        // leaves the origin where it is.
        if (type == MapItemDoor && doorZone && !prototype.GetElements().empty()) {
            const MapElement& first = prototype.GetElements().front();
            if (first.IsValidState(item->GetState())) {
                origin += first.GetState(item->GetState()).zoneOffset;
            }
        }
        const Point16 offset = cell - origin;
        // The far edges are exclusive: an item at x 5 with width 2 covers 5 and 6, while cell 7
        // gives offset 2 and misses.
        if (offset.x >= 0 && offset.x < prototype.GetWidth() && offset.y >= 0 && offset.y < prototype.GetHeight()) {
            return item;
        }
    }
    return nullptr;
}

PtrList<MapItem> LevelMap::CollectItems(int32_t type) const
{
    PtrList<MapItem> found;
    for (const IntrusivePtr<MapItem>& item : m_items) {
        if (item->GetType() == type) {
            found.push_back(item);
        }
    }
    return found;
}

// Measures to the item's own cell, not its footprint, so a wide item reaching into the circle from
// outside is not found. An item at exactly radius is.
PtrList<MapItem> LevelMap::ItemsNear(const Point16& centre, float radius) const
{
    PtrList<MapItem> found;
    for (const IntrusivePtr<MapItem>& item : m_items) {
        if ((item->GetCell() - centre).Length() <= radius) {
            found.push_back(item);
        }
    }
    return found;
}

void LevelMap::RebuildGrid()
{
    if (!m_dirty) {
        return;
    }
    m_derivedGrid = new Matrix(m_width, m_height);
    Matrix& grid = *m_derivedGrid;
    for (const IntrusivePtr<MapItem>& item : m_items) {
        const Matrix& codes = item->GetCellCodes();
        // A container in state 0 stops counting once full occupancy is off; its -1 codes are still
        // honoured below while generating.
        const bool counts = m_fullOccupancy || item->GetType() != MapItemContainer || item->GetState() != 0;
        for (int32_t j = 0; j < codes.GetHeight(); ++j) {
            for (int32_t i = 0; i < codes.GetWidth(); ++i) {
                const Point16 cell = item->GetCell() + Point16(int16_t(i), int16_t(j));
                if (!IsInsideMap(cell)) {
                    continue;
                }
                const int32_t code = codes.At(i, j);
                int32_t& current = grid.AtPoint(cell);
                // The highest code wins, except that -1 replaces any code while generating and a
                // later counting item replaces the -1 in turn. Codes 2, -1, 1 in list order thus
                // give 1 while generating and 2 afterwards.
                if ((code > current && counts) || (code == -1 && m_generating)) {
                    current = code;
                }
            }
        }
    }
    m_dirty = false;
}

int32_t LevelMap::GetCellValue(const Point16& cell)
{
    if (!IsInsideMap(cell)) {
        return OutsideCode;
    }
    RebuildGrid();
    return m_derivedGrid->AtPoint(cell);
}

IntrusivePtr<Matrix> LevelMap::GetOccupancyGrid(int32_t threshold)
{
    RebuildGrid();
    // Works on a copy, because clearing codes in the cached grid would falsify later cell queries.
    IntrusivePtr<Matrix> grid = m_derivedGrid->Clone();
    for (int32_t y = 0; y < grid->GetHeight(); ++y) {
        for (int32_t x = 0; x < grid->GetWidth(); ++x) {
            int32_t& code = grid->At(x, y);
            if (code < threshold && !(code == -1 && m_generating)) {
                code = 0;
            }
        }
    }
    return grid;
}

bool LevelMap::TraceLine(const Point16& from, const Point16& to, float maxLength, int32_t limit, Point16* out,
                         bool takePrevious)
{
    const float fx = from.x;
    const float fy = from.y;
    const float tx = to.x;
    const float ty = to.y;
    const float dx = fx - tx;
    const float dy = fy - ty;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > maxLength || !IsInsideMap(from) || !IsInsideMap(to)) {
        return false;
    }
    // About two samples per cell of distance.
    const int16_t samples = int16_t(int32_t(length * 2.0f));
    // Cells are either 0 or at least 1 apart, so samples is 0 here or at least 2 below, and the
    // division by samples - 1 never meets zero.
    if (samples <= 0) {
        return true;
    }
    const float stepX = (tx - fx) / float(samples - 1);
    const float stepY = (ty - fy) / float(samples - 1);
    Point16 previous = from;
    for (int32_t i = 0; i < samples; ++i) {
        // Adding 0.5 before floor rounds to the nearest cell. From (0,0) to (3,2) the length 3.6
        // gives 7 samples, which visit (0,0), (1,0), (1,1), (2,1) and (3,2), some of them twice.
        const Point16 sample(int16_t(int32_t(std::floor(double(i) * stepX + fx + 0.5))),
                             int16_t(int32_t(std::floor(double(i) * stepY + fy + 0.5))));
        // The start cell is tested like the others. If it blocks, out receives it even with
        // takePrevious, since previous starts as from.
        if (GetCellValue(sample) > limit && sample != to) {
            if (out != nullptr) {
                *out = takePrevious ? previous : sample;
            }
            return false;
        }
        previous = sample;
    }
    return true;
}

void LevelMap::SetViewSource(const Point16& cell, float radius, int16_t value)
{
    if (!IsInsideMap(cell)) {
        return;
    }
    if (radius < 0.0f) {
        bool moved = false;
        for (ViewSource& source : m_viewSources) {
            // The radius serves as the light's key, so callers must pass exactly the same float
            // again. A moved light keeps its old value.
            if (source.radius == radius) {
                source.cell = cell;
                moved = true;
            }
        }
        if (moved) {
            return;
        }
    }
    m_viewSources.push_back({cell, radius, value});
}

void LevelMap::RemoveViewSources(float radius)
{
    m_viewSources.erase(std::remove_if(m_viewSources.begin(), m_viewSources.end(),
                                       [radius](const ViewSource& source) { return source.radius == radius; }),
                        m_viewSources.end());
}

IntrusivePtr<Matrix> LevelMap::BuildViewGrid(const std::list<ViewerRecord>& viewers)
{
    RebuildGrid();
    IntrusivePtr<Matrix> grid(new Matrix(m_width, m_height));
    for (const ViewSource& source : m_viewSources) {
        const int32_t radius = TruncatedRadius(source.radius);
        const CellRange xs = ClampedRange(source.cell.x, radius, m_width);
        const CellRange ys = ClampedRange(source.cell.y, radius, m_height);
        for (int32_t x = xs.first; x <= xs.last; ++x) {
            for (int32_t y = ys.first; y <= ys.last; ++y) {
                const Point16 cell{int16_t(x), int16_t(y)};
                int32_t& lit = grid->AtPoint(cell);
                // The brightest light wins whatever the order, and comparing first saves needless
                // traces. The scanned square becomes a circle through maxLength: with radius 2.5
                // the corner (2,2) is 2.83 away and stays dark.
                if (lit < source.value && TraceLine(source.cell, cell, source.radius, 1, nullptr, false)) {
                    lit = source.value;
                }
            }
        }
    }
    // Viewers come last: cells already lit to 1 or more are skipped, so they keep their light
    // value.
    for (const ViewerRecord& viewer : viewers) {
        MarkVisibleCells(viewer, grid.Get());
    }
    return grid;
}

bool LevelMap::MarkVisibleCells(const ViewerRecord& viewer, Matrix* grid)
{
    if (grid == nullptr) {
        return false;
    }
    bool marked = false;
    const int32_t radius = viewer.radius;
    const CellRange xs = ClampedRange(viewer.centre.x, radius, m_width);
    const CellRange ys = ClampedRange(viewer.centre.y, radius, m_height);
    for (int32_t x = xs.first; x <= xs.last; ++x) {
        for (int32_t y = ys.first; y <= ys.last; ++y) {
            const int32_t ox = x - viewer.centre.x;
            const int32_t oy = y - viewer.centre.y;
            const Point16 cell{int16_t(x), int16_t(y)};
            // Offsets stay within the 16-bit radius, so the sum is at most 2 * 32767 * 32767 =
            // 2147352578, which still fits int32_t.
            if (ox * ox + oy * oy > radius * radius || !grid->IsValidPoint(cell) || grid->AtPoint(cell) >= 1) {
                continue;
            }
            // The circle is measured from centre but the line starts at eye. An eye outside the
            // map sees nothing, since TraceLine refuses such an end.
            if (TraceLine(viewer.eye, cell, 10000.0f, 1, nullptr, false)) {
                grid->AtPoint(cell) = 1;
                marked = true;
            }
        }
    }
    return marked;
}

void LevelMap::SetGenerating(bool generating)
{
    // The flag decides whether -1 codes enter the grid, so a grid built under the other setting is
    // stale.
    m_generating = generating;
    m_dirty = true;
}

void LevelMap::SetFullOccupancy(bool fullOccupancy)
{
    m_fullOccupancy = fullOccupancy;
    m_dirty = true;
}
