#pragma once

#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/items/StuffItem.h"
#include "core/IntrusivePtr.h"

// The moves of the change-stuff screen as functions over its two containers
// (side 0 the own unit, side 1 the other side) and the item on the mouse,
// so they are tested without a screen. Every move changes the containers at
// once; the screen redraws and plays what the result asks for.

constexpr int32_t kExchangeSideCount = 2;

using ExchangeContainers = IntrusivePtr<GameContainer>[kExchangeSideCount];

// The item on the mouse: it stays in its container (the list hides its
// entry) until it is put down.
struct ExchangeHeld {
    IntrusivePtr<StuffItem> item;
    int32_t side = -1;
    // The list position it was picked from.
    int32_t index = -1;

    bool IsHeld() const { return bool(item); }
    void Clear() { *this = ExchangeHeld(); }
};

enum class CellClick { Nothing, PickedUp, Put, Swapped };

// A left click on position of side's list. Nothing held: the item there is
// picked up. Held: it is put down at the position when the side has room or
// is the side it came from; onto a full other side it swaps with the item at
// the position, and on an empty position it stays held. A held item no
// longer in its container is let go (Nothing, hold ended).
CellClick ClickExchangeCell(ExchangeContainers& containers, ExchangeHeld& held, int32_t side, int32_t position);

// A right click on position of side's list, nothing held: the item moves to
// the same position of the other side (appended past its end) when that side
// has room; true when it moved.
bool RightClickExchangeCell(ExchangeContainers& containers, const ExchangeHeld& held, int32_t side, int32_t position);

// Moves the first items of from to the end of to while from has any and to
// has room; true when any moved.
bool MoveAllStuff(GameContainer& from, GameContainer& to);

// The equipment slot (0 armour, 1 and 2 the weapons) whose id is the stuff
// id, or -1; id 0 is no item.
int32_t FindEquipSlot(const int64_t (&equippedIds)[3], int64_t stuffId);
