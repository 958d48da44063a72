/*
 * Hands out places in a grid of cells, first fit from the top left, with one bit per cell as the
 * only record. Place marks a run of cells within one row, and Free clears it again, given the same
 * position and width.
 */
#include "platform/SheetAtlas.h"

#include <algorithm>

SheetAtlas::SheetAtlas(int rows) : rows_(std::min(std::max(rows, 1), MostRows))
{
}

int SheetAtlas::RowsTaken() const
{
    for (int row = rows_; row > 0; --row)
    {
        for (int column = 0; column < Columns; ++column)
        {
            if (used_[(row - 1) * Columns + column])
                return row;
        }
    }
    return 0;
}

bool SheetAtlas::Place(int width, int height, int& x, int& y)
{
    // The width counts in whole cells: 300 texels take (300 + 127) / 128 = 3.
    if (width < 1 || height < 1 || width > Width || height > Cell)
        return false;
    const int cells = Cells(width);
    for (int row = 0; row < rows_; ++row)
    {
        for (int column = 0; column + cells <= Columns; ++column)
        {
            int free = 0;
            while (free < cells && !used_[row * Columns + column + free])
                ++free;
            if (free < cells)
            {
                // Lands on the used cell itself; the loop's ++column then steps past it.
                column += free; // the next try starts past the used cell
                continue;
            }
            for (int c = 0; c < cells; ++c)
                used_[row * Columns + column + c] = true;
            x = column * Cell;
            y = row * Cell;
            return true;
        }
    }
    return false;
}

void SheetAtlas::Free(int x, int y, int width)
{
    const int row = y / Cell;
    const int column = x / Cell;
    for (int c = 0; c < Cells(width) && column + c < Columns && row < rows_; ++c)
        used_[row * Columns + column + c] = false;
}
