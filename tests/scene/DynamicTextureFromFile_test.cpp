/*
 * Checks how a dynamic texture is made from an image file: the image is blended onto an empty
 * texture, and its own pixels are then released. The tests read the result back between
 * BeginDraw() and EndDraw() and follow the device's count of pixel bytes.
 */
#include "scene/DynamicTexture.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "support/TestImages.h"

namespace {
using DynamicTextureFromFileTest = SceneTest;
} // namespace

TEST_F(DynamicTextureFromFileTest, CopiesTheImageOverAnEmptyTexture)
{
    IntrusivePtr<DynamicTexture> texture = DynamicTexture::DynamicTextureFromFile("Tests/Scene/Fixtures/Pattern.png");
    ASSERT_NE(texture->GetHandle(), 0u);
    EXPECT_EQ(texture->GetWidth(), 20);
    EXPECT_EQ(texture->GetHeight(), 12);
    // The texture is padded to a power of two, so 20 pixels become 32, while GetWidth() keeps the
    // size of the image.
    EXPECT_EQ(graphics->GetTextureWidth(texture->GetHandle(), false), 32);
    texture->BeginDraw(0, 0, 0, 0);
    for (int32_t y : {0, 5, 11}) {
        for (int32_t x : {0, 7, 19}) {
            // Blended over transparent black: each channel times the alpha, over 256.
            const uint32_t source = PatternPixel(x, y);
            const uint32_t a = source >> 24;
            // The alpha is multiplied by itself, so 128 becomes 128 * 128 >> 8 = 64, and an opaque
            // 255 becomes 254.
            uint32_t expected = (a * a >> 8) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                expected |= (((source >> shift) & 0xFF) * a >> 8) << shift;
            }
            EXPECT_EQ(texture->GetPixel(x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(texture->GetPixel(20, 0), 0u); // beyond the image
    texture->EndDraw();
    EXPECT_TRUE(graphics->IsTextureSettled(texture->GetHandle())) << "its driver's copy may stand for it";
    IntrusivePtr<DynamicTexture> made = new DynamicTexture(20, 12);
    EXPECT_FALSE(graphics->IsTextureSettled(made->GetHandle())) << "made to be drawn into";
}

TEST_F(DynamicTextureFromFileTest, AMissingImageLeavesNoTexture)
{
    LogCapture log;
    // A failed load still returns an object, so the handle of 0 is what tells a caller that there
    // is no texture.
    IntrusivePtr<DynamicTexture> texture = DynamicTexture::DynamicTextureFromFile("/texture/missing.png");
    EXPECT_EQ(texture->GetHandle(), 0u);
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to open texture \"/texture/missing.png\" in DynamicTexture constructor"));
}

TEST_F(DynamicTextureFromFileTest, TheImageGivesUpItsPixelsOnceCopiedAndTheNextCopyReadsItsFileAgain)
{
    const size_t before = graphics->GetTexturePixelBytes();
    IntrusivePtr<DynamicTexture> first = DynamicTexture::DynamicTextureFromFile("Tests/Scene/Fixtures/Pattern.png");
    ASSERT_NE(first->GetHandle(), 0u);
    // Counts the padded size at four bytes a pixel: 20 x 12 becomes 32 x 16, which makes 2048
    // bytes.
    const size_t copyBytes = size_t(graphics->GetTextureWidth(first->GetHandle(), false)) *
                             size_t(graphics->GetTextureHeight(first->GetHandle(), false)) * 4;
    EXPECT_EQ(graphics->GetTexturePixelBytes(), before + copyBytes) << "the copy's pixels only";
    IntrusivePtr<DynamicTexture> second = DynamicTexture::DynamicTextureFromFile("Tests/Scene/Fixtures/Pattern.png");
    ASSERT_NE(second->GetHandle(), 0u);
    EXPECT_EQ(graphics->GetTexturePixelBytes(), before + 2 * copyBytes);
    first->BeginDraw(0, 0, 0, 0);
    second->BeginDraw(0, 0, 0, 0);
    for (int32_t y : {0, 5, 11}) {
        for (int32_t x : {0, 7, 19}) {
            // Equality alone would also hold for two blank copies, so the second must first be
            // shown to have content.
            EXPECT_NE(second->GetPixel(x, y), 0u) << x << ", " << y;
            EXPECT_EQ(second->GetPixel(x, y), first->GetPixel(x, y)) << x << ", " << y;
        }
    }
    second->EndDraw();
    first->EndDraw();
}
