#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A texture's pixels as its image file holds them, ARGB; empty when the file
// cannot be read.
struct TexturePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
    // Whether the rectangle lies inside the texture.
    bool Holds(int left, int top, int rectWidth, int rectHeight) const
    {
        return !argb.empty() && rectWidth > 0 && rectHeight > 0 && left >= 0 && top >= 0 &&
               left + rectWidth <= width && top + rectHeight <= height;
    }
};

// The texture's pixels by its data name, decoded once for the program.
const TexturePixels& ReadTexturePixels(const std::string& name);
