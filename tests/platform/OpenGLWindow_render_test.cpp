#include "platform/BufferAge.h"
#include "platform/ImageCodec.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "platform/PlatformLibraries.h"
#include "support/TestImages.h"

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

    // The X server resets as its last client leaves, as a test before this
    // one did, and for a moment takes no one.
    static void Initiate(OpenGLGraphicsDevice& device)
    {
        for (Uint64 start = SDL_GetTicks64(); !device.Initiate() && SDL_GetTicks64() - start < 5000;)
        {
            ASSERT_NE(device.GetErrorMessage().find("not available"), std::string::npos) << device.GetErrorMessage();
            SDL_Delay(20);
        }
        ASSERT_TRUE(device.IsInitiated()) << device.GetErrorMessage();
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
        ASSERT_NO_FATAL_FAILURE(Initiate(device));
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

// A window one pixel wider keeps the view where it was, but the window
// system gives it a new back buffer: the frame after is drawn whole.
TEST_F(OpenGLWindow, AWindowOfAnotherSizeIsDrawnWhole)
{
    OpenGLGraphicsDevice device;
    device.SetState(GraphicsNumber::ScreenWidth, 256);
    device.SetState(GraphicsNumber::ScreenHeight, 128);
    device.SetState(GraphicsText::Title, "Talvik window test");
    ASSERT_NO_FATAL_FAILURE(Initiate(device));
    GraphicsQuad square{};
    const float corners[4][2] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    for (int i = 0; i < 4; ++i)
        square.v[i] = {corners[i][0], corners[i][1], 0.5f, 0xFFFF8000u, 0.0f, 0.0f};
    square.blend = BLEND_ALPHABLEND;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    const auto draw = [&] {
        const std::string path = TempFile("frame.png");
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        device.RenderQuad(square);
        device.SaveScreenshot(path);
        device.EndScene();
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(device.LoadResource(path, bytes));
        ASSERT_TRUE(DecodeImage(bytes, pixels, width, height, error)) << error;
    };
    // Mesa's software rasterizer copies the frame out to the window and keeps it.
    ASSERT_TRUE(device.KeepsFrame());
    draw();
    draw();
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, 0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SetWindowSize(window, 257, 128);
    for (Uint64 start = SDL_GetTicks64(); width != 257 && SDL_GetTicks64() - start < 5000; SDL_Delay(10))
    {
        SDL_PumpEvents();
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
    ASSERT_EQ(width, 257);
    draw();
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1);
    ASSERT_EQ(width, 257);
    EXPECT_EQ(pixels[5 * 257 + 5] & 0xFFFFFFu, 0x1E3C5Au) << "the clear";
    EXPECT_EQ(pixels[40 * 257 + 40] & 0xFFFFFFu, 0xFF8000u) << "the square";
}

// The back buffer's age is asked of the interface that made the context,
// GLX on X11 unless SDL is told to use EGL there (an X error ends the
// program where GLX is asked about a drawable it did not make); either way
// Mesa's software rasterizer keeps the frame.
TEST_F(OpenGLWindow, TheBufferAgeComesFromTheInterfaceThatMadeTheContext)
{
    const struct
    {
        const char* forceEgl;
        const char* api;
    } cases[] = {{"0", "GLX"}, {"1", "EGL"}};
    for (const auto& c : cases)
    {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, c.forceEgl);
        {
            OpenGLGraphicsDevice device;
            device.SetState(GraphicsNumber::ScreenWidth, 256);
            device.SetState(GraphicsNumber::ScreenHeight, 128);
            ASSERT_NO_FATAL_FAILURE(Initiate(device));
            const BufferAge age = CurrentBufferAge();
            EXPECT_EQ(age.api, c.api);
            EXPECT_NE(age.age, 0) << c.api << ": a buffer the driver keeps is known";
            EXPECT_TRUE(device.KeepsFrame()) << c.api;
        }
        SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    }
    EXPECT_EQ(CurrentBufferAge().api, "") << "no context is current";
}
