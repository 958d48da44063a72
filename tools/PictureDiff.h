#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixel by pixel comparison of two pictures of one size, for the scripts
// that compare what two builds or two roads drew (scripts/compare-pictures).

// A rectangle of the picture left out of the comparison, in pixels from
// the top left corner.
struct PictureMask {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// "X,Y,WIDTH,HEIGHT", each a whole number, the width and height above 0;
// false for anything else.
bool ReadPictureMask(const std::string& text, PictureMask& mask);

// A picture file's pixels, ARGB, row by row.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// The picture in the file; false, with the reason in error, when it cannot
// be read or decoded.
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);

struct PictureDifference {
    int64_t differing = 0; // pixels outside the masks
    // The smallest rectangle around them, when any.
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    // The second picture dimmed, its differing pixels in full magenta and
    // the masks' edges in yellow, for a person to see where they lie.
    std::vector<uint32_t> marked;
};

// Both pictures hold width x height ARGB pixels.
PictureDifference ComparePictures(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second, int width,
                                  int height, const std::vector<PictureMask>& masks);
