#pragma once

#include <cstdint>

#include "platform/GraphicsDevice.h"

// A textured quad with a texture rectangle, hot spot, flips, corner colours
// and blend mode, drawn through the graphics device. Without a texture the
// texture size is 1 x 1, so texture coordinates are the rectangle's pixels,
// and the quad is drawn in its vertex colours.
class Sprite {
public:
    Sprite(TextureHandle texture, float x, float y, float width, float height);
    virtual ~Sprite() = default;
    Sprite(const Sprite&) = default;
    Sprite& operator=(const Sprite&) = default;

    void SetTexture(TextureHandle texture);
    void SetTextureRect(float x, float y, float width, float height);
    void SetFlip(bool horizontal, bool vertical);
    // Corner 0 to 3 (top-left, top-right, bottom-right, bottom-left), -1 for all.
    void SetColor(uint32_t colour, int corner = -1);
    void SetHotSpot(float x, float y);
    void SetBlendMode(uint32_t blend);
    // The screen pixels the next renders draw into; empty: all of the quad.
    void SetClip(const GraphicsClip& clip) { m_quad.clip = clip; }

    // Turned and scaled about the hot spot placed at (x, y); a vertical scale
    // of 0 means the horizontal one.
    void RenderEx(float x, float y, float rotation, float horizontalScale, float verticalScale = 0.0f);
    // Corners in the vertex order.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    const GraphicsQuad& GetQuad() const { return m_quad; }
    TextureHandle GetTexture() const { return m_quad.texture; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

protected:
    // Texture coordinates of a rectangle in texture pixels, unflipped.
    void MapRect(float x, float y, float width, float height);
    // Flips the freshly mapped coordinates as the flags say.
    void ReapplyFlip();

    float m_x;
    float m_y;
    float m_width;
    float m_height;
    float m_textureWidth;
    float m_textureHeight;

private:
    // Vertex 0 gets (u0, v0), vertex 2 (u2, v2), the others their mix.
    void SetCoordinates(float u0, float v0, float u2, float v2);
    void ReadTextureSize(TextureHandle texture, float& width, float& height) const;

    GraphicsRef m_graphics;
    GraphicsQuad m_quad;
    float m_hotX = 0.0f;
    float m_hotY = 0.0f;
    bool m_flipX = false;
    bool m_flipY = false;
};
