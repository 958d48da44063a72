#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Key and character of each of the next frames.
std::vector<std::pair<int, std::uint32_t>> Frames(InputState& input, int count)
{
    std::vector<std::pair<int, std::uint32_t>> frames;
    for (int i = 0; i < count; ++i)
    {
        input.NextFrame();
        frames.emplace_back(input.GetKey(), input.GetChar());
    }
    return frames;
}

using Strokes = std::vector<std::pair<int, std::uint32_t>>;
} // namespace

TEST(InputState, StrokesOfOneFrameComeOnePerFrameInOrder)
{
    InputState input;
    input.KeyDown(37, false); // left arrow: types nothing
    input.KeyDown('A', true);
    input.TypeText("a");
    input.KeyDown('B', true);
    input.TypeText("B");
    EXPECT_EQ(Frames(input, 4), (Strokes{{37, 0}, {'A', 'a'}, {'B', 'B'}, {0, 0}}));
}

TEST(InputState, ControlKeysBringTheirCharacters)
{
    InputState input;
    for (int key : {8, 9, 13, 27})
        input.KeyDown(key, false);
    EXPECT_EQ(Frames(input, 4), (Strokes{{8, 8}, {9, 9}, {13, 13}, {27, 27}}));
}

TEST(InputState, TextWithoutKeyComesAsCharacters)
{
    InputState input;
    input.TypeText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); // a, e acute, euro sign, a face
    EXPECT_EQ(Frames(input, 4), (Strokes{{0, 'a'}, {0, 0xE9}, {0, 0x20AC}, {0, 0x1F600}}));
}

TEST(InputState, MalformedUtf8IsSkipped)
{
    InputState input;
    // A lone lead byte, an overlong slash, a surrogate, a stray continuation, a byte that never leads.
    input.TypeText("\xC3x\xE0\x80\xAFy\xED\xA0\x80z\x80\xFFw");
    EXPECT_EQ(Frames(input, 5), (Strokes{{0, 'x'}, {0, 'y'}, {0, 'z'}, {0, 'w'}, {0, 0}}));
}

TEST(InputState, TextAfterAKeyThatTypesNothingIsItsOwnStroke)
{
    InputState input;
    input.KeyDown(17, false);
    input.TypeText("q");
    EXPECT_EQ(Frames(input, 2), (Strokes{{17, 0}, {0, 'q'}}));
}

TEST(InputState, HeldKeysCountBothSides)
{
    InputState input;
    input.Press(16, true); // left shift
    input.Press(16, true); // right shift
    input.Press(16, false);
    EXPECT_TRUE(input.IsHeld(16));
    input.Press(16, false);
    input.Press(16, false); // a release without a press changes nothing
    EXPECT_FALSE(input.IsHeld(16));
    input.Press(16, true);
    EXPECT_TRUE(input.IsHeld(16));
    input.Press(1, true);
    input.ReleaseAll();
    EXPECT_FALSE(input.IsHeld(16));
    EXPECT_FALSE(input.IsHeld(1));
    EXPECT_FALSE(input.IsHeld(0));
    EXPECT_FALSE(input.IsHeld(300));
}

TEST(InputState, APressLetGoBetweenTwoFramesIsHeldForOneFrame)
{
    InputState input;
    input.Press(1, true);
    input.Press(1, false);
    EXPECT_FALSE(input.IsHeld(1)); // the frame before sees nothing yet
    input.NextFrame();
    EXPECT_TRUE(input.IsHeld(1));
    input.NextFrame();
    EXPECT_FALSE(input.IsHeld(1));

    // A button held across frames is let go at the release.
    input.Press(2, true);
    input.NextFrame();
    input.NextFrame();
    EXPECT_TRUE(input.IsHeld(2));
    input.Press(2, false);
    input.NextFrame();
    EXPECT_FALSE(input.IsHeld(2));

    // Focus loss forgets a press the frames have not seen.
    input.Press(1, true);
    input.Press(1, false);
    input.ReleaseAll();
    input.NextFrame();
    EXPECT_FALSE(input.IsHeld(1));
}

TEST(InputState, WheelCountsPerFrame)
{
    InputState input;
    input.TurnWheel(1);
    input.TurnWheel(2);
    input.NextFrame();
    EXPECT_EQ(input.GetWheel(), 3);
    input.TurnWheel(-1);
    input.NextFrame();
    EXPECT_EQ(input.GetWheel(), -1);
    input.NextFrame();
    EXPECT_EQ(input.GetWheel(), 0);
}
