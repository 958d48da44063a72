/*
 * Plays scripted input through the null graphics device and checks what the input manager makes of
 * it: keys, characters, wheel, mouse, modifiers and the time of the last input. A test scripts
 * events by frame number, then calls Run, which notes the manager's answers from inside the frame
 * callback; states that outlast a frame are read after it. Frame numbers count on from one Run to
 * the next, so one script can be played in pieces with the clock moved in between.
 */
#include "gui/InputManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/NullGraphicsScope.h"

namespace {

// A manager on the null device's scripted input and a core of its own,
// with the clocks driven by hand.
class InputManagerTest : public testing::Test {
protected:
    struct Seen {
        int32_t key;
        int32_t character;
        int32_t wheel;
        bool aHeld;
    };

    // Runs the next frames of the script and keeps what the manager gave in each.
    std::vector<Seen> Run(int frames)
    {
        std::vector<Seen> seen;
        // The script's length is a total, so the frames already played are added: a second Run(1)
        // sets it to 2 and plays frame 1.
        graphics->ScriptFrames(graphics->GetFrames() + frames);
        graphics->SetState(GraphicsFunction::Frame, [&] {
            seen.push_back({input.GetKey(), input.GetChar(), input.GetMouseWheel(),
                            input.GetKeyboard()->GetKeyState(KEY_A)});
            // The callback does not ask for a stop; the loop ends when the scripted frames are
            // used up.
            return false;
        });
        EXPECT_TRUE(graphics->Start());
        return seen;
    }

    // Makes the system timer read the clock's time.
    void Advance(int64_t milliseconds)
    {
        // The clock has to move first, because the timer takes up the new time in its Update.
        clock.Advance(milliseconds);
        core.GetSystemTimer()->Update();
    }

    // Clock and device stand before the core and the manager, so they are in place when those are
    // built and are destroyed after them.
    ManualClock clock;
    NullGraphicsScope graphics;
    Core core;
    InputManager input{core};
};

TEST_F(InputManagerTest, ItsTaskLeavesTheTaskListWithIt)
{
    const int32_t before = core.GetTaskManager()->GetTaskCount();
    auto second = std::make_unique<InputManager>(core);
    EXPECT_EQ(core.GetTaskManager()->GetTaskCount(), before + 1);
    second.reset();
    // The old count is expected only after this pass over the task list, not right after the
    // manager's destruction.
    core.GetTaskManager()->Update();
    EXPECT_EQ(core.GetTaskManager()->GetTaskCount(), before);
}

TEST_F(InputManagerTest, KeyStateFollowsPressAndRelease)
{
    graphics->ScriptKey(0, 'A', true);
    graphics->ScriptKey(1, 'A', false);
    std::vector<Seen> seen = Run(2);
    EXPECT_TRUE(seen[0].aHeld);
    EXPECT_FALSE(seen[1].aHeld);
    EXPECT_TRUE(input.GetKeyboard()->IsKeyUp(KEY_A));
}

TEST_F(InputManagerTest, HeldKeyRepeatsAsTheKeyOfLaterFrames)
{
    graphics->ScriptKey(0, 'A', true, "a");
    graphics->ScriptRepeat(1, 'A', "a");
    graphics->ScriptRepeat(2, 'A', "a");
    graphics->ScriptKey(3, 'A', false);
    std::vector<Seen> seen = Run(4);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(seen[frame].key, KEY_A) << "frame " << frame;
        EXPECT_EQ(seen[frame].character, 'a') << "frame " << frame;
        EXPECT_TRUE(seen[frame].aHeld) << "frame " << frame;
    }
    EXPECT_EQ(seen[3].key, 0);
    EXPECT_EQ(seen[3].character, 0);
}

TEST_F(InputManagerTest, TypedCharactersArriveInTheCodePage)
{
    // Typed UTF-8 and the Windows-1251 value it must become. The bytes D0 B0 are U+0430 and give
    // 0xE0; U+0451 lies outside the main run of letters and gives 0xB8; the euro sign, three bytes
    // long, gives 0x88.
    const std::pair<const char*, int32_t> cases[] = {
        {"a", 'a'},           {"\xD0\xB0", 0xE0},     {"\xD0\xAF", 0xDF},     {"\xD1\x91", 0xB8},
        {"\xD0\x81", 0xA8},   {"\xE2\x82\xAC", 0x88}, {"\xE2\x84\x96", 0xB9},
        // A character that the code page lacks.
        {"\xE4\xB8\xAD", '?'},
    };
    // One case a frame. The key is pressed again and again without a release, and each press still
    // brings KEY_F and its own character.
    int frame = graphics->GetFrames();
    for (const auto& c : cases)
        graphics->ScriptKey(frame++, 'F', true, c.first);
    std::vector<Seen> seen = Run(static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].character, cases[i].second) << cases[i].first;
        EXPECT_EQ(seen[i].key, KEY_F);
    }
}

TEST_F(InputManagerTest, ControlKeysBringTheirCharacters)
{
    // No text is scripted with these keys: the character is the number of the virtual key itself,
    // as 8 for Backspace.
    const std::pair<int, int32_t> cases[] = {{8, KEY_BACK}, {9, KEY_TAB}, {13, KEY_RETURN}, {27, KEY_ESCAPE}};
    int frame = 0;
    for (const auto& c : cases)
        graphics->ScriptKey(frame++, c.first, true);
    std::vector<Seen> seen = Run(4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].character, cases[i].first);
        EXPECT_EQ(seen[i].key, cases[i].second);
    }
}

TEST_F(InputManagerTest, WheelSumsTheNotchesOfAFrame)
{
    graphics->ScriptWheel(0, 1);
    graphics->ScriptWheel(0, 2);
    graphics->ScriptWheel(1, -1);
    // The third frame has no wheel event and must read 0, so nothing is carried over from the
    // second.
    std::vector<Seen> seen = Run(3);
    EXPECT_EQ(seen[0].wheel, 3);
    EXPECT_EQ(seen[1].wheel, -1);
    EXPECT_EQ(seen[2].wheel, 0);
}

TEST_F(InputManagerTest, SharedKeysReadAsTheirFirstCode)
{
    // Numpad Enter, the application key, Page Up and Caps Lock.
    graphics->ScriptKey(0, 13, true);
    graphics->ScriptKey(1, 93, true);
    graphics->ScriptKey(2, 33, true);
    graphics->ScriptKey(3, 20, true);
    std::vector<Seen> seen = Run(4);
    // Several key codes share a virtual key and the lowest one is reported: 13 gives KEY_RETURN
    // (28) and not KEY_NUMPADENTER (107), 93 gives KEY_LMENU (56).
    EXPECT_EQ(seen[0].key, KEY_RETURN);
    EXPECT_EQ(seen[1].key, KEY_LMENU);
    // Virtual keys 33 and 20 belong to no key code, so neither the press nor the held state can be
    // read by code.
    EXPECT_EQ(seen[2].key, 0);
    EXPECT_EQ(seen[3].key, 0);
    EXPECT_FALSE(input.GetKeyboard()->GetKeyState(KEY_PRIOR));
    EXPECT_FALSE(input.GetKeyboard()->GetKeyState(KEY_CAPITAL));
}

TEST_F(InputManagerTest, KeysStampTheInputTimeAndCharactersDoNot)
{
    graphics->ScriptText(0, "x");
    graphics->ScriptKey(1, 33, true);
    // Time moves before the frame runs, so a stamp holds the sum so far. Frame 0 has only text and
    // leaves 0; frame 1 has a key and stamps 500 + 250 = 750.
    Advance(500);
    Run(1);
    EXPECT_EQ(input.GetLastInputTime(), 0) << "a character alone is no key";
    Advance(250);
    Run(1);
    EXPECT_EQ(input.GetLastInputTime(), 750) << "a key without a code is input all the same";
    // A frame without input leaves the stamp at 750 although the timer now reads 850.
    Advance(100);
    Run(1);
    EXPECT_EQ(input.GetLastInputTime(), 750);
}

TEST_F(InputManagerTest, MouseStampsOnlyWhenItsCoordinateChanged)
{
    graphics->ScriptMouse(0, 10.9f, -3.7f);
    Run(1);
    // The stamp is set when a coordinate is read, not when the mouse moves: the move came at time
    // 0, the first GetMouseX at 40. Each axis is compared with its own last value, so at 80 the
    // unchanged x keeps 40 while the first read of y stamps 80.
    Advance(40);
    EXPECT_EQ(input.GetMouseX(), 10);
    EXPECT_EQ(input.GetLastInputTime(), 40);
    Advance(40);
    EXPECT_EQ(input.GetMouseX(), 10);
    EXPECT_EQ(input.GetLastInputTime(), 40) << "the same x again";
    EXPECT_EQ(input.GetMouseY(), -3) << "truncated toward zero";
    EXPECT_EQ(input.GetLastInputTime(), 80);
}

TEST_F(InputManagerTest, ModifierByPriority)
{
    // Held virtual keys and the modifier they give.
    const std::pair<std::vector<int>, int32_t> cases[] = {
        {{}, 0},
        {{16}, KEY_RSHIFT},
        {{17}, KEY_RCONTROL},
        {{18}, KEY_ALT},
        {{93}, KEY_RMENU},
        {{91}, KEY_LWIN},
        {{16, 17, 18}, KEY_RSHIFT},
        {{17, 18}, KEY_RCONTROL},
        {{18, 93, 92}, KEY_ALT},
    };
    // Each case presses its keys in one frame and releases them in the next, and runs both, so
    // that no key is still held when the following case starts.
    for (const auto& c : cases) {
        int frame = graphics->GetFrames();
        for (int key : c.first)
            graphics->ScriptKey(frame, key, true);
        for (int key : c.first)
            graphics->ScriptKey(frame + 1, key, false);
        Run(1);
        EXPECT_EQ(input.GetKeyboard()->GetModifier(), c.second) << "case with " << c.first.size() << " keys";
        Run(1);
    }
}

TEST_F(InputManagerTest, PressedKeyTakesEnterFirstThenTheLowestOtherCode)
{
    graphics->ScriptKey(0, 'B', true);
    graphics->ScriptKey(0, 16, true);
    graphics->ScriptKey(0, 'Z', true);
    graphics->ScriptKey(1, 13, true);
    graphics->ScriptKey(2, 'B', false);
    graphics->ScriptKey(2, 'Z', false);
    graphics->ScriptKey(2, 13, false);
    KeyboardListener& keyboard = *input.GetKeyboard();
    // No modifier has this value, so the expectations below show that GetPressedKey wrote the
    // variable.
    int32_t modifier = -1;

    Run(1);
    // Shift is held too, and its code KEY_LSHIFT (42) is lower than both letters. Modifiers are
    // left out of the search and come back through the parameter instead.
    EXPECT_EQ(keyboard.GetPressedKey(modifier), KEY_Z) << "Z (44) comes before B (48)";
    EXPECT_EQ(modifier, KEY_RSHIFT);
    Run(1);
    EXPECT_EQ(keyboard.GetPressedKey(modifier), KEY_RETURN);
    Run(1);
    EXPECT_EQ(keyboard.GetPressedKey(modifier), 0) << "a modifier alone is no pressed key";
    // The modifier is written even when the key returned is 0.
    EXPECT_EQ(modifier, KEY_RSHIFT);
}

TEST_F(InputManagerTest, ButtonsAsTheSystemReportsThem)
{
    // Button 1 reads as left and 4 as middle. The right button, 2, is not pressed and must stay
    // up.
    graphics->ScriptButton(0, 1, true);
    graphics->ScriptButton(0, 4, true);
    Run(1);
    MouseListener& mouse = *input.GetMouse();
    EXPECT_FALSE(mouse.IsSwapped());
    EXPECT_TRUE(mouse.IsLeftDown());
    EXPECT_FALSE(mouse.IsRightDown());
    EXPECT_TRUE(mouse.IsMiddleDown());
}

TEST_F(InputManagerTest, ListsItsTaskToRunEveryFrame)
{
    EXPECT_NE(core.GetTaskManager()->GetProfile().find("InputManager [0]"), std::string::npos);
}

TEST(InputManagerSwap, SwappedButtonsAreExchangedBackAndTheSettingKept)
{
    // This test does without the fixture, because the swapped setting and the log capture have to
    // be in place before the manager is built.
    NullGraphicsScope graphics;
    graphics->SetButtonsSwapped(true);
    graphics->ScriptFrames(1);
    graphics->ScriptButton(0, 2, true);
    graphics->SetState(GraphicsFunction::Frame, [] { return false; });
    LogCapture log;
    Core core;
    InputManager input(core);
    ASSERT_TRUE(graphics->Start());

    EXPECT_EQ(log.Count(LogLevel::Hint, "Mouse buttons swapped"), 1u);
    EXPECT_TRUE(graphics->AreButtonsSwapped()) << "the player's setting stays";
    MouseListener& mouse = *input.GetMouse();
    // The device reports button 2, which would read as right. With the setting on, the manager
    // exchanges the two and gives left.
    EXPECT_TRUE(mouse.IsSwapped());
    EXPECT_TRUE(mouse.IsLeftDown());
    EXPECT_FALSE(mouse.IsRightDown());
}

} // namespace
