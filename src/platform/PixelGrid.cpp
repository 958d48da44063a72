/*
 * Converts between logical screen coordinates, which count down from the top, and window pixels,
 * which count up from the bottom. PixelEdge does the rounding that snapping and clips share, so a
 * snapped box and a clip at the same coordinate meet on the same pixel edge. PixelsOf rounds
 * outwards instead, to cover whatever a box may touch.
 */
#include "platform/PixelGrid.h"

#include <algorithm>
#include <cmath>

PixelGrid::PixelGrid(const TextureRegion& viewport, int screenWidth, int screenHeight)
    : viewport_(viewport), screenWidth_(static_cast<float>(screenWidth)), screenHeight_(static_cast<float>(screenHeight))
{
}

bool PixelGrid::Unscaled() const
{
    return static_cast<float>(viewport_.width) == screenWidth_ && static_cast<float>(viewport_.height) == screenHeight_;
}

float PixelGrid::PixelSize() const
{
    return std::max(screenWidth_ / static_cast<float>(viewport_.width),
                    screenHeight_ / static_cast<float>(viewport_.height));
}

int PixelGrid::PixelEdge(float at, bool across) const
{
    const float pixels = static_cast<float>(across ? viewport_.width : viewport_.height);
    // Floor of the value plus a half rounds the same way on both sides of zero, where a plain cast
    // would not. With 800 units over 1440 pixels, 100.3 falls at 180.54 and gives edge 181.
    return static_cast<int>(std::floor(at * pixels / (across ? screenWidth_ : screenHeight_) + 0.5f));
}

float PixelGrid::SnapToPixel(float at, bool across) const
{
    const int pixels = across ? viewport_.width : viewport_.height;
    return static_cast<float>(PixelEdge(at, across)) * (across ? screenWidth_ : screenHeight_) /
           static_cast<float>(pixels);
}

QuadBatcher::Box PixelGrid::SnapToPixels(const QuadBatcher::Box& box) const
{
    return {SnapToPixel(box.left, true), SnapToPixel(box.top, false), SnapToPixel(box.right, true),
            SnapToPixel(box.bottom, false)};
}

FrameDamage::Rect PixelGrid::PixelsOf(const QuadBatcher::Box& box) const
{
    const FrameDamage::Rect view = ViewPixels();
    // A NaN corner may put pixels anywhere in the view, and none lie past it.
    if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom))
        return view;
    const float across = static_cast<float>(viewport_.width) / screenWidth_;
    const float down = static_cast<float>(viewport_.height) / screenHeight_;
    // Limits the value before the cast, since converting a float beyond int's range is undefined.
    const auto pixel = [](float at) { return static_cast<int>(std::max(std::min(at, 1e6f), -1e6f)); };
    const int base = viewport_.y + viewport_.height;
    // In an unscaled view 600 high at y 0, a box from 10.2 down to 20.5 gives bottom 600 - 21 - 1
    // = 578 and top 600 - 10 + 1 = 591.
    return {std::max(view.left, viewport_.x + pixel(std::floor(box.left * across)) - 1),
            std::max(view.bottom, base - pixel(std::ceil(box.bottom * down)) - 1),
            std::min(view.right, viewport_.x + pixel(std::ceil(box.right * across)) + 1),
            std::min(view.top, base - pixel(std::floor(box.top * down)) + 1)};
}

FrameDamage::Rect PixelGrid::ClipPixels(const GraphicsClip& clip) const
{
    // Each edge rounds on its own, the same way wherever it lies, so clips
    // that share an edge share no pixel and leave none out.
    const int base = viewport_.y + viewport_.height;
    // Sides beyond the logical screen are pulled back to its edge before rounding.
    return {viewport_.x + PixelEdge(std::max(clip.left, 0.0f), true),
            base - PixelEdge(std::min(clip.bottom, screenHeight_), false),
            viewport_.x + PixelEdge(std::min(clip.right, screenWidth_), true),
            base - PixelEdge(std::max(clip.top, 0.0f), false)};
}

FrameDamage::Rect PixelGrid::ViewPixels() const
{
    return {viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height};
}
