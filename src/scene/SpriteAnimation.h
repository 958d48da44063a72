#pragma once

#include <cstdint>

#include "scene/Sprite.h"

// A sprite whose rectangle steps through a strip of equal frames: from the
// first frame's rectangle to the right, then on in the rows below from the
// texture's left edge.
class SpriteAnimation : public Sprite {
public:
    // x, y, width, height give the first frame; nothing reads the frame rate.
    SpriteAnimation(TextureHandle texture, int32_t frames, float framesPerSecond, float x, float y, float width,
                    float height);

    // Takes effect with the next SetFrame.
    void SetFrames(int32_t frames) { m_frames = frames; }
    // Counted modulo the frame count, negative numbers from the end.
    void SetFrame(int32_t frame);
    int32_t GetFrame() const { return m_frame; }
    int32_t GetFrames() const { return m_frames; }

private:
    int32_t m_frames;
    int32_t m_frame = 0;
};
