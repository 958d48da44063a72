#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/ListDefaults.h"

// A list whose scroll bar stands inside the frame that holds it: the cells
// and the bar at their right share the frame's width, so the bar neither
// hangs past the frame's edge nor covers the next frame's.
struct ListBesideBar {
    float cellWidth;
    // Where the list stands in x from the middle of the frame.
    float x;
};

// The room a list leaves by default between its frame's edges and its cells
// or bar.
constexpr float kListFrameMargin = 6.0f;
// The room left of rows of text, which would look cramped at the edge.
constexpr float kListTextMargin = 10.0f;

// Columns in a frame width wide, left in from its left edge and the bar of
// the lists built next (ListScrollBarWidth) right in from its right edge.
inline ListBesideBar FitBesideBar(float width, int32_t columns, float left = kListFrameMargin,
                                  float right = kListFrameMargin)
{
    const float count = float(std::max(1, columns));
    const float cellWidth = std::floor((width - left - right - float(ListScrollBarWidth)) / count);
    return {cellWidth, left + count * cellWidth / 2.0f - width / 2.0f};
}
