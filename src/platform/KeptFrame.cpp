/*
 * Rules out machines by video driver and renderer name before the probe runs, then judges by the
 * probed pixel and the buffer age, and gives the reason with each answer.
 */
#include "platform/KeptFrame.h"

const std::uint32_t KeptFrameMarks[2] = {0xFF010203u, 0xFF030201u};

std::string KeptFrame::LogLine() const
{
    return std::string("Frame kept: ") + (kept ? "yes" : "no") + " (" + how + ")";
}

KeptFrame CheckKeptFrame(const std::string& videoDriver, const std::string& renderer, const KeptFrameProbe& probe)
{
    if (videoDriver != "x11" && videoDriver != "offscreen")
        return {false, "video driver " + videoDriver};
    // Searching backwards from position 0 can match only at the start, so "zink (llvmpipe" is not
    // taken for "llvmpipe".
    const auto startsWith = [&renderer](const char* name) { return renderer.rfind(name, 0) == 0; };
    if (!startsWith("llvmpipe") && !startsWith("softpipe"))
        return {false, "renderer " + renderer};
    std::uint32_t pixel = 0;
    BufferAge age;
    if (!probe(pixel, age))
        return {false, "probe unread"};
    // Only the colour channels: the buffer may hold no alpha.
    const std::uint32_t colour = pixel & 0xFFFFFFu;
    // A kept frame shows the second mark, compared here as 0x030201; the first mark means that an
    // older buffer came back.
    if (colour != (KeptFrameMarks[1] & 0xFFFFFFu))
        return {false, colour == (KeptFrameMarks[0] & 0xFFFFFFu) ? "probe: the frame before last" : "probe: neither frame"};
    // 0: the driver does not know what the buffer holds.
    if (age.age >= 0)
        return {age.age == 1, "probe, " + age.api + " buffer age " + std::to_string(age.age)};
    return {true, "probe"};
}
