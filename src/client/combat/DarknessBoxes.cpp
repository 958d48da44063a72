/*
 * Turns a mask of clear texels, stretched over a parallelogram, into a short list of axis-aligned
 * boxes that cover wherever the picture may draw. The corners give a grid of blocks around the
 * picture, each texel that is not clear or lies on the edge marks the blocks its filtered
 * footprint can touch, and marked blocks are then joined along rows and down them. Marks are
 * indexed from firstColumn and firstRow, so the picture may lie at negative coordinates.
 */
#include "client/combat/DarknessBoxes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Beyond a texel's reach, for rounding at the rasteriser and at the clip.
const float ReachMargin = 2.0f;

} // namespace

std::vector<NodeBox> DarknessBoxes(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& clear,
                                   const Vector2& topLeft, const Vector2& topRight, const Vector2& bottomLeft,
                                   float blockSize)
{
    std::vector<NodeBox> boxes;
    // The negated comparison also turns away a NaN block size, which a test for blockSize <= 0
    // would let through to the divisions below.
    if (width <= 0 || height <= 0 || !(blockSize > 0.0f))
        return boxes;
    // The steps of one texel: 4 texels from (0, 0) to (8, 0) give alongX (2, 0), so place(1.5, 0)
    // is (3, 0).
    const Vector2 alongX((topRight.x - topLeft.x) / float(width), (topRight.y - topLeft.y) / float(width));
    const Vector2 alongY((bottomLeft.x - topLeft.x) / float(height), (bottomLeft.y - topLeft.y) / float(height));
    const auto place = [&](float u, float v) {
        return Vector2(topLeft.x + alongX.x * u + alongY.x * v, topLeft.y + alongX.y * u + alongY.y * v);
    };
    // The picture's bounds, in blocks.
    float minX = topLeft.x;
    float maxX = topLeft.x;
    float minY = topLeft.y;
    float maxY = topLeft.y;
    // The fourth corner follows from the other three, and topLeft already seeds the bounds.
    for (const Vector2& corner : {place(float(width), 0.0f), place(0.0f, float(height)),
                                  place(float(width), float(height))}) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    // Floor, not a plain cast, as a cast rounds negative values up: with blocks of 16 and minX -5,
    // -7 / 16 must give column -1, not 0. With maxX 30 the last column is 32 / 16 = 2, so there
    // are 4 columns.
    const int32_t firstColumn = int32_t(std::floor((minX - ReachMargin) / blockSize));
    const int32_t firstRow = int32_t(std::floor((minY - ReachMargin) / blockSize));
    const int32_t columns = int32_t(std::floor((maxX + ReachMargin) / blockSize)) - firstColumn + 1;
    const int32_t rows = int32_t(std::floor((maxY + ReachMargin) / blockSize)) - firstRow + 1;
    std::vector<uint8_t> marked(size_t(columns) * size_t(rows), 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The picture's edge texels reach the padding beyond it too.
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            if (!edge && clear(x, y))
                continue;
            // Linear filtering mixes a texel into every sample within one
            // texel of its centre: (x - 0.5, y - 0.5) to (x + 1.5, y + 1.5).
            float left = 0.0f;
            float right = 0.0f;
            float top = 0.0f;
            float bottom = 0.0f;
            bool first = true;
            // The parallelogram may be turned or mirrored, so any of the four footprint corners
            // can be the outermost.
            for (const float u : {float(x) - 0.5f, float(x) + 1.5f}) {
                for (const float v : {float(y) - 0.5f, float(y) + 1.5f}) {
                    const Vector2 p = place(u, v);
                    left = first ? p.x : std::min(left, p.x);
                    right = first ? p.x : std::max(right, p.x);
                    top = first ? p.y : std::min(top, p.y);
                    bottom = first ? p.y : std::max(bottom, p.y);
                    first = false;
                }
            }
            // A footprint reaches half a texel past the picture, which can be more than the grid's
            // margin, hence the clamping: with texels 8 wide the first reaches 4 + 2 out, the grid
            // only 2.
            const int32_t c0 = std::max(0, int32_t(std::floor((left - ReachMargin) / blockSize)) - firstColumn);
            const int32_t c1 = std::min(columns - 1, int32_t(std::floor((right + ReachMargin) / blockSize)) - firstColumn);
            const int32_t r0 = std::max(0, int32_t(std::floor((top - ReachMargin) / blockSize)) - firstRow);
            const int32_t r1 = std::min(rows - 1, int32_t(std::floor((bottom + ReachMargin) / blockSize)) - firstRow);
            for (int32_t r = r0; r <= r1; ++r)
                std::fill(marked.begin() + r * columns + c0, marked.begin() + r * columns + c1 + 1, uint8_t(1));
        }
    }
    // Runs of marked blocks in each row; a run that repeats the row above's
    // run of the same columns lengthens that one's box.
    std::map<std::pair<int32_t, int32_t>, size_t> open;
    for (int32_t r = 0; r < rows; ++r) {
        // Holds this row's runs only, so a box whose run is not repeated is finished once open is
        // replaced. The values are indices, as push_back may move the boxes.
        std::map<std::pair<int32_t, int32_t>, size_t> next;
        for (int32_t c = 0; c < columns;) {
            if (!marked[size_t(r * columns + c)]) {
                ++c;
                continue;
            }
            const int32_t start = c;
            while (c < columns && marked[size_t(r * columns + c)])
                ++c;
            const std::pair<int32_t, int32_t> run(start, c);
            const float bottom = float(firstRow + r + 1) * blockSize;
            // Runs must match exactly: columns 2 to 5 in two rows and 2 to 6 in the third give two
            // boxes, the first two blocks tall.
            auto above = open.find(run);
            if (above != open.end()) {
                boxes[above->second].bottom = bottom;
                next[run] = above->second;
            } else {
                next[run] = boxes.size();
                boxes.push_back(NodeBox{float(firstColumn + start) * blockSize, float(firstRow + r) * blockSize,
                                        float(firstColumn + c) * blockSize, bottom});
            }
        }
        open = std::move(next);
    }
    return boxes;
}
