/*
 * Checks the texture coordinates, corner positions and frame choice of single sprites, without a
 * scene. Texture coordinates are read from the sprite's own quad and multiplied back into texture
 * pixels, while drawn positions, colours and blend modes are read from the last quad that the
 * graphics device recorded. The animation tests build on the same fixture, because an animation is
 * a sprite whose texture rectangle moves with its frame.
 */
#include "scene/Sprite.h"
#include "scene/SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/NullGraphicsScope.h"

namespace {
struct Point {
    float x, y;
};

class SpriteTest : public testing::Test {
protected:
    // Texture coordinates of the four corners, in texture pixels.
    std::vector<Point> Pixels(const Sprite& sprite, float width, float height) const
    {
        std::vector<Point> pixels;
        for (const GraphicsVertex& v : sprite.GetQuad().v) {
            // The stored coordinates are fractions of the texture size, so multiplying by that
            // size gives pixels. Callers pass 1 x 1 for a sprite without texture.
            pixels.push_back({v.u * width, v.v * height});
        }
        return pixels;
    }

    // The corners run from the top left clockwise, and the expected list must hold four points,
    // since it is indexed without a check.
    void ExpectPixels(const Sprite& sprite, float width, float height, const std::vector<Point>& expected) const
    {
        std::vector<Point> pixels = Pixels(sprite, width, height);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(pixels[i].x, expected[i].x) << "corner " << i;
            EXPECT_FLOAT_EQ(pixels[i].y, expected[i].y) << "corner " << i;
        }
    }

    // Something must have been drawn before, as back() on an empty list is undefined.
    const GraphicsQuad& LastDrawn() const { return graphics->GetQuads().back(); }

    // Has to be declared before the texture: members are initialised in order of declaration, and
    // the texture is created on this device.
    NullGraphicsScope graphics;
    TextureHandle texture = graphics->CreateTexture(200, 100); // 256 x 128
};
} // namespace

TEST_F(SpriteTest, NewSpriteMapsItsRectangle)
{
    // The arguments are left, top, width and height, so the far corner is (16 + 32, 8 + 64) = (48,
    // 72).
    Sprite sprite(texture, 16, 8, 32, 64);
    ExpectPixels(sprite, 256, 128, {{16, 8}, {48, 8}, {48, 72}, {16, 72}});
    for (const GraphicsVertex& v : sprite.GetQuad().v) {
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(sprite.GetQuad().blend, 2u);
}

TEST_F(SpriteTest, WithoutTextureCoordinatesArePixels)
{
    Sprite sprite(0, 3, 4, 10, 20);
    ExpectPixels(sprite, 1, 1, {{3, 4}, {13, 4}, {13, 24}, {3, 24}});
}

// Each call states the wanted flips and does not toggle them: going from (true, false) to (true,
// true) leaves the horizontal flip in place and adds the vertical one.
TEST_F(SpriteTest, FlipsSwapCoordinatesAndTwiceRestore)
{
    Sprite sprite(texture, 0, 0, 32, 16);
    sprite.SetFlip(false, false);
    ExpectPixels(sprite, 256, 128, {{0, 0}, {32, 0}, {32, 16}, {0, 16}});
    sprite.SetFlip(true, false);
    ExpectPixels(sprite, 256, 128, {{32, 0}, {0, 0}, {0, 16}, {32, 16}});
    sprite.SetFlip(true, true);
    ExpectPixels(sprite, 256, 128, {{32, 16}, {0, 16}, {0, 0}, {32, 0}});
    sprite.SetFlip(false, false);
    ExpectPixels(sprite, 256, 128, {{0, 0}, {32, 0}, {32, 16}, {0, 16}});
}

TEST_F(SpriteTest, NewRectangleKeepsTheFlips)
{
    Sprite sprite(texture, 0, 0, 32, 16);
    sprite.SetFlip(true, false);
    // The new rectangle spans x from 64 to 80, and the flip set earlier puts 80 on the left
    // corners.
    sprite.SetTextureRect(64, 32, 16, 16);
    ExpectPixels(sprite, 256, 128, {{80, 32}, {64, 32}, {64, 48}, {80, 48}});
}

// The coordinates are worked out again for the new size: pixel 10 is 10 / 256 before and 10 / 64
// after. The vertical flip stays, so the top corners show row 20 + 40 = 60.
TEST_F(SpriteTest, NewTextureOfAnotherSizeShowsTheSamePixels)
{
    Sprite sprite(texture, 10, 20, 30, 40);
    sprite.SetFlip(false, true);
    TextureHandle small = graphics->CreateTexture(64, 64);
    sprite.SetTexture(small);
    EXPECT_EQ(sprite.GetTexture(), small);
    ExpectPixels(sprite, 64, 64, {{10, 60}, {40, 60}, {40, 20}, {10, 20}});
    // Without a texture the size counts as 1 x 1, so the coordinates are the pixel numbers
    // themselves.
    sprite.SetTexture(0);
    ExpectPixels(sprite, 1, 1, {{10, 60}, {40, 60}, {40, 20}, {10, 20}});
}

TEST_F(SpriteTest, RenderExWithoutTurnOrScaleCoversTheRectangle)
{
    Sprite sprite(texture, 0, 0, 32, 16);
    // The hot spot is still at the top-left corner, so the quad starts at (100, 50) and ends at
    // (100 + 32, 50 + 16).
    sprite.RenderEx(100, 50, 0, 1);
    const GraphicsQuad& quad = LastDrawn();
    EXPECT_EQ(quad.v[0].x, 100.0f);
    EXPECT_EQ(quad.v[0].y, 50.0f);
    EXPECT_EQ(quad.v[2].x, 132.0f);
    EXPECT_EQ(quad.v[2].y, 66.0f);
    EXPECT_EQ(quad.texture, texture);
}

TEST_F(SpriteTest, RenderExTurnsAndScalesAboutTheHotSpot)
{
    Sprite sprite(0, 0, 0, 20, 10);
    sprite.SetHotSpot(10, 5);
    // The top-left corner lies (-10, -5) from the hot spot. Doubled on both axes it is (-20, -10),
    // which gives (80, 90).
    sprite.RenderEx(100, 100, 0, 2, 0); // vertical scale 0: the horizontal one
    EXPECT_EQ(LastDrawn().v[0].x, 80.0f);
    EXPECT_EQ(LastDrawn().v[0].y, 90.0f);
    EXPECT_EQ(LastDrawn().v[2].x, 120.0f);
    EXPECT_EQ(LastDrawn().v[2].y, 110.0f);

    sprite.RenderEx(100, 100, 1.5707964f, 1, 3); // a quarter turn
    // (x, y) turns to (-y, x): the top-left corner (-10, -15) goes to (15, -10).
    EXPECT_NEAR(LastDrawn().v[0].x, 115.0f, 1e-4);
    // The float angle is not exactly a quarter turn, so these results need a tolerance. The
    // opposite corner (10, 15) turns to (-15, 10), giving (85, 110).
    EXPECT_NEAR(LastDrawn().v[0].y, 90.0f, 1e-4);
    EXPECT_NEAR(LastDrawn().v[2].x, 85.0f, 1e-4);
    EXPECT_NEAR(LastDrawn().v[2].y, 110.0f, 1e-4);
}

TEST_F(SpriteTest, Render4VColoursAndBlend)
{
    Sprite sprite(0, 0, 0, 1, 1);
    // Without an index the colour goes to all four corners, so this call has to come before the
    // one for corner 2, or it would overwrite it.
    sprite.SetColor(0x80FF0000);
    sprite.SetColor(0xFF00FF00, 2);
    sprite.SetColor(0xFF0000FF, 4); // no such corner
    sprite.SetBlendMode(BLEND_COLORADD);
    sprite.Render4V(1, 2, 3, 4, 5, 6, 7, 8);
    const GraphicsQuad& quad = LastDrawn();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.v[i].x, static_cast<float>(1 + 2 * i));
        EXPECT_EQ(quad.v[i].y, static_cast<float>(2 + 2 * i));
        EXPECT_EQ(quad.v[i].colour, i == 2 ? 0xFF00FF00u : 0x80FF0000u);
    }
    EXPECT_EQ(quad.blend, static_cast<uint32_t>(BLEND_COLORADD));
}

TEST_F(SpriteTest, CopyDrawsAfterTheOriginalIsGone)
{
    auto original = std::make_unique<Sprite>(texture, 0, 0, 8, 8);
    original->SetColor(0xFF123456);
    Sprite copy(*original);
    // Destroying the original before drawing shows that the copy carries its own quad and colours.
    original.reset();
    copy.RenderEx(1, 1, 0, 1);
    EXPECT_EQ(LastDrawn().v[1].colour, 0xFF123456u);
}

namespace {
class SpriteAnimationTest : public SpriteTest {
protected:
    // The top-left texture pixel that a frame shows.
    Point FrameAt(SpriteAnimation& animation, int32_t frame) const
    {
        // This really moves the animation to the frame, so the caller's object stays there
        // afterwards.
        animation.SetFrame(frame);
        return Pixels(animation, 256, 128)[0];
    }
};
} // namespace

// The % operator of C++ gives -1 for -1 % 4, so a negative frame needs wrapping to reach 3. Frame
// 5 becomes 1, which starts at pixel 1 * 16.
TEST_F(SpriteAnimationTest, FramesCountModuloFromEitherEnd)
{
    SpriteAnimation animation(texture, 4, 1.0f, 0, 0, 16, 16);
    animation.SetFrame(-1);
    EXPECT_EQ(animation.GetFrame(), 3);
    animation.SetFrame(5);
    EXPECT_EQ(animation.GetFrame(), 1);
    EXPECT_FLOAT_EQ(Pixels(animation, 256, 128)[0].x, 16.0f);
}

// The first row starts at 128 and has room for two frames of 64 before the edge at 256. Later rows
// start at 0 and hold four, so frames 2 to 5 lie at y = 32 and frame 6 opens the row at 64.
TEST_F(SpriteAnimationTest, StripContinuesInTheRowsBelow)
{
    SpriteAnimation animation(texture, 8, 1.0f, 128, 0, 64, 32);
    const struct {
        int32_t frame;
        float x, y;
    } cases[] = {{0, 128, 0}, {1, 192, 0}, {2, 0, 32}, {3, 64, 32}, {6, 0, 64}};
    for (const auto& c : cases) {
        Point p = FrameAt(animation, c.frame);
        EXPECT_FLOAT_EQ(p.x, c.x) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(p.y, c.y) << "frame " << c.frame;
    }
}

// Lowering the count leaves the current frame alone, even out of range. The next SetFrame applies
// it: 3 % 2 = 1.
TEST_F(SpriteAnimationTest, FrameCountChangesWithTheNextFrame)
{
    SpriteAnimation animation(texture, 4, 1.0f, 0, 0, 16, 16);
    animation.SetFrame(3);
    animation.SetFrames(2);
    EXPECT_EQ(animation.GetFrame(), 3);
    animation.SetFrame(3);
    EXPECT_EQ(animation.GetFrame(), 1);
}

TEST_F(SpriteAnimationTest, FlipsSurviveFrameSteps)
{
    SpriteAnimation animation(texture, 4, 1.0f, 0, 0, 16, 16);
    animation.SetFlip(true, false);
    // Frame 2 spans x from 32 to 48, and the flip puts 48 on the left corners.
    animation.SetFrame(2);
    ExpectPixels(animation, 256, 128, {{48, 0}, {32, 0}, {32, 16}, {48, 16}});
}

TEST_F(SpriteAnimationTest, StripsWithoutRoomDoNotDivideByZero)
{
    // A strip of no frames offers nothing to take a remainder by, so each request ends at frame 0.
    SpriteAnimation empty(texture, 0, 1.0f, 0, 0, 16, 16);
    empty.SetFrame(7);
    EXPECT_EQ(empty.GetFrame(), 0);
    // Without texture the texture is 1 pixel wide: narrower than any frame.
    SpriteAnimation untextured(0, 4, 1.0f, 0, 0, 16, 16);
    untextured.SetFrame(2);
    EXPECT_EQ(untextured.GetFrame(), 2);
}
