#pragma once

#include <memory>
#include <string>

#include "gui/InputManager.h"
#include "gui/ScreenManager.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

// A screen manager of the test's own on an input manager of its own over
// the null device, the fixture font in slots 0 and 1, and frames of the
// task manager driven by the test's clock.
class ScreenTest : public TextTest {
protected:
    ScreenTest() : screens(std::make_unique<ScreenManager>(input)) { log.Clear(); }
    ~ScreenTest() override
    {
        // Screens and the pointer hold pictures of this test's application:
        // they go while it lives.
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
    }

    // Moves the clock and runs one frame of tasks: the screens, the pointer
    // and the scene update.
    void Frame(int64_t milliseconds = 16)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // The mouse in view coordinates (from the centre).
    void MoveMouse(float x, float y) { graphics->SetMousePos(x + 400.0f, y + 300.0f); }

    // Clicks the component through the input step of its screen.
    void Click(const IntrusivePtr<GUIComponent>& component)
    {
        const Vector3 at = component->GetWorldPosition();
        MoveMouse(at.x, at.y);
        Frame();
        Screen* screen = component->GetScreen();
        screen->DispatchInput(int32_t(at.x), int32_t(at.y), 0, 0, 0, 0, true, false);
        screen->DispatchInput(int32_t(at.x), int32_t(at.y), 0, 0, 0, 0, false, false);
    }

    // A screen on the layout, added on top.
    template <class T = Screen>
    IntrusivePtr<T> Open(const std::string& layout)
    {
        IntrusivePtr<T> screen = new T();
        EXPECT_TRUE(screen->Load(layout)) << layout;
        screens->AddScreen(screen, 0);
        return screen;
    }

    bool IsOpen(const ScreenBase* screen) const
    {
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens()) {
            if (open.Get() == screen)
                return true;
        }
        return false;
    }

    InputManager input{*Core::Instance()};
    FixtureFonts fonts{font};
    LogCapture log;
    std::unique_ptr<ScreenManager> screens;
};
