#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gui/IconSet.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"
#include "gui/TestScreen.h"
#include "gui/TopScreenWatch.h"
#include "platform/ImageCodec.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"
#include "gui/TextFixture.h"

namespace {

// The test screen of the sample data on the OpenGL device in an offscreen
// window, with the game's own pointer and the sample fonts.
class TestScreenRender : public testing::Test, protected SceneEnvironment {
protected:
    TestScreenRender()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        Config::Instance()->GetSettings().systemCursor = false;
        input = std::make_unique<InputManager>(*Core::Instance());
        screens = std::make_unique<ScreenManager>(*input);
    }
    ~TestScreenRender() override
    {
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        input.reset();
        // The language's icons hold textures of this device.
        IconSet::RegistryInstance()->Clear();
        app.reset();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(16);
            Core::Instance()->GetTaskManager()->Update();
        }
    }

    void DrawScene()
    {
        app->BeginScene();
        app->DrawScene();
        app->EndScene();
    }

    // Draws a frame into the PNG of that name in the build folder.
    std::vector<uint32_t> Save(const std::string& name)
    {
        const char* folder = std::getenv("TALVIK_BINARY_DIR");
        return DrawFrameToPng(*app, std::string(folder != nullptr ? folder : ".") + "/" + name);
    }

    // Pixels that differ between two frames inside the rectangle of view coordinates.
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
                       int bottom)
    {
        int count = 0;
        for (int y = std::max(top + 300, 0); y < std::min(bottom + 300, 600); ++y) {
            for (int x = std::max(left + 400, 0); x < std::min(right + 400, 800); ++x) {
                if (a[size_t(y * 800 + x)] != b[size_t(y * 800 + x)])
                    ++count;
            }
        }
        return count;
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<ScreenManager> screens;
};

TEST_F(TestScreenRender, HintShowsWhenThePointerIsOverTheButton)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    IntrusivePtr<TestScreen> screen = new TestScreen();
    ASSERT_TRUE(screen->GetList() != nullptr);
    screens->AddScreen(screen, 0);
    app->GetGraphics().SetMousePos(700.0f, 500.0f);
    Frames(20);
    const std::vector<uint32_t> idle = Save("testscreen_idle.png");
    // The swatches of the list's first cells stand out of the dark panel.
    EXPECT_EQ(idle[size_t((300 - 40) * 800 + 400 + 200)] & 0xFFFFFF, 0xE04040u) << "first swatch";

    // The button stands at (0, -60) in view coordinates.
    app->GetGraphics().SetMousePos(400.0f, 240.0f);
    Frames(2);
    IntrusivePtr<GUIComponent> button = screen->GetComponent("testbutton");
    ASSERT_TRUE(button->IsHovered());
    const IntrusivePtr<GameMouse>& mouse = screens->GetGameMouse();
    EXPECT_EQ(mouse->GetHintText(), LanguageManager::Instance()->GetLocalText("gui.testscreen.hint"));
    const std::vector<uint32_t> hinted = Save("testscreen_hint.png");

    // The hint box below and right of the pointer, the hover picture of the
    // button, and the pointer itself changed the picture; far corners did not.
    const Vector3 pointer = mouse->GetRoot()->GetPosition();
    const Vector3 hint = mouse->GetHint()->GetWorldPosition();
    EXPECT_GT(Changed(idle, hinted, int(hint.x), int(hint.y), int(hint.x) + 60, int(hint.y) + 12), 200) << "hint box";
    EXPECT_GT(Changed(idle, hinted, -60, -72, -20, -48), 100) << "button picture";
    EXPECT_GT(Changed(idle, hinted, 300, 200, 316, 216), 10) << "the pointer left its old place";
    EXPECT_EQ(Tuple(pointer), Tuple(Vector3(0, -60, 0)));
    EXPECT_EQ(Changed(idle, hinted, -390, -290, -320, -250), 0) << "the top left corner";

    // A question on top: its panel covers the middle of the test screen.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText("Leave the test screen?", 1, 0);
    screens->AddScreen(box, 0);
    Frames(20);
    const std::vector<uint32_t> asked = Save("testscreen_confirm.png");
    EXPECT_GT(Changed(hinted, asked, -200, -90, 200, 90), 20000) << "the box";
    EXPECT_EQ(Changed(hinted, asked, -390, -290, -320, -250), 0) << "the top left corner";
}

TEST_F(TestScreenRender, TopScreenWatchSavesTheNewTopScreenAsThePlayerSeesIt)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    TopScreenWatch watch(*screens, *app, folder.Path() + "/");
    screens->AddScreen(new TestScreen(), 0);
    // Past the screen's fade-in: its first scene finds the pictures still,
    // the next one, still as well, asks for the shot, and the one after makes it.
    Frames(20);
    DrawScene();
    const std::vector<uint32_t> seen = Save("topscreen_first.png");
    DrawScene();

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(app->GetGraphics().LoadResource(folder.Path() + "/01-testscreen.png", bytes));
    std::vector<uint32_t> shot;
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, shot, width, height, error)) << error;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(Changed(seen, shot, -400, -300, 400, 300), 0);
    // The swatch of the list's first cell.
    EXPECT_EQ(shot[size_t((300 - 40) * 800 + 400 + 200)] & 0xFFFFFF, 0xE04040u);
}

TEST_F(TestScreenRender, TheStretchedPanelDrawsItsRightBorderAndCornersAsItsLeftOnes)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    screens->AddScreen(new TestScreen(), 0);
    app->GetGraphics().SetMousePos(790.0f, 590.0f);
    Frames(20);
    const std::vector<uint32_t> shot = Save("testscreen_panel.png");
    // The panel picture is symmetric and stretched to 600 x 400 around the
    // middle of the view: columns 100 to 699, rows 100 to 499. Its border
    // and rounded corners lie in the outer 18 pixels, where no part of the
    // screen reaches (the list's bar begins 20 pixels in); each pixel there
    // must match its mirror image.
    const int left = 100;
    const int right = 699;
    const int band = 18;
    int differing = 0;
    std::string first;
    for (int y = 96; y < 504; ++y) {
        for (int i = -4; i < band; ++i) {
            const uint32_t a = shot[size_t(y * 800 + left + i)];
            const uint32_t b = shot[size_t(y * 800 + right - i)];
            if (a == b)
                continue;
            if (differing++ == 0)
                first = "row " + std::to_string(y) + ", " + std::to_string(i) + " from the edge";
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << first;
    // The border stands out of the fill: the mirror test sees a border.
    EXPECT_NE(shot[size_t(300 * 800 + left + 1)], shot[size_t(300 * 800 + left + 12)]);
    EXPECT_NE(shot[size_t(300 * 800 + left + 1)], shot[size_t(300 * 800 + left - 3)]);
}

} // namespace
