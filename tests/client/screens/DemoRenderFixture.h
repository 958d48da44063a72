#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/ScreenGuiLink.h"
#include "demo/DemoScreens.h"
#include "gui/IconSet.h"
#include "gui/InputManager.h"
#include "gui/ScreenManager.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

// The demo's world on the OpenGL device in an offscreen window, with the
// sample fonts, pictures and prototypes; pictures are shot into the build
// folder.
class DemoRenderTest : public testing::Test, protected SceneEnvironment {
protected:
    DemoRenderTest()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        input = std::make_unique<InputManager>(*Core::Instance());
        screens = std::make_unique<ScreenManager>(*input);
        world = std::make_unique<DemoWorld>(*input);
        world->client.SetGuiLink(new ScreenGuiLink());
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }
    ~DemoRenderTest() override
    {
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        ReleaseDemoBattle(*world);
        world.reset();
        input.reset();
        IconSet::RegistryInstance()->Clear();
        app.reset();
    }

    void Frame()
    {
        clock.Advance(16);
        Core::Instance()->GetTaskManager()->Update();
    }

    // Frames until the screen is shown and its pictures are still (at most
    // 600).
    void Settle(const IntrusivePtr<Screen>& screen)
    {
        int frames = 0;
        do {
            Frame();
        } while ((!screen->IsShown() || screen->HasPicturesPlaying()) && ++frames < 600);
    }

    // The frame drawn and saved as "<stem>.png" in the build folder.
    std::vector<uint32_t> Shoot(const std::string& stem)
    {
        const char* folder = std::getenv("TALVIK_BINARY_DIR");
        return DrawFrameToPng(*app, std::string(folder != nullptr ? folder : ".") + "/" + stem + ".png");
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<ScreenManager> screens;
    std::unique_ptr<DemoWorld> world;
};
