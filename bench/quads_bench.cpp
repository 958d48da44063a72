// Frames of 10,000 textured quads: with the null device (the cost of building
// and handing over the quads) and with the OpenGL device offscreen.
#include "platform/NullGraphicsDevice.h"
#include "platform/OpenGLGraphicsDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const int QuadsPerFrame = 10000;

// The caller must have initiated the device. The texture is created and filled before the timed
// loop, so its cost stays out of the frame times.
void DrawFrames(benchmark::State& state, GraphicsDevice& device)
{
    TextureHandle texture = device.CreateTexture(64, 64);
    std::uint32_t* pixels = device.LockTexture(texture, false, 0, 0, 0, 0);
    // The unsigned product wraps at 32 bits and the shift leaves 24 of them, so the noise never
    // reaches the top byte, which stays 0x80.
    for (int i = 0; i < 64 * 64; ++i)
        pixels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    device.UnlockTexture(texture);

    for (auto _ : state)
    {
        device.BeginScene();
        device.Clear(0xFF000000);
        for (int i = 0; i < QuadsPerFrame; ++i)
        {
            // x stays within 0 to 767 and y within 0 to 567, so a 32-wide quad ends by 799 and
            // 599. Quad 21 has x = 777 % 768 = 9 and y = 1113 % 568 = 545.
            float x = static_cast<float>(i * 37 % 768);
            float y = static_cast<float>(i * 53 % 568);
            GraphicsQuad quad{{{x, y, 0.5f, 0xFFFFFFFF, 0, 0},
                               {x + 32, y, 0.5f, 0xFFFFFFFF, 1, 0},
                               {x + 32, y + 32, 0.5f, 0xFFFFFFFF, 1, 1},
                               {x, y + 32, 0.5f, 0xFFFFFFFF, 0, 1}},
                              texture,
                              BLEND_ALPHABLEND,
                              GraphicsClip{}};
            device.RenderQuad(quad);
        }
        device.EndScene();
    }
    // The library multiplies the 1 by the iterations and divides by the time: 200 frames in 2
    // seconds give 100.
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * QuadsPerFrame);
}

void NullDevice(benchmark::State& state)
{
    NullGraphicsDevice device;
    device.Initiate();
    DrawFrames(state, device);
}
BENCHMARK(NullDevice)->Unit(benchmark::kMillisecond);

void OpenGLDeviceOffscreen(benchmark::State& state)
{
    // The final 0 keeps a value already set in the environment, so a caller can choose another
    // driver. Both variables are set before Initiate() so that they are in place when the device
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    OpenGLGraphicsDevice device;
    if (!device.Initiate())
    {
        state.SkipWithError(device.GetErrorMessage().c_str());
        return;
    }
    DrawFrames(state, device);
}
BENCHMARK(OpenGLDeviceOffscreen)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
