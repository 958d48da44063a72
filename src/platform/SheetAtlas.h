#pragma once

#include <bitset>

// Places pictures of at most a row's height side by side in one texture of
// Width texels across and some rows of Cell texels down, in cells of
// Cell x Cell texels, so that quads of
// many such pictures can go to the driver as one run of one texture: the
// software driver copies its state for every run of another texture, and
// the battle's figures are drawn a part of each sheet in turn.
class SheetAtlas
{
public:
    static constexpr int Width = 1024;
    static constexpr int Cell = 128;
    static constexpr int MostRows = 16;

    explicit SheetAtlas(int rows = MostRows);
    int GetHeight() const { return rows_ * Cell; }
    // The rows down to the lowest that holds a picture.
    int RowsTaken() const;

    // The top left texel of the place taken by a picture of width x height;
    // false when it is larger than a row or no row has room for it.
    bool Place(int width, int height, int& x, int& y);
    // Frees the place of a picture of that width placed at x, y.
    void Free(int x, int y, int width);
    bool IsEmpty() const { return used_.none(); }

private:
    static constexpr int Columns = Width / Cell;
    // The cells a picture of that width takes.
    static int Cells(int width) { return (width + Cell - 1) / Cell; }

    int rows_;
    std::bitset<Columns * MostRows> used_;
};
