#pragma once

#include <cstdint>

class GameContainer;
class GUIComponent;

// The list looks the stuff screens (equipment, change-stuff, shop, trade)
// build their lists with: no panel behind the cells, which keep their own
// colours, and a 34-wide scroll bar. Set before each of them builds its
// lists; the values stay for the lists built after them.
void UseStuffListLooks();

// The height of the cells of the stuff lists that items are dragged
// between (their width shares each frame with its scroll bar), and the
// layer of the dragged item's picture.
constexpr float kStuffCellHeight = 65.0f;
constexpr int32_t kDragLayer = 15;

// Count captions turn orange once the container is full.
constexpr uint32_t kCountColour = 0xFFFFFFFF;
constexpr uint32_t kFullCountColour = 0xFFFF7711;
uint32_t CountColour(int32_t count, int32_t capacity);
// The count against the places ("7/30"), its colour set before its text so
// the caption is laid out in the right colour at once.
void ShowCount(GUIComponent& caption, const GameContainer& container);
