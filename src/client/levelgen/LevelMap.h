#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "client/levelgen/MapItem.h"
#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"

// A light on the map: it lights the cells within its radius that a clear
// line reaches with its value.
struct ViewSource {
    Point16 cell;
    float radius = 0.0f;
    int16_t value = 0;
};

// One who sees: the cells within radius of centre that a clear line from
// eye reaches.
struct ViewerRecord {
    Point16 eye;
    Point16 centre;
    int16_t radius = 0;
};

// The generated battle level: its ground grid of cell kinds, its placed
// items, the obstacle grid derived from them on demand, and the lights that
// decide which cells are seen.
//
// Obstacle codes: the largest obstacle type of the item elements on a cell,
// 0 where there are none. Sight passes codes up to 1; generation treats 1 and
// more, and -1, as taken; -1 marks cells only generation must leave alone.
class LevelMap : public RefCounted {
public:
    // What GetCellValue answers outside the map.
    static constexpr int32_t OutsideCode = 4;

    LevelMap(int16_t width, int16_t height);

    bool IsInsideMap(const Point16& cell) const { return m_groundGrid->IsValidPoint(cell); }

    // Places the item: it is marked placed, shows its pictures (fading in
    // over fadeMs) and is appended to the item list.
    void AddItem(const IntrusivePtr<MapItem>& item, int32_t fadeMs = 0);
    // Removes every entry of the item.
    void RemoveItem(const MapItem* item);
    IntrusivePtr<MapItem> FindItemById(int64_t id) const;
    // The first item of that kind whose footprint covers the cell; a door's
    // footprint moves by its state's zone offset when doorZone is set.
    IntrusivePtr<MapItem> FindItemAtCell(const Point16& cell, int32_t type, bool doorZone) const;
    PtrList<MapItem> CollectItems(int32_t type) const;
    // The items whose cell lies within radius of centre (Point16 length).
    PtrList<MapItem> ItemsNear(const Point16& centre, float radius) const;

    // Recomputes the obstacle grid when items changed since the last time.
    void RebuildGrid();
    // The obstacle code of the cell, OutsideCode outside the map.
    int32_t GetCellValue(const Point16& cell);
    // A copy of the obstacle grid with codes below threshold cleared to 0,
    // but -1 kept while generating.
    IntrusivePtr<Matrix> GetOccupancyGrid(int32_t threshold);

    // Whether the straight line from one cell to another stays on cells of
    // code at most limit; the destination itself never blocks. False without
    // sampling when the line is longer than maxLength or an end lies outside
    // the map. When blocked, out (if given) receives the blocking cell, or
    // with takePrevious the last clear one before it.
    bool TraceLine(const Point16& from, const Point16& to, float maxLength, int32_t limit, Point16* out,
                   bool takePrevious);

    // Adds a light inside the map. A negative radius names a movable light:
    // every light of exactly that radius moves to the cell instead, and one
    // is added only when there was none.
    void SetViewSource(const Point16& cell, float radius, int16_t value);
    void ClearViewSources() { m_viewSources.clear(); }
    // Removes the lights of exactly that radius.
    void RemoveViewSources(float radius);
    const std::vector<ViewSource>& GetViewSources() const { return m_viewSources; }
    // A new grid of the values of the lights that reach each cell, with the
    // cells each viewer sees set to at least 1.
    IntrusivePtr<Matrix> BuildViewGrid(const std::list<ViewerRecord>& viewers);
    // Sets to 1 the cells below 1 that the viewer sees; true when it set any.
    bool MarkVisibleCells(const ViewerRecord& viewer, Matrix* grid);

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    // Cell kinds (CellKind); only the generator writes them.
    Matrix& GetGroundGrid() { return *m_groundGrid; }
    const Matrix& GetGroundGrid() const { return *m_groundGrid; }
    const PtrList<MapItem>& GetItems() const { return m_items; }

    // The random source's state after the generator's last draw.
    int32_t GetCheckWord() const { return m_checkWord; }
    void SetCheckWord(int32_t checkWord) { m_checkWord = checkWord; }
    bool IsGenerating() const { return m_generating; }
    // Both mark the obstacle grid for rebuilding.
    void SetGenerating(bool generating);
    // Items changed in place: the obstacle grid is rebuilt before the next
    // cell query.
    void MarkDirty() { m_dirty = true; }
    // While set, closed and open containers alike block; combat clears it,
    // after which a container in state 0 blocks nothing.
    void SetFullOccupancy(bool fullOccupancy);

private:
    bool m_dirty = true;
    int32_t m_checkWord = 0;
    bool m_fullOccupancy = true;
    bool m_generating = true;
    PtrList<MapItem> m_items;
    IntrusivePtr<Matrix> m_groundGrid;
    int16_t m_width;
    int16_t m_height;
    std::vector<ViewSource> m_viewSources;
    IntrusivePtr<Matrix> m_derivedGrid;
};
