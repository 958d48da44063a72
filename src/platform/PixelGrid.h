#pragma once

#include "platform/FrameDamage.h"
#include "platform/GraphicsDevice.h"
#include "platform/QuadBatcher.h"

// The logical screen laid over the viewport's pixels: where its coordinates
// fall between pixels, and which window pixels a box or a clip takes, as a
// scissor takes them (x from the left, y from the bottom).
class PixelGrid
{
public:
    PixelGrid() = default;
    PixelGrid(const TextureRegion& viewport, int screenWidth, int screenHeight);

    const TextureRegion& Viewport() const { return viewport_; }
    float ScreenWidth() const { return screenWidth_; }
    float ScreenHeight() const { return screenHeight_; }
    // The logical screen's pixels are the viewport's.
    bool Unscaled() const;
    // The larger side of a viewport pixel on the logical screen.
    float PixelSize() const;
    // The edge between the viewport's pixels nearest to a coordinate across
    // (or down) the logical screen, counted from the viewport's left (or
    // top): where a scissor there ends.
    int PixelEdge(float at, bool across) const;
    // That edge on the logical screen.
    float SnapToPixel(float at, bool across) const;
    // A box's edges so snapped.
    QuadBatcher::Box SnapToPixels(const QuadBatcher::Box& box) const;
    // The window pixels a box of the logical screen may touch, a pixel
    // wider all round, inside the view.
    FrameDamage::Rect PixelsOf(const QuadBatcher::Box& box) const;
    // The window pixels a clip keeps.
    FrameDamage::Rect ClipPixels(const GraphicsClip& clip) const;
    FrameDamage::Rect ViewPixels() const;

private:
    TextureRegion viewport_{};
    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;
};
