/*
 * Checks that Trim shrinks a rectangle in place to the blocks of 4 x 4 texels that hold alpha,
 * without growing past what was asked, and returns false when there are none. Update is checked to
 * look again at just the blocks of a changed region.
 */
#include "platform/AlphaCoverage.h"

#include <gtest/gtest.h>

namespace
{
// A clear 32 x 16 texture whose colour without alpha fills every texel.
Texture ClearTexture()
{
    Texture texture{32, 16, 32, 16, {}, {}, false, false, false, {}};
    texture.pixels.assign(32 * 16, 0x00FF00FFu);
    return texture;
}

// The default pixel has an alpha of 1, the least that must count.
void Put(Texture& texture, int x, int y, std::uint32_t pixel = 0x01000000u)
{
    texture.pixels[static_cast<std::size_t>(y) * texture.width + x] = pixel;
}

struct Rect
{
    int left, top, right, bottom;
};

bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
}

TEST(AlphaCoverage, NarrowsARectangleToTheBlocksThatHoldAlpha)
{
    Texture texture = ClearTexture();
    Put(texture, 5, 6);   // block 1, 1
    Put(texture, 13, 6);  // block 3, 1
    Put(texture, 30, 15); // the last block
    const AlphaCoverage coverage(texture);
    struct Case
    {
        const char* what;
        Rect rect;
        bool any;
        Rect narrowed;
    };
    // Right and bottom are exclusive. In "round the two" the blocks start at 4, 4 and 12, 4, so
    // the result is 4, 4 to 16, 8 with the clear block between them kept. "Cutting through a
    // block" meets the same blocks but stays within its own edges. Rectangles that are empty or
    // leave the texture come back unchanged with true.
    const Case cases[] = {
        {"the whole texture", {0, 0, 32, 16}, true, {4, 4, 32, 16}},
        {"round the two", {0, 0, 20, 12}, true, {4, 4, 16, 8}},
        {"cutting through a block", {6, 5, 14, 7}, true, {6, 5, 14, 7}},
        {"one texel of a block", {5, 6, 6, 7}, true, {5, 6, 6, 7}},
        {"clear blocks only", {16, 0, 28, 12}, false, {}},
        {"a clear texel beside one with alpha", {6, 6, 7, 7}, true, {6, 6, 7, 7}},
        {"past the right edge", {20, 0, 33, 16}, true, {20, 0, 33, 16}},
        {"past the top", {0, -1, 8, 8}, true, {0, -1, 8, 8}},
        {"empty", {8, 8, 8, 12}, true, {8, 8, 8, 12}},
    };
    for (const Case& c : cases)
    {
        Rect r = c.rect;
        EXPECT_EQ(coverage.Trim(r.left, r.top, r.right, r.bottom), c.any) << c.what;
        if (c.any)
        {
            EXPECT_EQ(r, c.narrowed) << c.what;
        }
    }
}

TEST(AlphaCoverage, UnknownLeavesEveryRectangleWhole)
{
    // Without a texture nothing is known to be clear, so Trim must answer true.
    const AlphaCoverage coverage;
    EXPECT_FALSE(coverage.IsKnown());
    Rect r{0, 0, 8, 8};
    EXPECT_TRUE(coverage.Trim(r.left, r.top, r.right, r.bottom));
    EXPECT_EQ(r, (Rect{0, 0, 8, 8}));
}

TEST(AlphaCoverage, AWrittenRegionIsLookedAtAgain)
{
    Texture texture = ClearTexture();
    Put(texture, 1, 1);
    AlphaCoverage coverage(texture);
    // Cleared where it had alpha, given some in a clear block; the region
    // reaches past the texture's edge.
    Put(texture, 1, 1, 0x00FFFFFFu);
    Put(texture, 25, 9, 0x80000000u);
    // A region is given as x, y, width and height, unlike the edges of Rect.
    coverage.Update(texture, {0, 0, 40, 12});
    Rect r{0, 0, 32, 16};
    EXPECT_TRUE(coverage.Trim(r.left, r.top, r.right, r.bottom));
    EXPECT_EQ(r, (Rect{24, 8, 28, 12}));
    // A region of another size than the texture's, or empty, changes nothing.
    Put(texture, 25, 9, 0x00000000u);
    // The width is 0, so the old answer for the block at 24, 8 must stand although its alpha is
    // gone.
    coverage.Update(texture, {24, 8, 0, 4});
    r = {0, 0, 32, 16};
    EXPECT_TRUE(coverage.Trim(r.left, r.top, r.right, r.bottom));
    EXPECT_EQ(r, (Rect{24, 8, 28, 12}));
    // Now the block is looked at again, and no alpha is left anywhere.
    coverage.Update(texture, {24, 8, 4, 4});
    r = {0, 0, 32, 16};
    EXPECT_FALSE(coverage.Trim(r.left, r.top, r.right, r.bottom));
}
} // namespace
