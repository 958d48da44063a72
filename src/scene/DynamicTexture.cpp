/*
 * Draws into a texture pixel by pixel through a region of it locked in memory. BeginDraw locks the
 * region and records where it lies, PixelAt turns texture coordinates into an address inside it,
 * and EndDraw gives the lock back. The drawing and reading methods reach this texture's pixels
 * through PixelAt, so its bounds test covers them. They share m_drawing: while it is false,
 * m_pixels must not be used.
 */
#include "scene/DynamicTexture.h"

#include <algorithm>

#include "core/Log.h"
#include "core/util/file/BaseFile.h"
#include "scene/EngineApplication.h"

// Counts up before returning, so the first number is 1 and 0 stays free to mean "no texture", as
// EngineApplication::DrawScene uses it.
uint64_t NextTextureSequence()
{
    static uint64_t last = 0;
    return ++last;
}

DynamicTexture::DynamicTexture(int32_t width, int32_t height)
{
    Create(width, height);
}

// The caller gets an object even when the image is missing; a handle of 0 tells the failure. The
// image's pixels are read inside PutTexture, so they may be released only after the copy is done.
IntrusivePtr<DynamicTexture> DynamicTexture::DynamicTextureFromFile(const std::string& fileName)
{
    IntrusivePtr<DynamicTexture> texture = new DynamicTexture();
    TextureHandle image = EngineApplication::Instance()->GetResourceManager().GetTexture(MakeDataPath(fileName));
    if (image == 0) {
        LogLine(LogLevel::Error) << "Failed to open texture \"" << fileName << "\" in DynamicTexture constructor";
        return texture;
    }
    texture->Create(texture->m_graphics->GetTextureWidth(image, true), texture->m_graphics->GetTextureHeight(image, true));
    texture->BeginDraw(0, 0, 0, 0);
    texture->PutTexture(image, 0, 0, 0, 0, 0, 0);
    texture->EndDraw();
    // The copy is all that is drawn: the image's own pixels would only be a
    // second copy kept for the next such copy, which can read the file.
    texture->m_graphics->ReleaseImagePixels(image);
    // Such copies are seldom drawn into again (a colour balance at most): the
    // driver's copy can stand for them once drawn.
    texture->m_graphics->SettleTexture(texture->m_texture);
    return texture;
}

DynamicTexture::~DynamicTexture()
{
    if (m_texture != 0) {
        m_graphics->FreeTexture(m_texture);
    }
}

// May be called again to replace the texture. The old one is freed first, and clearing m_drawing
// makes PixelAt refuse the pointer into it. The sequence number belongs to the object and stays
// the same.
void DynamicTexture::Create(int32_t width, int32_t height)
{
    if (m_texture != 0) {
        m_graphics->FreeTexture(m_texture);
        m_drawing = false;
    }
    m_texture = m_graphics->CreateTexture(width, height);
    if (m_texture == 0) {
        LogLine(LogLevel::Error) << "Failed to create dynamic texture of size " << width << ":" << height;
    }
    m_requestedWidth = width;
    m_requestedHeight = height;
    // The device is asked for the real size instead of taking the requested one, because this
    // width is the row length used for addressing pixels.
    m_textureWidth = m_graphics->GetTextureWidth(m_texture, false);
    m_textureHeight = m_graphics->GetTextureHeight(m_texture, false);
}

// Returns nothing on failure: a caller has to look at m_drawing, as OrColour does. When a draw is
// already open the call is refused and the first region stays in force.
void DynamicTexture::BeginDraw(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width == 0) {
        width = m_textureWidth;
    }
    if (height == 0) {
        height = m_textureHeight;
    }
    // A second BeginDraw must not lose the open draw: its lock would stay forever.
    uint32_t* pixels = m_drawing ? nullptr : m_graphics->LockTexture(m_texture, false, x, y, width, height);
    if (pixels == nullptr) {
        LogLine(LogLevel::Error) << "Error locking DynamicTexture region (" << x << ", " << y << ", " << width
                                 << ", " << height << ")";
        return;
    }
    m_region = {x, y, width, height};
    m_pixels = pixels;
    // Index of the region's first pixel counted over the whole texture. PixelAt subtracts it,
    // since m_pixels points at that corner and not at the texture's origin.
    m_pixelOffset = m_textureWidth * y + x;
    m_drawing = true;
}

void DynamicTexture::EndDraw()
{
    if (!m_drawing) {
        LogLine(LogLevel::Error) << "You must call DynamicTexture::BeginDraw before DynamicTexture::EndDraw.";
        return;
    }
    m_graphics->UnlockTexture(m_texture);
    m_drawing = false;
    m_pixels = nullptr;
}

// Rows are a full texture width apart even when the region is narrower. With a texture 256 wide
// and a region starting at (10, 2), m_pixelOffset is 522; pixel (12, 3) has index 780, so it lies
// 258 pixels after m_pixels: one row and two columns.
uint32_t* DynamicTexture::PixelAt(int32_t x, int32_t y, const char* operation) const
{
    if (!m_drawing || x < m_region.x || y < m_region.y || x - m_region.x >= m_region.width ||
        y - m_region.y >= m_region.height) {
        LogLine(LogLevel::Error) << "DynamicTexture::" << operation << " - pixel (" << x << ", " << y
                                 << ") is outside the locked region";
        return nullptr;
    }
    return m_pixels + (static_cast<int64_t>(m_textureWidth) * y + x - m_pixelOffset);
}

void DynamicTexture::PutPixel(int32_t x, int32_t y, uint32_t colour)
{
    if (uint32_t* pixel = PixelAt(x, y, "PutPixel")) {
        *pixel = colour;
    }
}

// A pixel that cannot be read gives 0, which is also a valid colour; only the log line tells them
// apart.
uint32_t DynamicTexture::GetPixel(int32_t x, int32_t y) const
{
    const uint32_t* pixel = PixelAt(x, y, "GetPixel");
    return pixel ? *pixel : 0;
}

void DynamicTexture::ClipToRegion(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = std::max(x, m_region.x);
    y = std::max(y, m_region.y);
    // The sums are made in 64 bits so that a huge width cannot overflow the comparison. For a
    // region from 10 with width 20, a rectangle at 25 with width 10 is cut to 5, and one at 40
    // gets -10. Callers must take a negative size as empty.
    if (static_cast<int64_t>(x) + width > static_cast<int64_t>(m_region.x) + m_region.width) {
        width = m_region.x + m_region.width - x;
    }
    if (static_cast<int64_t>(y) + height > static_cast<int64_t>(m_region.y) + m_region.height) {
        height = m_region.y + m_region.height - y;
    }
}

void DynamicTexture::FillRect(uint32_t colour, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!m_drawing) {
        LogLine(LogLevel::Error) << "DynamicTexture::FillRect - you must call BeginDraw first";
        return;
    }
    if (width == 0) {
        width = m_textureWidth;
    }
    if (height == 0) {
        height = m_textureHeight;
    }
    // After clipping the size may be zero or negative; the loops below then do not run.
    ClipToRegion(x, y, width, height);
    for (int32_t px = x; px < x + width; ++px) {
        for (int32_t py = y; py < y + height; ++py) {
            PutPixel(px, py, colour);
        }
    }
}

void DynamicTexture::PutTexture(TextureHandle source, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t sourceX, int32_t sourceY)
{
    if (source == 0) {
        LogLine(LogLevel::Error) << "DynamicTexture::PutTexture - failed to get texture handle";
        return;
    }
    if (!m_drawing) {
        LogLine(LogLevel::Error) << "DynamicTexture::PutTexture - you must call BeginDraw first";
        return;
    }
    int32_t sourceWidth = m_graphics->GetTextureWidth(source, true);
    int32_t sourceHeight = m_graphics->GetTextureHeight(source, true);
    // A size of 0 for the first query falls back to the texture's own size.
    if (sourceWidth == 0) {
        sourceWidth = m_graphics->GetTextureWidth(source, false);
    }
    if (sourceHeight == 0) {
        sourceHeight = m_graphics->GetTextureHeight(source, false);
    }
    if (width == 0) {
        width = sourceWidth;
    }
    if (height == 0) {
        height = sourceHeight;
    }
    // Cuts the copy at the source's far edges before the target is clipped, so the lock below does
    // not reach past them. With a source 64 wide and sourceX 50, a width of 30 becomes 14.
    if (static_cast<int64_t>(sourceX) + width > sourceWidth) {
        width = sourceWidth - sourceX;
    }
    if (static_cast<int64_t>(sourceY) + height > sourceHeight) {
        height = sourceHeight - sourceY;
    }
    ClipToRegion(x, y, width, height);
    if (width <= 0 || height <= 0) {
        return; // nothing of the source reaches the region
    }
    const uint32_t* from = m_graphics->LockTexture(source, true, sourceX, sourceY, width, height);
    if (from == nullptr) {
        LogLine(LogLevel::Error) << "DynamicTexture::PutTexture - failed to lock source texture";
        return;
    }
    // Rows of the locked source are a full source texture width apart, not the width of the copied
    // part.
    const int32_t pitch = m_graphics->GetTextureWidth(source, false);
    for (int32_t px = x; px < x + width; ++px) {
        for (int32_t py = y; py < y + height; ++py) {
            uint32_t* to = PixelAt(px, py, "PutTexture");
            if (to == nullptr) {
                continue;
            }
            uint32_t s = from[static_cast<int64_t>(py - y) * pitch + (px - x)];
            uint32_t d = *to;
            uint32_t a = s >> 24;
            // Weights both colours by the source's alpha and shifts by 8 in place of a division by
            // 255. With alpha 128, 200 over 0 gives 200 * 128 >> 8 = 100. The shift rounds down,
            // so an opaque 255 arrives as 254.
            auto mix = [a](uint32_t under, uint32_t over) { return (under * (255 - a) + over * a) >> 8; };
            uint32_t red = mix((d >> 16) & 0xFF, (s >> 16) & 0xFF);
            uint32_t green = mix((d >> 8) & 0xFF, (s >> 8) & 0xFF);
            uint32_t blue = mix(d & 0xFF, s & 0xFF);
            uint32_t alpha = mix(d >> 24, a);
            *to = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    m_graphics->UnlockTexture(source);
}

// Works inside the caller's draw if one is open and leaves it open; otherwise it opens one over
// the whole texture and closes it at the end.
void DynamicTexture::OrColour(uint32_t colour)
{
    bool ownDraw = !m_drawing;
    if (ownDraw) {
        BeginDraw(0, 0, 0, 0);
        if (!m_drawing) {
            return;
        }
    }
    if (m_region.x != 0 || m_region.y != 0 || m_region.width != m_textureWidth ||
        m_region.height != m_textureHeight) {
        LogLine(LogLevel::Error) << "DynamicTexture::OrColour - only the locked region (" << m_region.x << ", "
                                 << m_region.y << ", " << m_region.width << ", " << m_region.height
                                 << ") is tinted";
    }
    // The loops stay within the locked region, so PixelAt cannot return null here and its result
    // is used without a test.
    for (int32_t y = m_region.y; y < m_region.y + m_region.height; ++y) {
        for (int32_t x = m_region.x; x < m_region.x + m_region.width; ++x) {
            *PixelAt(x, y, "OrColour") |= colour & 0xFFFFFF;
        }
    }
    if (ownDraw) {
        EndDraw();
    }
}
