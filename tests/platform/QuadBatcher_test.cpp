/*
 * Tests how quads are gathered into runs that are sent together without changing the picture.
 * Quads go in through Add with a number, texture, blend, clip and box, and come out as batches of
 * quad numbers. One table fixes the exact runs for small scenes, another test covers the box
 * arithmetic and the off-view check, and the last one feeds in random quads and checks the order
 * rule itself, pair by pair, clearing the batcher between frames.
 */
#include "platform/QuadBatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// What Add takes for one quad besides its number, which is its place in the list. A clip left out
// is all zeros and has no area, which counts as no clip.
struct Drawn
{
    TextureHandle texture;
    std::uint32_t blend;
    QuadBatcher::Box box;
    GraphicsClip clip = {0, 0, 0, 0};
};

QuadBatcher::Box Square(float x, float y, float size)
{
    return {x, y, x + size, y + size};
}

// The quad numbers in the order the runs send them.
std::vector<std::uint32_t> SentOrder(const QuadBatcher& batcher)
{
    std::vector<std::uint32_t> order;
    for (std::size_t b = 0; b < batcher.GetBatchCount(); ++b)
        for (std::uint32_t quad : batcher.GetBatch(b).quads)
            order.push_back(quad);
    return order;
}

// Uses a new batcher for each list, so cases can't affect one another. A result of {{0, 2}, {1}}
// means that quad 2 was moved ahead of quad 1 to join the run of quad 0.
std::vector<std::vector<std::uint32_t>> Runs(const std::vector<Drawn>& quads)
{
    QuadBatcher batcher;
    for (std::size_t i = 0; i < quads.size(); ++i)
        batcher.Add(static_cast<std::uint32_t>(i), quads[i].texture, quads[i].blend, quads[i].clip, quads[i].box);
    std::vector<std::vector<std::uint32_t>> runs;
    for (std::size_t b = 0; b < batcher.GetBatchCount(); ++b)
        runs.push_back(batcher.GetBatch(b).quads);
    return runs;
}

using RunList = std::vector<std::vector<std::uint32_t>>;
} // namespace

TEST(QuadBatcher, JoinsARunOnlyPastQuadsItDoesNotOverlap)
{
    // Comparisons with a NaN are false, so a box that has one can't be shown to lie apart from
    // another. Such a quad must neither be moved nor be passed by others.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<Drawn> quads;
        RunList runs;
    };
    // In "stays on top of what it covers" the third quad spans 25 to 35 and the second 20 to 30,
    // so sending the third with the first would put it underneath. In "over its own run" the third
    // overlaps only quad 0, which is still sent before it in the same run.
    const Case cases[] = {
        {"one picture", {{1, 0, Square(0, 0, 10)}, {1, 0, Square(5, 5, 10)}}, {{0, 1}}},
        {"back past a neighbour", {{1, 0, Square(0, 0, 10)}, {2, 0, Square(20, 0, 10)}, {1, 0, Square(40, 0, 10)}},
         {{0, 2}, {1}}},
        {"edges that touch share no pixel",
         {{1, 0, Square(0, 0, 10)}, {2, 0, Square(10, 0, 10)}, {1, 0, Square(20, 0, 10)}}, {{0, 2}, {1}}},
        {"stays on top of what it covers",
         {{1, 0, Square(0, 0, 10)}, {2, 0, Square(20, 0, 10)}, {1, 0, Square(25, 5, 10)}}, {{0}, {1}, {2}}},
        {"over its own run", {{1, 0, Square(0, 0, 10)}, {2, 0, Square(20, 0, 10)}, {1, 0, Square(5, 5, 10)}},
         {{0, 2}, {1}}},
        {"another blend is another run", {{1, 0, Square(0, 0, 10)}, {1, 2, Square(20, 0, 10)}}, {{0}, {1}}},
        {"another clip is another run",
         {{1, 0, Square(0, 0, 10), {0, 0, 5, 5}}, {1, 0, Square(20, 0, 10), {20, 0, 25, 5}}, {1, 0, Square(40, 0, 10)}},
         {{0}, {1}, {2}}},
        {"the same clip is one run",
         {{1, 0, Square(0, 0, 10), {0, 0, 50, 5}}, {1, 0, Square(20, 0, 10), {0, 0, 50, 5}}}, {{0, 1}}},
        {"an empty clip is no clip", {{1, 0, Square(0, 0, 10), {3, 3, 3, 9}}, {1, 0, Square(20, 0, 10)}}, {{0, 1}}},
        {"not past a NaN", {{1, 0, Square(0, 0, 10)}, {2, 0, {nan, 0, 5, 5}}, {1, 0, Square(40, 0, 10)}},
         {{0}, {1}, {2}}},
        {"a NaN stays in place", {{1, 0, Square(0, 0, 10)}, {2, 0, Square(20, 0, 10)}, {1, 0, {0, nan, 5, 5}}},
         {{0}, {1}, {2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runs(c.quads), c.runs) << c.name;
}

TEST(QuadBatcher, BoxesAndTheView)
{
    GraphicsQuad quad{};
    // Each extreme comes from another corner: top from the first, right from the second, bottom
    // from the third and left from the fourth.
    const float corners[4][2] = {{5, -2}, {9, 1}, {6, 7}, {2, 3}};
    for (int i = 0; i < 4; ++i)
        quad.v[i].x = corners[i][0], quad.v[i].y = corners[i][1];
    const QuadBatcher::Box box = QuadBatcher::BoxOf(quad);
    EXPECT_EQ(box.left, 2.0f);
    EXPECT_EQ(box.top, -2.0f);
    EXPECT_EQ(box.right, 9.0f);
    EXPECT_EQ(box.bottom, 7.0f);
    // A clip narrows the box, never widens it.
    quad.clip = {4, -10, 20, 5};
    const QuadBatcher::Box clipped = QuadBatcher::BoxOf(quad);
    EXPECT_EQ(clipped.left, 4.0f);
    EXPECT_EQ(clipped.top, -2.0f);
    EXPECT_EQ(clipped.right, 9.0f);
    EXPECT_EQ(clipped.bottom, 5.0f);
    // The clip starts at 20, right of the quad's edge at 9, so the two have no width in common.
    quad.clip = {20, 0, 30, 5};
    const QuadBatcher::Box away = QuadBatcher::BoxOf(quad);
    EXPECT_FALSE(away.right > away.left) << "a clip beside the quad leaves an empty box";
    quad.clip = {};
    // This corner gave the bottom edge of 7. The NaN has to survive the minimum and maximum, or
    // the quad would pass for one with known bounds.
    quad.v[2].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(QuadBatcher::BoxOf(quad).bottom));

    struct Case
    {
        QuadBatcher::Box box;
        bool outside;
    };
    // A box that only touches the view's edge is outside, while half a pixel within keeps it. A
    // box with a NaN is never outside, even where another edge, such as a bottom of -5, would
    // settle it.
    const Case cases[] = {
        {{-10, 0, 0, 10}, true},     {{-10, 0, 0.5f, 10}, false}, {{800, 0, 810, 10}, true},
        {{799, 0, 810, 10}, false},  {{0, -10, 10, 0}, true},     {{0, 600, 10, 610}, true},
        {{-50, -50, 900, 700}, false}, {{0, std::numeric_limits<float>::quiet_NaN(), 10, 10}, false},
        {{std::numeric_limits<float>::quiet_NaN(), -9, -5, -5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuadBatcher::Outside(c.box, 800, 600), c.outside)
            << c.box.left << " " << c.box.top << " " << c.box.right << " " << c.box.bottom;
}

// Whatever the quads, two that may share a pixel are sent in the order drawn,
// and every quad is sent once.
TEST(QuadBatcher, OverlappingQuadsKeepTheirOrder)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(11);
    std::vector<Drawn> quads;
    QuadBatcher batcher;
    for (std::uint32_t frame = 0; frame < 3; ++frame)
    {
        quads.clear();
        // Numbers start again at 0 in each frame, so quads left from the last one would be sent as
        // duplicates.
        batcher.Clear();
        for (std::uint32_t i = 0; i < 1500; ++i)
        {
            const float x = static_cast<float>(random() % 800);
            const float y = static_cast<float>(random() % 600);
            quads.push_back({static_cast<TextureHandle>(random() % 5), static_cast<std::uint32_t>(random() % 2), Square(x, y, static_cast<float>(1 + random() % 40))});
            batcher.Add(i, quads.back().texture, quads.back().blend, GraphicsClip{0, 0, 0, 0}, quads.back().box);
        }
        const std::vector<std::uint32_t> order = SentOrder(batcher);
        ASSERT_EQ(order.size(), quads.size());
        // The quad count is no valid place, so it marks a quad not yet sent. With as many entries
        // as quads and none twice, each is sent exactly once.
        std::vector<std::size_t> position(quads.size(), quads.size());
        for (std::size_t p = 0; p < order.size(); ++p)
        {
            ASSERT_EQ(position[order[p]], quads.size()) << "sent twice: " << order[p];
            position[order[p]] = p;
        }
        for (std::size_t a = 0; a < quads.size(); ++a)
        {
            for (std::size_t b = a + 1; b < quads.size(); ++b)
            {
                if (QuadBatcher::Overlap(quads[a].box, quads[b].box))
                {
                    ASSERT_LT(position[a], position[b]) << a << " and " << b;
                }
            }
        }
        // One run for each quad would also keep the order, so this demands real joining: fewer
        // than 750 runs for 1500 quads.
        EXPECT_LT(batcher.GetBatchCount(), quads.size() / 2);
    }
}
