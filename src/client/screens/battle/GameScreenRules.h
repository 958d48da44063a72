#pragma once

#include <cstdint>

#include "core/Vector.h"

// The arithmetic of the battle screen's input, apart from the screen so that
// it is checked alone. Points are view coordinates: the origin at the centre
// of the 800 x 600 view, y growing downward.

// The side of the minimap's square picture on the screen.
constexpr float kMinimapSide = 120.0f;

// How far the cursor lies beyond the edge-scroll borders, 20 inside the view;
// (0, 0) inside them.
Vector2 EdgeScroll(const Vector2& cursor);
// The arrow keys held: 30 a frame along each axis, left before right, up
// before down.
Vector2 ArrowScroll(bool left, bool right, bool up, bool down);
// Whether a scroll is long enough to move the camera, and where it sends the
// target from the layer's position: against the scroll, seven times as far.
bool ScrollTarget(const Vector2& position, const Vector2& scroll, Vector2& target);

// The corner of the message log: it never passes the mouse to the map.
bool IsInLogZone(const Vector2& cursor);
// Whether the pointer acts on the map: neither over the minimap, nor over the
// log's corner, nor over a component of the screen.
bool PointsAtMap(const Vector2& cursor, bool overMinimap, bool overComponent);
// Whether the cursor lies on the top rows of a pane of the size centred
// there, across its whole width: the lines a list shows over the map.
bool IsOnTopRows(const Vector2& cursor, const Vector2& centre, const Vector2& size, float rowHeight, int32_t rows);

// The map cell under the cursor on the minimap, a diamond map drawn as an
// upright square 120 wide centred at (-300, -200); (-1, -1) for a map
// without cells.
Point16 MinimapCellAt(const Vector2& cursor, int16_t width, int16_t height);
// Row 0 and column 0 never count as the minimap.
bool IsOnMinimap(const Point16& cell, int16_t width, int16_t height);

// How many times leaving the battle is confirmed: twice after the first
// minute while own units live and team-mates fight on beside them, else once.
int32_t QuitConfirmationCount(int64_t sinceStartMs, int32_t ownAlive, int32_t teamAlive);
// Whether the first question warns of leaving own living units behind.
bool QuitWarnsFirst(int64_t sinceStartMs, int32_t ownAlive);
