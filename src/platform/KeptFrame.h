#pragma once

#include "platform/BufferAge.h"

#include <cstdint>
#include <functional>
#include <string>

// Whether the window's back buffer still holds the last frame after a swap,
// as found on the machine the game runs on: a frame drawn again only where
// it differs from the last needs it, and any doubt is a no.
struct KeptFrame
{
    bool kept = false;
    // How it was found, for the log.
    std::string how;

    // "Frame kept: yes (probe)".
    std::string LogLine() const;
};

// The two near-black colours the window is cleared to and swapped in turn:
// a buffer that keeps the last frame then holds the second, one handed
// back from two swaps ago the first.
extern const std::uint32_t KeptFrameMarks[2];

// Clears to the marks in turn, swapping after each, and reads a pixel of
// the back buffer and its age (CurrentBufferAge). False when nothing could
// be read.
using KeptFrameProbe = std::function<bool(std::uint32_t& pixel, BufferAge& age)>;

// Only Mesa's software rasterizers (the renderer's text starts with their
// name: "zink (llvmpipe ...)" presents through a swap chain) on X11, which
// they copy the frame out to, or the offscreen driver, one buffer, may
// keep the frame; for them the probe decides, and a buffer age the driver
// tells must be 1.
KeptFrame CheckKeptFrame(const std::string& videoDriver, const std::string& renderer, const KeptFrameProbe& probe);
