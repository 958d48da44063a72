#include "platform/FrameDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
struct Draw
{
    std::uint64_t hash;
    FrameDamage::Rect rect;
};

// Ends a frame of the draws; false when it is to be drawn whole.
bool Frame(FrameDamage& damage, const std::vector<Draw>& draws, FrameDamage::Rect& rect)
{
    for (const Draw& draw : draws)
        damage.Add(draw.hash, draw.rect);
    return damage.End(rect);
}

const Draw Ground{1, {0, 0, 100, 100}};
const Draw Figure{2, {10, 10, 20, 30}};
const Draw Label{3, {60, 80, 90, 90}};
const Draw Moved{4, {12, 10, 22, 30}};
const Draw Marker{5, {40, 40, 44, 44}};

struct Case
{
    const char* name;
    std::vector<Draw> last;
    std::vector<Draw> next;
    FrameDamage::Rect damage; // empty: nothing to draw again
};

const FrameDamage::Rect None{0, 0, 0, 0};

TEST(FrameDamage, CoversEveryDrawTheFramesDoNotShareInOrder)
{
    const Case cases[] = {
        {"the same draws", {Ground, Figure, Label}, {Ground, Figure, Label}, None},
        {"a draw moved", {Ground, Figure, Label}, {Ground, Moved, Label}, {10, 10, 22, 30}},
        {"a draw added", {Ground, Figure}, {Ground, Figure, Marker}, Marker.rect},
        {"a draw gone", {Ground, Figure, Marker, Label}, {Ground, Figure, Label}, Marker.rect},
        {"two draws apart changed", {Ground, Figure, Label}, {Ground, Moved, Marker}, {10, 10, 90, 90}},
        {"the first draw changed", {Ground, Figure}, {Draw{9, {0, 0, 100, 100}}, Figure}, {0, 0, 100, 100}},
        {"an empty draw changed", {Ground, Draw{6, None}}, {Ground, Draw{7, None}}, None},
    };
    for (const Case& c : cases)
    {
        FrameDamage damage;
        FrameDamage::Rect rect{};
        EXPECT_FALSE(Frame(damage, c.last, rect)) << c.name << ": the first frame is drawn whole";
        ASSERT_TRUE(Frame(damage, c.next, rect)) << c.name;
        EXPECT_EQ(rect.IsEmpty(), c.damage.IsEmpty()) << c.name;
        if (!c.damage.IsEmpty())
        {
            EXPECT_EQ(rect.left, c.damage.left) << c.name;
            EXPECT_EQ(rect.bottom, c.damage.bottom) << c.name;
            EXPECT_EQ(rect.right, c.damage.right) << c.name;
            EXPECT_EQ(rect.top, c.damage.top) << c.name;
        }
    }
}

// Swapped, one of two draws is drawn over the other the other way: its
// pixels are damage, whichever it is.
TEST(FrameDamage, TwoDrawsSwappedDamageOneOfThem)
{
    FrameDamage damage;
    FrameDamage::Rect rect{};
    Frame(damage, {Ground, Figure, Marker, Label}, rect);
    ASSERT_TRUE(Frame(damage, {Ground, Marker, Figure, Label}, rect));
    const auto is = [&rect](const FrameDamage::Rect& r) {
        return rect.left == r.left && rect.bottom == r.bottom && rect.right == r.right && rect.top == r.top;
    };
    EXPECT_TRUE(is(Figure.rect) || is(Marker.rect));
}

TEST(FrameDamage, AForgottenFrameIsDrawnWholeAndTheNextMatchedAgain)
{
    FrameDamage damage;
    FrameDamage::Rect rect{};
    Frame(damage, {Ground, Figure}, rect);
    damage.Forget();
    EXPECT_FALSE(Frame(damage, {Ground, Figure}, rect));
    EXPECT_TRUE(Frame(damage, {Ground, Figure}, rect));
    EXPECT_TRUE(rect.IsEmpty());
}

// Changes far apart in a long frame are found one by one; past a hundred
// or so, the frame is drawn whole.
TEST(FrameDamage, ChangesFarApartAreFoundAndTooManyDrawnWhole)
{
    std::vector<Draw> last;
    for (std::uint64_t i = 0; i < 600; ++i)
        last.push_back({100 + i, {static_cast<int>(i), 0, static_cast<int>(i) + 1, 4}});
    std::vector<Draw> few = last;
    few[3].hash = 7;
    few[596].hash = 8;
    few.erase(few.begin() + 300);
    {
        FrameDamage damage;
        FrameDamage::Rect rect{};
        Frame(damage, last, rect);
        ASSERT_TRUE(Frame(damage, few, rect));
        EXPECT_EQ(rect.left, 3);
        EXPECT_EQ(rect.right, 597);
    }
    std::vector<Draw> next;
    for (std::uint64_t i = 0; i < 300; ++i)
        next.push_back({1000 + i, {0, 0, 4, 4}});
    FrameDamage damage;
    FrameDamage::Rect rect{};
    Frame(damage, last, rect);
    EXPECT_FALSE(Frame(damage, next, rect));
    // The frame drawn whole is known: the same again draws nothing.
    EXPECT_TRUE(Frame(damage, next, rect));
    EXPECT_TRUE(rect.IsEmpty());
}

// However long the picture stays the same, one frame in WholeEvery is drawn
// whole.
TEST(FrameDamage, OneFrameInWholeEveryIsDrawnWhole)
{
    FrameDamage damage;
    FrameDamage::Rect rect{};
    std::vector<int> whole;
    for (int f = 0; f < 3 * FrameDamage::WholeEvery; ++f)
    {
        if (!Frame(damage, {Ground, Figure}, rect))
            whole.push_back(f);
        else
            EXPECT_TRUE(rect.IsEmpty()) << f;
    }
    EXPECT_EQ(whole, (std::vector<int>{0, FrameDamage::WholeEvery, 2 * FrameDamage::WholeEvery}));
}

// A driver that hands back the buffers of a chain in turn, the frame drawn
// before into one of them a chain's length of frames ago: a wrong picture
// left in any buffer ends only when a frame drawn whole lands in it. Each
// buffer of a chain of two to six takes one within a chain's length of
// periods, from whatever frame the period starts at.
TEST(FrameDamage, FramesDrawnWholeReachEveryBufferOfAChain)
{
    for (int buffers = 2; buffers <= 6; ++buffers)
    {
        for (int start = 0; start < buffers; ++start)
        {
            FrameDamage damage;
            FrameDamage::Rect rect{};
            std::vector<bool> reached(static_cast<std::size_t>(buffers), false);
            for (int f = 0; f < start + buffers * FrameDamage::WholeEvery; ++f)
            {
                if (f == start)
                    damage.Forget(); // a window event: the period starts again here
                if (!Frame(damage, {Ground, Figure}, rect) && f >= start)
                    reached[static_cast<std::size_t>(f % buffers)] = true;
            }
            EXPECT_EQ(std::count(reached.begin(), reached.end(), true), buffers)
                << "a chain of " << buffers << ", the period from frame " << start;
        }
    }
}

// The same view keeps the last frame; another one, even a drawable one
// pixel wider around the same viewport, leaves it unknown.
TEST(FrameDamage, AnotherViewIsDrawnWhole)
{
    FrameDamage damage;
    FrameDamage::Rect rect{};
    damage.View(1);
    Frame(damage, {Ground, Figure}, rect);
    damage.View(1);
    EXPECT_TRUE(Frame(damage, {Ground, Figure}, rect));
    damage.View(2);
    EXPECT_FALSE(Frame(damage, {Ground, Figure}, rect));
    damage.View(2);
    EXPECT_TRUE(Frame(damage, {Ground, Figure}, rect));
}
} // namespace
