/*
 * Keeps one quad ready for drawing. The setters write texture coordinates, colours, blend mode and
 * texture into it, and they stay there between draws; the two render methods fill in only the
 * screen positions and hand the quad to the device. Flips exist as exchanged texture coordinates
 * plus two flags, so mapping a new rectangle has to be followed by ReapplyFlip.
 */
#include "scene/Sprite.h"

#include <cmath>
#include <utility>

Sprite::Sprite(TextureHandle texture, float x, float y, float width, float height)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_quad()
{
    ReadTextureSize(texture, m_textureWidth, m_textureHeight);
    m_quad.texture = texture;
    m_quad.blend = BLEND_ALPHABLEND;
    for (GraphicsVertex& v : m_quad.v) {
        v.z = 0.5f;
        v.colour = 0xFFFFFFFF;
    }
    MapRect(x, y, width, height);
}

void Sprite::ReadTextureSize(TextureHandle texture, float& width, float& height) const
{
    width = 1.0f;
    height = 1.0f;
    if (texture != 0) {
        width = static_cast<float>(m_graphics->GetTextureWidth(texture, false));
        height = static_cast<float>(m_graphics->GetTextureHeight(texture, false));
    }
}

void Sprite::MapRect(float x, float y, float width, float height)
{
    SetCoordinates(x / m_textureWidth, y / m_textureHeight, (x + width) / m_textureWidth,
                   (y + height) / m_textureHeight);
}

void Sprite::SetCoordinates(float u0, float v0, float u2, float v2)
{
    const float corners[4][2] = {{u0, v0}, {u2, v0}, {u2, v2}, {u0, v2}};
    for (int i = 0; i < 4; ++i) {
        m_quad.v[i].u = corners[i][0];
        m_quad.v[i].v = corners[i][1];
    }
}

void Sprite::ReapplyFlip()
{
    // The coordinates were just mapped unflipped. The flags are cleared first because SetFlip
    // swaps only where the request differs from them.
    bool horizontal = m_flipX;
    bool vertical = m_flipY;
    m_flipX = false;
    m_flipY = false;
    SetFlip(horizontal, vertical);
}

void Sprite::SetTexture(TextureHandle texture)
{
    m_quad.texture = texture;
    float width = 0.0f;
    float height = 0.0f;
    ReadTextureSize(texture, width, height);
    if (width == m_textureWidth && height == m_textureHeight) {
        return;
    }
    // The same pixels stay shown, flipped or not.
    float u0 = m_quad.v[0].u * m_textureWidth / width;
    float v0 = m_quad.v[0].v * m_textureHeight / height;
    float u2 = m_quad.v[2].u * m_textureWidth / width;
    float v2 = m_quad.v[2].v * m_textureHeight / height;
    // The scaling above needs the old size, so it is replaced only now. Pixel 128 of a 256 wide
    // texture has u 0.5; on a 512 wide one it becomes 0.25.
    m_textureWidth = width;
    m_textureHeight = height;
    SetCoordinates(u0, v0, u2, v2);
}

void Sprite::SetTextureRect(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    MapRect(x, y, width, height);
    ReapplyFlip();
}

void Sprite::SetFlip(bool horizontal, bool vertical)
{
    auto swapCoordinates = [this](int a, int b) {
        std::swap(m_quad.v[a].u, m_quad.v[b].u);
        std::swap(m_quad.v[a].v, m_quad.v[b].v);
    };
    // Works on the difference to the flags, so asking twice for the same flip changes nothing. A
    // horizontal flip exchanges the coordinates of the left and right corners, a vertical one
    // those of top and bottom.
    if (horizontal != m_flipX) {
        swapCoordinates(0, 1);
        swapCoordinates(3, 2);
        m_flipX = horizontal;
    }
    if (vertical != m_flipY) {
        swapCoordinates(0, 3);
        swapCoordinates(1, 2);
        m_flipY = vertical;
    }
}

void Sprite::SetColor(uint32_t colour, int corner)
{
    if (corner == -1) {
        for (GraphicsVertex& v : m_quad.v) {
            v.colour = colour;
        }
    } else if (corner >= 0 && corner < 4) {
        m_quad.v[corner].colour = colour;
    }
}

void Sprite::SetHotSpot(float x, float y)
{
    m_hotX = x;
    m_hotY = y;
}

void Sprite::SetBlendMode(uint32_t blend)
{
    m_quad.blend = blend;
}

void Sprite::RenderEx(float x, float y, float rotation, float horizontalScale, float verticalScale)
{
    if (verticalScale == 0.0f) {
        verticalScale = horizontalScale;
    }
    // Corners relative to the hot spot: a width of 100 with the hot spot at 25 and a scale of 2
    // runs from -50 to 150.
    float x1 = -m_hotX * horizontalScale;
    float y1 = -m_hotY * verticalScale;
    float x2 = (m_width - m_hotX) * horizontalScale;
    float y2 = (m_height - m_hotY) * verticalScale;
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    float c = 1.0f;
    float s = 0.0f;
    if (rotation != 0.0f) {
        c = std::cos(rotation);
        s = std::sin(rotation);
    }
    for (int i = 0; i < 4; ++i) {
        m_quad.v[i].x = x + corners[i][0] * c - corners[i][1] * s;
        m_quad.v[i].y = y + corners[i][0] * s + corners[i][1] * c;
    }
    m_graphics->RenderQuad(m_quad);
}

void Sprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    // The corners are final: hot spot, size and scale play no part, while texture coordinates,
    // colours and clip still apply.
    const float corners[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    for (int i = 0; i < 4; ++i) {
        m_quad.v[i].x = corners[i][0];
        m_quad.v[i].y = corners[i][1];
    }
    m_graphics->RenderQuad(m_quad);
}
