#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

namespace core_process {

// A picture the autopilot took ("shot NAME PATH"), with the box of the
// component it names, in window pixels.
struct RoadShot {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int boxWidth = 0;
    int boxHeight = 0;

    uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// The picture NAME.png of the folder and its box as the log gives it; false
// when either is missing or the box does not lie in the picture.
inline bool ReadRoadShot(const std::string& log, const std::string& folder, const std::string& name, RoadShot& shot)
{
    const std::string mark = "Autopilot: shot " + name + ": ";
    const size_t at = log.find(mark);
    const size_t boxAt = at == std::string::npos ? at : log.find(" at ", at + mark.size());
    if (boxAt == std::string::npos)
        return false;
    std::istringstream box(log.substr(boxAt + 4));
    box >> shot.left >> shot.top >> shot.boxWidth >> shot.boxHeight;
    std::ifstream file(folder + name + ".png", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!box || !DecodeImage(bytes, shot.pixels, shot.width, shot.height, error))
        return false;
    return shot.left >= 0 && shot.top >= 0 && shot.boxWidth > 0 && shot.boxHeight > 0 &&
           shot.left + shot.boxWidth <= shot.width && shot.top + shot.boxHeight <= shot.height;
}

// Pixels of the first picture's box that differ in the second, which has
// the same size.
inline int DifferingPixels(const RoadShot& a, const RoadShot& b)
{
    int differing = 0;
    for (int y = a.top; y < a.top + a.boxHeight; ++y)
        for (int x = a.left; x < a.left + a.boxWidth; ++x)
            differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return differing;
}

} // namespace core_process
