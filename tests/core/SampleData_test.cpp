/*
 * Loads the fonts and GUI pictures through the engine's own file, XML and image code and checks
 * what the drawing code relies on. LoadImage turns a resource path into ARGB pixels and is shared
 * by the font fixture and the picture tests. For each font, SetUp reads the XML into a map from
 * character code to cell and then decodes the atlas it names; the font tests inspect those two.
 * The picture tests decode each path and look at single pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/LogLevel.h"
#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/xml/XMLElement.h"
#include "core/util/xml/XMLLoader.h"
#include "platform/ImageCodec.h"
#include "support/LogCapture.h"

// The generated fonts and GUI pictures under data/, read by the resource
// paths the engine uses.
namespace {

// Pixels are stored row by row from the top, with alpha in the highest byte. At and Alpha do not
// check their arguments, so callers must first make sure that the point lies inside the picture.
struct Image {
    std::vector<std::uint32_t> argb;
    int width = 0;
    int height = 0;

    // The cast makes the multiplication run in size_t, so the offset of a large picture cannot
    // overflow int.
    std::uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
    unsigned Alpha(int x, int y) const { return At(x, y) >> 24; }
};

bool IsPowerOfTwo(int n)
{
    // Subtracting 1 flips the lowest set bit and the zeros below it, so the AND is 0 only when a
    // single bit was set: 64 & 63 is 0, but 96 & 95 is 64. Zero and negative sizes are ruled out
    // first.
    return n > 0 && (n & (n - 1)) == 0;
}

// Returns void and fills a parameter because the ASSERT macros can only leave a void function.
// They end this function and not its caller, which is why the calls are wrapped in
// ASSERT_NO_FATAL_FAILURE.
void LoadImage(const std::string& resourcePath, Image& image)
{
    DiskFile file(resourcePath, DiskFile::OpenRead);
    const long size = file.GetSize();
    // Must come before the buffer is made: a negative size would turn into a huge one in the cast
    // to size_t.
    ASSERT_GT(size, 0) << resourcePath;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    ASSERT_EQ(size, file.Read(bytes.data(), size)) << resourcePath;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, image.argb, image.width, image.height, error)) << resourcePath << ": " << error;
    EXPECT_TRUE(IsPowerOfTwo(image.width) && IsPowerOfTwo(image.height))
        << resourcePath << " is " << image.width << " x " << image.height;
}

struct Cell {
    float x, y, width, height;
};

std::string ValueOf(const XMLElement& element, const char* name)
{
    // A missing child gives an empty string instead of a failure, so the caller cannot tell it
    // from an empty element.
    IntrusivePtr<XMLElement> child = element.FindChild(name);
    return child ? child->GetText() : std::string();
}

float Number(const XMLElement& element, const char* name)
{
    // strtof returns 0 for text that is not a number, so a cell without a width gets width 0 and
    // fails the size check in the cell test.
    return std::strtof(ValueOf(element, name).c_str(), nullptr);
}

// Codes every GUI font must draw: ASCII and the Cyrillic letters of the code
// page, Ukrainian, Belarusian, Serbian and Macedonian ones included.
std::vector<unsigned char> RequiredCodes()
{
    std::vector<unsigned char> codes;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. The condition below takes 32 to 126 unconditionally, and from 127 up only the codes
    // that map into the Cyrillic block.
    for (int c = 32; c < 256; ++c) {
        const char32_t code = CodePageToUnicode(static_cast<unsigned char>(c));
        if (c < 127 || (code >= 0x0400 && code <= 0x04FF)) {
            codes.push_back(static_cast<unsigned char>(c));
        }
    }
    return codes;
}

// Each test gets a fresh fixture, so the font is parsed and its atlas decoded again every time. If
// an ASSERT fails in SetUp, the test body does not run, and the tests can rely on a loaded atlas.
class SampleFont : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Created before the loader runs, so that the messages compared further down include those
        // logged while the XML is read.
        LogCapture log;
        IntrusivePtr<XMLElement> root = XMLLoader(GetParam()).Execute(true, false, 0);
        // The loader may return null, and the font element is looked up as a child of what it
        // returns, not taken as the returned element itself.
        IntrusivePtr<XMLElement> font = root ? root->FindChild("font") : nullptr;
        ASSERT_NE(font, nullptr) << GetParam() << " has no <font> root";
        for (const XMLElement::Child& child : font->GetChildren()) {
            const XMLElement& value = *child.second;
            if (child.first == "texture") {
                texture = value.GetText();
            } else if (child.first == "character") {
                // Cells are keyed by character code, and a repeated id replaces the earlier cell.
                // Child elements other than texture and character are ignored.
                cells[StringToLong(ValueOf(value, "id"))] = {Number(value, "x"), Number(value, "y"),
                                                             Number(value, "width"), Number(value, "height")};
            }
        }
        EXPECT_EQ(std::vector<std::string>{}, log.Messages());
        ASSERT_FALSE(texture.empty());
        ASSERT_NO_FATAL_FAILURE(LoadImage(texture, atlas));
    }

    // Adds up the alpha of the cell's pixels, so the result is 0 exactly when the whole cell is
    // transparent. The cell must lie inside the atlas, because the pixel access is unchecked.
    unsigned InkOf(const Cell& cell) const
    {
        unsigned ink = 0;
        for (int y = int(cell.y); y < int(cell.y + cell.height); ++y) {
            for (int x = int(cell.x); x < int(cell.x + cell.width); ++x) {
                ink += atlas.Alpha(x, y);
            }
        }
        return ink;
    }

    std::string texture;
    std::map<long, Cell> cells;
    Image atlas;
};

TEST_P(SampleFont, EveryAsciiAndCyrillicCodeHasACellInsideTheAtlas)
{
    for (unsigned char code : RequiredCodes()) {
        SCOPED_TRACE("code " + std::to_string(code));
        auto found = cells.find(code);
        // Stops here when the code is missing, since the next line would dereference the end
        // iterator.
        ASSERT_NE(found, cells.end());
        const Cell& cell = found->second;
        EXPECT_GT(cell.width, 0);
        EXPECT_GT(cell.height, 0);
        EXPECT_GE(cell.x, 0);
        EXPECT_GE(cell.y, 0);
        // The right edge is exclusive, so a cell may touch the border: x 240 with width 16 fits an
        // atlas 256 wide.
        EXPECT_LE(cell.x + cell.width, atlas.width);
        EXPECT_LE(cell.y + cell.height, atlas.height);
    }
}

// The engine takes its line height from the last character it reads and
// moves the pen by the cell width: every cell must be one line high.
TEST_P(SampleFont, EveryCellIsOneLineHigh)
{
    // An empty map would let the loop below pass without comparing anything.
    ASSERT_FALSE(cells.empty());
    for (const auto& [code, cell] : cells) {
        EXPECT_EQ(cells.begin()->second.height, cell.height) << "code " << code;
    }
}

TEST_P(SampleFont, CellsDoNotOverlap)
{
    for (auto a = cells.begin(); a != cells.end(); ++a) {
        // Starting after a compares each pair once and never a cell with itself.
        for (auto b = std::next(a); b != cells.end(); ++b) {
            const Cell& p = a->second;
            const Cell& q = b->second;
            // Two cells are apart when one ends at or before the start of the other on at least
            // one axis. Shared edges are allowed: x 0 to 8 and x 8 to 16 do not overlap.
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                               q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << "codes " << a->first << " and " << b->first;
        }
    }
}

TEST_P(SampleFont, LettersHaveInkAndTheSpaceHasNone)
{
    // ..., Zhe, ya, Io, io, Yi
    const unsigned char letters[] = {'A', 'g', '0', 0xC6, 0xFF, 0xA8, 0xB8, 0xAF};
    for (unsigned char code : letters) {
        ASSERT_EQ(1u, cells.count(code));
        EXPECT_GT(InkOf(cells[code]), 0u) << "code " << int(code);
    }
    // The index operator would insert a missing code as a cell of size 0, whose ink is 0, and the
    // check below would then pass for a font without a space.
    ASSERT_EQ(1u, cells.count(' '));
    EXPECT_EQ(0u, InkOf(cells[' ']));
}

// White glyphs: the engine tints them by multiplying with the text colour.
TEST_P(SampleFont, InkIsWhite)
{
    for (std::uint32_t pixel : atlas.argb) {
        // Fully transparent pixels may hold any colour, since they are not seen. Partly
        // transparent edge pixels must be pure white too.
        if (pixel >> 24 != 0) {
            ASSERT_EQ(0xFFFFFFu, pixel & 0xFFFFFF);
        }
    }
}

// Every path here runs through all five font tests, so a new font needs only its path added.
INSTANTIATE_TEST_SUITE_P(Fonts, SampleFont,
                         testing::Values("/font/font1.xml", "/font/font2.xml", "/font/font3.xml",
                                         "/font/font4.xml", "/font/font5.xml"));

// Every picture the GUI names by path, and the parts that sample layouts and
// node files build buttons, panels, boxes and scroll bars from.
const char* const kPictures[] = {
    "/texture/effect/black.png",
    "/texture/gui/cursor/arrow.png",
    "/texture/gui/cursor/hand.png",
    "/texture/gui/button-normal.png",
    "/texture/gui/button-hover.png",
    "/texture/gui/button-pressed.png",
    "/texture/gui/button-disabled.png",
    "/texture/gui/panel.png",
    "/texture/gui/hint.png",
    "/texture/gui/editbox.png",
    "/texture/gui/scrollbar-background.png",
    "/texture/gui/scrollbar-minmax.png",
    "/texture/gui/scrollbar-minmax-hl.png",
    "/texture/gui/scrollbar-cursor.png",
    "/texture/gui/scrollbar-cursor-hl.png",
    "/texture/gui/intro/loader.png",
    "/texture/gui/intro/intro1.png",
    "/texture/gui/intro/intro2.png",
    "/texture/gui/intro/intro3.png",
    "/texture/gui/mainmenu.png",
    "/texture/status/upgrade_icon.png",
    "/texture/status/disabled.png",
    "/texture/status/modstuff.png",
    "/texture/status/select.png",
    "/texture/status/enemystatus.png",
    "/texture/gui/screen/dot.png",
    "/texture/gui/screen/frame.png",
    "/texture/gui/screen/tab.png",
    "/texture/gui/screen/tab-hover.png",
    "/texture/gui/screen/tab-selected.png",
    "/texture/gui/screen/gametype.png",
    "/texture/gui/screen/gametype-hover.png",
    "/texture/gui/screen/gametype-switch.png",
    "/texture/status/gametype0.png",
    "/texture/status/gametype1.png",
    "/texture/gui/icon/find.png",
    "/texture/gui/icon/attack.png",
    "/texture/gui/icon/squad.png",
    "/texture/gui/icon/shield.png",
    "/texture/gui/icon/sort.png",
    "/texture/gui/icon/map.png",
    "/texture/gui/icon/rank0.png",
    "/texture/gui/icon/friend.png",
    "/texture/gui/icon/ignore.png",
    "/texture/gui/icon/afk.png",
    "/texture/status/expbar.png",
    "/texture/status/expbar-indicator.png",
    "/texture/status/expbar-caret.png",
    // Battle item use.
    "/texture/gui/cursor/cure.png",
    "/texture/gui/cursor/target.png",
    "/texture/gui/cursor/openinventory.png",
    "/texture/gui/cursor/opencontainer.png",
    "/texture/gui/cursor/pick.png",
    "/texture/gui/cursor/opendoor.png",
    "/texture/gui/icon/change.png",
};

// Holds no state; it only gives the picture tests a parameter type and a suite name of their own.
class SamplePicture : public testing::TestWithParam<const char*> {};

TEST_P(SamplePicture, LoadsAndShowsSomething)
{
    Image image;
    ASSERT_NO_FATAL_FAILURE(LoadImage(GetParam(), image));
    unsigned opaque = 0;
    for (std::uint32_t pixel : image.argb) {
        // The shift binds tighter than the comparison, so this adds 1 for each fully opaque pixel.
        // Partly transparent ones do not count, and a picture made only of those fails.
        opaque += pixel >> 24 == 0xFF;
    }
    EXPECT_GT(opaque, 0u);
}

// The list is read from the array, so a path added to kPictures becomes a test of its own.
INSTANTIATE_TEST_SUITE_P(Gui, SamplePicture, testing::ValuesIn(kPictures));

TEST(SamplePictures, TheTransitionBlackIsOpaqueBlack)
{
    Image image;
    ASSERT_NO_FATAL_FAILURE(LoadImage("/texture/effect/black.png", image));
    for (std::uint32_t pixel : image.argb) {
        // Compares the whole pixel, so both a tinted and a slightly transparent black are
        // rejected.
        ASSERT_EQ(0xFF000000u, pixel);
    }
}

// The pointer is a 64 x 64 quad whose point (16, 16) sits at the mouse
// position: the tip of each shape must be there, with nothing above it.
TEST(SamplePictures, PointersHaveTheirTipAtTheHotSpot)
{
    for (const char* path : {"/texture/gui/cursor/arrow.png", "/texture/gui/cursor/hand.png"}) {
        // These tests loop over paths inside one test, so the trace is what tells which picture a
        // failure belongs to.
        SCOPED_TRACE(path);
        Image image;
        ASSERT_NO_FATAL_FAILURE(LoadImage(path, image));
        // The fixed coordinates below are valid only for this size, so it is asserted before any
        // pixel is read.
        ASSERT_EQ(64, image.width);
        ASSERT_EQ(64, image.height);
        EXPECT_GT(image.Alpha(16, 16), 0u);
        // Covers the full width of the 16 rows above the tip. Pixels beside the tip on its own row
        // are left free.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(0u, image.Alpha(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}

// A badge (a unit perk's icon, a skill step button) fills its square picture
// and holds its light mark inside: the mark has the badge's fill on both
// sides along its row and column.
TEST(SamplePictures, BadgesFillTheirPictureAndHoldTheirMark)
{
    for (const char* path :
         {"/texture/gui/icon/perk1.png", "/texture/gui/icon/perk2.png", "/texture/gui/icon/perk3.png",
          "/texture/gui/icon/perk4.png", "/texture/gui/icon/perk5.png", "/texture/gui/icon/perk6.png",
          "/texture/gui/icon/perk7.png", "/texture/gui/icon/perk10.png", "/texture/gui/icon/inc.png",
          "/texture/gui/icon/dec.png"}) {
        SCOPED_TRACE(path);
        Image image;
        ASSERT_NO_FATAL_FAILURE(LoadImage(path, image));
        // The probes and scans below use one size for both axes, which only a square picture
        // allows.
        ASSERT_EQ(image.width, image.height);
        const int size = image.width;
        const int middle = size / 2;
        // The probes sit slightly inside the middle of each side. For a size of 64 they are (4,
        // 32), (59, 32), (32, 4) and (32, 59), so corners may be rounded and a thin margin may
        // stay empty.
        const int inset = size / 16;
        for (const auto& [x, y] : {std::pair{inset, middle}, std::pair{size - 1 - inset, middle},
                                   std::pair{middle, inset}, std::pair{middle, size - 1 - inset}})
            EXPECT_EQ(image.Alpha(x, y), 0xFFu) << "the badge does not reach " << x << ", " << y;
        // A mark pixel is fully opaque with red, green and blue all at 0xE0 or more. An opaque
        // pixel that is not light belongs to the badge's fill, and a transparent one is neither.
        const auto light = [&](int x, int y) {
            const std::uint32_t pixel = image.At(x, y);
            return image.Alpha(x, y) == 0xFF && ((pixel >> 16) & 0xFF) >= 0xE0 && ((pixel >> 8) & 0xFF) >= 0xE0 &&
                   (pixel & 0xFF) >= 0xE0;
        };
        const auto badge = [&](int x, int y) { return image.Alpha(x, y) == 0xFF && !light(x, y); };
        int marked = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!light(x, y))
                    continue;
                ++marked;
                // The whole row and column are searched in each direction, and one fill pixel per
                // side is enough, so other mark pixels in between do no harm. A light pixel in
                // column 0 has nothing to its left and therefore fails.
                bool left = false, right = false, above = false, below = false;
                for (int i = 0; i < x; ++i)
                    left = left || badge(i, y);
                for (int i = x + 1; i < size; ++i)
                    right = right || badge(i, y);
                for (int i = 0; i < y; ++i)
                    above = above || badge(x, i);
                for (int i = y + 1; i < size; ++i)
                    below = below || badge(x, i);
                ASSERT_TRUE(left && right && above && below) << "the mark leaves the badge at " << x << ", " << y;
            }
        }
        // Without a single light pixel the loops above would check nothing, so a badge that lacks
        // its mark is caught here.
        EXPECT_GT(marked, 0);
    }
}

} // namespace
