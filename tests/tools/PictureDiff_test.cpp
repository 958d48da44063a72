/*
 * Tests the picture comparison, the parsing of masks and the reading of picture files. The
 * comparisons work on small grey pictures in which Paint changes single pixels, so that counts,
 * rectangles and marked colours can be worked out by hand. The file test writes a real PNG to a
 * temporary folder and reads it back.
 */
#include "PictureDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ImageCodec.h"
#include "support/TempFolder.h"

namespace {

const int kWidth = 8;
const int kHeight = 6;
const uint32_t kGrey = 0xFF808080;

std::vector<uint32_t> GreyPicture()
{
    return std::vector<uint32_t>(size_t(kWidth * kHeight), kGrey);
}

void Paint(std::vector<uint32_t>& picture, int x, int y, uint32_t argb)
{
    // No bounds check: x must be below 8 and y below 6.
    picture[size_t(y * kWidth + x)] = argb;
}

} // namespace

TEST(PictureDiff, CountsTheDifferingPixelsOutsideTheMasksAndTheRectangleAroundThem)
{
    const std::vector<uint32_t> first = GreyPicture();
    std::vector<uint32_t> second = GreyPicture();
    // Red differs by a single step, which must count, as there is no tolerance.
    Paint(second, 1, 1, 0xFF818080);
    Paint(second, 6, 4, 0x00808080); // the alpha alone
    Paint(second, 4, 0, 0xFFFFFFFF);
    struct Case {
        const char* name;
        std::vector<PictureMask> masks;
        int64_t differing;
        int left, top, right, bottom;
    };
    // The painted pixels are (1,1), (6,4) and (4,0), so unmasked the rectangle runs from 1,0 to
    // 6,4, both ends included. Masking (4,0) moves the top to 1; the two masks leave (4,0) alone,
    // giving 4,0 to 4,0. The mask beside the pixels covers columns 2 and 3 and must not reach
    // column 4. With all masked, right and bottom of -1 mark an empty rectangle.
    const Case cases[] = {
        {"no mask", {}, 3, 1, 0, 6, 4},
        {"one pixel masked", {{4, 0, 1, 1}}, 2, 1, 1, 6, 4},
        {"a mask beside the pixels leaves them", {{2, 0, 2, 6}}, 3, 1, 0, 6, 4},
        {"two masks", {{0, 0, 2, 2}, {6, 4, 1, 1}}, 1, 4, 0, 4, 0},
        {"all masked", {{0, 0, kWidth, kHeight}}, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        const PictureDifference difference = ComparePictures(first, second, kWidth, kHeight, c.masks);
        EXPECT_EQ(difference.differing, c.differing) << c.name;
        EXPECT_EQ(difference.left, c.left) << c.name;
        EXPECT_EQ(difference.top, c.top) << c.name;
        EXPECT_EQ(difference.right, c.right) << c.name;
        EXPECT_EQ(difference.bottom, c.bottom) << c.name;
    }
    EXPECT_EQ(ComparePictures(first, first, kWidth, kHeight, {}).differing, 0);
}

TEST(PictureDiff, TheMarkedPictureShowsTheDifferencesOverTheSecondPictureDimmedAndTheMasksEdges)
{
    const std::vector<uint32_t> first = GreyPicture();
    std::vector<uint32_t> second = GreyPicture();
    Paint(second, 1, 1, 0xFFFFFFFF);
    Paint(second, 5, 3, 0xFFFFFFFF);
    // The mask covers columns 4 to 6 and rows 2 to 4, so the painted (5,3) is its centre, away
    // from the edge.
    const PictureDifference difference = ComparePictures(first, second, kWidth, kHeight, {{4, 2, 3, 3}});
    // Stops here on a wrong size, since the lines below index into the pixels.
    ASSERT_EQ(difference.marked.size(), second.size());
    EXPECT_EQ(difference.marked[size_t(1 * kWidth + 1)], 0xFFFF00FFu) << "differing";
    // Dimming halves each channel: 0x80 becomes 0x40, and the white pixel in the mask 0x7F.
    EXPECT_EQ(difference.marked[size_t(0 * kWidth + 0)], 0xFF404040u) << "equal, dimmed";
    EXPECT_EQ(difference.marked[size_t(2 * kWidth + 4)], 0xFFFFFF00u) << "the mask's corner";
    EXPECT_EQ(difference.marked[size_t(3 * kWidth + 5)], 0xFF7F7F7Fu) << "inside the mask: the second picture, dimmed";
}

TEST(PictureDiff, AMaskIsFourWholeNumbersWithAWidthAndHeight)
{
    struct Case {
        const char* text;
        bool good;
        int x, y, width, height;
    };
    // The refused texts have too few or too many numbers, a zero width, a sign, a space, other
    // separators, a letter, a number too large for an int, or nothing at all.
    const Case cases[] = {
        {"700,10,60,20", true, 700, 10, 60, 20},
        {"0,0,1,1", true, 0, 0, 1, 1},
        {"700,10,60", false, 0, 0, 0, 0},
        {"700,10,60,20,1", false, 0, 0, 0, 0},
        {"700,10,0,20", false, 0, 0, 0, 0},
        {"-1,10,60,20", false, 0, 0, 0, 0},
        {"700, 10,60,20", false, 0, 0, 0, 0},
        {"700;10;60;20", false, 0, 0, 0, 0},
        {"a,10,60,20", false, 0, 0, 0, 0},
        {"99999999999,10,60,20", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PictureMask mask;
        EXPECT_EQ(ReadPictureMask(c.text, mask), c.good) << c.text;
        // A refused text promises nothing about the mask, so it is not looked at.
        if (c.good) {
            EXPECT_EQ(mask.x, c.x) << c.text;
            EXPECT_EQ(mask.y, c.y) << c.text;
            EXPECT_EQ(mask.width, c.width) << c.text;
            EXPECT_EQ(mask.height, c.height) << c.text;
        }
    }
}

// A picture file reads back as it was written; a missing or broken file
// gives false and says which file it is.
TEST(PictureDiff, ReadsAPictureFileOrSaysWhyItCannot)
{
    TempFolder folder;
    std::vector<uint32_t> written = GreyPicture();
    Paint(written, 3, 2, 0xFF00FF00);
    std::string error;
    ASSERT_TRUE(WritePng(folder.Path() + "/grey.png", written.data(), kWidth, kHeight, error)) << error;
    Picture picture;
    ASSERT_TRUE(ReadPicture(folder.Path() + "/grey.png", picture, error)) << error;
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    // PNG is lossless, so the pixels must match exactly.
    EXPECT_EQ(picture.pixels, written);

    const std::string broken = folder.WriteFile("broken.png", "not a picture");
    // One path fails on opening and the other on decoding; both messages must name the file.
    for (const std::string& path : {folder.Path() + "/missing.png", broken}) {
        // Cleared so that the previous path's message cannot be taken for this one's.
        error.clear();
        EXPECT_FALSE(ReadPicture(path, picture, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}
