/*
 * Turns clicks on lists and slots into changes of an EquipDesk, where a worn item is just an id in
 * ids while the item itself lies in side 0. Presses and releases run through PickOrPlace to
 * PickUp, PlaceOnSlot or PlaceOnList; right clicks and bulk moves change the desk directly. A
 * carry is a pointer plus pickSource, from which CarriedSide derives the container, so the two
 * must agree. An item that leaves side 0 can leave its id on a slot; ResolveWornSlots, run by both
 * Apply functions, clears such ids. changesUnsent gathers over several calls, and no function here
 * resets it.
 */
#include "client/screens/unit/StuffMoves.h"

#include "client/items/StuffUpgrade.h"
#include "client/items/WeaponPrototype.h"

namespace {

const char* const kSoundUseArmor = "/sound/usearmor.ogg";
const char* const kSoundUseWeapon = "/sound/useweapon.ogg";
const char* const kSoundDropped = "/sound/stuffdropped.ogg";

const char* UseSound(int32_t slot)
{
    return slot == 0 ? kSoundUseArmor : kSoundUseWeapon;
}

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < kEquipSlotCount;
}

bool ValidSide(int32_t side)
{
    return side == 0 || side == 1;
}

// Builds the outcome of a rule that changed the desk; a refusal returns a plain MoveOutcome
// instead, which asks the screen for nothing.
MoveOutcome Changed(const char* sound, bool carryChanged)
{
    MoveOutcome outcome;
    outcome.carryChanged = carryChanged;
    outcome.refresh = true;
    // Assigning a null pointer to a std::string is undefined, so a silent change leaves the string
    // empty.
    if (sound != nullptr)
        outcome.sound = sound;
    return outcome;
}

// The id stands in this slot only: a worn item put on another slot moves.
void Wear(EquipDesk& desk, int32_t slot, uint64_t stuffId)
{
    for (int32_t other = 0; other < kEquipSlotCount; ++other) {
        if (other != slot && desk.ids[other] == stuffId)
            desk.ids[other] = 0;
    }
    desk.ids[slot] = stuffId;
}

// Runs while nothing is carried, so the list position equals the index in the container. The item
// is not taken out of its container; from a slot just the worn id is cleared. A worn item picked
// from the list keeps its slot id during the carry.
MoveOutcome PickUp(EquipDesk& desk, int32_t target, int32_t position)
{
    const int32_t slot = SlotOfTarget(desk.mode, target);
    IntrusivePtr<StuffItem> item;
    if (slot >= 0)
        item = desk.SlotItem(slot);
    else
        item = desk.ListItemAt(desk.mode == EquipMode::Storage ? target : 0, position);
    if (!item)
        return MoveOutcome();
    desk.carried = item;
    desk.pickSource = target;
    desk.pickIndex = slot >= 0 ? 0 : position;
    if (slot >= 0)
        desk.ids[slot] = 0;
    // Inventory mode needs no flag here, because ApplyInventoryChanges finds differences by
    // comparing ids and containers.
    if (desk.mode == EquipMode::Storage)
        desk.changesUnsent = true;
    return Changed(nullptr, true);
}

// Asks without changing anything: the upgrade stays carried while the box is open, and
// InstallUpgrade relies on that when the answer is yes.
MoveOutcome AskUpgrade(const IntrusivePtr<StuffItem>& target, const StuffItem& upgrade)
{
    MoveOutcome outcome;
    outcome.box = target->CanApplyUpgrade(&upgrade) ? MoveOutcome::Box::UpgradeQuery : MoveOutcome::Box::UpgradeError;
    outcome.boxItem = target;
    return outcome;
}

// Puts the carried item on a slot and makes the item worn there, if there is one, the new carried
// item. A refusal leaves the carry as it was, so the player can try another target.
MoveOutcome PlaceOnSlot(EquipDesk& desk, int32_t target, bool* placedOnSlot)
{
    const int32_t slot = SlotOfTarget(desk.mode, target);
    IntrusivePtr<StuffItem> former;
    if (desk.ids[slot] != 0 && target != desk.pickSource)
        former = desk.SlotItem(slot);
    // A worn item picked from the list still has its id on the slot, so it can be dropped onto
    // itself. That ends the carry and leaves it worn.
    if (former == desk.carried && former) {
        CancelCarry(desk);
        return Changed(nullptr, true);
    }
    // This comes before the fit check, as an upgrade dropped on a worn item is meant for that item
    // and not for the slot.
    if (desk.carried->GetKind() == StuffUpgradeKind && former)
        return AskUpgrade(former, *desk.carried);
    if (placedOnSlot != nullptr)
        *placedOnSlot = true;
    const bool fromStorage = desk.CarriedSide() == 1;
    // An item from the storage needs a place in the unit's container. When that is full, a swap
    // still works because the former item moves out; an empty slot offers no such exchange.
    if (fromStorage && !desk.sides[0]->HasRoom() && !former)
        return MoveOutcome();
    const SlotCheck check = CheckSlot(desk, slot, desk.carried.Get());
    if (check != SlotCheck::Fits) {
        MoveOutcome outcome;
        // An item of the wrong kind is refused silently; one that fits but asks too much of the
        // unit gets a box.
        if (check == SlotCheck::Requirements) {
            outcome.box = MoveOutcome::Box::Requirements;
            outcome.boxItem = desk.carried;
        }
        return outcome;
    }
    const IntrusivePtr<StuffItem> placed = desk.carried;
    Wear(desk, slot, uint64_t(placed->GetId()));
    if (desk.mode == EquipMode::Storage)
        desk.changesUnsent = true;
    if (fromStorage) {
        GameContainer& storage = *desk.sides[1];
        storage.RemoveStuff(placed->GetId());
        // The former item leaves side 0 before the placed one enters, so a full container has a
        // place again. It takes the placed item's old position in the storage.
        if (former) {
            desk.sides[0]->RemoveStuff(former->GetId());
            storage.AddStuff(former, desk.pickIndex);
        }
        desk.sides[0]->AddStuff(placed, -1);
    }
    // pickSource is left alone and still gives the right side: after a storage swap the former
    // item lies in the storage, otherwise both items stayed in side 0.
    desk.carried = former;
    return Changed(UseSound(slot), true);
}

// Puts the carried item into a list and ends the carry. Within the unit's own container this is a
// reorder; an item picked from a slot is thereby unworn, since PickUp already cleared its id.
MoveOutcome PlaceOnList(EquipDesk& desk, int32_t target, int32_t position)
{
    if (desk.mode == EquipMode::Inventory || (target == 0 && desk.CarriedSide() == 0)) {
        desk.sides[0]->MoveStuff(desk.carried->GetId(), position);
        if (desk.mode == EquipMode::Storage)
            desk.changesUnsent = true;
    } else {
        GameContainer& source = *desk.sides[desk.CarriedSide()];
        GameContainer& destination = *desk.sides[target];
        // A full destination trades places: a storage item picked at 4 and dropped on unit
        // position 2 sends the unit's item from 2 to storage position 4. Without an item at that
        // position the move is refused and the carry goes on.
        if (!destination.HasRoom() && &destination != &source) {
            const IntrusivePtr<StuffItem> other = destination.GetStuffAt(position);
            if (!other || position < 0)
                return MoveOutcome();
            // Both items come out before either goes in, so each container has a free place when
            // it receives one.
            destination.RemoveStuff(other->GetId());
            source.RemoveStuff(desk.carried->GetId());
            destination.AddStuff(desk.carried, position);
            source.AddStuff(other, desk.pickIndex);
        } else {
            // Source and destination may both be the storage. Removing first makes the position
            // right, because the shown list already skips the carried item.
            source.RemoveStuff(desk.carried->GetId());
            destination.AddStuff(desk.carried, position);
        }
        desk.changesUnsent = true;
    }
    desk.carried = nullptr;
    return Changed(nullptr, true);
}

// Clears just the worn id; the item stays in side 0 and so remains in the unit's list.
MoveOutcome TakeOff(EquipDesk& desk, int32_t slot)
{
    if (desk.ids[slot] == 0)
        return MoveOutcome();
    desk.ids[slot] = 0;
    desk.changesUnsent = desk.changesUnsent || desk.mode == EquipMode::Storage;
    return Changed(kSoundPut, false);
}

} // namespace

int32_t SlotOfTarget(EquipMode mode, int32_t target)
{
    // In storage mode target 3 gives slot 1, while the list targets 0 and 1 give -2 and -1 and
    // fail the range check.
    const int32_t slot = mode == EquipMode::Storage ? target - 2 : target;
    return ValidSlot(slot) ? slot : -1;
}

int32_t TargetOfSlot(EquipMode mode, int32_t slot)
{
    return mode == EquipMode::Storage ? slot + 2 : slot;
}

PressMemory ResetPressMemory(EquipMode mode)
{
    // Neither state names a real target: -1 is the list in inventory mode, hence -10 there, while
    // storage targets start at 0. A release with no press remembered therefore acts.
    return mode == EquipMode::Storage ? PressMemory{-1, -10} : PressMemory{-10, -10};
}

bool ReleaseActs(const PressMemory& memory, int32_t target, int32_t index)
{
    // After a press at (1, 3), a release at (1, 3) does nothing and the item stays carried for a
    // second click; a release at (1, 4) acts as a drag.
    return memory.target != target || memory.index != index;
}

int32_t EquipDesk::CarriedSide() const
{
    // Slots and the unit's list both mean side 0. The answer rests on pickSource alone and has
    // meaning only during a carry.
    return mode == EquipMode::Storage && pickSource == kStorageStoreTarget ? 1 : 0;
}

IntrusivePtr<StuffItem> EquipDesk::SlotItem(int32_t slot) const
{
    if (!ValidSlot(slot) || ids[slot] == 0 || !sides[0])
        return nullptr;
    return sides[0]->FindStuff(int64_t(ids[slot]));
}

int32_t EquipDesk::FindWornSlot(int64_t stuffId) const
{
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        // Empty slots hold 0, so without the test an id of 0 would be reported as worn.
        if (stuffId != 0 && ids[slot] == uint64_t(stuffId))
            return slot;
    }
    return -1;
}

IntrusivePtr<StuffItem> EquipDesk::ListItemAt(int32_t side, int32_t position) const
{
    if (!ValidSide(side) || !sides[side] || position < 0)
        return nullptr;
    int32_t index = 0;
    for (const IntrusivePtr<StuffItem>& item : sides[side]->GetItems()) {
        // The carried item takes up no position: with A, B, C in the container and B carried,
        // position 1 is C.
        if (item == carried)
            continue;
        if (index++ == position)
            return item;
    }
    return nullptr;
}

// The kind is checked first, so Requirements is reported only for an item that belongs on the
// slot.
SlotCheck CheckSlot(const EquipDesk& desk, int32_t slot, const StuffItem* item)
{
    if (!StuffItem::FitsEquipSlot(item, slot))
        return SlotCheck::WrongKind;
    if (!item->MeetsRequirements(&desk.stats, desk.level, false))
        return SlotCheck::Requirements;
    return SlotCheck::Fits;
}

bool CancelCarry(EquipDesk& desk)
{
    if (!desk.carried)
        return false;
    // An item picked from a list never left its container, so ending the carry is enough; one from
    // a slot needs its id written back.
    const int32_t slot = SlotOfTarget(desk.mode, desk.pickSource);
    if (slot >= 0)
        Wear(desk, slot, uint64_t(desk.carried->GetId()));
    desk.carried = nullptr;
    return true;
}

// Unlike CancelCarry, this does not restore a slot: an item picked from one stays in side 0
// unworn.
bool EndCarry(EquipDesk& desk)
{
    const bool carrying = desk.IsCarrying();
    desk.carried = nullptr;
    return carrying;
}

MoveOutcome PickOrPlace(EquipDesk& desk, int32_t target, int32_t position, bool* placedOnSlot)
{
    const bool isSlot = SlotOfTarget(desk.mode, target) >= 0;
    const bool isList = desk.mode == EquipMode::Storage ? ValidSide(target) : target == kInventoryListTarget;
    // Storage mode needs both containers, as either may be the source or the destination;
    // inventory picks and placements touch side 0 alone.
    if (!desk.sides[0] || (!isSlot && !isList) || (desk.mode == EquipMode::Storage && !desk.sides[1]))
        return MoveOutcome();
    if (!desk.carried)
        return PickUp(desk, target, position);
    if (isSlot)
        return PlaceOnSlot(desk, target, placedOnSlot);
    return PlaceOnList(desk, target, position);
}

MoveOutcome PressAt(EquipDesk& desk, PressMemory& memory, int32_t target, int32_t index, bool* placedOnSlot)
{
    // The spot is remembered even when nothing could be picked or placed, so the release on the
    // same spot cannot undo what the press did.
    memory = PressMemory{target, index};
    return PickOrPlace(desk, target, index, placedOnSlot);
}

MoveOutcome ReleaseAt(EquipDesk& desk, PressMemory& memory, int32_t target, int32_t index, bool* placedOnSlot)
{
    MoveOutcome outcome;
    if (ReleaseActs(memory, target, index))
        outcome = PickOrPlace(desk, target, index, placedOnSlot);
    memory = ResetPressMemory(desk.mode);
    return outcome;
}

// Tries the slots in order, so an item that fits slots 1 and 2 goes to 2 when 1 is taken. An
// occupied slot is not swapped.
MoveOutcome QuickEquip(EquipDesk& desk, int32_t target, int32_t position)
{
    if (desk.carried || !desk.sides[0])
        return MoveOutcome();
    const int32_t slot = SlotOfTarget(desk.mode, target);
    if (slot >= 0)
        return TakeOff(desk, slot);
    if (target != kInventoryListTarget)
        return MoveOutcome();
    const IntrusivePtr<StuffItem> item = desk.ListItemAt(0, position);
    // The id is written below without Wear, so an item already worn must be turned away here or it
    // would stand in two slots.
    if (!item || desk.FindWornSlot(item->GetId()) >= 0)
        return MoveOutcome();
    for (int32_t free = 0; free < kEquipSlotCount; ++free) {
        if (desk.ids[free] == 0 && CheckSlot(desk, free, item.Get()) == SlotCheck::Fits) {
            desk.ids[free] = uint64_t(item->GetId());
            return Changed(UseSound(free), false);
        }
    }
    return MoveOutcome();
}

MoveOutcome QuickTransfer(EquipDesk& desk, int32_t target, int32_t position)
{
    if (desk.carried || !desk.sides[0] || !desk.sides[1])
        return MoveOutcome();
    const int32_t slot = SlotOfTarget(desk.mode, target);
    if (slot >= 0)
        return TakeOff(desk, slot);
    if (!ValidSide(target))
        return MoveOutcome();
    GameContainer& other = *desk.sides[1 - target];
    const IntrusivePtr<StuffItem> item = desk.ListItemAt(target, position);
    if (!item || !other.HasRoom())
        return MoveOutcome();
    // The local pointer holds the item while it is in neither container. If it was worn, its id
    // stays on the slot until ResolveWornSlots runs.
    desk.sides[target]->RemoveStuff(item->GetId());
    other.AddStuff(item, -1);
    desk.changesUnsent = true;
    return Changed(kSoundPut, false);
}

MoveOutcome MoveAll(EquipDesk& desk, int32_t side)
{
    if (!ValidSide(side) || !desk.sides[0] || !desk.sides[1])
        return MoveOutcome();
    MoveOutcome outcome = Changed(nullptr, EndCarry(desk));
    GameContainer& from = *desk.sides[side];
    GameContainer& to = *desk.sides[1 - side];
    // Takes the first item each time and appends it, which keeps the order; whatever finds no room
    // stays behind. The flag is set inside the loop, so an empty or blocked move leaves nothing to
    // send.
    while (from.GetCount() > 0 && to.HasRoom()) {
        desk.changesUnsent = true;
        const IntrusivePtr<StuffItem> item = from.GetStuffAt(0);
        to.AddStuff(item, -1);
        from.RemoveStuff(item->GetId());
    }
    return outcome;
}

MoveOutcome DropCarried(EquipDesk& desk)
{
    if (!desk.carried || !desk.sides[0] || !desk.sides[1])
        return MoveOutcome();
    const int64_t id = desk.carried->GetId();
    if (desk.mode == EquipMode::Inventory) {
        desk.sides[1]->AddStuff(desk.carried, -1);
        desk.sides[0]->RemoveStuff(id);
    } else {
        // No other container receives the item here, so in storage mode it is gone from the
        // player's stuff.
        desk.sides[desk.CarriedSide()]->RemoveStuff(id);
        desk.changesUnsent = true;
    }
    desk.carried = nullptr;
    return Changed(kSoundDropped, true);
}

MoveOutcome DropAll(EquipDesk& desk)
{
    // A carry blocks this, where MoveAll, SortSide and PackSide end it and go on.
    if (desk.carried || !desk.sides[0] || desk.sides[0]->GetCount() == 0)
        return MoveOutcome();
    desk.sides[0]->Clear();
    desk.changesUnsent = true;
    return Changed(kSoundDropped, false);
}

MoveOutcome SortSide(EquipDesk& desk, int32_t side)
{
    if (!ValidSide(side) || !desk.sides[side])
        return MoveOutcome();
    // Sorting changes the positions, so a carry kept through it would hold an outdated pickIndex.
    MoveOutcome outcome = Changed(nullptr, EndCarry(desk));
    desk.sides[side]->Sort();
    desk.changesUnsent = true;
    return outcome;
}

MoveOutcome PackSide(EquipDesk& desk, int32_t side)
{
    if (!ValidSide(side) || !desk.sides[side])
        return MoveOutcome();
    MoveOutcome outcome = Changed(nullptr, EndCarry(desk));
    if (desk.sides[side]->MergeStacks(0))
        desk.changesUnsent = true;
    return outcome;
}

MoveOutcome GiveCarried(EquipDesk& desk, GameContainer& other)
{
    if (!desk.carried || !other.HasRoom())
        return MoveOutcome();
    GameContainer* source = desk.sides[desk.CarriedSide()].Get();
    // The item is added to the other container only after its removal succeeded, so a failed
    // removal cannot duplicate it.
    if (source == nullptr || source == &other || !source->RemoveStuff(desk.carried->GetId()))
        return MoveOutcome();
    other.AddStuff(desk.carried, -1);
    desk.carried = nullptr;
    desk.changesUnsent = true;
    return Changed(nullptr, true);
}

// Runs after the player's answer, when the desk may have changed since the question. The upgrade
// must still be the carried item and the target must still lie in side 0, and the match is tested
// again.
bool InstallUpgrade(EquipDesk& desk, int64_t targetId, int64_t upgradeId)
{
    if (!desk.carried || desk.carried->GetId() != upgradeId || !desk.sides[0])
        return false;
    GameContainer* source = desk.sides[desk.CarriedSide()].Get();
    const IntrusivePtr<StuffItem> target = desk.sides[0]->FindStuff(targetId);
    const IntrusivePtr<StuffItem> upgrade = source != nullptr ? source->FindStuff(upgradeId) : nullptr;
    if (!target || !upgrade || !target->CanApplyUpgrade(upgrade.Get()))
        return false;
    // CanApplyUpgrade accepts upgrade prototypes only.
    const StuffUpgrade* kind = static_cast<const StuffUpgrade*>(upgrade->GetPrototype().Get());
    source->RemoveStuff(upgradeId);
    // The upgrade item is used up; the target keeps an id that depends on its own prototype as
    // well as on the upgrade.
    target->SetOwnUpgradeId(kind->GetType(), uint16_t(kind->GetInstalledProtoId(int16_t(target->GetPrototypeId()))));
    desk.carried = nullptr;
    desk.changesUnsent = true;
    return true;
}

uint32_t ResolveWornSlots(EquipDesk& desk)
{
    uint32_t emptied = 0;
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (desk.ids[slot] == 0)
            continue;
        const IntrusivePtr<StuffItem> item = desk.SlotItem(slot);
        // With ids {0, 7, 7} slot 1 keeps 7, slot 2 is emptied and the result is 4. Because slots
        // are cleared as the loop goes, an id that does not suit its first slot can still stay in
        // a later one.
        const bool twice = desk.FindWornSlot(int64_t(desk.ids[slot])) != slot;
        if (!item || twice || CheckSlot(desk, slot, item.Get()) != SlotCheck::Fits) {
            desk.ids[slot] = 0;
            emptied |= 1u << slot;
        }
    }
    if (emptied != 0)
        desk.changesUnsent = true;
    return emptied;
}

// Nothing is written or sent while the inventory is not editable. recorded must be a different
// container from side 0, because it is cleared before the working items are copied into it.
ApplySend ApplyInventoryChanges(EquipDesk& desk, Unit& unit, GameContainer& recorded, bool editable, bool inCombat,
                                bool sendNow)
{
    if (!editable || !desk.sides[0])
        return ApplySend::Nothing;
    const GameContainer& working = *desk.sides[0];
    bool changed = !working.IsSameAs(&recorded);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (desk.ids[slot] != unit.GetEquippedStuffId(slot)) {
            unit.SetEquippedStuffId(slot, desk.ids[slot]);
            changed = true;
        }
    }
    // The working ids are already in the unit at this point, so slots emptied now must be written
    // a second time as 0.
    const uint32_t emptied = ResolveWornSlots(desk);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if ((emptied & (1u << slot)) != 0) {
            unit.SetEquippedStuffId(slot, 0);
            changed = true;
        }
    }
    if (changed) {
        recorded.Clear();
        for (const IntrusivePtr<StuffItem>& item : working.GetItems())
            recorded.AddStuff(item, -1);
        desk.changesUnsent = true;
        if (inCombat)
            return ApplySend::InventoryChange;
    }
    // This tests the collected flag and not just this call's changes, so changes applied earlier
    // without sendNow go out with a later call. In battle only a change found in this very call is
    // reported.
    if (!inCombat && desk.changesUnsent && sendNow)
        return ApplySend::StuffTransfer;
    return ApplySend::Nothing;
}

ApplySend ApplyStorageChanges(EquipDesk& desk, Unit& unit, bool sendNow)
{
    if (!desk.sides[0])
        return ApplySend::Nothing;
    // Resolving before the comparison lets one loop write both the player's changes and the
    // emptied slots.
    ResolveWornSlots(desk);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (desk.ids[slot] != unit.GetEquippedStuffId(slot)) {
            unit.SetEquippedStuffId(slot, desk.ids[slot]);
            desk.changesUnsent = true;
        }
    }
    return desk.changesUnsent && sendNow ? ApplySend::StuffTransfer : ApplySend::Nothing;
}

SlotMark MarkSlot(const EquipDesk& desk, int32_t slot)
{
    if (!desk.carried || !ValidSlot(slot))
        return SlotMark::None;
    const IntrusivePtr<StuffItem> worn = desk.SlotItem(slot);
    // Tested first because an upgrade would fail the slot's own kind check, although dropping it
    // on the worn item is possible.
    if (worn && worn->CanApplyUpgrade(desk.carried.Get()))
        return SlotMark::Highlight;
    // Inventory mode marks by kind alone; unmet requirements show up when the item is placed.
    if (desk.mode == EquipMode::Inventory)
        return StuffItem::FitsEquipSlot(desk.carried.Get(), slot) ? SlotMark::Highlight : SlotMark::None;
    if (CheckSlot(desk, slot, desk.carried.Get()) != SlotCheck::Fits)
        return SlotMark::Disable;
    // The same case PlaceOnSlot refuses: the item would fit, but the unit's container is full and
    // the slot has nothing to swap.
    if (desk.CarriedSide() == 1 && !desk.sides[0]->HasRoom() && desk.ids[slot] == 0)
        return SlotMark::Lock;
    return SlotMark::Highlight;
}

bool IsInventoryEditable(const InventoryTurn& turn)
{
    if (!turn.inCombat)
        return true;
    // Having exactly the cost is enough: 4 points allow a cost of 4, 3 do not. Outside combat none
    // of these fields count.
    return turn.alive && !turn.walking && turn.ownTurn && turn.actionPoints >= turn.actionCost;
}

std::string ViewOnlyKey(const InventoryTurn& turn, bool editable)
{
    if (editable)
        return std::string();
    if (!turn.ownTurn)
        return "Screen.Inventory.ViewOnly1";
    // On the own turn this key also covers a dead unit and too few action points.
    return turn.walking ? std::string() : "Screen.Inventory.ViewOnly2";
}

const char* OverloadAction(bool wasOverloaded, bool overloaded)
{
    // No change gives no action, so repeated updates do not start the same one again.
    if (wasOverloaded == overloaded)
        return nullptr;
    return overloaded ? "highlight" : "unhighlight";
}

bool ToggleKeyLatch::Step(bool down)
{
    const bool pressed = down && !m_previous;
    // Updated before the early return, so a key held down counts as one press. Opened with the key
    // down, the steps down, up, down give false, false, true. Opened with it up, the first press
    // only sets m_changed and the second one closes.
    m_previous = down;
    if (!m_changed) {
        m_changed = down != m_initial;
        return false;
    }
    return pressed;
}

int32_t BeginnerWeaponRank(int32_t weaponType)
{
    // melee, pistol, shotgun, submachinegun, assaultrifle, sniperrifle,
    // grenade; the heavy kinds are never suggested first.
    static const int32_t kRanks[] = {2, 4, 5, 6, 7, 1, 3};
    // The bound follows the table's length, so types beyond its seven entries rank 0.
    if (weaponType < 0 || weaponType >= int32_t(sizeof(kRanks) / sizeof(kRanks[0])))
        return 0;
    return kRanks[weaponType];
}

IntrusivePtr<StuffItem> SuggestBeginnerWeapon(const EquipDesk& desk)
{
    if (!desk.sides[0])
        return nullptr;
    const IntrusivePtr<StuffItem> first = desk.SlotItem(1);
    // Only the first weapon slot decides; a weapon in slot 2 does not stop the suggestion.
    if (first && first->GetPrototypeId() != kBeginnerPlaceholderWeapon)
        return nullptr;
    IntrusivePtr<StuffItem> best;
    int32_t bestRank = 0;
    for (const IntrusivePtr<StuffItem>& item : desk.sides[0]->GetItems()) {
        const WeaponPrototype* weapon = item->GetWeaponPrototype();
        if (weapon == nullptr || desk.ids[1] == uint64_t(item->GetId()) || desk.ids[2] == uint64_t(item->GetId()))
            continue;
        if (!item->MeetsRequirements(&desk.stats, desk.level, false))
            continue;
        const int32_t rank = BeginnerWeaponRank(weapon->GetWeaponType());
        // The first usable weapon is taken even at rank 0, and equal ranks keep the earlier one:
        // ranks 4, 7, 7 return the second item.
        if (!best || rank > bestRank) {
            best = item;
            bestRank = rank;
        }
    }
    return best;
}
