/*
 * Runs the texture functions of a graphics device on NullGraphicsDevice, so no window or driver is
 * needed. Pictures are written to temporary files, loaded into textures padded to powers of two,
 * and read back through LockTexture, whose pointer starts at the asked corner with rows one padded
 * width apart. A failed call gives a zero handle or a null pointer, and GetErrorMessage tells why.
 * The later tests open the device's texture store to drop pixels held in memory and watch a lock
 * fetch them from the file again.
 */
#include "platform/NullGraphicsDevice.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class GraphicsTextures : public testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, so texture counts, locks and error
    // messages do not carry over from one to the next.
    NullGraphicsDevice device;
};
} // namespace

TEST_F(GraphicsTextures, ImageIsPaddedToPowersOfTwoAndKeepsItsSize)
{
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    // With false the padded size is returned, 100 by 60 becoming 128 by 64; with true, the size of
    // the picture itself.
    EXPECT_EQ(device.GetTextureWidth(texture, false), 128);
    EXPECT_EQ(device.GetTextureHeight(texture, false), 64);
    EXPECT_EQ(device.GetTextureWidth(texture, true), 100);
    EXPECT_EQ(device.GetTextureHeight(texture, true), 60);
}

TEST_F(GraphicsTextures, LockReadsTheFilesPixels)
{
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u);
    const int x0 = 90, y0 = 50, width = 20, height = 12; // reaches into the padding
    std::uint32_t* pixels = device.LockTexture(texture, true, x0, y0, width, height);
    ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The region spans x 90 to 109 and y 50 to 61, so it crosses the picture's right and
            // bottom edges at 100 and 60. Padding must read as zero, and the row step is 128, not
            // the region's width of 20.
            bool inImage = x0 + x < 100 && y0 + y < 60;
            ASSERT_EQ(pixels[y * 128 + x], inImage ? PatternPixel(x0 + x, y0 + y) : 0u) << x << "," << y;
        }
    device.UnlockTexture(texture);
}

TEST_F(GraphicsTextures, MissingOrBrokenImageGivesNoTexture)
{
    EXPECT_EQ(device.LoadTexture(TempFile("no-such-picture.png")), 0u);
    EXPECT_NE(device.GetErrorMessage().find("no-such-picture.png"), std::string::npos);

    std::string broken = TempFile("broken.png");
    // The text begins like a PNG signature, so a check of the first few letters alone would let it
    // pass. The temporary stream closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(broken) << "\x89PNG but not really";
    EXPECT_EQ(device.LoadTexture(broken), 0u);
    EXPECT_NE(device.GetErrorMessage().find("Can't load texture " + broken), std::string::npos)
        << device.GetErrorMessage();
}

TEST_F(GraphicsTextures, ATruncatedPictureGivesNoTextureAndKeepsNone)
{
    const std::string path = WritePatternPng("pattern-100x60.png", 100, 60);
    // Half the file keeps the header, so the size can be read and the failure comes only later, in
    // the pixel data. The count below proves that no half-made texture stays in the device.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    EXPECT_EQ(device.LoadTexture(path), 0u);
    EXPECT_NE(device.GetErrorMessage().find("Can't load texture " + path), std::string::npos)
        << device.GetErrorMessage();
    EXPECT_EQ(device.GetTextureCount(), 0u);
}

TEST_F(GraphicsTextures, APictureBeyondTheLargestSideIsRefusedByItsHeader)
{
    // One pixel over the limit in width and a single row high keeps the file small while still
    // crossing the bound.
    EXPECT_EQ(device.LoadTexture(WritePatternPng("pattern-wide.png", MaxImageSide + 1, 1)), 0u);
    EXPECT_NE(device.GetErrorMessage().find("out of range"), std::string::npos) << device.GetErrorMessage();
    EXPECT_EQ(device.GetTextureCount(), 0u);
}

TEST_F(GraphicsTextures, APictureOtherThanPngIsPaddedAndOpaqueLikeOne)
{
    // Three by two pixels of 24 bits, rows bottom-up, each padded to four bytes.
    const unsigned char bitmap[] = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header: size, pixel offset
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0, // width, height, 24 bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0, 0, 0, // bottom row, blue green red
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0, // top row
    };
    const std::string path = TempFile("three-by-two.bmp");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bitmap), sizeof bitmap);
    TextureHandle texture = device.LoadTexture(path);
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    EXPECT_EQ(device.GetTextureWidth(texture, false), 4);
    EXPECT_EQ(device.GetTextureWidth(texture, true), 3);
    const std::uint32_t* pixels = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    // Row 0 is the top row although the file stores the bottom one first, and the bytes 03 02 01,
    // blue first, become 0xFF010203 with full alpha filled in. The width of 3 is padded to 4, so
    // entries 3 and 7 are padding and stay zero, alpha included.
    const std::uint32_t expected[8] = {0xFF010203, 0xFF040506, 0xFF070809, 0, 0xFF102030, 0xFF405060, 0xFF708090, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << i;
    device.UnlockTexture(texture);
}

TEST_F(GraphicsTextures, CreatedTextureIsPaddedAndEmpty)
{
    TextureHandle texture = device.CreateTexture(100, 50);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(device.GetTextureWidth(texture, false), 128);
    EXPECT_EQ(device.GetTextureHeight(texture, false), 64);
    EXPECT_EQ(device.GetTextureWidth(texture, true), 100);
    EXPECT_EQ(device.GetTextureHeight(texture, true), 50);
    std::uint32_t* pixels = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 128 * 64; ++i)
        ASSERT_EQ(pixels[i], 0u);
}

TEST_F(GraphicsTextures, SizesOutOfRangeAreRefused)
{
    // A zero side, a negative side and one just above 8192 must each fail with a message.
    for (auto size : {std::make_pair(0, 10), std::make_pair(10, -1), std::make_pair(8193, 4)})
    {
        EXPECT_EQ(device.CreateTexture(size.first, size.second), 0u);
        EXPECT_FALSE(device.GetErrorMessage().empty());
    }
    // Zero is the handle a failed call returns, so asking for its size must be harmless and give
    // 0.
    EXPECT_EQ(device.GetTextureWidth(0, false), 0);
}

TEST_F(GraphicsTextures, WritesThroughALockStayAndLocksAreChecked)
{
    TextureHandle texture = device.CreateTexture(32, 16);
    // The second argument is false because this lock writes. The pointer stands at (4, 2), so
    // region[0] is read back below as all[2 * 32 + 4].
    std::uint32_t* region = device.LockTexture(texture, false, 4, 2, 8, 8);
    ASSERT_NE(region, nullptr);
    region[0] = 0xFF112233;
    region[3 * 32 + 7] = 0xFF445566; // (11, 5): rows are the texture's width apart
    EXPECT_EQ(device.LockTexture(texture, true, 0, 0, 0, 0), nullptr) << "locked twice";
    device.UnlockTexture(texture);

    const struct
    {
        // Two rows start before the texture, and others run past it: 30 + 4 is over 32, and 14 + 4
        // over 16. At x = 32 no pixel is left, so even a size of zero is refused. In the last row
        // x + width does not fit an int, so a check that simply added them could wrap round and
        // accept it.
        int x, y, width, height;
    } outside[] = {{-1, 0, 4, 4}, {0, -1, 4, 4}, {30, 0, 4, 4}, {0, 14, 4, 4}, {32, 0, 0, 0}, {0, 0, -2, 4},
                   {0, 0, 33, 1}, {0, 0, 1, 17}, {8, 8, 0x7FFFFFFF, 1}};
    for (const auto& r : outside)
        EXPECT_EQ(device.LockTexture(texture, true, r.x, r.y, r.width, r.height), nullptr)
            << r.x << " " << r.y << " " << r.width << " " << r.height;

    // This lock succeeding also shows that none of the refused ones left the texture locked.
    std::uint32_t* all = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[2 * 32 + 4], 0xFF112233u);
    EXPECT_EQ(all[5 * 32 + 11], 0xFF445566u);
    device.UnlockTexture(texture);

    device.FreeTexture(texture);
    // A freed handle behaves like one that never existed: its width is 0 and it can't be locked.
    EXPECT_EQ(device.GetTextureWidth(texture, false), 0);
    EXPECT_EQ(device.LockTexture(texture, true, 0, 0, 0, 0), nullptr);
}

TEST_F(GraphicsTextures, LockWithoutSizeReachesTheEdges)
{
    TextureHandle texture = device.CreateTexture(16, 16);
    std::uint32_t* pixels = device.LockTexture(texture, false, 4, 8, 0, 0);
    ASSERT_NE(pixels, nullptr);
    // From (4, 8) a size of zero reaches the edges of the 16 by 16 texture, a region of 12 by 8.
    // Its last pixel is therefore 7 rows down and 11 across.
    pixels[7 * 16 + 11] = 0xFFFFFFFF; // the last pixel (15, 15)
    device.UnlockTexture(texture);
    EXPECT_EQ(device.LockTexture(texture, true, 15, 15, 1, 1)[0], 0xFFFFFFFFu);
}

namespace
{
// The device's own store open to the tests, as a device that draws uses it.
struct StoreOpenDevice : NullGraphicsDevice
{
    TextureStore& Store() { return textures_; }
};

// Checks the first pixel, one inside and the last one of the picture. The step of 128 fits only
// textures padded to that width, such as the 100 by 60 pattern. A failed ASSERT leaves just this
// helper, and the calling test goes on.
void ExpectPattern(GraphicsDevice& device, TextureHandle texture)
{
    const std::uint32_t* pixels = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr) << device.GetErrorMessage();
    for (auto point : {std::make_pair(0, 0), std::make_pair(37, 21), std::make_pair(99, 59)})
        EXPECT_EQ(pixels[point.second * 128 + point.first], PatternPixel(point.first, point.second));
    device.UnlockTexture(texture);
}
} // namespace

TEST(GraphicsTexturePixels, APictureGivesUpItsPixelsAndALockReadsThemFromItsFileAgain)
{
    StoreOpenDevice device;
    TextureHandle texture = device.LoadTexture(WritePatternPng("pattern-100x60.png", 100, 60));
    ASSERT_NE(texture, 0u);
    const std::size_t held = device.GetTexturePixelBytes();
    ASSERT_TRUE(device.Store().ReleasePixels(texture));
    // The padded texture is what counts, 128 * 64 pixels of four bytes, or 32768 bytes. The lock
    // inside ExpectPattern then loads them again, which brings the total back to the old value.
    EXPECT_EQ(device.GetTexturePixelBytes(), held - 128 * 64 * 4);
    ExpectPattern(device, texture);
    EXPECT_EQ(device.GetTexturePixelBytes(), held);
}

TEST(GraphicsTexturePixels, OnlyAnUnlockedPictureAsItsFileHasItGivesUpItsPixels)
{
    StoreOpenDevice device;
    const std::string file = WritePatternPng("pattern-100x60.png", 100, 60);
    const TextureHandle made = device.CreateTexture(16, 16);
    const TextureHandle written = device.LoadTexture(file);
    ASSERT_NE(device.LockTexture(written, false, 0, 0, 4, 4), nullptr);
    device.UnlockTexture(written);
    const TextureHandle locked = device.LoadTexture(file);
    ASSERT_NE(device.LockTexture(locked, true, 0, 0, 4, 4), nullptr);
    const TextureHandle readOnce = device.LoadTexture(file);
    ASSERT_NE(device.LockTexture(readOnce, true, 0, 0, 4, 4), nullptr);
    device.UnlockTexture(readOnce);
    // Pixels may go only if the file can give the same ones back and nobody holds a pointer to
    // them. A texture made at run time has no file, and a lock for writing rules out release even
    // though nothing was written through it here.
    const struct
    {
        const char* what;
        TextureHandle texture;
        bool released;
    } cases[] = {{"made at run time", made, false},
                 {"written by a lock", written, false},
                 {"locked", locked, false},
                 {"only read by a lock", readOnce, true}};
    for (const auto& c : cases)
        EXPECT_EQ(device.Store().ReleasePixels(c.texture), c.released) << c.what;
    device.UnlockTexture(locked);
}

TEST(GraphicsTexturePixels, APictureWhoseFileChangedSizeStaysBlankWithAnError)
{
    StoreOpenDevice device;
    const std::string file = WritePatternPng("pattern-changing.png", 100, 60);
    TextureHandle texture = device.LoadTexture(file);
    ASSERT_TRUE(device.Store().ReleasePixels(texture));
    // The same path now holds a picture 300 wide, which no longer fits the texture of 128 by 64
    // that was made for the old one.
    WritePatternPng("pattern-changing.png", 300, 60);
    EXPECT_EQ(device.LockTexture(texture, true, 0, 0, 0, 0), nullptr);
    EXPECT_NE(device.GetErrorMessage().find("pattern-changing.png"), std::string::npos) << device.GetErrorMessage();
    // Blank from then on, and never given up again.
    const std::uint32_t* pixels = device.LockTexture(texture, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    // The texture keeps its old padded width of 128, so this is still the point (37, 21).
    EXPECT_EQ(pixels[21 * 128 + 37], 0u);
    device.UnlockTexture(texture);
    EXPECT_FALSE(device.Store().ReleasePixels(texture));
}
