#include "platform/OpenGLGraphicsDevice.h"
#include "platform/PlatformLibraries.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace
{
// A real X11 window (under xvfb-run); the other tests draw offscreen.
class OpenGLWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display: run under xvfb-run";
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        savedDriver = driver ? driver : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    void TearDown() override
    {
        if (savedDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    }

    std::string savedDriver;
};

std::set<std::string> LoadedObjects()
{
    const std::vector<std::string> names = PlatformLoadedLibraries();
    return std::set<std::string>(names.begin(), names.end());
}
} // namespace

TEST_F(OpenGLWindow, OpensWithTheConfiguredSizeAndTitleAndClosesCleanly)
{
    std::set<std::string> withWindow;
    {
        OpenGLGraphicsDevice device;
        device.SetState(GraphicsNumber::ScreenWidth, 640);
        device.SetState(GraphicsNumber::ScreenHeight, 480);
        device.SetState(GraphicsText::Title, "Talvik window test");
        device.SetState(GraphicsNumber::FrameLimit, 100);
        ASSERT_TRUE(device.Initiate()) << device.GetErrorMessage();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        withWindow = LoadedObjects();

        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Talvik window test");
        device.SetState(GraphicsText::Title, "Renamed");
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Renamed");

        int frames = 0;
        Uint64 start = SDL_GetTicks64();
        device.SetState(GraphicsFunction::Frame, [&] {
            device.BeginScene();
            device.Clear(0xFF204060);
            device.EndScene();
            return ++frames == 110;
        });
        EXPECT_TRUE(device.Start());
        EXPECT_EQ(frames, 110);
        EXPECT_GE(SDL_GetTicks64() - start, 1000u) << "110 frames at 100 per second take 1.1 s";
        // Counted over the first second: the limit bounds it, a slow machine only lowers it.
        EXPECT_GE(device.GetFPS(), 1);
        EXPECT_LE(device.GetFPS(), 101);

        device.Shutdown();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_EQ(SDL_GL_GetCurrentWindow(), nullptr);
    }
    SDL_Quit();
    // The driver and all it brought stay mapped, so the leak checker can
    // still name what they left behind.
    const std::set<std::string> afterwards = LoadedObjects();
    for (const std::string& name : withWindow)
        EXPECT_EQ(afterwards.count(name), 1u) << name << " was unloaded";
}
