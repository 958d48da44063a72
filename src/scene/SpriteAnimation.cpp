#include "scene/SpriteAnimation.h"

#include <algorithm>
#include <cmath>

SpriteAnimation::SpriteAnimation(TextureHandle texture, int32_t frames, float, float x, float y, float width,
                                 float height)
    : Sprite(texture, x, y, width, height), m_frames(frames)
{
    SetFrame(0);
}

void SpriteAnimation::SetFrame(int32_t frame)
{
    // A strip without frames shows its first frame rather than divide by zero.
    int32_t n = m_frames > 0 ? frame % m_frames : 0;
    if (n < 0) {
        n += m_frames;
    }
    m_frame = n;
    float left = m_x + static_cast<float>(n) * m_width;
    float top = m_y;
    auto whole = [](float value) { return static_cast<int32_t>(std::lround(value)); };
    int32_t frameWidth = whole(m_width);
    if (left > m_textureWidth - m_width && frameWidth > 0) {
        int32_t textureWidth = whole(m_textureWidth);
        // At least one column, so that a texture narrower than a frame cannot divide by zero.
        int32_t columns = std::max(textureWidth / frameWidth, 1);
        n -= (textureWidth - whole(m_x)) / frameWidth;
        left = static_cast<float>(n % columns) * m_width;
        top = m_y + static_cast<float>(n / columns + 1) * m_height;
    }
    MapRect(left, top, m_width, m_height);
    ReapplyFlip();
}
