/*
 * Fills in the size, hot spot, bounds and corner colours of a quad. Colours are held clockwise
 * from the top left, and that order must match wherever the array is read.
 */
#include "scene/QuadGeometry.h"

// The hot spot starts at the centre, and a negative bound means the quad's own size: (10, 4, -1,
// 0) gives bounds of 10 by 0.
QuadGeometry::QuadGeometry(float width_, float height_, float boundWidth_, float boundHeight_)
    : width(width_), height(height_), hotSpotX(width_ * 0.5f), hotSpotY(height_ * 0.5f),
      boundWidth(boundWidth_ >= 0.0f ? boundWidth_ : width_), boundHeight(boundHeight_ >= 0.0f ? boundHeight_ : height_)
{
}

QuadGeometry QuadGeometry::QuadGeometryUnit(uint32_t colour)
{
    QuadGeometry quad(1.0f, 1.0f, 1.0f, 1.0f);
    quad.SetColour(colour);
    return quad;
}

void QuadGeometry::SetColour(uint32_t colour)
{
    SetColours(colour, colour, colour, colour);
}

void QuadGeometry::SetColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft)
{
    colours[0] = topLeft;
    colours[1] = topRight;
    colours[2] = bottomRight;
    colours[3] = bottomLeft;
}

void QuadGeometry::SetBoundSize(float width_, float height_)
{
    boundWidth = width_;
    boundHeight = height_;
}

bool QuadGeometry::HasPlainColours() const
{
    // One differing corner is enough, alpha included: 0x80FFFFFF is not plain.
    for (uint32_t colour : colours) {
        if (colour != 0xFFFFFFFF) {
            return false;
        }
    }
    return true;
}
