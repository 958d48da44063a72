/*
 * Compares two pictures pixel by pixel and draws where they differ. ReadPicture and
 * ReadPictureMask turn files and texts into the pixels and masks that ComparePictures takes. Its
 * one pass over the picture counts the unmasked differences, grows the rectangle around them and
 * paints the marked picture.
 */
#include "PictureDiff.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/ImageCodec.h"

namespace {

const uint32_t kDifferent = 0xFFFF00FF;
const uint32_t kMaskEdge = 0xFFFFFF00;

bool Inside(const PictureMask& mask, int x, int y)
{
    // The far sides are excluded: x 4 with width 3 covers columns 4 to 6.
    return x >= mask.x && x < mask.x + mask.width && y >= mask.y && y < mask.y + mask.height;
}

bool OnEdge(const PictureMask& mask, int x, int y)
{
    return Inside(mask, x, y) &&
           (x == mask.x || y == mask.y || x == mask.x + mask.width - 1 || y == mask.y + mask.height - 1);
}

// Half as bright, opaque.
uint32_t Dimmed(uint32_t argb)
{
    // The shift drops each channel's lowest bit into the top of the next one, and the 7F masks
    // clear it: 0xFFFFFFFF becomes 0xFF7F7F7F.
    return 0xFF000000 | ((argb >> 1) & 0x007F7F7F);
}

} // namespace

bool ReadPictureMask(const std::string& text, PictureMask& mask)
{
    int values[4] = {};
    std::istringstream stream(text);
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && stream.get() != ',')
            return false;
        // The digit test refuses the spaces and signs that >> would accept; >> itself fails on a
        // number too large for an int.
        if (!std::isdigit(stream.peek()) || !(stream >> values[i]))
            return false;
    }
    if (stream.peek() != std::char_traits<char>::eof() || values[2] <= 0 || values[3] <= 0)
        return false;
    // Written only now, so a refused text leaves the caller's mask as it was.
    mask = PictureMask{values[0], values[1], values[2], values[3]};
    return true;
}

PictureDifference ComparePictures(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second, int width,
                                  int height, const std::vector<PictureMask>& masks)
{
    PictureDifference result;
    // Left and top start past the far sides, and right and bottom at -1, so the first differing
    // pixel sets all four.
    result.left = width;
    result.top = height;
    result.marked.resize(second.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const auto masked = [&](const PictureMask& mask) { return Inside(mask, x, y); };
            const auto edge = [&](const PictureMask& mask) { return OnEdge(mask, x, y); };
            uint32_t& shown = result.marked[at];
            shown = Dimmed(second[at]);
            // The edge belongs to the mask, so the masked test below keeps the magenta from
            // covering it.
            if (std::any_of(masks.begin(), masks.end(), edge))
                shown = kMaskEdge;
            if (first[at] == second[at] || std::any_of(masks.begin(), masks.end(), masked))
                continue;
            shown = kDifferent;
            ++result.differing;
            result.left = std::min(result.left, x);
            result.top = std::min(result.top, y);
            result.right = std::max(result.right, x);
            result.bottom = std::max(result.bottom, y);
        }
    }
    // Without a difference, left and top would still hold the picture's size; 0 with right and
    // bottom at -1 is the empty rectangle.
    if (result.differing == 0)
        result.left = result.top = 0;
    return result;
}

bool ReadPicture(const std::string& path, Picture& picture, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!DecodeImage(bytes, picture.pixels, picture.width, picture.height, error)) {
        // The decoder is not given the path, so it is put in front of its reason here.
        error = path + ": " + error;
        return false;
    }
    return true;
}
