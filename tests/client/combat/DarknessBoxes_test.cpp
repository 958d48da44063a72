#include "client/combat/DarknessBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A picture of texels stretched over the parallelogram of three corners, as
// the battle's darkness lies over the map's diamond.
struct Picture {
    int32_t width;
    int32_t height;
    Vector2 topLeft;
    Vector2 topRight;
    Vector2 bottomLeft;
    std::vector<uint8_t> clear;

    bool IsClear(int32_t x, int32_t y) const { return clear[size_t(y * width + x)] != 0; }

    std::vector<NodeBox> Boxes(float block) const
    {
        return DarknessBoxes(width, height, [this](int32_t x, int32_t y) { return IsClear(x, y); }, topLeft, topRight,
                             bottomLeft, block);
    }

    // Where the point lies in texels; false outside the quad, where nothing
    // is drawn.
    bool TexelAt(float px, float py, float& u, float& v) const
    {
        const Vector2 ax((topRight.x - topLeft.x) / float(width), (topRight.y - topLeft.y) / float(width));
        const Vector2 ay((bottomLeft.x - topLeft.x) / float(height), (bottomLeft.y - topLeft.y) / float(height));
        const float det = ax.x * ay.y - ax.y * ay.x;
        const float dx = px - topLeft.x;
        const float dy = py - topLeft.y;
        u = (dx * ay.y - dy * ay.x) / det;
        v = (ax.x * dy - ax.y * dx) / det;
        return u >= 0.0f && v >= 0.0f && u <= float(width) && v <= float(height);
    }

    // Whether a linearly filtered sample at the point mixes in a texel that
    // is not clear; the texels beyond the edge are the padding's, unknown.
    bool SamplesDarkness(float px, float py) const
    {
        float u = 0.0f;
        float v = 0.0f;
        if (!TexelAt(px, py, u, v))
            return false;
        const int32_t x0 = int32_t(std::floor(u - 0.5f));
        const int32_t y0 = int32_t(std::floor(v - 0.5f));
        for (int32_t y = y0; y <= y0 + 1; ++y)
            for (int32_t x = x0; x <= x0 + 1; ++x)
                if (x < 0 || y < 0 || x >= width || y >= height || !IsClear(x, y))
                    return true;
        return false;
    }
};

bool Inside(const std::vector<NodeBox>& boxes, float x, float y)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const NodeBox& b) {
        return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
    });
}

// The battle's diamond: one texel a cell, cells 60 x 30 pixels.
Picture Diamond(int32_t width, int32_t height)
{
    Picture picture{width, height, Vector2(0.0f, 0.0f), Vector2(30.0f * float(width), -15.0f * float(width)),
                    Vector2(30.0f * float(height), 15.0f * float(height)),
                    std::vector<uint8_t>(size_t(width * height), 1)};
    return picture;
}

} // namespace

// Every pixel whose sample mixes in a dark texel lies in a box, and no two
// boxes share a pixel, whatever lies in sight.
TEST(DarknessBoxes, EveryPixelThatDarkensLiesInExactlyOneBox)
{
    std::mt19937 random(5);
    struct Case {
        const char* name;
        int32_t clearPercent;
        float block;
    };
    const Case cases[] = {{"all in sight", 100, 16.0f}, {"nothing in sight", 0, 16.0f},
                          {"scattered", 70, 16.0f},   {"scattered, large blocks", 70, 40.0f}};
    for (const Case& c : cases) {
        Picture picture = Diamond(24, 18);
        for (int32_t y = 1; y < picture.height - 1; ++y)
            for (int32_t x = 1; x < picture.width - 1; ++x)
                picture.clear[size_t(y * picture.width + x)] = int32_t(random() % 100) < c.clearPercent ? 1 : 0;
        const std::vector<NodeBox> boxes = picture.Boxes(c.block);
        for (float y = -400.5f; y < 700.0f; y += 1.0f) {
            for (float x = -20.5f; x < 1300.0f; x += 1.0f) {
                if (picture.SamplesDarkness(x, y)) {
                    ASSERT_TRUE(Inside(boxes, x, y)) << c.name << " at " << x << "," << y;
                }
            }
        }
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const NodeBox& p = boxes[a];
                const NodeBox& q = boxes[b];
                EXPECT_TRUE(p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top)
                    << c.name << ": boxes " << a << " and " << b << " overlap";
            }
    }
}

// With everything in sight only the picture's rim is drawn: the middle of
// the map lies in no box.
TEST(DarknessBoxes, APictureInSightIsDrawnOnlyAtItsRim)
{
    const Picture picture = Diamond(30, 30);
    const std::vector<NodeBox> boxes = picture.Boxes(16.0f);
    ASSERT_FALSE(boxes.empty());
    const Vector2 middle(30.0f * 15.0f + 30.0f * 15.0f, -15.0f * 15.0f + 15.0f * 15.0f);
    EXPECT_FALSE(Inside(boxes, middle.x, middle.y));
    // Of the pixels the quad covers, those drawn in the boxes.
    int32_t covered = 0;
    int32_t drawn = 0;
    for (float y = -450.5f; y < 450.0f; y += 1.0f) {
        for (float x = 0.5f; x < 1800.0f; x += 1.0f) {
            float u = 0.0f;
            float v = 0.0f;
            if (!picture.TexelAt(x, y, u, v))
                continue;
            ++covered;
            drawn += Inside(boxes, x, y) ? 1 : 0;
        }
    }
    ASSERT_GT(covered, 0);
    EXPECT_LT(drawn, covered / 2) << "the boxes cover most of the map";
}

TEST(DarknessBoxes, NothingToDrawGivesNoBoxes)
{
    const Picture empty = Diamond(0, 5);
    EXPECT_TRUE(empty.Boxes(16.0f).empty());
    const Picture picture = Diamond(4, 4);
    EXPECT_TRUE(picture.Boxes(0.0f).empty());
}
