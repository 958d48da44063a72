/*
 * Tests the decisions that let a quad be drawn with less work and the same result: narrowing it to
 * the texels that hold alpha, replacing it by one texel's colour, treating it as opaque, cutting
 * it into tiles or leaving it out. The tests build small textures from a function of the texel
 * position, mostly pass them through PictureOf, and ask about quads laid on one of two shared
 * pixel grids. The expected answers follow from the ratios between pixels, texels and texture
 * coordinates, so changing a quad's size changes what its case proves.
 */
#include "platform/QuadShaping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A texture of width x height texels, each the colour the function gives.
template <typename Texel>
Texture ShapingTexture(int width, int height, Texel texel)
{
    // The image is as large as the texture, so there is no padding unless a test shrinks it
    // afterwards. Texels are appended row by row, which puts (x, y) at y * width + x.
    Texture texture{width, height, width, height, {}, {}, false, false, false, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.pixels.push_back(texel(x, y));
    return texture;
}

// Upright from (x, y), w x h screen pixels, showing the texture from
// (u0, v0) to (u1, v1), in one colour.
GraphicsQuad ShapingQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                         std::uint32_t colour = 0xFFFFFFFFu, std::uint32_t blend = BLEND_ALPHABLEND)
{
    // The corners go clockwise from the top left. The texture number 1 only marks the quad as
    // textured; the picture is handed to the checks separately.
    GraphicsQuad quad{};
    quad.v[0] = {x, y, 0.5f, colour, u0, v0};
    quad.v[1] = {x + w, y, 0.5f, colour, u1, v0};
    quad.v[2] = {x + w, y + h, 0.5f, colour, u1, v1};
    quad.v[3] = {x, y + h, 0.5f, colour, u0, v1};
    quad.texture = 1;
    quad.blend = blend;
    return quad;
}

// The first grid maps one to one. The second differs by a factor of 1.25 both ways (1000 / 800 and
// 750 / 600), so whole positions in a quad need not fall on whole pixels.
const PixelGrid ShapingScreen({0, 0, 800, 600}, 800, 600);
const PixelGrid ShapingScaled({0, 0, 1000, 750}, 800, 600);

// A figure's frame: clear but for a 4 x 4 block of texels at (8, 4).
Texture ShapingFigure()
{
    // The clear texels are white with zero alpha, so a check that looked at the whole value
    // instead of the alpha would take them for visible ones.
    return ShapingTexture(16, 16, [](int x, int y) {
        return x >= 8 && x < 12 && y >= 4 && y < 8 ? 0xFF102030u : 0x00FFFFFFu;
    });
}

TEST(QuadShaping, ATexelForEachPixelOnlyUprightUnscaledAndOnWholePixels)
{
    const QuadShaping::Picture picture = QuadShaping::PictureOf(ShapingFigure());
    GraphicsQuad turned = ShapingQuad(100, 50, 16, 16, 0, 0, 1, 1);
    // After the swap u is 0 along the top and 1 along the bottom, so it grows downwards instead of
    // across although the quad itself is upright.
    std::swap(turned.v[1].u, turned.v[3].u);
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        const PixelGrid& grid;
        bool one;
    };
    // The part is 8 x 4 pixels and shows 0.5 * 16 = 8 by 0.25 * 16 = 4 texels, still one for each
    // pixel. Half a pixel off, the size fits but pixel centres fall between texel centres.
    const Case cases[] = {
        {"a texel a pixel", ShapingQuad(100, 50, 16, 16, 0, 0, 1, 1), ShapingScreen, true},
        {"a part of it", ShapingQuad(100, 50, 8, 4, 0.5f, 0.25f, 1, 0.5f), ShapingScreen, true},
        {"the screen scaled", ShapingQuad(100, 50, 16, 16, 0, 0, 1, 1), ShapingScaled, false},
        {"half a pixel off", ShapingQuad(100.5f, 50, 16, 16, 0, 0, 1, 1), ShapingScreen, false},
        {"two pixels a texel", ShapingQuad(100, 50, 32, 32, 0, 0, 1, 1), ShapingScreen, false},
        {"the texture turned", turned, ShapingScreen, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuadShaping::TexelForPixel(c.quad, picture, c.grid), c.one) << c.what;
}

TEST(QuadShaping, NarrowsAQuadToTheTexelsThatHoldAlpha)
{
    const QuadShaping::Picture picture = QuadShaping::PictureOf(ShapingFigure());
    GraphicsQuad quad = ShapingQuad(100, 50, 16, 16, 0, 0, 1, 1);
    ASSERT_TRUE(QuadShaping::Narrow(quad, picture));
    // The block starts at texel (8, 4), which is pixel (100 + 8, 50 + 4), and u runs from 8 / 16
    // to 12 / 16. These fractions are exact in binary, so the values can be compared for equality.
    const GraphicsQuad expected = ShapingQuad(108, 54, 4, 4, 0.5f, 0.25f, 0.75f, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.v[i].x, expected.v[i].x) << i;
        EXPECT_EQ(quad.v[i].y, expected.v[i].y) << i;
        EXPECT_EQ(quad.v[i].u, expected.v[i].u) << i;
        EXPECT_EQ(quad.v[i].v, expected.v[i].v) << i;
    }
    // Shows texels 0 to 7 across and 0 to 3 down, which miss the block on both axes. False means
    // that nothing is left to draw.
    GraphicsQuad clear = ShapingQuad(100, 50, 8, 4, 0, 0, 0.5f, 0.25f);
    EXPECT_FALSE(QuadShaping::Narrow(clear, picture)) << "no texel under it holds alpha";

    // Left whole: colours that differ between corners, and texels not whole.
    GraphicsQuad shaded = ShapingQuad(100, 50, 16, 16, 0, 0, 1, 1);
    shaded.v[2].colour = 0xFF000000u;
    // A u of 0.01 is 0.16 of a texel, so the left edge falls inside one.
    GraphicsQuad between = ShapingQuad(100, 50, 16, 16, 0.01f, 0, 1, 1);
    for (const GraphicsQuad& whole : {shaded, between})
    {
        GraphicsQuad same = whole;
        // True says that there is something to draw, not that the quad became smaller.
        EXPECT_TRUE(QuadShaping::Narrow(same, picture));
        EXPECT_EQ(same.v[0].x, whole.v[0].x);
        EXPECT_EQ(same.v[2].y, whole.v[2].y);
    }
}

TEST(QuadShaping, AQuadStretchedPastTwoEdgesReadsTheirCornerTexel)
{
    // Every texel has its own colour, so reading a wrong one would show in the result.
    const QuadShaping::Picture picture = QuadShaping::PictureOf(ShapingTexture(4, 4, [](int x, int y) {
        return x == 3 && y == 3 ? 0xFF00FF00u : 0xFF000000u + static_cast<std::uint32_t>(x + 4 * y);
    }));
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        bool one;
    };
    // In the first case the screen's left edge is halfway across the quad, where u is 1 + 0.5 * 2
    // = 2, and its right edge is at u = 3. Both lie beyond the last texel's centre at 3.5 / 4 =
    // 0.875, so every pixel reads texel (3, 3). A tint rules the shortcut out even though the
    // texel is the same.
    const Case cases[] = {
        // On the screen the coordinates run from 2 to 4 textures across: all
        // past the last texel's centre.
        {"past the far corner", ShapingQuad(-800, -600, 1600, 1200, 1, 1, 3, 3), true},
        {"reaching inner texels", ShapingQuad(0, 0, 800, 600, 0, 0, 1, 1), false},
        {"tinted", ShapingQuad(-800, -600, 1600, 1200, 1, 1, 3, 3, 0xFFFF0000u), false},
    };
    for (const Case& c : cases)
    {
        std::uint32_t texel = 0;
        EXPECT_EQ(QuadShaping::OneTexel(c.quad, QuadBatcher::BoxOf(c.quad), ShapingScreen, picture, texel), c.one) << c.what;
        if (c.one)
        {
            EXPECT_EQ(texel, 0xFF00FF00u) << c.what;
        }
    }
}

TEST(QuadShaping, OpaqueOnlyInFullAlphaOverOpaqueTexelsAlphaBlended)
{
    // An opaque image of 12 x 12 padded to 16 x 16.
    Texture texture = ShapingTexture(16, 16, [](int x, int y) { return x < 12 && y < 12 ? 0xFF808080u : 0u; });
    texture.imageWidth = texture.imageHeight = 12;
    const QuadShaping::Picture picture = QuadShaping::PictureOf(texture);
    // Opaque speaks of the 12 x 12 image only; the padding around it has zero alpha.
    ASSERT_TRUE(picture.opaque);
    const QuadShaping::Picture clear = QuadShaping::PictureOf(ShapingFigure());
    GraphicsQuad untextured = ShapingQuad(0, 0, 10, 10, 0, 0, 1, 1);
    untextured.texture = 0;
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        const QuadShaping::Picture* picture;
        bool opaque;
    };
    // A u of 0.5 ends at texel 8, well inside the image. A u of 0.75 ends at texel 12, where the
    // image stops, so the filter mixes in clear padding. Without a picture a textured quad can't
    // be called opaque, while an untextured one depends on its colours and blend alone.
    const Case cases[] = {
        {"inside the image", ShapingQuad(0, 0, 10, 10, 0, 0, 0.5f, 0.5f), &picture, true},
        {"the filter reaching the padding", ShapingQuad(0, 0, 10, 10, 0, 0, 0.75f, 0.5f), &picture, false},
        {"vertex alpha", ShapingQuad(0, 0, 10, 10, 0, 0, 0.5f, 0.5f, 0xFEFFFFFFu), &picture, false},
        {"added colour", ShapingQuad(0, 0, 10, 10, 0, 0, 0.5f, 0.5f, 0xFFFFFFFFu, BLEND_COLORADD), &picture, false},
        {"a texture with alpha", ShapingQuad(0, 0, 10, 10, 0, 0, 0.5f, 0.5f), &clear, false},
        {"a texture the driver lacks", ShapingQuad(0, 0, 10, 10, 0, 0, 0.5f, 0.5f), nullptr, false},
        {"untextured", untextured, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuadShaping::IsOpaque(c.quad, c.picture), c.opaque) << c.what;
}

TEST(QuadShaping, AQuadHoldsABoxOnlyWhollyAndTurnedToo)
{
    GraphicsQuad diamond{};
    // A point is inside the diamond when its distances from 50 in x and y add up to less than 50.
    // The corners of the box from 40 to 60 give 20. The corner (10, 10) gives 80, so that box
    // fails although it lies within the diamond's bounds.
    const float corners[4][2] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    for (int i = 0; i < 4; ++i)
        diamond.v[i] = {corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFFu, 0, 0};
    const GraphicsQuad square = ShapingQuad(0, 0, 100, 100, 0, 0, 1, 1);
    EXPECT_TRUE(QuadShaping::Contains(square, {10, 10, 90, 90}));
    EXPECT_FALSE(QuadShaping::Contains(square, {10, 10, 100, 90})) << "on the edge";
    EXPECT_TRUE(QuadShaping::Contains(diamond, {40, 40, 60, 60}));
    EXPECT_FALSE(QuadShaping::Contains(diamond, {10, 10, 30, 30}));
}

// A large quad of a picture half one colour is drawn as fills over the
// tiles that read that colour and as itself over the rest.
TEST(QuadShaping, TilesOfOneColourBecomeFills)
{
    // Neighbouring texels of the right half differ by 7 or 13 in the low byte, so tiles there
    // don't pass for one colour.
    const Texture halves = ShapingTexture(16, 16, [](int x, int y) {
        return x < 8 ? 0xFF2040C0u : 0xFF000000u + static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
    });
    // Sixteen pixels a texel.
    const GraphicsQuad quad = ShapingQuad(0, 0, 256, 256, 0, 0, 1, 1);
    std::vector<QuadShaping::TileRun> runs;
    ASSERT_TRUE(QuadShaping::PlanTiles(quad, QuadBatcher::BoxOf(quad), halves, ShapingScreen, runs));
    float filled = 0.0f;
    for (const QuadShaping::TileRun& run : runs)
    {
        if (!run.textured)
        {
            EXPECT_EQ(run.colour, 0xFF2040C0u);
            // The colours meet at 8 texels * 16 pixels = 128; the filter already reads the right
            // half from half a texel before that.
            EXPECT_LT(run.box.right, 129.0f) << "only the left half is one colour";
            filled += (run.box.right - run.box.left) * (run.box.bottom - run.box.top);
        }
        else
        {
            // The right half, the tiles the filter reads it from, and those
            // on the quad's edges, which it may not cover wholly.
            const bool edge = run.box.left < 1.0f || run.box.top < 1.0f || run.box.bottom > 255.0f;
            EXPECT_TRUE(run.box.right > 96.0f || edge) << run.box.left << "," << run.box.top;
        }
    }
    // The left half has 128 * 256 = 32768 pixels, and at least a quarter of them must be filled.
    // The slack allows for tiles at the edges and beside the colour change.
    EXPECT_GT(filled, 0.25f * 128.0f * 256.0f);

    const Texture varied =
        ShapingTexture(16, 16, [](int x, int y) { return 0xFF000000u + static_cast<std::uint32_t>(x + y); });
    EXPECT_FALSE(QuadShaping::PlanTiles(quad, QuadBatcher::BoxOf(quad), varied, ShapingScreen, runs)) << "no tile is one colour";
    // The picture is the one that gave fills above, so only the size can be the reason for the
    // refusal.
    const GraphicsQuad small = ShapingQuad(0, 0, 40, 40, 0, 0, 1, 1);
    EXPECT_FALSE(QuadShaping::PlanTiles(small, QuadBatcher::BoxOf(small), halves, ShapingScreen, runs)) << "too small for tiles";
}

TEST(QuadShaping, LeftOutOffTheScreenInvisibleOrClippedAway)
{
    const GraphicsQuad inside = ShapingQuad(10, 10, 20, 20, 0, 0, 1, 1);
    const GraphicsQuad outside = ShapingQuad(-50, 10, 20, 20, 0, 0, 1, 1);
    // The clip starts at 40 and the quad ends at 30. Both are on the screen, so it is culled for
    // its empty box and not for its position.
    GraphicsQuad clipped = inside;
    clipped.clip = {40, 40, 60, 60};
    EXPECT_FALSE(QuadShaping::Culled(inside, QuadBatcher::BoxOf(inside), ShapingScreen));
    EXPECT_TRUE(QuadShaping::Culled(outside, QuadBatcher::BoxOf(outside), ShapingScreen));
    EXPECT_TRUE(QuadShaping::Culled(clipped, QuadBatcher::BoxOf(clipped), ShapingScreen));
    EXPECT_TRUE(QuadShaping::Invisible(ShapingQuad(10, 10, 20, 20, 0, 0, 1, 1, 0x00FFFFFFu)));
    EXPECT_FALSE(QuadShaping::Invisible(inside));
    // Reaches 10 pixels past the screen on every side, so the answer doesn't hang on how edges
    // that just meet are treated.
    const GraphicsQuad ground = ShapingQuad(-10, -10, 820, 620, 0, 0, 1, 1);
    EXPECT_TRUE(QuadShaping::CoversScreen(ground, QuadBatcher::BoxOf(ground), ShapingScreen));
    EXPECT_FALSE(QuadShaping::CoversScreen(inside, QuadBatcher::BoxOf(inside), ShapingScreen));
}
} // namespace
