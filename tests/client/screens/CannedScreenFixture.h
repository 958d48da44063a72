#pragma once

#include <memory>

#include "client/screens/SampleScreenData.h"
#include "client/screens/ScreenGuiLink.h"
#include "demo/DemoScreens.h"
#include "gui/InputManager.h"
#include "gui/ScreenManager.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

// The program's fonts, icons and prototypes on the null device at 800 x
// 600, with a screen manager of the test's own and the canned demo world:
// screens as a player sees them, measured instead of drawn.
class CannedScreenTest : public TextTest {
protected:
    CannedScreenTest()
    {
        world->client.SetGuiLink(new ScreenGuiLink());
        log.Clear();
    }
    ~CannedScreenTest() override
    {
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        ReleaseDemoBattle(*world);
    }

    // Enough frames for every create picture and fade of the canned data.
    void Settle()
    {
        for (int i = 0; i < 40; ++i) {
            clock.Advance(16);
            Core::Instance()->GetTaskManager()->Update();
        }
    }

    SampleScreenData sample;
    InputManager input{*Core::Instance()};
    LogCapture log;
    std::unique_ptr<ScreenManager> screens = std::make_unique<ScreenManager>(input);
    std::unique_ptr<DemoWorld> world = std::make_unique<DemoWorld>(input);
};
