/*
 * Checks how CheckKeptFrame decides whether the window's buffer still holds the last frame after a
 * swap. The video driver and renderer names are judged first, and only if they pass is the probe
 * called for a pixel and a buffer age. Both must then agree, and the reason is kept as text for
 * the log line.
 */
#include "platform/KeptFrame.h"

#include <gtest/gtest.h>

namespace
{
struct KeptFrameCase
{
    const char* name;
    const char* video;
    const char* renderer;
    std::uint32_t pixel; // read after the probe's swaps
    BufferAge age;
    // False means the names alone decided: the probe must not run, and how gives the name that was
    // refused.
    bool probed;
    bool kept;
    const char* how;
};

TEST(KeptFrame, NamesFilterFirstThenTheProbeAndTheBufferAgeDecide)
{
    // Reading the second mark means the last frame is still there; the first mark means the
    // buffers take turns. A pixel without its alpha byte still counts as the second mark, and the
    // renderer that merely contains "llvmpipe" in its name is refused.
    const std::uint32_t second = KeptFrameMarks[1];
    const std::uint32_t first = KeptFrameMarks[0];
    const KeptFrameCase cases[] = {
        {"offscreen, kept", "offscreen", "llvmpipe (LLVM 15.0.6, 256 bits)", second, {}, true, true, "probe"},
        {"x11 softpipe, kept", "x11", "softpipe", second, {}, true, true, "probe"},
        {"no alpha read back", "x11", "llvmpipe", second & 0xFFFFFFu, {}, true, true, "probe"},
        {"GLX's buffer age agrees", "x11", "llvmpipe", second, {"GLX", 1}, true, true, "probe, GLX buffer age 1"},
        {"EGL's buffer age agrees", "x11", "llvmpipe", second, {"EGL", 1}, true, true, "probe, EGL buffer age 1"},
        {"a swap chain of two", "x11", "llvmpipe", first, {}, true, false, "probe: the frame before last"},
        {"neither frame", "x11", "llvmpipe", 0xFF000000u, {}, true, false, "probe: neither frame"},
        {"the buffer age says two", "x11", "llvmpipe", second, {"EGL", 2}, true, false, "probe, EGL buffer age 2"},
        {"the buffer age unknown", "x11", "llvmpipe", second, {"GLX", 0}, true, false, "probe, GLX buffer age 0"},
        {"zink over llvmpipe", "x11", "zink (llvmpipe (LLVM 15.0.6))", second, {}, false, false,
         "renderer zink (llvmpipe (LLVM 15.0.6))"},
        {"a hardware driver", "x11", "Mesa Intel(R) UHD Graphics 620", second, {}, false, false,
         "renderer Mesa Intel(R) UHD Graphics 620"},
        {"wayland", "wayland", "llvmpipe", second, {}, false, false, "video driver wayland"},
    };
    for (const KeptFrameCase& c : cases)
    {
        bool probed = false;
        const KeptFrame kept = CheckKeptFrame(c.video, c.renderer, [&](std::uint32_t& pixel, BufferAge& age) {
            probed = true;
            pixel = c.pixel;
            // An age left at {} names no source, so the pixel alone decides and the reason is just
            // "probe".
            age = c.age;
            return true;
        });
        EXPECT_EQ(probed, c.probed) << c.name;
        EXPECT_EQ(kept.kept, c.kept) << c.name;
        EXPECT_EQ(kept.how, c.how) << c.name;
    }
}

TEST(KeptFrame, AProbeThatReadsNothingSaysNo)
{
    // Returning false says that no pixel could be read, which counts as not kept.
    const KeptFrame kept = CheckKeptFrame("offscreen", "llvmpipe", [](std::uint32_t&, BufferAge&) { return false; });
    EXPECT_FALSE(kept.kept);
    EXPECT_EQ(kept.LogLine(), "Frame kept: no (probe unread)");
    EXPECT_EQ((KeptFrame{true, "probe"}.LogLine()), "Frame kept: yes (probe)");
}
} // namespace
