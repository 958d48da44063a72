#pragma once

#include <cstdint>

#include "core/Vector.h"

// A node's textured quad: the texture region, the hot spot the node's
// position and rotation refer to, corner colours (top-left, top-right,
// bottom-right, bottom-left), flips, the size it is drawn at, and corners
// that may be moved off the rectangle.
struct QuadGeometry {
    // A vertex offset whose x is above this is unset: the corner comes from the rectangle.
    static constexpr float kUnsetLimit = 10000.0f;
    static constexpr float kUnset = 11111.0f;

    float width = 0.0f;
    float height = 0.0f;
    float textureX = 0.0f;
    float textureY = 0.0f;
    float hotSpotX = 0.0f;
    float hotSpotY = 0.0f;
    uint32_t colours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    bool flipHorizontal = false;
    bool flipVertical = false;
    // The displayed alpha multiplies into the children's.
    bool colourAppliesToChild = true;
    float boundWidth = 1.0f;
    float boundHeight = 1.0f;
    // Corner positions relative to the hot spot, in unscaled pixels.
    Vector2 vertexOffsets[4] = {{kUnset, kUnset}, {kUnset, kUnset}, {kUnset, kUnset}, {kUnset, kUnset}};
    bool ignoreScaleX = false;
    bool ignoreScaleY = false;

    QuadGeometry() = default;
    // Hot spot in the middle; a negative bound size means the quad's size.
    QuadGeometry(float width, float height, float boundWidth, float boundHeight);
    // A 1 x 1 quad of one colour, hot spot in its middle.
    static QuadGeometry QuadGeometryUnit(uint32_t colour);

    void SetColour(uint32_t colour);
    void SetColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft);
    void SetBoundSize(float width, float height);
    bool IsEmpty() const { return width < 0.0001f || height < 0.0001f; }
    bool HasPlainColours() const;
    static bool IsOffsetSet(const Vector2& offset) { return offset.x <= kUnsetLimit; }
};

// A node's frame animation over a strip of frames in its texture, each frame
// the quad's size.
struct AnimationSettings {
    bool enabled = false;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    // -1: a random frame at the first update.
    int32_t currentFrame = 0;
    int32_t framesPerSecond = 30;
    bool playing = false;
    bool looped = true;
    bool forward = true;
    // Ping-pong: the direction turns at either end.
    bool swapDirection = false;
};
