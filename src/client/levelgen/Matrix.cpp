/*
 * Stores a level grid in one flat array and keeps reads, writes and fills inside its bounds.
 * Access to a cell outside is diverted to a scratch value, while FillRect clips its rectangle
 * first.
 */
#include "client/levelgen/Matrix.h"

#include <algorithm>

#include "core/Log.h"

Matrix::Matrix(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0))
{
    m_cells.assign(size_t(m_width) * size_t(m_height), 0);
}

IntrusivePtr<Matrix> Matrix::Clone() const
{
    IntrusivePtr<Matrix> copy(new Matrix(0, 0));
    copy->m_cells = m_cells;
    copy->m_width = m_width;
    copy->m_height = m_height;
    return copy;
}

int32_t Matrix::Outside(int32_t x, int32_t y) const
{
    LogLine(LogLevel::Warning) << "Matrix: access to element out bounds: " << x << ", " << y;
    return 0;
}

int32_t& Matrix::Outside(int32_t x, int32_t y)
{
    // Reset on each call, so a value written through an earlier outside reference is not read back
    // later.
    m_outside = static_cast<const Matrix&>(*this).Outside(x, y);
    return m_outside;
}

void Matrix::Fill(int32_t value)
{
    std::fill(m_cells.begin(), m_cells.end(), value);
}

void Matrix::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, int32_t value)
{
    // A rectangle wholly outside leaves an empty range: in a grid 10 wide, left 12 gives x0 = 12
    // and x1 = 9 at most.
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(right, m_width - 1);
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t y1 = std::min<int64_t>(bottom, m_height - 1);
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            m_cells[Index(int32_t(x), int32_t(y))] = value;
        }
    }
}
