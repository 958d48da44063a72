/*
 * Exercises drawing into a dynamic texture on a device without a display: locking a region,
 * filling, setting and blending pixels, and the log line that each misuse leaves. Drawing calls
 * belong between BeginDraw() and EndDraw(); OrColour() also works outside them. Results are read
 * through the texture during a draw and from the device after it, and the log is compared to show
 * that correct use stays silent.
 */
#include "scene/DynamicTexture.h"

#include <gtest/gtest.h>

#include "core/IntrusivePtr.h"
#include "support/LogCapture.h"
#include "support/NullGraphicsScope.h"
#include "support/TestImages.h"

namespace {
class DynamicTextureTest : public testing::Test {
protected:
    // A pixel as the device holds it, read outside any draw.
    uint32_t DevicePixel(TextureHandle texture, int x, int y)
    {
        uint32_t* pixel = graphics->LockTexture(texture, true, x, y, 1, 1);
        // A failed lock gives a value that no test expects, so it cannot pass for the 0 of an
        // untouched pixel.
        uint32_t value = pixel ? *pixel : 0xDEADBEEF;
        graphics->UnlockTexture(texture);
        return value;
    }

    // The order of these members matters. The device must exist before the texture is created and
    // is destroyed after it, and the log must be listening before the creation can report a
    // failure.
    NullGraphicsScope graphics;
    LogCapture log;
    IntrusivePtr<DynamicTexture> texture = new DynamicTexture(100, 50);
};
} // namespace

TEST_F(DynamicTextureTest, SizesRequestedAndPadded)
{
    ASSERT_NE(texture->GetHandle(), 0u);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 50);
    EXPECT_EQ(graphics->GetTextureWidth(texture->GetHandle(), false), 128);
    EXPECT_EQ(graphics->GetTextureHeight(texture->GetHandle(), false), 64);
}

TEST_F(DynamicTextureTest, WholeTextureLockAndFill)
{
    texture->BeginDraw(0, 0, 0, 0);
    texture->FillRect(0xFF336699, 0, 0, 0, 0);
    // Zero sizes mean the whole texture, padding included: 127, 63 is the last pixel of the padded
    // 128 x 64, well beyond the requested 100 x 50.
    EXPECT_EQ(texture->GetPixel(127, 63), 0xFF336699u);
    texture->EndDraw();
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 0, 0), 0xFF336699u);
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 127, 63), 0xFF336699u);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DynamicTextureTest, FillBeforeTheRegionKeepsItsWidth)
{
    texture->BeginDraw(4, 4, 8, 8);
    // The region covers 4 to 11 both ways. A start before it is shifted without shortening the
    // fill, so x 4 to 9 is painted and 10 stays empty; clipping would have stopped after x 5. The
    // far side is clipped: the second fill, asked for 10 to 29, paints 10 and 11 only.
    texture->FillRect(0xFFFFFFFF, 0, 4, 6, 1); // moved to x 4, still 6 wide
    texture->FillRect(0xFF00FF00, 10, 10, 20, 20); // cut at the region's far edges
    texture->EndDraw();
    TextureHandle h = texture->GetHandle();
    EXPECT_EQ(DevicePixel(h, 3, 4), 0u);
    EXPECT_EQ(DevicePixel(h, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(DevicePixel(h, 9, 4), 0xFFFFFFFFu);
    EXPECT_EQ(DevicePixel(h, 10, 4), 0u);
    EXPECT_EQ(DevicePixel(h, 11, 11), 0xFF00FF00u);
    EXPECT_EQ(DevicePixel(h, 12, 11), 0u);
    EXPECT_EQ(DevicePixel(h, 11, 12), 0u);
}

TEST_F(DynamicTextureTest, PixelsOutsideTheRegionAreIgnoredWithALine)
{
    texture->BeginDraw(4, 4, 8, 8);
    texture->PutPixel(3, 5, 0xFFFFFFFF);
    // Row 12 is the first one past the region, since 4 + 8 = 12 is exclusive; 11, 11 below is the
    // last pixel inside.
    texture->PutPixel(5, 12, 0xFFFFFFFF);
    EXPECT_EQ(texture->GetPixel(-1, 5), 0u);
    texture->PutPixel(11, 11, 0xFF010203);
    texture->EndDraw();
    // Once the draw has ended there is no region left, so a pixel that was inside it is now
    // reported as outside.
    texture->PutPixel(5, 5, 0xFFFFFFFF); // no draw open
    texture->FillRect(0xFFFFFFFF, 0, 0, 0, 0);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "DynamicTexture::PutPixel - pixel (3, 5) is outside the locked region",
                                  "DynamicTexture::PutPixel - pixel (5, 12) is outside the locked region",
                                  "DynamicTexture::GetPixel - pixel (-1, 5) is outside the locked region",
                                  "DynamicTexture::PutPixel - pixel (5, 5) is outside the locked region",
                                  "DynamicTexture::FillRect - you must call BeginDraw first",
                              }));
    TextureHandle h = texture->GetHandle();
    EXPECT_EQ(DevicePixel(h, 3, 5), 0u);
    EXPECT_EQ(DevicePixel(h, 5, 12), 0u);
    EXPECT_EQ(DevicePixel(h, 5, 5), 0u);
    EXPECT_EQ(DevicePixel(h, 11, 11), 0xFF010203u);
}

TEST_F(DynamicTextureTest, EndDrawTwiceComplainsOnce)
{
    texture->BeginDraw(0, 0, 0, 0);
    texture->EndDraw();
    texture->EndDraw();
    EXPECT_EQ(log.Count(LogLevel::Error, "You must call DynamicTexture::BeginDraw before DynamicTexture::EndDraw."),
              1u);
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(DynamicTextureTest, SecondBeginDrawKeepsTheOpenDraw)
{
    texture->BeginDraw(0, 0, 4, 4);
    texture->BeginDraw(8, 8, 4, 4);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Error locking DynamicTexture region (8, 8, 4, 4)"));
    // The refused second call must leave the first region locked, so pixel 1, 1 can still be
    // written and one EndDraw() closes the draw.
    texture->PutPixel(1, 1, 0xFF0000FF);
    texture->EndDraw();
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 1, 1), 0xFF0000FFu);
    texture->BeginDraw(8, 8, 4, 4); // unlocked again: works
    texture->EndDraw();
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(DynamicTextureTest, FailedCreationLeavesAnUnusableTexture)
{
    IntrusivePtr<DynamicTexture> empty = new DynamicTexture(0, 5);
    EXPECT_EQ(empty->GetHandle(), 0u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to create dynamic texture of size 0:5"));
    // The object can still be called without a texture: the lock fails with a log line and opens
    // no draw, which is why EndDraw() complains as well.
    empty->BeginDraw(0, 0, 0, 0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Error locking DynamicTexture region (0, 0, 0, 0)"));
    empty->EndDraw();
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "You must call DynamicTexture::BeginDraw before DynamicTexture::EndDraw."));
}

TEST_F(DynamicTextureTest, PutTextureBlendsBySourceAlphaOverTwoHundredFiftySix)
{
    TextureHandle source = graphics->CreateTexture(2, 1);
    uint32_t* pixels = graphics->LockTexture(source, false, 0, 0, 0, 0);
    pixels[0] = 0x00FFFFFF; // alpha 0
    pixels[1] = 0xFFFFFFFF; // opaque
    graphics->UnlockTexture(source);
    texture->BeginDraw(0, 0, 0, 0);
    texture->FillRect(0xFF808080, 0, 0, 0, 0);
    texture->PutTexture(source, 10, 20, 0, 0, 0, 0);
    // Dividing by 256 instead of 255 loses a little even under a fully transparent source: 128 *
    // 255 >> 8 is 127, or 0x7F, and an alpha of 255 becomes 254.
    EXPECT_EQ(texture->GetPixel(10, 20), 0xFE7F7F7Fu); // (d * 255) >> 8
    EXPECT_EQ(texture->GetPixel(11, 20), 0xFEFEFEFEu); // 255 gives 254
    EXPECT_EQ(texture->GetPixel(12, 20), 0xFF808080u) << "the source is 2 pixels wide";
    texture->EndDraw();
}

TEST_F(DynamicTextureTest, PutTextureCopiesOnlyTheImageArea)
{
    TextureHandle image = graphics->LoadTexture(WritePatternPng("image.png", 3, 5)); // a 4 x 8 texture
    texture->BeginDraw(0, 0, 0, 0);
    // Zero sizes take the image's own 3 x 5 pixels, not the padded 4 x 8, so column 3 and row 5
    // stay empty.
    texture->PutTexture(image, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(texture->GetPixel(2, 4) >> 24, (PatternPixel(2, 4) >> 24) * (PatternPixel(2, 4) >> 24) >> 8);
    EXPECT_EQ(texture->GetPixel(3, 0), 0u);
    EXPECT_EQ(texture->GetPixel(0, 5), 0u);
    texture->EndDraw();
}

TEST_F(DynamicTextureTest, PutTextureFailures)
{
    // Each call fails for one reason only: a valid handle with no draw open, then handle 0 within
    // a draw, then the texture that the open draw has already locked.
    texture->PutTexture(texture->GetHandle(), 0, 0, 0, 0, 0, 0);
    texture->BeginDraw(0, 0, 0, 0);
    texture->PutTexture(0, 0, 0, 0, 0, 0, 0);
    texture->PutTexture(texture->GetHandle(), 0, 0, 4, 4, 0, 0); // itself: locked already
    texture->EndDraw();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "DynamicTexture::PutTexture - you must call BeginDraw first",
                                  "DynamicTexture::PutTexture - failed to get texture handle",
                                  "DynamicTexture::PutTexture - failed to lock source texture",
                              }));
}

TEST_F(DynamicTextureTest, OrColourSetsColourBitsAndKeepsAlpha)
{
    texture->BeginDraw(0, 0, 0, 0);
    texture->FillRect(0x80000001, 0, 0, 0, 0);
    texture->EndDraw();
    // With no draw open, OrColour() locks the whole texture itself, down to the last padded pixel.
    // The alpha of the argument is ignored: 0x80000001 with 0x102030 gives 0x80102031.
    texture->OrColour(0xFF102030);
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 127, 63), 0x80102031u);
    EXPECT_TRUE(log.Messages().empty());

    texture->BeginDraw(0, 0, 2, 2);
    // During a draw only the locked 2 x 2 pixels are tinted, and an error is logged. There 0x10 |
    // 0x40 makes the red 0x50, while pixel 2, 2 keeps its value.
    texture->OrColour(0x00400000);
    texture->EndDraw();
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicTexture::OrColour - only the locked region (0, 0, 2, 2) is tinted"));
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 1, 1), 0x80502031u);
    EXPECT_EQ(DevicePixel(texture->GetHandle(), 2, 2), 0x80102031u);
}

TEST_F(DynamicTextureTest, DestructionFreesTheTexture)
{
    // The handle is copied first because the next line drops the last reference and destroys the
    // texture. The device then reports a width of 0 for it.
    TextureHandle handle = texture->GetHandle();
    texture = nullptr;
    EXPECT_EQ(graphics->GetTextureWidth(handle, false), 0);
}
