#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"

// A width x height grid of int32 values, cell (x, y) at x + y * width: the
// ground, obstacle, occupancy and view grids of a level.
class Matrix : public RefCounted {
public:
    // A negative size counts as 0. The cells start at 0.
    Matrix(int32_t width, int32_t height);

    IntrusivePtr<Matrix> Clone() const;

    // The cell; outside the grid a warning is logged and a scratch cell of
    // value 0 stands in, so nothing outside the grid is ever touched.
    int32_t& At(int32_t x, int32_t y) { return IsValidIndex(x, y) ? m_cells[Index(x, y)] : Outside(x, y); }
    int32_t At(int32_t x, int32_t y) const { return IsValidIndex(x, y) ? m_cells[Index(x, y)] : Outside(x, y); }
    int32_t& AtPoint(const Point16& point) { return At(point.x, point.y); }
    int32_t AtPoint(const Point16& point) const { return At(point.x, point.y); }

    bool IsValidIndex(int32_t x, int32_t y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    bool IsValidPoint(const Point16& point) const { return IsValidIndex(point.x, point.y); }

    void Fill(int32_t value);
    // Sets the cells of the rectangle from (left, top) to (right, bottom),
    // both corners included, that lie in the grid.
    void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, int32_t value);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    size_t Index(int32_t x, int32_t y) const { return size_t(x) + size_t(y) * size_t(m_width); }
    // The warning, and the scratch cell (set to 0) or 0 in its place.
    int32_t& Outside(int32_t x, int32_t y);
    int32_t Outside(int32_t x, int32_t y) const;

    std::vector<int32_t> m_cells;
    int32_t m_width;
    int32_t m_height;
    int32_t m_outside = 0;
};
