/*
 * Drives the input manager with a real SDL window: events go into SDL's own queue, the device's
 * frame loop delivers them, and a callback notes once a frame what the manager reports. Events
 * pushed before a Run are there from its first frame on. Device and manager live for the whole
 * test, so a key pressed before one Run stays held in the next until its release is pushed.
 */
#include "gui/InputManager.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/KeyCodes.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "support/SdlEvents.h"

namespace {

// The manager on a real window, fed with events as SDL delivers them.
class InputManagerEvents : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_installed) << "a graphics device is still in use";
        m_device->SetState(GraphicsNumber::ScreenWidth, 64);
        m_device->SetState(GraphicsNumber::ScreenHeight, 64);
        ASSERT_TRUE(m_device->Initiate()) << m_device->GetErrorMessage();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what the window's opening brought
    }

    struct Seen {
        int32_t key;
        int32_t character;
        int32_t wheel;
        bool aHeld;
        int32_t modifier;
    };

    static void PushWheel(int notches)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        PushEvent(event);
    }

    // Runs the frame loop for a number of frames; the events pushed before
    // arrive before the first of them.
    std::vector<Seen> Run(int frames)
    {
        std::vector<Seen> seen;
        m_device->SetState(GraphicsFunction::Frame, [&] {
            seen.push_back({input.GetKey(), input.GetChar(), input.GetMouseWheel(),
                            input.GetKeyboard()->GetKeyState(KEY_A), input.GetKeyboard()->GetModifier()});
            // True ends the loop. The size is compared after the push, so frames must be at least
            // 1: with 0 it would never match.
            return static_cast<int>(seen.size()) == frames;
        });
        EXPECT_TRUE(m_device->Start()) << m_device->GetErrorMessage();
        return seen;
    }

    // Members are built in order of declaration, so the device is installed before m_device, core
    // and input are made. The result is kept for SetUp, since a fatal assertion cannot be used in
    // a constructor.
    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    GraphicsRef m_device;
    Core core;
    InputManager input{core};
};

TEST_F(InputManagerEvents, HeldKeyAndItsRepeats)
{
    PushKey(SDL_SCANCODE_A, true, SDLK_a);
    PushText("a");
    // The press and both repeats are queued before the first frame, each with its own text. The
    // manager hands them out one a frame, so frames 0 to 2 all show the key and its character.
    for (int repeat = 0; repeat < 2; ++repeat) {
        PushKey(SDL_SCANCODE_A, true, SDLK_a, true);
        PushText("a");
    }
    std::vector<Seen> seen = Run(3);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(seen[frame].key, KEY_A) << "frame " << frame;
        EXPECT_EQ(seen[frame].character, 'a') << "frame " << frame;
        EXPECT_TRUE(seen[frame].aHeld) << "frame " << frame;
    }
    PushKey(SDL_SCANCODE_A, false, SDLK_a);
    seen = Run(1);
    EXPECT_EQ(seen[0].key, 0);
    EXPECT_FALSE(seen[0].aHeld) << "one release after the repeats lets the key go";
}

TEST_F(InputManagerEvents, CyrillicLetterAndBackspace)
{
    // The key that types "а" on a Russian layout.
    PushKey(SDL_SCANCODE_F, true, SDLK_f);
    // SDL gives text as UTF-8. These two bytes are U+0430, which the manager reports as 0xE0, the
    // letter's place in Windows-1251.
    PushText("\xD0\xB0");
    PushKey(SDL_SCANCODE_F, false, SDLK_f);
    PushKey(SDL_SCANCODE_BACKSPACE, true, SDLK_BACKSPACE);
    PushKey(SDL_SCANCODE_BACKSPACE, false, SDLK_BACKSPACE);
    // All events arrive before frame 0, yet Backspace is read in frame 1: a second press waits its
    // turn, and its release does not drop it. No text was pushed for it, so its character 8 comes
    // from the key.
    std::vector<Seen> seen = Run(3);
    EXPECT_EQ(seen[0].key, KEY_F);
    EXPECT_EQ(seen[0].character, 0xE0);
    EXPECT_EQ(seen[1].key, KEY_BACK);
    EXPECT_EQ(seen[1].character, 8);
    EXPECT_EQ(seen[2].key, 0);
    EXPECT_EQ(seen[2].character, 0);
}

TEST_F(InputManagerEvents, WheelSumsTheEventsOfAFrame)
{
    PushWheel(1);
    PushWheel(2);
    EXPECT_EQ(Run(1)[0].wheel, 3);
    PushWheel(-1);
    // Unlike presses, notches do not wait for later frames; the second frame shows that the sum
    // starts again from 0.
    std::vector<Seen> seen = Run(2);
    EXPECT_EQ(seen[0].wheel, -1);
    EXPECT_EQ(seen[1].wheel, 0);
}

TEST_F(InputManagerEvents, ModifiersOfBothSides)
{
    PushKey(SDL_SCANCODE_LSHIFT, true, SDLK_LSHIFT);
    PushKey(SDL_SCANCODE_RCTRL, true, SDLK_RCTRL);
    // Left Shift reads as KEY_RSHIFT, since the sides are not told apart, and it hides the Control
    // key held with it. Control shows once Shift is released.
    EXPECT_EQ(Run(1)[0].modifier, KEY_RSHIFT);
    PushKey(SDL_SCANCODE_LSHIFT, false, SDLK_LSHIFT);
    EXPECT_EQ(Run(1)[0].modifier, KEY_RCONTROL);
    PushKey(SDL_SCANCODE_RCTRL, false, SDLK_RCTRL);
    PushKey(SDL_SCANCODE_LALT, true, SDLK_LALT);
    EXPECT_EQ(Run(1)[0].modifier, KEY_ALT);
    PushKey(SDL_SCANCODE_LALT, false, SDLK_LALT);
    EXPECT_EQ(Run(1)[0].modifier, 0);
}

} // namespace
