#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "platform/GraphicsDevice.h"

// The next number of the sequence in which textures are first named or made:
// the draw order's tie-break, the same from run to run, unlike addresses.
uint64_t NextTextureSequence();

// A texture drawn into pixel by pixel. Pixel operations work between
// BeginDraw, which locks a region of the texture, and EndDraw; a pixel
// outside the locked region, or any pixel outside a draw, is ignored with
// an error line instead of reaching memory that is not locked.
class DynamicTexture : public RefCounted {
public:
    DynamicTexture(int32_t width, int32_t height);
    // A copy of an image file (a data path) blended over a new texture of the
    // image's size. Without the image it has no texture (handle 0, sizes 0).
    static IntrusivePtr<DynamicTexture> DynamicTextureFromFile(const std::string& fileName);
    ~DynamicTexture() override;
    DynamicTexture(const DynamicTexture&) = delete;
    DynamicTexture& operator=(const DynamicTexture&) = delete;

    void Create(int32_t width, int32_t height);
    TextureHandle GetHandle() const { return m_texture; }
    int32_t GetWidth() const { return m_requestedWidth; }
    int32_t GetHeight() const { return m_requestedHeight; }
    uint64_t GetSequence() const { return m_sequence; }

    // A width or height of 0 reaches the texture's width or height.
    void BeginDraw(int32_t x, int32_t y, int32_t width, int32_t height);
    void EndDraw();
    void PutPixel(int32_t x, int32_t y, uint32_t colour);
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Clipped at the locked region's far edges only: a rectangle that starts
    // before the region keeps its width.
    void FillRect(uint32_t colour, int32_t x, int32_t y, int32_t width, int32_t height);
    // Blends a region of another texture over this one by the source's alpha.
    void PutTexture(TextureHandle source, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                    int32_t sourceY);
    // Sets the given RGB bits in every pixel; alpha stays.
    void OrColour(uint32_t colour);

private:
    DynamicTexture() = default;

    struct Region {
        int32_t x, y, width, height;
    };
    // The locked pixel, or null (with an error line naming the operation).
    uint32_t* PixelAt(int32_t x, int32_t y, const char* operation) const;
    // Moves the near edges into the locked region and cuts the far ones.
    void ClipToRegion(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

    GraphicsRef m_graphics;
    const uint64_t m_sequence = NextTextureSequence();
    TextureHandle m_texture = 0;
    int32_t m_requestedWidth = 0;
    int32_t m_requestedHeight = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    bool m_drawing = false;
    Region m_region{0, 0, 0, 0};
    uint32_t* m_pixels = nullptr;
    int32_t m_pixelOffset = 0;
};
