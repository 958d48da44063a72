#include "demo/DemoScreens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/ScreenGuiLink.h"
#include "core/CodePage.h"
#include "gui/IconSet.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

// Every demo screen on the OpenGL device in an offscreen window, with the
// sample fonts, pictures and prototypes; each is shot into the build
// folder as "screen-<name>.png".
class DemoScreensRender : public testing::Test, protected SceneEnvironment {
protected:
    DemoScreensRender()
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
    ~DemoScreensRender() override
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

    std::vector<uint32_t> Shoot(const std::string& name)
    {
        const char* folder = std::getenv("TALVIK_BINARY_DIR");
        return DrawFrameToPng(*app, std::string(folder != nullptr ? folder : ".") + "/screen-" + name + ".png");
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<ScreenManager> screens;
    std::unique_ptr<DemoWorld> world;
};

TEST_F(DemoScreensRender, EveryScreenIsShotOnceItsPicturesHavePlayedAndNoneIsBlank)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    // What the view shows without a screen; a battle map's own corner may
    // be the same grass as its middle, so a screen is compared with this.
    Frame();
    const uint32_t background = Shoot("background")[0];
    for (const DemoScreen& entry : DemoScreens()) {
        // In the middle, where no screen scrolls or hovers anything.
        app->GetGraphics().SetMousePos(400.0f, 300.0f);
        IntrusivePtr<Screen> screen = entry.open(*world);
        screens->AddScreen(screen, 0);
        int frames = 0;
        do {
            Frame();
        } while ((!screen->IsShown() || screen->HasPicturesPlaying()) && ++frames < 600);
        EXPECT_LT(frames, 600) << entry.name << " never settled";
        const std::vector<uint32_t> shot = Shoot(entry.name);
        // A screen shows a panel, captions and buttons: many colours, and
        // the middle of the view is no longer the cleared background.
        std::set<uint32_t> colours(shot.begin(), shot.end());
        EXPECT_GT(colours.size(), 50u) << entry.name;
        size_t covered = 0;
        for (int y = 250; y < 350; ++y) {
            for (int x = 350; x < 450; ++x)
                covered += shot[size_t(y * 800 + x)] != background ? 1 : 0;
        }
        EXPECT_GT(covered, 5000u) << entry.name;
        screens->RemoveAll();
        Frame();
    }
}

} // namespace
