/*
 * Carries out the moves between two item containers for clicks, right clicks and whole-list
 * transfers, and tells the caller what happened so it can redraw. A held item never leaves its
 * container until it is put down, so ending a hold loses nothing.
 */
#include "client/screens/unit/ChangeStuffMoves.h"

#include "core/Log.h"

namespace {

bool IsSide(int32_t side)
{
    return side >= 0 && side < kExchangeSideCount;
}

} // namespace

CellClick ClickExchangeCell(ExchangeContainers& containers, ExchangeHeld& held, int32_t side, int32_t position)
{
    if (!IsSide(side) || !containers[side])
        return CellClick::Nothing;
    GameContainer& target = *containers[side];
    if (!held.IsHeld()) {
        if (position < 0 || position >= target.GetCount())
            return CellClick::Nothing;
        held.item = target.GetStuffAt(position);
        held.side = side;
        held.index = position;
        return CellClick::PickedUp;
    }
    // The container may have changed since the pick-up, so the item is looked up by id before
    // anything moves.
    if (!IsSide(held.side) || !containers[held.side] || !containers[held.side]->FindStuff(held.item->GetId())) {
        LogLine(LogLevel::Warning) << "ChangeStuff: the held item " << held.item->GetId() << " is gone";
        held.Clear();
        return CellClick::Nothing;
    }
    GameContainer& source = *containers[held.side];
    // Within one side, removing first frees a place even in a full container and makes the
    // position fit the list that hides the held entry: A picked from A B C D and put at 2 gives B
    // C A D.
    if (target.HasRoom() || side == held.side) {
        source.RemoveStuff(held.item->GetId());
        target.AddStuff(held.item, position);
        held.Clear();
        return CellClick::Put;
    }
    IntrusivePtr<StuffItem> other = target.GetStuffAt(position);
    if (position < 0 || !other)
        return CellClick::Nothing;
    // Both items leave before either is added, so two full sides can still swap.
    target.RemoveStuff(other->GetId());
    source.RemoveStuff(held.item->GetId());
    target.AddStuff(held.item, position);
    source.AddStuff(other, held.index);
    held.Clear();
    return CellClick::Swapped;
}

bool RightClickExchangeCell(ExchangeContainers& containers, const ExchangeHeld& held, int32_t side, int32_t position)
{
    if (held.IsHeld() || !IsSide(side) || !containers[side] || !containers[1 - side])
        return false;
    GameContainer& from = *containers[side];
    GameContainer& to = *containers[1 - side];
    if (position < 0 || position >= from.GetCount() || !to.HasRoom())
        return false;
    IntrusivePtr<StuffItem> item = from.GetStuffAt(position);
    from.RemoveStuff(item->GetId());
    to.AddStuff(item, position);
    return true;
}

bool MoveAllStuff(GameContainer& from, GameContainer& to)
{
    // One container on both sides would never empty.
    if (&from == &to)
        return false;
    bool moved = false;
    while (from.GetCount() > 0 && to.HasRoom()) {
        // Taking entry 0 and appending keeps the order: A B C into two free places moves A and B
        // and leaves C.
        IntrusivePtr<StuffItem> item = from.GetStuffAt(0);
        to.AddStuff(item, -1);
        from.RemoveStuff(item->GetId());
        moved = true;
    }
    return moved;
}

int32_t FindEquipSlot(const int64_t (&equippedIds)[3], int64_t stuffId)
{
    // An empty slot holds id 0, which would otherwise match.
    if (stuffId == 0)
        return -1;
    for (int32_t slot = 0; slot < 3; ++slot) {
        if (equippedIds[slot] == stuffId)
            return slot;
    }
    return -1;
}
