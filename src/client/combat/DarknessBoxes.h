#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Vector.h"
#include "scene/SpriteNode.h"

// Where a picture of width x height texels, stretched over the parallelogram
// of corners topLeft, topRight and bottomLeft and filtered linearly, can
// change what lies under it: the boxes, in the corners' frame, outside
// which every pixel samples only clear texels. Boxes are whole blocks of
// blockSize, joined into as few rectangles as rows of blocks allow; they
// share no edge's pixels. A clear texel is one where clear(x, y) is true.
std::vector<NodeBox> DarknessBoxes(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& clear,
                                   const Vector2& topLeft, const Vector2& topRight, const Vector2& bottomLeft,
                                   float blockSize);
