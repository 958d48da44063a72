#pragma once

#include <cstdint>
#include <vector>

#include "platform/TextureStore.h"

// Which blocks of a texture's texels hold any alpha at all. Blended, a texel
// of alpha 0 leaves its pixel as it was, so a quad that puts texels on
// pixels one for one need only be drawn over the blocks that hold some: the
// software driver blends every pixel a quad covers, and a figure's frame is
// mostly clear around the figure.
class AlphaCoverage
{
public:
    // The side of a block, in texels.
    static const int Block = 4;

    // Unknown: Trim leaves every rectangle whole.
    AlphaCoverage() = default;
    // Of the texture's pixels, which must be all there.
    explicit AlphaCoverage(const Texture& texture);

    bool IsKnown() const { return columns_ > 0; }
    // Looks at the region's blocks again after its pixels were written.
    void Update(const Texture& texture, const TextureRegion& region);
    // Narrows the texel rectangle [left, right) x [top, bottom) to the blocks
    // in it that hold alpha, cut at the rectangle; false when none does.
    // A rectangle past the texture's edges stays whole.
    bool Trim(int& left, int& top, int& right, int& bottom) const;

private:
    bool Covered(int column, int row) const
    {
        const int at = row * columns_ + column;
        return (bits_[static_cast<std::size_t>(at) / 8] >> (at % 8)) & 1;
    }
    // Looks at the blocks from column to lastColumn, row to lastRow.
    void Look(const Texture& texture, int column, int row, int lastColumn, int lastRow);

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> bits_;
};
