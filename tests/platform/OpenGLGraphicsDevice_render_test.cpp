#include "platform/OpenGLGraphicsDevice.h"
#include "support/SdlEvents.h"
#include "support/TestImages.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <random>

namespace
{
const int ScreenWidth = 256;
const int ScreenHeight = 128;

struct Rgb
{
    double r, g, b;
};

int Channel(std::uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

GraphicsQuad Quad(float x, float y, float size, std::uint32_t colour, TextureHandle texture, std::uint32_t blend,
                  float uMax = 1.0f, float vMax = 1.0f)
{
    GraphicsQuad quad{};
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {x + corners[i][0] * size, y + corners[i][1] * size, 0.5f, colour, corners[i][0] * uMax,
                     corners[i][1] * vMax};
    quad.texture = texture;
    quad.blend = blend;
    return quad;
}

// The 100 x 60 pattern padded to 128 x 64, one screen pixel per texel,
// showing the image part only; opaque white keeps the texels.
GraphicsQuad PatternQuad(TextureHandle texture)
{
    GraphicsQuad quad = Quad(0, 0, 1, 0xFFFFFFFF, texture, BLEND_ALPHABLEND);
    const float corners[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i)
    {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
        quad.v[i].u = corners[i][0] / 128.0f;
        quad.v[i].v = corners[i][1] / 64.0f;
    }
    return quad;
}

// Upright over the screen's box, showing the texture's box (0 to 1 across
// the texture), blended.
GraphicsQuad TexturedRect(TextureHandle texture, const GraphicsClip& screen, const GraphicsClip& picture,
                          std::uint32_t colour)
{
    GraphicsQuad quad{};
    const bool corners[4][2] = {{false, false}, {true, false}, {true, true}, {false, true}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {corners[i][0] ? screen.right : screen.left, corners[i][1] ? screen.bottom : screen.top, 0.5f,
                     colour, corners[i][0] ? picture.right : picture.left,
                     corners[i][1] ? picture.bottom : picture.top};
    quad.texture = texture;
    quad.blend = BLEND_ALPHABLEND;
    return quad;
}

// The device with its frame read open to the tests.
struct ReadableDevice : OpenGLGraphicsDevice
{
    using OpenGLGraphicsDevice::ReadFrame;
    TextureStore& Store() { return textures_; }
};

class OpenGLDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        device.SetState(GraphicsNumber::ScreenWidth, ScreenWidth);
        device.SetState(GraphicsNumber::ScreenHeight, ScreenHeight);
        device.SetState(GraphicsText::Title, "Talvik render test");
        ASSERT_TRUE(device.Initiate()) << device.GetErrorMessage();
    }

    // Ends the scene with a screenshot and reads it back.
    void EndSceneAndRead()
    {
        std::string path = TempFile("frame.png");
        device.SaveScreenshot(path);
        device.EndScene();
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(device.LoadResource(path, bytes));
        ASSERT_TRUE(DecodeImage(bytes, frame, frameWidth, frameHeight, error)) << error;
    }

    std::uint32_t Pixel(int x, int y) const { return frame[static_cast<std::size_t>(y) * frameWidth + x]; }

    // A scene of the quads over a clear; its picture.
    std::vector<std::uint32_t> DrawQuads(const std::vector<GraphicsQuad>& quads)
    {
        EXPECT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        for (const GraphicsQuad& quad : quads)
            device.RenderQuad(quad);
        EndSceneAndRead();
        return frame;
    }

    void ExpectPixel(int x, int y, Rgb expected) const
    {
        std::uint32_t p = Pixel(x, y);
        EXPECT_NEAR(Channel(p, 16), expected.r, 2.0) << "red at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 8), expected.g, 2.0) << "green at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 0), expected.b, 2.0) << "blue at " << x << "," << y;
    }

    // A scene of the pattern alone, checked at one texel.
    void DrawPattern(TextureHandle texture)
    {
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF000000);
        device.RenderQuad(PatternQuad(texture));
        EndSceneAndRead();
        const std::uint32_t texel = PatternPixel(37, 21);
        const double a = Channel(texel, 24) / 255.0;
        ExpectPixel(37, 21, {Channel(texel, 16) * a, Channel(texel, 8) * a, Channel(texel, 0) * a});
    }

    // Draws the cases' quads over a clear with the driver's work spared and
    // not, and counts the pixels that differ; the frame spared and the
    // counts of both (not spared first) come back.
    template <typename Cases>
    std::size_t DifferingWhenSpared(const Cases& cases, GraphicsFrameCounts (&counts)[2],
                                    std::vector<std::uint32_t>& spared)
    {
        std::vector<std::uint32_t> frames[2];
        for (int spares = 0; spares < 2; ++spares)
        {
            device.SetSparesDriverWork(spares != 0);
            EXPECT_TRUE(device.BeginScene());
            device.Clear(0xFF1E3C5A);
            for (const auto& c : cases)
                device.RenderQuad(c.quad);
            int width = 0;
            int height = 0;
            std::string error;
            EXPECT_TRUE(device.ReadFrame(frames[spares], width, height, error)) << error;
            EXPECT_EQ(width, ScreenWidth);
            device.EndScene();
            counts[spares] = device.GetLastFrameCounts();
        }
        device.SetSparesDriverWork(true);
        spared = frames[1];
        EXPECT_EQ(frames[0].size(), frames[1].size());
        std::size_t differing = 0;
        for (std::size_t p = 0; p < std::min(frames[0].size(), frames[1].size()); ++p)
            differing += frames[0][p] != frames[1][p];
        return differing;
    }

    // A texture of the size made here, its pixels set by the function of
    // their place.
    TextureHandle MadeTexture(int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
    {
        const TextureHandle texture = device.CreateTexture(width, height);
        std::uint32_t* pixels = device.LockTexture(texture, false, 0, 0, 0, 0);
        EXPECT_NE(pixels, nullptr);
        for (int y = 0; pixels && y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
        device.UnlockTexture(texture);
        return texture;
    }

    ReadableDevice device;
    std::vector<std::uint32_t> frame;
    int frameWidth = 0;
    int frameHeight = 0;
};

// The four blend modes, textured and not, computed on the CPU.
Rgb Expected(std::uint32_t background, std::uint32_t texel, std::uint32_t vertex, bool textured, std::uint32_t blend)
{
    double source[3];
    double alpha;
    for (int i = 0; i < 3; ++i)
    {
        int shift = 16 - 8 * i;
        double t = Channel(texel, shift);
        double c = Channel(vertex, shift);
        if (!textured)
            source[i] = c;
        else if (blend & BLEND_COLORADD)
            source[i] = std::min(t + c, 255.0);
        else
            source[i] = t * c / 255.0;
    }
    alpha = textured ? Channel(texel, 24) * Channel(vertex, 24) / 255.0 : Channel(vertex, 24);
    double out[3];
    for (int i = 0; i < 3; ++i)
    {
        double screen = Channel(background, 16 - 8 * i);
        double drawn = source[i] * alpha / 255.0;
        out[i] = (blend & BLEND_ALPHABLEND) ? drawn + screen * (255.0 - alpha) / 255.0 : std::min(drawn + screen, 255.0);
    }
    return {out[0], out[1], out[2]};
}
} // namespace

TEST_F(OpenGLDevice, QuadsFollowTheBlendFormulas)
{
    const std::uint32_t background = 0xFF1E3C5A;
    const std::uint32_t texel = 0xC0C86432;
    const std::uint32_t vertex = 0x806496C8;
    TextureHandle texture = device.CreateTexture(16, 16);
    std::uint32_t* pixels = device.LockTexture(texture, false, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 16 * 16, texel);
    device.UnlockTexture(texture);

    ASSERT_TRUE(device.BeginScene());
    device.Clear(background);
    for (std::uint32_t blend = 0; blend < 4; ++blend)
        for (int textured = 0; textured < 2; ++textured)
            device.RenderQuad(Quad(8.0f + 32.0f * (blend * 2 + textured), 8.0f, 16.0f, vertex,
                                   textured ? texture : 0, blend));
    EndSceneAndRead();

    ExpectPixel(4, 4, {0x1E, 0x3C, 0x5A});
    for (std::uint32_t blend = 0; blend < 4; ++blend)
        for (int textured = 0; textured < 2; ++textured)
        {
            SCOPED_TRACE("blend " + std::to_string(blend) + (textured ? " textured" : " untextured"));
            int x = 8 + 32 * static_cast<int>(blend * 2 + textured);
            Rgb expected = Expected(background, texel, vertex, textured != 0, blend);
            ExpectPixel(x + 2, 10, expected);
            ExpectPixel(x + 13, 21, expected);
            ExpectPixel(x + 18, 16, {0x1E, 0x3C, 0x5A}); // beside the quad
        }
}

TEST_F(OpenGLDevice, PaddedImageDrawsItsPixels)
{
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF000000);
    device.RenderQuad(PatternQuad(texture));
    EndSceneAndRead();
    ASSERT_EQ(frameWidth, ScreenWidth);
    ASSERT_EQ(frameHeight, ScreenHeight);
    for (auto point : {std::make_pair(0, 0), std::make_pair(99, 0), std::make_pair(37, 21), std::make_pair(99, 59)})
    {
        std::uint32_t texel = PatternPixel(point.first, point.second);
        double a = Channel(texel, 24) / 255.0;
        ExpectPixel(point.first, point.second,
                    {Channel(texel, 16) * a, Channel(texel, 8) * a, Channel(texel, 0) * a});
    }
}

TEST_F(OpenGLDevice, APictureDrawnOnceLeavesItsPixelsToTheDriverAndDrawsAsBefore)
{
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    const std::size_t held = device.GetTexturePixelBytes();
    for (int frame = 0; frame < 2; ++frame)
    {
        DrawPattern(texture);
        EXPECT_EQ(device.GetTexturePixelBytes(), held - 128 * 64 * 4) << "frame " << frame;
    }
    const std::uint32_t* pixels = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
    EXPECT_EQ(pixels[21 * 128 + 37], PatternPixel(37, 21));
    device.UnlockTexture(texture);
}

TEST_F(OpenGLDevice, APictureGivenUpBeforeItsFirstDrawIsReadAgainForItAndDrawsTheSame)
{
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    ASSERT_TRUE(device.ReleaseImagePixels(texture));
    EXPECT_FALSE(device.ReleaseImagePixels(texture)) << "nothing left to give up";
    DrawPattern(texture);
    EXPECT_TRUE(device.Store().Find(texture)->pixels.empty()) << "given up again once the driver took it";
}

TEST_F(OpenGLDevice, ASettledTextureLeavesItsPixelsToTheDriverAndReadsThemBackAsTheyWere)
{
    const std::vector<std::uint32_t> pattern = Pattern(128, 64);
    const auto made = [&] { return MadeTexture(128, 64, [&](int x, int y) { return pattern[y * 128 + x]; }); };
    const TextureHandle kept = made();
    const TextureHandle settled = made();
    device.SettleTexture(settled);
    const std::size_t held = device.GetTexturePixelBytes();
    DrawPattern(kept);
    EXPECT_EQ(device.GetTexturePixelBytes(), held) << "made and not settled: the only copy stays";
    DrawPattern(settled);
    EXPECT_EQ(device.GetTexturePixelBytes(), held - 128 * 64 * 4);
    // A lock reads the driver's copy back, as it was written.
    const std::uint32_t* pixels = device.LockTexture(settled, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), pixels));
    device.UnlockTexture(settled);
    DrawPattern(settled);
}

TEST_F(OpenGLDevice, ASettledTextureGivenUpOutlivesItsWindow)
{
    const std::vector<std::uint32_t> pattern = Pattern(128, 64);
    const TextureHandle texture = MadeTexture(128, 64, [&](int x, int y) { return pattern[y * 128 + x]; });
    device.SettleTexture(texture);
    DrawPattern(texture);
    ASSERT_TRUE(device.Store().Find(texture)->pixels.empty());
    device.Shutdown();
    ASSERT_EQ(device.Store().Find(texture)->pixels, pattern) << "read back before the driver's copy went";
    ASSERT_TRUE(device.Initiate()) << device.GetErrorMessage();
    DrawPattern(texture);
}

TEST_F(OpenGLDevice, UnlockedWritesShowInTheNextFrame)
{
    // Settled, the texture's pixels are the driver's once drawn: each lock
    // reads them back first.
    for (bool settled : {false, true})
    {
        TextureHandle texture = device.CreateTexture(8, 8);
        std::uint32_t* pixels = device.LockTexture(texture, false, 0, 0, 0, 0);
        std::fill(pixels, pixels + 64, 0xFF0000FF);
        device.UnlockTexture(texture);
        if (settled)
            device.SettleTexture(texture);
        for (std::uint32_t colour : {0xFF0000FFu, 0xFF00FF00u})
        {
            ASSERT_TRUE(device.BeginScene());
            device.Clear(0xFF000000);
            device.RenderQuad(Quad(0, 0, 32, 0xFFFFFFFF, texture, BLEND_ALPHABLEND));
            EndSceneAndRead();
            ExpectPixel(16, 16, {double(Channel(colour, 16)), double(Channel(colour, 8)), double(Channel(colour, 0))});
            // Written after the texture was drawn once: the device must update its copy.
            pixels = device.LockTexture(texture, false, 2, 2, 6, 6);
            ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
            EXPECT_EQ(pixels[0], colour) << "settled " << settled;
            for (int y = 0; y < 6; ++y)
                std::fill(pixels + y * 8, pixels + y * 8 + 6, 0xFF00FF00u);
            device.UnlockTexture(texture);
        }
    }
}

TEST_F(OpenGLDevice, FreedTextureDrawsUntextured)
{
    TextureHandle texture = device.CreateTexture(4, 4);
    device.FreeTexture(texture);
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF000000);
    device.RenderQuad(Quad(0, 0, 16, 0xFFFF8000, texture, BLEND_ALPHABLEND));
    EndSceneAndRead();
    ExpectPixel(8, 8, {255, 128, 0});
}

// Events as SDL delivers them, through the frame loop.
class OpenGLDeviceEvents : public OpenGLDevice
{
protected:
    void SetUp() override
    {
        OpenGLDevice::SetUp();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what the window's opening brought
    }

    struct Seen
    {
        int key;
        std::uint32_t character;
        int wheel;
    };

    static void PushType(Uint32 type)
    {
        SDL_Event event{};
        event.type = type;
        PushEvent(event);
    }

    static void PushWindow(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        PushEvent(event);
    }

    // Runs the loop for a number of frames and keeps what each frame saw.
    std::vector<Seen> Run(int frames)
    {
        std::vector<Seen> seen;
        device.SetState(GraphicsFunction::Frame, [&] {
            seen.push_back({device.GetKey(), device.GetChar(), device.GetMouseWheel()});
            return static_cast<int>(seen.size()) == frames;
        });
        EXPECT_TRUE(device.Start()) << device.GetErrorMessage();
        return seen;
    }
};

TEST_F(OpenGLDeviceEvents, ScancodesArriveAsVirtualKeys)
{
    const std::pair<SDL_Scancode, int> keys[] = {{SDL_SCANCODE_A, 65},      {SDL_SCANCODE_RETURN, 13},
                                                 {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_LSHIFT, 16},
                                                 {SDL_SCANCODE_F5, 116},    {SDL_SCANCODE_KP_7, 103},
                                                 {SDL_SCANCODE_RCTRL, 17},  {SDL_SCANCODE_DELETE, 46}};
    for (const auto& key : keys)
    {
        PushKey(key.first, true);
        PushKey(key.first, false);
    }
    std::vector<Seen> seen = Run(9);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(seen[i].key, keys[i].second) << "key " << i;
    EXPECT_EQ(seen[1].character, 13u);
    EXPECT_EQ(seen[8].key, 0);
}

TEST_F(OpenGLDeviceEvents, TypedTextJoinsItsKey)
{
    PushKey(SDL_SCANCODE_A, true, SDLK_a);
    PushText("a");
    PushKey(SDL_SCANCODE_BACKSPACE, true, SDLK_BACKSPACE);
    PushText("\xC3\xA9");
    std::vector<Seen> seen = Run(4);
    EXPECT_EQ(seen[0].key, 65);
    EXPECT_EQ(seen[0].character, std::uint32_t('a'));
    EXPECT_EQ(seen[1].key, 8);
    EXPECT_EQ(seen[1].character, 8u);
    EXPECT_EQ(seen[2].key, 0);
    EXPECT_EQ(seen[2].character, 0xE9u);
    EXPECT_EQ(seen[3].character, 0u);
}

TEST_F(OpenGLDeviceEvents, BothShiftKeysHoldTheShiftCode)
{
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, true);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    Run(1);
    EXPECT_TRUE(device.GetKeyState(16));
    PushKey(SDL_SCANCODE_RSHIFT, false);
    Run(1);
    EXPECT_FALSE(device.GetKeyState(16));
}

TEST_F(OpenGLDeviceEvents, MouseButtonsAndWheel)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    PushEvent(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 41;
    button.button.y = 31;
    PushEvent(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    PushEvent(wheel);
    std::vector<Seen> seen = Run(2);
    EXPECT_EQ(seen[0].wheel, -2);
    EXPECT_EQ(seen[1].wheel, 0);
    float x = 0, y = 0;
    device.GetMousePos(x, y);
    EXPECT_EQ(x, 41.0f);
    EXPECT_EQ(y, 31.0f);
    EXPECT_TRUE(device.GetKeyState(2));
    EXPECT_FALSE(device.GetKeyState(1));
}

TEST_F(OpenGLDeviceEvents, FocusAndCloseRequestsReachTheCallbacks)
{
    std::string calls;
    bool accept = false;
    device.SetState(GraphicsFunction::FocusLost, [&] { return calls += "lost ", false; });
    device.SetState(GraphicsFunction::FocusGain, [&] { return calls += "gained ", false; });
    device.SetState(GraphicsFunction::Exit, [&] { return calls += "exit ", accept; });
    PushKey(SDL_SCANCODE_Q, true);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushType(SDL_QUIT);
    EXPECT_EQ(Run(2).size(), 2u) << "a refused close keeps the loop running";
    EXPECT_EQ(calls, "lost gained exit ");
    EXPECT_FALSE(device.GetKeyState('Q')) << "released when the focus went";

    accept = true;
    PushType(SDL_QUIT);
    EXPECT_EQ(Run(5).size(), 0u) << "an accepted close ends the loop";
}

TEST_F(OpenGLDeviceEvents, FedInputArrivesWithTheNextFrameLikeTheWindowsEvents)
{
    std::vector<Seen> seen;
    std::vector<bool> leftHeld;
    device.SetState(GraphicsFunction::Frame, [&] {
        seen.push_back({device.GetKey(), device.GetChar(), device.GetMouseWheel()});
        leftHeld.push_back(device.GetKeyState(1));
        if (seen.size() == 1)
        {
            device.FeedPointer(100.0f, 50.0f);
            device.FeedPress(1, true);
            device.FeedPress(1, false);
            device.FeedStroke(13, "");
        }
        return seen.size() == 3;
    });
    EXPECT_TRUE(device.Start()) << device.GetErrorMessage();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].key, 0);
    EXPECT_FALSE(leftHeld[0]);
    EXPECT_EQ(seen[1].key, 13);
    EXPECT_EQ(seen[1].character, 13u);
    EXPECT_TRUE(leftHeld[1]) << "a click between two frames";
    EXPECT_EQ(seen[2].key, 0);
    EXPECT_FALSE(leftHeld[2]);
    float x = 0;
    float y = 0;
    device.GetMousePos(x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
}

namespace
{
// Quads of three textures and none, in the four blend modes, some turned,
// some partly or wholly off the screen, many overlapping.
std::vector<GraphicsQuad> MixedQuads(const TextureHandle (&textures)[4], int count)
{
    std::mt19937 random(7);
    auto uniform = [&random](float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 10000) / 10000.0f;
    };
    std::vector<GraphicsQuad> quads;
    for (int i = 0; i < count; ++i)
    {
        const float size = uniform(2.0f, 14.0f);
        GraphicsQuad quad = Quad(uniform(-30.0f, ScreenWidth + 10.0f), uniform(-30.0f, ScreenHeight + 10.0f), size,
                                 static_cast<std::uint32_t>(random()) | 0x20000000u, textures[random() % 4],
                                 static_cast<std::uint32_t>(random() % 4));
        if (i % 5 == 0)
            for (GraphicsVertex& v : quad.v)
                v.x += uniform(-3.0f, 3.0f), v.y += uniform(-3.0f, 3.0f);
        quads.push_back(quad);
    }
    return quads;
}

// Three textures of 16 x 16 pixels in four steps of alpha, and none.
void MakeMixedTextures(GraphicsDevice& device, TextureHandle (&textures)[4])
{
    textures[0] = 0;
    for (int t = 1; t < 4; ++t)
    {
        textures[t] = device.CreateTexture(16, 16);
        std::uint32_t* pixels = device.LockTexture(textures[t], false, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int p = 0; p < 16 * 16; ++p)
            pixels[p] = 0x40000000u * static_cast<std::uint32_t>(p % 4) + 0x00203040u * static_cast<std::uint32_t>(t) +
                        static_cast<std::uint32_t>(p);
        device.UnlockTexture(textures[t]);
    }
}
} // namespace

// Runs of a texture are drawn together and quads off the screen are left
// out, and a frame of many runs goes to the driver in parts, each drawn
// before the next is sent; yet every pixel must come out as if each quad
// were sent alone, in order.
TEST_F(OpenGLDevice, BatchedQuadsDrawAsIfSentOneByOne)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const std::vector<GraphicsQuad> quads = MixedQuads(textures, 600);
    std::vector<std::uint32_t> alone;
    std::vector<std::uint32_t> together;
    int width = 0;
    int height = 0;
    std::string error;

    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF1E3C5A);
    for (const GraphicsQuad& quad : quads)
    {
        device.RenderQuad(quad);
        // Reading the frame sends what is pending: one quad at a time.
        ASSERT_TRUE(device.ReadFrame(alone, width, height, error)) << error;
    }
    device.EndScene();
    const GraphicsFrameCounts oneByOne = device.GetLastFrameCounts();

    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF1E3C5A);
    for (const GraphicsQuad& quad : quads)
        device.RenderQuad(quad);
    ASSERT_TRUE(device.ReadFrame(together, width, height, error)) << error;
    device.EndScene();
    const GraphicsFrameCounts batched = device.GetLastFrameCounts();

    ASSERT_EQ(alone.size(), together.size());
    std::size_t differing = 0;
    for (std::size_t p = 0; p < alone.size(); ++p)
        differing += alone[p] != together[p];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(batched.quads, oneByOne.quads);
    EXPECT_EQ(batched.culled, oneByOne.culled);
    EXPECT_GT(batched.culled, 0);
    EXPECT_EQ(batched.quads + batched.culled, static_cast<int>(quads.size()));
    EXPECT_EQ(oneByOne.drawCalls, oneByOne.quads);
    EXPECT_LT(batched.drawCalls, oneByOne.drawCalls / 2);
    // Each quad alone was read back, which waits for it.
    EXPECT_EQ(oneByOne.waits, 0);
    EXPECT_GT(batched.waits, 0) << "the frame's runs went to the driver in parts";
}

// The driver keeps a copy of its state for a run only when the texture or
// the blending changes: runs that differ only in their clip go to it in one
// part, as many runs of pictures that take turns do not.
TEST_F(OpenGLDevice, RunsThatChangeOnlyTheClipGoToTheDriverInOnePart)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    // Overlapping strips, so that no two join one run.
    const auto strips = [&textures](bool turns) {
        std::vector<GraphicsQuad> quads;
        for (int i = 0; i < 200; ++i)
        {
            GraphicsQuad quad = Quad(0, 0, ScreenWidth, 0xFFFFFFFF, textures[turns ? 1 + i % 2 : 1], BLEND_ALPHABLEND);
            quad.clip = {static_cast<float>(i), 0.0f, static_cast<float>(i + 2), static_cast<float>(ScreenHeight)};
            quads.push_back(quad);
        }
        return quads;
    };
    for (const bool turns : {false, true})
    {
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        for (const GraphicsQuad& quad : strips(turns))
            device.RenderQuad(quad);
        device.EndScene();
        const GraphicsFrameCounts counts = device.GetLastFrameCounts();
        EXPECT_EQ(counts.drawCalls, 200) << (turns ? "turns" : "one picture");
        if (turns)
        {
            EXPECT_GT(counts.waits, 0);
        }
        else
        {
            EXPECT_EQ(counts.waits, 0);
        }
    }
}

// More quads than one call can index, a run of one texture among them longer
// than that: the frame comes out as when sent in small parts.
TEST_F(OpenGLDevice, AFrameOfManyQuadsDrawsAsIfSentInSmallParts)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    std::vector<GraphicsQuad> quads = MixedQuads(textures, 3000);
    for (GraphicsQuad quad : MixedQuads(textures, 8000))
    {
        quad.texture = textures[1];
        quad.blend = BLEND_ALPHABLEND;
        quads.push_back(quad);
    }
    const std::vector<GraphicsQuad> last = MixedQuads(textures, 1000);
    quads.insert(quads.end(), last.begin(), last.end());
    std::vector<std::uint32_t> parts;
    std::vector<std::uint32_t> whole;
    int width = 0;
    int height = 0;
    std::string error;

    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF1E3C5A);
    for (std::size_t q = 0; q < quads.size(); ++q)
    {
        device.RenderQuad(quads[q]);
        // Reading the frame sends what is pending.
        if (q % 250 == 249)
        {
            ASSERT_TRUE(device.ReadFrame(parts, width, height, error)) << error;
        }
    }
    ASSERT_TRUE(device.ReadFrame(parts, width, height, error)) << error;
    device.EndScene();

    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF1E3C5A);
    for (const GraphicsQuad& quad : quads)
        device.RenderQuad(quad);
    ASSERT_TRUE(device.ReadFrame(whole, width, height, error)) << error;
    device.EndScene();
    const GraphicsFrameCounts counts = device.GetLastFrameCounts();

    ASSERT_EQ(parts.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t p = 0; p < parts.size(); ++p)
        differing += parts[p] != whole[p];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(counts.quads, 8192) << "more than two calls' worth were sent, most of them of one picture";
}

// Quads of full alpha from texels of full alpha are drawn without blending:
// the frame must be the one blending gives. The twin picture differs in one
// texel that no quad reads, of less than full alpha, so its quads blend.
TEST_F(OpenGLDevice, OpaqueQuadsDrawAsIfBlended)
{
    TextureHandle background[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, background));
    TextureHandle pictures[2] = {0};
    for (TextureHandle& picture : pictures)
    {
        picture = device.CreateTexture(16, 16);
        std::uint32_t* pixels = device.LockTexture(picture, false, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int p = 0; p < 16 * 16; ++p)
            pixels[p] = 0xFF000000u | (static_cast<std::uint32_t>(p) * 2654435761u >> 8);
        if (picture == pictures[1])
            pixels[16 * 16 - 1] &= 0xFEFFFFFFu;
        device.UnlockTexture(picture);
    }
    std::vector<std::uint32_t> frames[2];
    int width = 0;
    int height = 0;
    std::string error;
    for (int twin = 0; twin < 2; ++twin)
    {
        std::vector<GraphicsQuad> quads = MixedQuads(background, 300);
        const TextureHandle untextured[4] = {pictures[twin], pictures[twin], pictures[twin], 0};
        for (GraphicsQuad quad : MixedQuads(untextured, 300))
        {
            for (GraphicsVertex& v : quad.v)
            {
                v.colour |= 0xFF000000u;
                // The upper left quarter and the bilinear filter's reach.
                v.u *= 0.5f;
                v.v *= 0.5f;
            }
            quad.blend |= BLEND_ALPHABLEND;
            quads.push_back(quad);
        }
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        for (const GraphicsQuad& quad : quads)
            device.RenderQuad(quad);
        ASSERT_TRUE(device.ReadFrame(frames[twin], width, height, error)) << error;
        device.EndScene();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    std::size_t differing = 0;
    for (std::size_t p = 0; p < frames[0].size(); ++p)
        differing += frames[0][p] != frames[1][p];
    EXPECT_EQ(differing, 0u);
}

// A quad of alpha 0 at every corner changes no pixel in either blend mode,
// so it is not sent.
TEST_F(OpenGLDevice, QuadsWithoutAlphaAreLeftOut)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const std::vector<GraphicsQuad> visible = MixedQuads(textures, 200);
    std::vector<std::uint32_t> frames[2];
    GraphicsFrameCounts counts[2];
    int width = 0;
    int height = 0;
    std::string error;
    for (int withInvisible = 0; withInvisible < 2; ++withInvisible)
    {
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        for (const GraphicsQuad& quad : visible)
        {
            device.RenderQuad(quad);
            if (withInvisible)
            {
                GraphicsQuad invisible = Quad(100.0f, 50.0f, 40.0f, 0x00FFFFFF, quad.texture, quad.blend);
                device.RenderQuad(invisible);
            }
        }
        ASSERT_TRUE(device.ReadFrame(frames[withInvisible], width, height, error)) << error;
        device.EndScene();
        counts[withInvisible] = device.GetLastFrameCounts();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    std::size_t differing = 0;
    for (std::size_t p = 0; p < frames[0].size(); ++p)
        differing += frames[0][p] != frames[1][p];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(counts[1].quads, counts[0].quads);
    EXPECT_EQ(counts[1].drawCalls, counts[0].drawCalls);
}

// A line of text in two fonts' pictures, as the screens draw labels: the
// glyphs touch but never overlap, so each picture is one call.
TEST_F(OpenGLDevice, AlternatingPicturesSideBySideTakeOneCallEach)
{
    const TextureHandle first = device.CreateTexture(4, 4);
    const TextureHandle second = device.CreateTexture(4, 4);
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF000000);
    for (int i = 0; i < 20; ++i)
        device.RenderQuad(Quad(10.0f * static_cast<float>(i), 0.0f, 10.0f, 0xFFFFFFFF, i % 2 ? second : first,
                               BLEND_ALPHABLEND));
    device.RenderQuad(Quad(-20.0f, 0.0f, 10.0f, 0xFFFFFFFF, first, BLEND_ALPHABLEND));
    device.EndScene();
    const GraphicsFrameCounts counts = device.GetLastFrameCounts();
    EXPECT_EQ(counts.drawCalls, 2);
    EXPECT_EQ(counts.quads, 20);
    EXPECT_EQ(counts.culled, 1);
}

// A quad whose pixels on the screen all read one texel, its coordinates
// clamped past an edge of the picture in both directions, is drawn in that
// texel's colour, and one that also covers the screen is a clear: either
// way the frame must be the one drawing every quad with its picture gives.
TEST_F(OpenGLDevice, QuadsReadingOneTexelDrawAsWithTheirPicture)
{
    const TextureHandle picture = device.CreateTexture(16, 16);
    std::uint32_t* pixels = device.LockTexture(picture, false, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    for (int p = 0; p < 16 * 16; ++p)
        pixels[p] = 0xFF000000u | (static_cast<std::uint32_t>(p + 1) * 2654435761u >> 8);
    device.UnlockTexture(picture);
    const auto rect = [picture](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                                std::uint32_t colour = 0xFFFFFFFF) {
        return TexturedRect(picture, {x0, y0, x1, y1}, {u0, v0, u1, v1}, colour);
    };
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        bool filled;
    };
    GraphicsQuad turned = rect(160, 70, 220, 110, 2.5f, 2.5f, 4.0f, 4.5f);
    for (GraphicsVertex& v : turned.v)
    {
        const float x = v.x - 190.0f;
        const float y = v.y - 90.0f;
        v.x = 190.0f + x * 0.8f - y * 0.6f;
        v.y = 90.0f + x * 0.6f + y * 0.8f;
    }
    const Case cases[] = {
        {"in range, drawn before the clear", rect(20, 20, 60, 60, 0.0f, 0.0f, 1.0f, 1.0f), false},
        {"over the whole screen past the far edges: a clear",
         rect(-30, -20, ScreenWidth + 30, ScreenHeight + 20, 1.5f, 1.2f, 9.0f, 6.0f), true},
        {"past the near edge across, the far edge down", rect(10, 10, 70, 50, -3.0f, 1.1f, -0.1f, 4.0f), true},
        {"past the far edge across, the near edge down", rect(80, 20, 140, 90, 1.1f, -2.0f, 3.0f, -0.05f), true},
        {"turned, past the far edges", turned, true},
        {"reaching into the picture", rect(150, 10, 250, 60, 0.5f, 1.2f, 1.8f, 2.0f), false},
        {"within a texel's reach of the edge", rect(10, 70, 50, 120, 0.95f, 0.95f, 2.0f, 2.0f), false},
        {"in a colour", rect(60, 60, 120, 120, 2.0f, 2.0f, 3.0f, 3.0f, 0xFFFF8040), false},
        {"half transparent", rect(100, 40, 200, 100, 2.0f, 2.0f, 3.0f, 3.0f, 0x80FFFFFF), false},
        {"half transparent over the others, in range", rect(30, 30, 230, 110, 0.0f, 0.0f, 1.0f, 1.0f, 0x80FFFFFF),
         false},
    };
    std::vector<std::uint32_t> frame;
    GraphicsFrameCounts counts[2];
    EXPECT_EQ(DifferingWhenSpared(cases, counts, frame), 0u);
    EXPECT_EQ(counts[0].filled, 0);
    int expected = 0;
    for (const Case& c : cases)
        expected += c.filled;
    EXPECT_EQ(counts[1].filled, expected);
    // The clear's colour is the far corner texel's, where nothing else lies.
    const std::uint32_t farCorner = (static_cast<std::uint32_t>(16 * 16) * 2654435761u >> 8) & 0xFFFFFFu;
    EXPECT_EQ(frame[static_cast<std::size_t>(ScreenHeight - 2) * ScreenWidth + ScreenWidth - 2] & 0xFFFFFFu, farCorner);
}

// A quad that puts its texels on the screen's pixels one for one, upright
// and on whole pixels, is sampled at the nearest texel: linear filtering
// reads each pixel's texel at its very centre, so the frame is the same.
TEST_F(OpenGLDevice, QuadsPuttingATexelOnEachPixelDrawAsFiltered)
{
    const TextureHandle picture = MadeTexture(64, 32, [](int x, int y) {
        const std::uint32_t noise = static_cast<std::uint32_t>(y * 64 + x + 1) * 2654435761u;
        return (noise >> 8 & 0xFFFFFFu) | (x < 32 ? 0xFF000000u : (noise & 0xFF000000u));
    });
    // Texels x0..x1, y0..y1 (of 64 x 32) at the pixel (x, y), scaled.
    const auto rect = [picture](float x, float y, float x0, float y0, float x1, float y1, float scale = 1.0f,
                                std::uint32_t colour = 0xFFFFFFFF) {
        return TexturedRect(picture, {x, y, x + (x1 - x0) * scale, y + (y1 - y0) * scale},
                            {x0 / 64.0f, y0 / 32.0f, x1 / 64.0f, y1 / 32.0f}, colour);
    };
    GraphicsQuad mirrored = rect(150, 70, 0, 0, 64, 32);
    std::swap(mirrored.v[0].u, mirrored.v[1].u);
    std::swap(mirrored.v[3].u, mirrored.v[2].u);
    GraphicsQuad added = rect(200, 10, 8, 8, 40, 24);
    added.blend = 0;
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        bool nearest;
    };
    const Case cases[] = {
        {"the whole picture", rect(10, 10, 0, 0, 64, 32), true},
        {"a part, half transparent texels and all", rect(100, 5, 20, 4, 60, 28), true},
        {"in a colour", rect(12, 60, 0, 0, 64, 32, 1.0f, 0xC080FF40), true},
        {"added", added, true},
        {"half a pixel across", rect(80.5f, 50, 0, 0, 64, 32), false},
        {"half a texel in", rect(90, 90, 0.5f, 0, 40.5f, 32), false},
        {"twice the size", rect(180, 40, 0, 0, 32, 16, 2.0f), false},
        {"the picture mirrored", mirrored, false},
    };
    std::vector<std::uint32_t> spared;
    GraphicsFrameCounts counts[2];
    EXPECT_EQ(DifferingWhenSpared(cases, counts, spared), 0u);
    int nearest = 0;
    for (const Case& c : cases)
        nearest += c.nearest;
    EXPECT_EQ(counts[0].nearest, 0);
    EXPECT_EQ(counts[1].nearest, nearest);
}

// A large quad of a picture kept here is drawn tile by tile: where a tile's
// pixels all read one colour and the quad covers it wholly, as the battle's
// darkness does over a stretch of fog, the tile is a fill of that colour,
// none where the colour is clear, and elsewhere the quad clipped to the
// tile; the frame is the one drawing the quad whole gives.
TEST_F(OpenGLDevice, ALargeQuadDrawnTileByTileIsThePictureDrawnWhole)
{
    // A band of noise down the middle between half transparent black,
    // opaque brown above and nothing below.
    const TextureHandle picture = MadeTexture(32, 32, [](int x, int y) {
        if (x < 14)
            return 0x80000000u;
        if (x < 18)
            return static_cast<std::uint32_t>(y * 32 + x + 1) * 2654435761u;
        return y < 16 ? 0xFF806040u : 0x00000000u;
    });
    // Turned a little round its middle, a texel a 16th of its side: over the
    // whole screen, 12 pixels.
    const auto turned = [picture](std::uint32_t blend, const GraphicsClip& clip, float middleX = 128.0f,
                                  float middleY = 64.0f, float half = 190.0f) {
        GraphicsQuad quad{};
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
        {
            const float x = corners[i][0] * half;
            const float y = corners[i][1] * half;
            quad.v[i] = {middleX + x * 0.96f - y * 0.28f, middleY + x * 0.28f + y * 0.96f, 0.5f, 0xFFFFFFFF,
                         (corners[i][0] + 1.0f) / 2.0f, (corners[i][1] + 1.0f) / 2.0f};
        }
        quad.texture = picture;
        quad.blend = blend;
        quad.clip = clip;
        return quad;
    };
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
    };
    const Case cases[] = {
        {"over the whole screen", turned(BLEND_ALPHABLEND, {})},
        {"added, in a strip not on the tiles", turned(0, {-40.0f, 13.5f, 300.0f, 77.25f})},
        {"in a box inside the screen", turned(BLEND_ALPHABLEND, {33.0f, 70.0f, 201.0f, 128.0f})},
        {"its edges across the screen", turned(BLEND_ALPHABLEND, {}, 200.0f, 90.0f, 110.0f)},
    };
    std::vector<std::uint32_t> spared;
    GraphicsFrameCounts counts[2];
    EXPECT_EQ(DifferingWhenSpared(cases, counts, spared), 0u);
    EXPECT_EQ(counts[0].tiled, 0);
    EXPECT_EQ(counts[1].tiled, 4);
    // The fills go with the others' runs: fewer calls than the tiles.
    EXPECT_LT(counts[1].drawCalls, 3 * (ScreenWidth / 32) * (ScreenHeight / 32));
}

// The battle's darkness is drawn box by box, and moves with the map by
// fractions of a pixel: the tiles drawn from the picture are clipped where
// their pixels end, so that a box's fills still join the fills of the box
// above, not a run of their own after the tiles between.
TEST_F(OpenGLDevice, TilesOffWholePixelsLeaveTheFillsOneRun)
{
    // Half transparent black, and noise at the top left and the bottom
    // right, where the two boxes below read it.
    const TextureHandle picture = MadeTexture(32, 32, [](int x, int y) {
        if (x < 16 ? y < 14 : y >= 18)
            return static_cast<std::uint32_t>(y * 32 + x + 1) * 2654435761u;
        return 0xC0000000u;
    });
    // Four pixels a texel; the boxes meet where the bottom half begins.
    GraphicsQuad box =
        TexturedRect(picture, {0.0f, -0.552f, 256.0f, 127.448f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0xFFFFFFFF);
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
    };
    std::vector<Case> cases;
    for (const GraphicsClip& clip :
         {GraphicsClip{0.0f, 0.0f, 256.0f, 63.448f}, GraphicsClip{0.0f, 63.448f, 256.0f, 128.0f}})
    {
        box.clip = clip;
        cases.push_back({"a box of the picture", box});
    }
    std::vector<std::uint32_t> spared;
    GraphicsFrameCounts counts[2];
    EXPECT_EQ(DifferingWhenSpared(cases, counts, spared), 0u);
    EXPECT_EQ(counts[1].tiled, 2);
    // The picture's runs, the fills', the picture's again.
    EXPECT_LE(counts[1].states, 3);
}

// A figure's frame is mostly clear texels round the figure. A quad that puts
// a texel on each pixel, blended in one colour, is drawn over only the
// blocks of texels that hold alpha, none at all over clear ones; the frame
// is the one drawing every quad whole gives, and a write to the picture
// after its first draw shows.
TEST_F(OpenGLDevice, QuadsPuttingATexelOnEachPixelDrawOnlyOverTheirTexelsWithAlpha)
{
    // Clear but for a figure of noise at 10..15 x 18..28, half its texels
    // half transparent, one texel at 41, 37 and a line down the right edge.
    const auto figure = [](int x, int y) {
        const std::uint32_t noise = static_cast<std::uint32_t>(y * 64 + x + 1) * 2654435761u;
        if ((x >= 10 && x < 16 && y >= 18 && y < 29) || (x == 41 && y == 37) || x == 63)
            return (noise >> 8 & 0xFFFFFFu) | ((x + y) % 2 ? 0xFF000000u : 0x60000000u);
        return noise >> 8 & 0xFFFFFFu; // colour without alpha: it must not show
    };
    const TextureHandle picture = MadeTexture(64, 64, figure);
    // Texels x0..x1, y0..y1 (of 64 x 64) at the pixel (x, y).
    const auto rect = [picture](float x, float y, float x0, float y0, float x1, float y1,
                                std::uint32_t colour = 0xFFFFFFFF) {
        return TexturedRect(picture, {x, y, x + (x1 - x0), y + (y1 - y0)},
                            {x0 / 64.0f, y0 / 64.0f, x1 / 64.0f, y1 / 64.0f}, colour);
    };
    GraphicsQuad shaded = rect(150, 40, 0, 8, 40, 48);
    shaded.v[2].colour = 0xFF808080;
    GraphicsQuad added = rect(190, 2, 0, 8, 40, 48, 0xC0406080);
    added.blend = 0;
    GraphicsQuad clipped = rect(200, 60, 0, 0, 64, 64);
    clipped.clip = {205.0f, 70.0f, 240.0f, 100.0f};
    // Its figure left of the clip.
    GraphicsQuad clippedOff = rect(200, 60, 0, 0, 40, 64);
    clippedOff.clip = {220.0f, 60.0f, 256.0f, 128.0f};
    struct Case
    {
        const char* what;
        GraphicsQuad quad;
        bool narrowed;
        bool drawn;
    };
    const Case cases[] = {
        {"a frame round the figure", rect(2, 2, 0, 8, 40, 48), true, true},
        {"a frame cutting through it", rect(45, 3, 12, 20, 30, 60), true, true},
        {"a clear frame", rect(60, 60, 20, 0, 40, 16), true, false},
        {"the lone texel in a colour", rect(90, 10, 32, 32, 56, 56, 0x90FFA040), true, true},
        {"the edge's line", rect(110, 40, 48, 0, 64, 64), true, true},
        {"added", added, true, true},
        {"in a clip", clipped, true, true},
        {"with alpha only outside its clip", clippedOff, true, false},
        {"shaded from one corner", shaded, false, true},
    };
    std::vector<std::uint32_t> spared;
    GraphicsFrameCounts counts[2];
    EXPECT_EQ(DifferingWhenSpared(cases, counts, spared), 0u);
    int narrowed = 0;
    int drawn = 0;
    for (const Case& c : cases)
    {
        narrowed += c.narrowed;
        drawn += c.drawn;
    }
    EXPECT_EQ(counts[0].narrowed, 0);
    EXPECT_EQ(counts[1].narrowed, narrowed);
    EXPECT_EQ(counts[1].nearest, drawn);

    // A figure written into the clear frame shows there.
    std::uint32_t* pixels = device.LockTexture(picture, false, 24, 4, 8, 8);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[static_cast<std::size_t>(y) * 64 + x] = 0xFF20C040;
    device.UnlockTexture(picture);
    const Case written[] = {{"the frame written", rect(60, 60, 20, 0, 40, 16), true, true}};
    EXPECT_EQ(DifferingWhenSpared(written, counts, spared), 0u);
    EXPECT_EQ(counts[1].narrowed, 1);
    EXPECT_EQ(spared[static_cast<std::size_t>(64) * ScreenWidth + 64 + 5], 0xFF20C040u);
}

namespace
{
// A frame drawn, and what it sent.
struct Drawn
{
    std::vector<std::uint32_t> pixels;
    GraphicsFrameCounts counts;
};

std::size_t Differing(const Drawn& a, const Drawn& b)
{
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    std::size_t count = 0;
    for (std::size_t p = 0; p < std::min(a.pixels.size(), b.pixels.size()); ++p)
        count += a.pixels[p] != b.pixels[p];
    return count;
}

// A texel of the noise picture number t, of 64 x 32, a third of its
// columns part transparent.
std::uint32_t SheetTexel(int t, int x, int y)
{
    const std::uint32_t noise = static_cast<std::uint32_t>((t * 32 + y) * 64 + x + 1) * 2654435761u;
    return (noise >> 8 & 0xFFFFFFu) | (x % 3 ? 0xFF000000u : 0x70000000u);
}

// Twenty frames of the 64 x 32 textures in turn, each over the last, a
// texel a pixel; scaled, the last shows the first twice its size.
Drawn DrawSheets(ReadableDevice& device, const std::vector<TextureHandle>& textures, bool scaled)
{
    Drawn drawn;
    EXPECT_TRUE(device.BeginScene());
    device.Clear(0xFF1E3C5A);
    for (std::size_t i = 0; i < std::max<std::size_t>(20, textures.size()); ++i)
    {
        const float x = static_cast<float>(4 + i * 9 % 180);
        const float y = static_cast<float>(4 + i % 4 * 20);
        device.RenderQuad(TexturedRect(textures[i % textures.size()], {x, y, x + 64, y + 32}, {0, 0, 1, 1},
                                       0xFFFFFFFF));
    }
    if (scaled)
        device.RenderQuad(TexturedRect(textures[0], {100, 40, 228, 104}, {0, 0, 1, 1}, 0xFFFFFFFF));
    int width = 0;
    int height = 0;
    std::string error;
    EXPECT_TRUE(device.ReadFrame(drawn.pixels, width, height, error)) << error;
    device.EndScene();
    drawn.counts = device.GetLastFrameCounts();
    return drawn;
}
} // namespace

// Settled textures drawn a texel a pixel are read from one texture, the
// atlas: the overlapping quads of many, as a figure's parts, go to the
// driver as one run, and draw, take writes and read back as textures of
// their own do.
TEST_F(OpenGLDevice, SettledTexturesDrawnATexelAPixelShareOneTexture)
{
    const int count = 5;
    std::vector<TextureHandle> settled;
    std::vector<TextureHandle> own;
    for (int t = 0; t < count; ++t)
    {
        const auto pixel = [t](int x, int y) { return SheetTexel(t, x, y); };
        settled.push_back(MadeTexture(64, 32, pixel));
        device.SettleTexture(settled.back());
        own.push_back(MadeTexture(64, 32, pixel));
    }
    const Drawn atlas = DrawSheets(device, settled, false);
    const Drawn owned = DrawSheets(device, own, false);
    EXPECT_EQ(Differing(atlas, owned), 0u);
    EXPECT_EQ(atlas.counts.drawCalls, 1);
    EXPECT_GT(owned.counts.drawCalls, count);

    // Written where it was drawn, in the atlas.
    for (const TextureHandle texture : {settled[2], own[2]})
    {
        std::uint32_t* pixels = device.LockTexture(texture, false, 8, 4, 16, 8);
        ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
        for (int y = 0; y < 8; ++y)
            std::fill(pixels + y * 64, pixels + y * 64 + 16, 0xFF20C040u);
        device.UnlockTexture(texture);
    }
    EXPECT_EQ(Differing(DrawSheets(device, settled, false), DrawSheets(device, own, false)), 0u);
    const std::uint32_t* read = device.LockTexture(settled[2], true, 0, 0, 0, 0);
    ASSERT_NE(read, nullptr) << device.GetErrorMessage();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool written = x >= 8 && x < 24 && y >= 4 && y < 12;
            ASSERT_EQ(read[y * 64 + x], written ? 0xFF20C040u : SheetTexel(2, x, y)) << x << "," << y;
        }
    device.UnlockTexture(settled[2]);

    // Scaled, a texture is filtered: it leaves the atlas for one of its own.
    const Drawn scaled = DrawSheets(device, settled, true);
    EXPECT_EQ(Differing(scaled, DrawSheets(device, own, true)), 0u);
    EXPECT_EQ(scaled.counts.drawCalls, 2) << "the atlas, then the texture moved out of it";

    // All freed, the atlas goes; a texture settled after them has a new one.
    for (const TextureHandle texture : settled)
        device.FreeTexture(texture);
    settled = own;
    settled[0] = MadeTexture(64, 32, [](int x, int y) { return SheetTexel(0, x, y); });
    device.SettleTexture(settled[0]);
    EXPECT_EQ(Differing(DrawSheets(device, settled, false), DrawSheets(device, own, false)), 0u);
}

// The atlas is made with room for the settled textures there are: more,
// and those placed move with them into one made anew, so that all are
// still drawn as one run.
TEST_F(OpenGLDevice, SettledTexturesFindingNoRoomMoveWithThePlacedIntoOneAtlas)
{
    std::vector<TextureHandle> settled;
    std::vector<TextureHandle> own;
    const auto make = [&](int t) {
        const auto pixel = [t](int x, int y) { return SheetTexel(t, x, y); };
        settled.push_back(MadeTexture(64, 32, pixel));
        device.SettleTexture(settled.back());
        own.push_back(MadeTexture(64, 32, pixel));
    };
    for (int t = 0; t < 3; ++t)
        make(t);
    EXPECT_EQ(DrawSheets(device, settled, false).counts.drawCalls, 1);
    // A row of the atlas holds eight of them.
    for (int t = 3; t < 12; ++t)
        make(t);
    const Drawn moved = DrawSheets(device, settled, false);
    EXPECT_EQ(Differing(moved, DrawSheets(device, own, false)), 0u);
    EXPECT_EQ(moved.counts.drawCalls, 2) << "the atlas as it was, then as made anew";
    const Drawn after = DrawSheets(device, settled, false);
    EXPECT_EQ(Differing(after, DrawSheets(device, own, false)), 0u);
    EXPECT_EQ(after.counts.drawCalls, 1);
}

// Where the window keeps its last frame (the software driver here), a frame
// is drawn again only inside the pixels where it differs from the last: it
// must come out as the frame drawn whole.
TEST_F(OpenGLDevice, AFrameDrawnOnlyWhereItDiffersIsTheFrameDrawnWhole)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const std::vector<GraphicsQuad> first = MixedQuads(textures, 300);
    std::vector<GraphicsQuad> second = first;
    for (GraphicsVertex& v : second[10].v)
        v.x += 3.0f; // moved
    for (GraphicsVertex& v : second[50].v)
        v.colour ^= 0x00FF00FFu; // coloured otherwise
    std::swap(second[100], second[101]);
    second.erase(second.begin() + 150);
    second.push_back(Quad(40, 40, 9, 0xC0FFFFFF, textures[1], BLEND_ALPHABLEND));
    const std::vector<std::uint32_t> whole = DrawQuads(first);
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1) << "its pictures went to the driver in it";
    EXPECT_EQ(DrawQuads(first), whole);
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, 0);

    const std::vector<std::uint32_t> partly = DrawQuads(second);
    const int redrawn = device.GetLastFrameCounts().redrawn;
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, ScreenWidth * ScreenHeight) << "the changes lie apart, within one rectangle";
    // A frame drawn elsewhere leaves the next one to be drawn whole.
    device.SetSparesDriverWork(false);
    DrawQuads(first);
    device.SetSparesDriverWork(true);
    const std::vector<std::uint32_t> expected = DrawQuads(second);
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1);
    ASSERT_EQ(partly.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t p = 0; p < partly.size(); ++p)
        differing += partly[p] != expected[p];
    EXPECT_EQ(differing, 0u);
}

// A frame that clears nothing blends over what the last one left: it is
// drawn whole every time, darkening further.
TEST_F(OpenGLDevice, AFrameThatClearsNothingIsDrawnWhole)
{
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFFFFFFFF);
    EndSceneAndRead();
    int last = Channel(Pixel(5, 5), 16);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(device.BeginScene());
        device.RenderQuad(Quad(0, 0, 16, 0x80000000, 0, BLEND_ALPHABLEND));
        EndSceneAndRead();
        EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1);
        EXPECT_LT(Channel(Pixel(5, 5), 16), last) << "frame " << i;
        last = Channel(Pixel(5, 5), 16);
    }
}

namespace
{
// The quads of AFrameDrawnOnlyWhereItDiffersIsTheFrameDrawnWhole's first
// frame and the second with a few changed, over a clear.
struct TwoFrames
{
    std::vector<GraphicsQuad> first;
    std::vector<GraphicsQuad> second;
};

TwoFrames MakeTwoFrames(const TextureHandle (&textures)[4])
{
    TwoFrames frames{MixedQuads(textures, 300), {}};
    frames.second = frames.first;
    for (GraphicsVertex& v : frames.second[10].v)
        v.x += 3.0f;
    frames.second.erase(frames.second.begin() + 150);
    return frames;
}
} // namespace

// The check at the window's opening finds that the offscreen surface keeps
// the last frame, and says so once; a renderer told otherwise draws every
// frame whole, and its pictures are the same.
TEST_F(OpenGLDevice, AFrameNotKeptIsDrawnWholeEveryTimeAndLooksTheSame)
{
    device.Shutdown();
    const std::string log = TempFile("graphics.log");
    device.SetState(GraphicsText::LogFile, log);
    ASSERT_TRUE(device.Initiate()) << device.GetErrorMessage();
    EXPECT_TRUE(device.KeepsFrame());
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(device.LoadResource(log, bytes));
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t line = text.find("Frame kept: yes (probe");
    EXPECT_NE(line, std::string::npos) << text;
    EXPECT_EQ(text.find("Frame kept", line + 1), std::string::npos) << "logged once";

    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const TwoFrames frames = MakeTwoFrames(textures);
    const std::vector<GraphicsQuad>* order[] = {&frames.first, &frames.first, &frames.second, &frames.second,
                                                &frames.first};
    std::vector<std::uint32_t> pictures[2][std::size(order)];
    std::vector<int> redrawn[2];
    for (int kept = 1; kept >= 0; --kept)
    {
        device.SetKeepsFrame(kept != 0);
        for (std::size_t f = 0; f < std::size(order); ++f)
        {
            ASSERT_TRUE(device.BeginScene());
            device.Clear(0xFF1E3C5A);
            for (const GraphicsQuad& quad : *order[f])
                device.RenderQuad(quad);
            EndSceneAndRead();
            pictures[kept][f] = frame;
            redrawn[kept].push_back(device.GetLastFrameCounts().redrawn);
        }
    }
    EXPECT_EQ(redrawn[0], std::vector<int>(std::size(order), -1));
    EXPECT_GE(std::count(redrawn[1].begin(), redrawn[1].end(), -1), 1);
    EXPECT_LE(std::count(redrawn[1].begin(), redrawn[1].end(), -1), 2) << "the first frame, and one after the textures";
    for (std::size_t f = 0; f < std::size(order); ++f)
        EXPECT_EQ(pictures[0][f], pictures[1][f]) << "frame " << f;
}

// A drawable of another size is another buffer, even where the view in it
// stays where it was (a window one pixel wider fits the same view).
TEST_F(OpenGLDevice, ADrawableOfAnotherSizeIsDrawnWhole)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const std::vector<GraphicsQuad> quads = MakeTwoFrames(textures).first;
    const auto draw = [&] {
        EXPECT_TRUE(device.BeginScene());
        device.Clear(0xFF1E3C5A);
        for (const GraphicsQuad& quad : quads)
            device.RenderQuad(quad);
        EndSceneAndRead();
    };
    draw();
    draw();
    ASSERT_EQ(device.GetLastFrameCounts().redrawn, 0);
    const std::vector<std::uint32_t> whole = frame;
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), ScreenWidth + 1, ScreenHeight);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // the size alone tells it
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
    ASSERT_EQ(width, ScreenWidth + 1);
    draw();
    EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1);
    ASSERT_EQ(frameWidth, ScreenWidth + 1);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            ASSERT_EQ(Pixel(x, y), whole[static_cast<std::size_t>(y) * ScreenWidth + x]) << x << "," << y;
}

// Wherever the view starts in the window (bars beside it or above and below
// it, the screen scaled or not), a frame the same as the last draws
// nothing, and one that differs only where it does, the picture that of the
// frame drawn whole.
TEST_F(OpenGLDevice, AViewAwayFromTheWindowsCornerIsDrawnOnlyWhereItDiffers)
{
    TextureHandle textures[4] = {0};
    ASSERT_NO_FATAL_FAILURE(MakeMixedTextures(device, textures));
    const TwoFrames frames = MakeTwoFrames(textures);
    const struct
    {
        const char* name;
        int width, height;
    } windows[] = {{"bars beside", 2 * ScreenWidth, ScreenHeight},
                   {"bars above and below", ScreenWidth, 2 * ScreenHeight},
                   {"scaled, bars beside", 3 * ScreenWidth, 2 * ScreenHeight}};
    for (const auto& window : windows)
    {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), window.width, window.height);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        DrawQuads(frames.first);
        EXPECT_EQ(device.GetLastFrameCounts().redrawn, -1) << window.name << ": a drawable of another size";
        DrawQuads(frames.first);
        EXPECT_EQ(device.GetLastFrameCounts().redrawn, 0) << window.name;
        const std::vector<std::uint32_t> partly = DrawQuads(frames.second);
        const int redrawn = device.GetLastFrameCounts().redrawn;
        EXPECT_GT(redrawn, 0) << window.name;
        EXPECT_LT(redrawn, window.width * window.height) << window.name;
        // A frame drawn elsewhere leaves the next one to be drawn whole.
        device.SetSparesDriverWork(false);
        DrawQuads(frames.first);
        device.SetSparesDriverWork(true);
        const std::vector<std::uint32_t> whole = DrawQuads(frames.second);
        ASSERT_EQ(device.GetLastFrameCounts().redrawn, -1) << window.name;
        ASSERT_EQ(frameWidth, window.width) << window.name;
        EXPECT_TRUE(partly == whole) << window.name;
    }
}

// A window event after which the window system may hand the window another
// back buffer has the next frame drawn whole; others do not.
TEST_F(OpenGLDevice, AWindowEventThatMayReplaceTheBufferIsFollowedByAWholeFrame)
{
    const std::pair<SDL_WindowEventID, int> events[] = {
        {SDL_WINDOWEVENT_SIZE_CHANGED, -1}, {SDL_WINDOWEVENT_EXPOSED, -1}, {SDL_WINDOWEVENT_SHOWN, -1},
        {SDL_WINDOWEVENT_RESTORED, -1},     {SDL_WINDOWEVENT_MOVED, 0},    {SDL_WINDOWEVENT_ENTER, 0}};
    const auto frameFunction = [this] {
        device.BeginScene();
        device.Clear(0xFF1E3C5A);
        device.RenderQuad(Quad(10, 10, 20, 0xFFFF8000, 0, BLEND_ALPHABLEND));
        device.EndScene();
        return true;
    };
    device.SetState(GraphicsFunction::Frame, frameFunction);
    for (const auto& event : events)
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(device.Start()) << device.GetErrorMessage();
        ASSERT_EQ(device.GetLastFrameCounts().redrawn, 0);
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = static_cast<Uint8>(event.first);
        window.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        PushEvent(window);
        ASSERT_TRUE(device.Start()) << device.GetErrorMessage();
        EXPECT_EQ(device.GetLastFrameCounts().redrawn, event.second) << "event " << int(event.first);
    }
}

// A read of the frame sees what it was asked to hold so far, a clear held
// back for the frame's end too.
TEST_F(OpenGLDevice, AReadAfterAClearSeesTheClear)
{
    for (const std::uint32_t colour : {0xFF0000FFu, 0xFFFF0000u})
    {
        ASSERT_TRUE(device.BeginScene());
        device.Clear(colour);
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        std::string error;
        ASSERT_TRUE(device.ReadFrame(pixels, width, height, error)) << error;
        EXPECT_EQ(pixels[static_cast<std::size_t>(width) * 5 + 5], colour);
        device.EndScene();
    }
}
