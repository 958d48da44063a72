#pragma once

#include <cstdint>
#include <string>

#include "client/items/GameContainer.h"
#include "client/items/StatBlock.h"
#include "client/items/StuffItem.h"
#include "client/units/Unit.h"
#include "core/IntrusivePtr.h"

// The rules of the two equipment screens (the unit inventory in battle and
// the unit storage outside it) as functions over containers and working
// ids, so they are tested without a screen. A screen keeps one EquipDesk,
// calls these and then carries out what the MoveOutcome asks: the carried
// picture, a sound, a box, a refresh.

// Which screen's rules apply. They differ in their target codes, in where a
// carried item may go and in what is sent.
enum class EquipMode { Inventory, Storage };

constexpr int32_t kEquipSlotCount = Unit::EquipSlotCount;
// The sound of an item put down in a list or a slot.
constexpr const char* kSoundPut = "/sound/stuffput.ogg";

// Target codes. Inventory: -1 the item list, 0..2 a slot. Storage: 0 the
// unit's list, 1 the storage list, 2..4 the slots 0..2.
constexpr int32_t kInventoryListTarget = -1;
constexpr int32_t kStorageUnitTarget = 0;
constexpr int32_t kStorageStoreTarget = 1;
// The slot a target code names, or -1 for a list.
int32_t SlotOfTarget(EquipMode mode, int32_t target);
// The target code of slot 0..2.
int32_t TargetOfSlot(EquipMode mode, int32_t slot);

// Where the left button went down over a list or a slot, kept per screen
// class for the program's run. A release on the spot of the press adds
// nothing; a release elsewhere puts the carried item down there.
struct PressMemory {
    int32_t target;
    int32_t index;
};
// The state a press memory returns to after a release or a right click.
PressMemory ResetPressMemory(EquipMode mode);
// Whether a release at (target, index) acts, given where the press was.
bool ReleaseActs(const PressMemory& memory, int32_t target, int32_t index);

// A screen's model of one unit's stuff. Inventory: side 0 is the working
// copy of the unit's container, side 1 the drop container (what goes to the
// ground). Storage: side 0 is the unit's recorded container itself, side 1
// the player's storage.
struct EquipDesk {
    EquipMode mode = EquipMode::Inventory;
    IntrusivePtr<GameContainer> sides[2];
    // Working equipped ids in slot order, 0 for an empty slot.
    uint64_t ids[kEquipSlotCount] = {};
    // The unit's derived values and the player's level: requirements,
    // pictures and hints take both.
    StatBlock stats;
    int16_t level = 0;

    // The carried item stays in its container; the lists skip it.
    IntrusivePtr<StuffItem> carried;
    // The target code it was picked from and the list position (0 from a
    // slot).
    int32_t pickSource = 0;
    int32_t pickIndex = 0;
    // Something must reach the server when the screen applies its changes.
    bool changesUnsent = false;

    bool IsCarrying() const { return bool(carried); }
    // The side the carried item lies in: the storage only for an item
    // picked from the storage list.
    int32_t CarriedSide() const;
    // The item worn in the slot, looked up in side 0; null for an empty slot.
    IntrusivePtr<StuffItem> SlotItem(int32_t slot) const;
    // The slot wearing the id, or -1.
    int32_t FindWornSlot(int64_t stuffId) const;
    // The entry at a list position of a side: the side's items without the
    // carried one.
    IntrusivePtr<StuffItem> ListItemAt(int32_t side, int32_t position) const;
};

// What a slot says to an item.
enum class SlotCheck { Fits, WrongKind, Requirements };
SlotCheck CheckSlot(const EquipDesk& desk, int32_t slot, const StuffItem* item);

// What a screen does after a rule ran.
struct MoveOutcome {
    enum class Box { None, Requirements, UpgradeQuery, UpgradeError };
    // The carry changed: SetCarried with the desk's carried item.
    bool carryChanged = false;
    // The lists or slots changed: Refresh.
    bool refresh = false;
    // An interface sound to play, by resource path; empty for none.
    std::string sound;
    Box box = Box::None;
    // The item the box speaks of (requirements) or the upgrade's target.
    IntrusivePtr<StuffItem> boxItem;
};

// Puts the carried item back where it came from (an item from a slot goes
// into that slot again) and ends the carry; false when nothing was carried.
bool CancelCarry(EquipDesk& desk);
// Ends the carry where the item lies (sort, pack, unit switch, close).
bool EndCarry(EquipDesk& desk);

// A press or a release that acts on a target: picks an item up when none is
// carried, else puts the carried one down there. placedOnSlot is set when a
// non-upgrade was put on a slot, whether it fitted or not.
MoveOutcome PickOrPlace(EquipDesk& desk, int32_t target, int32_t position, bool* placedOnSlot = nullptr);
// The left button went down over a target: remembered, then PickOrPlace.
MoveOutcome PressAt(EquipDesk& desk, PressMemory& memory, int32_t target, int32_t index, bool* placedOnSlot = nullptr);
// The left button came up over a target: PickOrPlace unless the press was on
// this very spot; the memory is reset either way.
MoveOutcome ReleaseAt(EquipDesk& desk, PressMemory& memory, int32_t target, int32_t index,
                      bool* placedOnSlot = nullptr);
// Right click while nothing is carried. Inventory: a slot takes its item
// off, a list entry goes to the first empty slot that takes it.
MoveOutcome QuickEquip(EquipDesk& desk, int32_t target, int32_t position);
// Right click on the storage screen: a slot takes its item off, a list
// entry moves to the other side when that has room.
MoveOutcome QuickTransfer(EquipDesk& desk, int32_t target, int32_t position);
// Moves the side's items to the other side in order while it has room; a
// carry ends first, so the carried item is never left naming the old side.
MoveOutcome MoveAll(EquipDesk& desk, int32_t side);
// Throws the carried item away: inventory, onto the ground (side 1);
// storage, out of the player's stuff.
MoveOutcome DropCarried(EquipDesk& desk);
// Storage: empties the unit's side while nothing is carried.
MoveOutcome DropAll(EquipDesk& desk);
// Sorts or packs side 0 or 1, ending a carry first.
MoveOutcome SortSide(EquipDesk& desk, int32_t side);
MoveOutcome PackSide(EquipDesk& desk, int32_t side);
// Moves the carried item into another unit's container when that has room.
MoveOutcome GiveCarried(EquipDesk& desk, GameContainer& other);

// The upgrade question's yes: target and upgrade are found again by id in
// the desk's containers; false, changing nothing, when either has gone.
bool InstallUpgrade(EquipDesk& desk, int64_t targetId, int64_t upgradeId);

// Takes an id that no item of side 0 wears, or that does not fit or suit
// its slot, off that slot; an id worn twice stays in the first slot only.
// Returns the slots emptied as bits (slot 0 = bit 0).
uint32_t ResolveWornSlots(EquipDesk& desk);

// What ApplyChanges decided to send.
enum class ApplySend { Nothing, InventoryChange, StuffTransfer };
// Inventory: writes the working ids and container into the unit's records
// when they differ (then changes are unsent). In battle a change is sent
// (217); outside it unsent changes are sent (57) when sendNow is set.
ApplySend ApplyInventoryChanges(EquipDesk& desk, Unit& unit, GameContainer& recorded, bool editable, bool inCombat,
                                bool sendNow);
// Storage: writes the working ids into the unit (the sides are the records
// themselves); 57 when changes are unsent and sendNow is set.
ApplySend ApplyStorageChanges(EquipDesk& desk, Unit& unit, bool sendNow);

// How a slot's frame and placeholder show the carried item.
enum class SlotMark { None, Highlight, Lock, Disable };
SlotMark MarkSlot(const EquipDesk& desk, int32_t slot);

// Inventory: whether the unit's stuff may be changed now.
struct InventoryTurn {
    bool inCombat = false;
    bool alive = true;
    bool walking = false;
    bool ownTurn = false;
    int32_t actionPoints = 0;
    int32_t actionCost = 0;
};
bool IsInventoryEditable(const InventoryTurn& turn);
// The status line's key of a read-only inventory: "Screen.Inventory.ViewOnly1"
// on another player's turn, "...ViewOnly2" on the own turn, empty while the
// unit walks or when editable.
std::string ViewOnlyKey(const InventoryTurn& turn, bool editable);

// The event action the weight caption plays when the overload state
// changes ("highlight" or "unhighlight"), else null.
const char* OverloadAction(bool wasOverloaded, bool overloaded);

// A key that toggles a screen: the screen closes on a new press only once
// the key's state has differed from its state when the screen opened, so the
// press that opened it does not close it.
class ToggleKeyLatch {
public:
    explicit ToggleKeyLatch(bool downAtOpening) : m_initial(downAtOpening), m_previous(downAtOpening) {}
    // One input step with the key's state; true when the screen should close.
    bool Step(bool down);

private:
    bool m_initial;
    bool m_previous;
    bool m_changed = false;
};

// The weapon a beginner is pointed at: none while the first weapon slot
// wears a real weapon (prototype 58500 counts as none); else the first
// usable unworn weapon, replaced only by one of a strictly higher rank.
constexpr uint16_t kBeginnerPlaceholderWeapon = 58500;
int32_t BeginnerWeaponRank(int32_t weaponType);
IntrusivePtr<StuffItem> SuggestBeginnerWeapon(const EquipDesk& desk);
