/*
 * Stateless arithmetic behind the battle screen's input: scrolling, hit tests on the log corner,
 * list rows and minimap, and how many quit questions to ask. Coordinates have their origin
 * mid-view with y growing downward. A vector from EdgeScroll or ArrowScroll is what ScrollTarget
 * turns into a new position, and a cell from MinimapCellAt needs IsOnMinimap before use, since it
 * isn't clamped to the map.
 */
#include "client/screens/battle/GameScreenRules.h"

#include <algorithm>
#include <cmath>

namespace {

const float kScrollBorderX = 380.0f;
const float kScrollBorderY = 280.0f;
const float kArrowStep = 30.0f;
// A shorter scroll is a hand resting near the edge, not a wish to move.
const float kMinimumScroll = 3.0f;
const float kScrollFactor = 7.0f;
const Vector2 kMinimapCentre(-300.0f, -200.0f);
// A battle this young is left without the warnings.
const int64_t kEarlyQuitTime = 60000;

// Signed overshoot past the border: with border 380, 390 gives 10, -390 gives -10, and 380 itself
// gives 0.
float BeyondBorder(float value, float border)
{
    if (value < -border)
        return value + border;
    if (value > border)
        return value - border;
    return 0.0f;
}

// With both keys held, the lower direction wins.
float Axis(bool lower, bool higher)
{
    return lower ? -kArrowStep : higher ? kArrowStep : 0.0f;
}

float Lowered(float value)
{
    return value < 0.0f ? value - 1.0f : value;
}

bool IsEarly(int64_t sinceStartMs)
{
    return sinceStartMs <= kEarlyQuitTime;
}

} // namespace

Vector2 EdgeScroll(const Vector2& cursor)
{
    return Vector2(BeyondBorder(cursor.x, kScrollBorderX), BeyondBorder(cursor.y, kScrollBorderY));
}

Vector2 ArrowScroll(bool left, bool right, bool up, bool down)
{
    return Vector2(Axis(left, right), Axis(up, down));
}

bool ScrollTarget(const Vector2& position, const Vector2& scroll, Vector2& target)
{
    // At exactly 3 nothing moves and target stays untouched; a scroll of (4, 0) shifts x by -28.
    if (scroll.Length() <= kMinimumScroll)
        return false;
    target = Vector2(position.x - scroll.x * kScrollFactor, position.y - scroll.y * kScrollFactor);
    return true;
}

bool IsInLogZone(const Vector2& cursor)
{
    return cursor.x >= -400.0f && cursor.x < -200.0f && cursor.y > 200.0f && cursor.y <= 300.0f;
}

bool PointsAtMap(const Vector2& cursor, bool overMinimap, bool overComponent)
{
    return !overMinimap && !overComponent && !IsInLogZone(cursor);
}

bool IsOnTopRows(const Vector2& cursor, const Vector2& centre, const Vector2& size, float rowHeight, int32_t rows)
{
    const float top = centre.y - size.y / 2.0f;
    // Rows beyond the panel's height are cut off at its bottom edge, and a negative count leaves
    // an empty band.
    const float bottom = std::min(top + rowHeight * float(std::max(rows, 0)), centre.y + size.y / 2.0f);
    return std::fabs(cursor.x - centre.x) < size.x / 2.0f && cursor.y > top && cursor.y < bottom;
}

Point16 MinimapCellAt(const Vector2& cursor, int16_t width, int16_t height)
{
    const int16_t side = std::max(width, height);
    if (side <= 0)
        return Point16(-1, -1);
    const Vector2 local = cursor - kMinimapCentre;
    // The longer side sets one scale for both axes.
    const float scale = std::sqrt(2.0f) * float(side) / kMinimapSide;
    // Turns the diamond-shaped picture back into map axes; the centre of a 40 by 30 map gives cell
    // (20, 15).
    const float u = Lowered((local.x - local.y) / 2.0f);
    const float v = Lowered((local.x + local.y) / 2.0f);
    return Point16(int16_t(std::trunc(u * scale + float(width / 2))), int16_t(std::trunc(v * scale + float(height / 2))));
}

bool IsOnMinimap(const Point16& cell, int16_t width, int16_t height)
{
    return cell.x > 0 && cell.x < width && cell.y > 0 && cell.y < height;
}

int32_t QuitConfirmationCount(int64_t sinceStartMs, int32_t ownAlive, int32_t teamAlive)
{
    // Equal counts take one question: after 60001 ms, 2 own of 5 team units alive give 2, but 2 of
    // 2 give 1.
    return !IsEarly(sinceStartMs) && ownAlive != 0 && teamAlive > ownAlive ? 2 : 1;
}

bool QuitWarnsFirst(int64_t sinceStartMs, int32_t ownAlive)
{
    return !IsEarly(sinceStartMs) && ownAlive != 0;
}
