/*
 * Keeps one bit per block of texels, set when a texel in the block has non-zero alpha. The
 * constructor looks at all blocks, and Update looks again at those a written region touches, so it
 * has to be called after each write for the bits to stay true. Trim only reads the bits, shrinking
 * a rectangle to the covered blocks inside it.
 */
#include "platform/AlphaCoverage.h"

#include <algorithm>

AlphaCoverage::AlphaCoverage(const Texture& texture)
    : width_(texture.width), height_(texture.height), columns_((texture.width + Block - 1) / Block),
      rows_((texture.height + Block - 1) / Block)
{
    // Block counts round up, so a width of 10 gives 3 columns, the last 2 texels wide. The byte
    // count rounds up likewise.
    bits_.assign((static_cast<std::size_t>(columns_) * rows_ + 7) / 8, 0);
    Look(texture, 0, 0, columns_ - 1, rows_ - 1);
}

void AlphaCoverage::Update(const Texture& texture, const TextureRegion& region)
{
    if (!IsKnown() || texture.width != width_ || texture.height != height_ || region.width <= 0 ||
        region.height <= 0)
        return;
    const int right = std::min(region.x + region.width, width_);
    const int bottom = std::min(region.y + region.height, height_);
    const int left = std::max(region.x, 0);
    const int top = std::max(region.y, 0);
    // The right and bottom edges are exclusive, hence the - 1: x 5 with width 4 ends at 9 and
    // touches columns 1 to 2.
    if (left < right && top < bottom)
        Look(texture, left / Block, top / Block, (right - 1) / Block, (bottom - 1) / Block);
}

void AlphaCoverage::Look(const Texture& texture, int column, int row, int lastColumn, int lastRow)
{
    for (int r = row; r <= lastRow; ++r)
    {
        for (int c = column; c <= lastColumn; ++c)
        {
            bool covered = false;
            // Blocks at the right and bottom edges may be partial; without the cut, the scan would
            // run into the next row or past the pixels.
            const int right = std::min((c + 1) * Block, width_);
            const int bottom = std::min((r + 1) * Block, height_);
            for (int y = r * Block; y < bottom && !covered; ++y)
            {
                // The top byte of a pixel is its alpha. One non-zero value settles the block and
                // ends both loops.
                const std::uint32_t* pixel = texture.pixels.data() + static_cast<std::size_t>(y) * width_;
                for (int x = c * Block; x < right && !covered; ++x)
                    covered = (pixel[x] >> 24) != 0;
            }
            const int at = r * columns_ + c;
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (at % 8));
            std::uint8_t& byte = bits_[static_cast<std::size_t>(at) / 8];
            // The bit is cleared as well as set, since a write may have emptied a block that was
            // covered.
            byte = static_cast<std::uint8_t>(covered ? byte | bit : byte & ~bit);
        }
    }
}

bool AlphaCoverage::Trim(int& left, int& top, int& right, int& bottom) const
{
    // True with the rectangle untouched makes the caller draw it whole, which is right whatever
    // the texels hold.
    if (!IsKnown() || left < 0 || top < 0 || right > width_ || bottom > height_ || left >= right || top >= bottom)
        return true;
    // The bounds start inverted, so the first covered block sets all four; lastColumn still at -1
    // means there was none.
    int firstColumn = columns_;
    int lastColumn = -1;
    int firstRow = rows_;
    int lastRow = -1;
    for (int r = top / Block; r <= (bottom - 1) / Block; ++r)
    {
        for (int c = left / Block; c <= (right - 1) / Block; ++c)
        {
            if (!Covered(c, r))
                continue;
            firstColumn = std::min(firstColumn, c);
            lastColumn = std::max(lastColumn, c);
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
        }
    }
    if (lastColumn < 0)
        return false;
    // Block edges can lie outside the rectangle, so they only ever narrow it: 5 to 15 with columns
    // 1 to 2 covered becomes 5 to 12.
    left = std::max(left, firstColumn * Block);
    right = std::min(right, (lastColumn + 1) * Block);
    top = std::max(top, firstRow * Block);
    bottom = std::min(bottom, (lastRow + 1) * Block);
    return true;
}
