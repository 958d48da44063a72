/*
 * Converts between cells and map positions and works out camera moves. Both directions of the
 * projection use the size stored by SetMapSize, so a position holds only for the size it was
 * computed with. A scroll target is turned back into a cell and checked against the map before it
 * is stored, while ScrollStep keeps no state and leaves it to the caller to apply the result.
 */
#include "client/combat/MapView.h"

#include <algorithm>

#include "client/items/NameTables.h"
#include "core/MathUtil.h"

namespace {

const float TileHalfWidth = 30.0f;
const float TileHalfHeight = 15.0f;
// The camera does not move for less than this distance.
const float ScrollDeadZone = 3.0f;
const float MinScrollDistance = 4.0f;
const float MaxScrollDistance = 600.0f;
const float ScrollSpeedPerUnit = 5.0f;

} // namespace

Vector2 MapView::CellToScreen(const Point16& cell, bool inView) const
{
    const float cx = float(cell.x) - float(m_width) * 0.5f;
    const float cy = float(cell.y) - float(m_height) * 0.5f;
    // The added 1 moves the point from the cell's corner to its centre: on a 50 by 50 map cell
    // (25, 25) lies at (30, 0), and ScreenToCell gets 25.5 on both axes, which truncates to 25.
    Vector2 position((cx + cy + 1.0f) * TileHalfWidth, (cy - cx) * TileHalfHeight);
    if (inView) {
        position += GetScrollPosition();
    }
    return position;
}

Point16 MapView::ScreenToCell(const Vector2& point, bool inView) const
{
    Vector2 local = point;
    if (inView) {
        local = local - GetScrollPosition();
    }
    const float x = local.x / TileHalfWidth;
    const float y = local.y / TileHalfHeight;
    float a = (x - y) * 0.5f + float(m_width) * 0.5f;
    float b = (x + y) * 0.5f + float(m_height) * 0.5f;
    // Truncation alone would fold the cells on both sides of 0 into one.
    if (a < 0.0f) {
        a -= 1.0f;
    }
    if (b < 0.0f) {
        b -= 1.0f;
    }
    return Point16(int16_t(int32_t(a)), int16_t(int32_t(b)));
}

bool MapView::ContainsCell(const Point16& cell) const
{
    return cell.x >= 0 && cell.x < m_width && cell.y >= 0 && cell.y < m_height;
}

bool MapView::IsCellOnScreen(const Point16& cell) const
{
    return IsPointInRect(CellToScreen(cell, true), ViewMin, ViewMax);
}

bool MapView::SetScrollTarget(const Vector2& target)
{
    if (!ContainsCell(ScreenToCell(target, false))) {
        return false;
    }
    m_scrollTarget = target;
    return true;
}

Vector2 MapView::ScrollStep(const Vector2& position, const Vector2& target, int32_t elapsedMs)
{
    const Vector2 difference = target - position;
    const float distance = difference.Length();
    // Negated so that a distance that is not a number also leaves the position alone.
    if (!(distance > ScrollDeadZone)) {
        return position;
    }
    const float clamped = std::min(std::max(distance, MinScrollDistance), MaxScrollDistance);
    // At a distance of 100, 20 ms move the camera 100 * 0.1 = 10 units.
    const float step = clamped * (float(elapsedMs) * 0.001f * ScrollSpeedPerUnit);
    return position + difference.Normalized().Scaled(step);
}

void MapView::SetMapSize(int16_t width, int16_t height, const MapGround* ground)
{
    m_width = width;
    m_height = height;
    m_hasGround = ground != nullptr;
    // Reset even without a ground, so the last level's pictures do not stay; AddGroundPicture has
    // to come after this call.
    m_ground = ground != nullptr ? *ground : MapGround();
}

void MapView::AddGroundPicture(const IntrusivePtr<XMLElement>& picture, const Point16& cell)
{
    if (m_hasGround) {
        m_ground.pictures.emplace_back(picture, cell);
    }
}
