#include "client/screens/unit/StuffMoves.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../../items/ItemFixtures.h"
#include "client/screens/StuffListLooks.h"

namespace {

// Fixture prototypes: armour 100 (level 5, skill 30) and 101 (none); pistols
// 200 (level 5, skill 30) and 208; shotgun 201; grenade 202; melee 204;
// sniper rifle 206; medkit 300; upgrades 700 (silencer), 701 (sword with a
// bayonet), 705 (sword without a free prototype).
constexpr uint16_t Armour = 101;
constexpr uint16_t HardArmour = 100;
constexpr uint16_t Pistol = 208;
constexpr uint16_t HardPistol = 200;
constexpr uint16_t Shotgun = 201;
constexpr uint16_t Medkit = 300;
constexpr uint16_t Silencer = 700;
constexpr uint16_t Bayonet = 701;
constexpr uint16_t BareSword = 705;

int32_t ListTarget(EquipMode mode)
{
    return mode == EquipMode::Storage ? kStorageUnitTarget : kInventoryListTarget;
}

// A desk over a unit holding the prototypes (ids 1, 2, ...) and a storage
// (ids 101, 102, ...); a high level and skills unless told otherwise.
EquipDesk MakeDesk(EquipMode mode, const std::vector<uint16_t>& unit, const std::vector<uint16_t>& storage = {},
                   int16_t unitCapacity = 30, int16_t storageCapacity = 30, int16_t level = 20)
{
    EquipDesk desk;
    desk.mode = mode;
    desk.sides[0] = new GameContainer(7, unitCapacity);
    int64_t id = 1;
    for (uint16_t prototype : unit)
        desk.sides[0]->AddStuff(MakeItem(prototype, id++), -1);
    desk.sides[1] =
        new GameContainer(mode == EquipMode::Storage ? 9 : 0, mode == EquipMode::Storage ? storageCapacity : 1000);
    id = 101;
    for (uint16_t prototype : storage)
        desk.sides[1]->AddStuff(MakeItem(prototype, id++), -1);
    desk.level = level;
    for (int16_t& skill : desk.stats.skills)
        skill = 100;
    return desk;
}

std::vector<int64_t> IdsOf(const GameContainer& container)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<StuffItem>& item : container.GetItems())
        ids.push_back(item->GetId());
    return ids;
}

int64_t CarriedId(const EquipDesk& desk)
{
    return desk.carried ? desk.carried->GetId() : 0;
}

class StuffMovesTest : public ::testing::Test {
protected:
    ItemPrototypes prototypes;
};

// The one carry table of both screens: each case is a few mouse steps on a
// unit holding a pistol (1), a shotgun (2), armour (3) and the case's extra
// item (4), and what is worn and carried afterwards.
TEST_F(StuffMovesTest, CarryTableOfBothScreens)
{
    struct Steps {
        EquipDesk& desk;
        PressMemory memory;
        MoveOutcome last;
        void PressList(int32_t position) { last = PressAt(desk, memory, ListTarget(desk.mode), position); }
        void ReleaseList(int32_t position) { last = ReleaseAt(desk, memory, ListTarget(desk.mode), position); }
        void PressSlot(int32_t slot) { last = PressAt(desk, memory, TargetOfSlot(desk.mode, slot), 0); }
        void ReleaseSlot(int32_t slot) { last = ReleaseAt(desk, memory, TargetOfSlot(desk.mode, slot), 0); }
        void RightRelease() { CancelCarry(desk); }
    };
    struct Case {
        const char* name;
        uint16_t extra;
        uint64_t wornBefore[3];
        std::function<void(Steps&)> steps;
        uint64_t wornAfter[3];
        int64_t carried;
        MoveOutcome::Box box;
    };
    const std::vector<Case> cases = {
        {"click on an entry keeps it on the mouse",
         Medkit,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(0);
             s.ReleaseList(0);
         },
         {0, 0, 0},
         1,
         MoveOutcome::Box::None},
        {"then a click on a slot wears it",
         Medkit,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(0);
             s.ReleaseList(0);
             s.PressSlot(1);
             s.ReleaseSlot(1);
         },
         {0, 1, 0},
         0,
         MoveOutcome::Box::None},
        {"press on an entry and release on a slot wears it",
         Medkit,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(1);
             s.ReleaseSlot(2);
         },
         {0, 0, 2},
         0,
         MoveOutcome::Box::None},
        {"a right release returns a slot's item",
         Medkit,
         {0, 1, 0},
         [](Steps& s) {
             s.PressSlot(1);
             s.ReleaseSlot(1);
             s.RightRelease();
         },
         {0, 1, 0},
         0,
         MoveOutcome::Box::None},
        {"an occupied slot swaps",
         Medkit,
         {0, 1, 0},
         [](Steps& s) {
             s.PressList(1);
             s.ReleaseSlot(1);
         },
         {0, 2, 0},
         1,
         MoveOutcome::Box::None},
        {"cancelling the former item puts it where the first came from",
         Medkit,
         {0, 1, 2},
         [](Steps& s) {
             s.PressSlot(2);
             s.ReleaseSlot(1);
             s.RightRelease();
         },
         {0, 2, 1},
         0,
         MoveOutcome::Box::None},
        {"armour on a weapon slot is refused silently",
         Medkit,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(2);
             s.ReleaseSlot(1);
         },
         {0, 0, 0},
         3,
         MoveOutcome::Box::None},
        {"a weapon on the armour slot is refused silently",
         Medkit,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(0);
             s.ReleaseSlot(0);
         },
         {0, 0, 0},
         1,
         MoveOutcome::Box::None},
        {"a sword upgrade without a free prototype is refused",
         BareSword,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(3);
             s.ReleaseSlot(2);
         },
         {0, 0, 0},
         4,
         MoveOutcome::Box::None},
        {"a sword upgrade with a free prototype is worn",
         Bayonet,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(3);
             s.ReleaseSlot(2);
         },
         {0, 0, 4},
         0,
         MoveOutcome::Box::None},
        {"an unmet requirement asks and the carry goes on",
         HardPistol,
         {0, 0, 0},
         [](Steps& s) {
             s.PressList(3);
             s.ReleaseSlot(1);
         },
         {0, 0, 0},
         4,
         MoveOutcome::Box::Requirements},
        {"an upgrade on a worn weapon asks first", Bayonet, {0, 2, 0},
         [](Steps& s) {
             s.PressList(3);
             s.ReleaseSlot(1);
         },
         {0, 2, 0}, 4, MoveOutcome::Box::UpgradeQuery},
    };
    for (EquipMode mode : {EquipMode::Inventory, EquipMode::Storage}) {
        for (const Case& c : cases) {
            EquipDesk desk = MakeDesk(mode, {Pistol, Shotgun, Armour, c.extra}, {}, 30, 30, 3);
            for (int32_t slot = 0; slot < 3; ++slot)
                desk.ids[slot] = c.wornBefore[slot];
            Steps steps{desk, ResetPressMemory(mode), MoveOutcome()};
            c.steps(steps);
            const std::string name = std::string(c.name) + (mode == EquipMode::Storage ? " (storage)" : " (inventory)");
            for (int32_t slot = 0; slot < 3; ++slot)
                EXPECT_EQ(desk.ids[slot], c.wornAfter[slot]) << name << ", slot " << slot;
            EXPECT_EQ(CarriedId(desk), c.carried) << name;
            EXPECT_EQ(steps.last.box, c.box) << name;
            EXPECT_EQ(desk.sides[0]->GetCount(), 4) << name;
        }
    }
}

// While the screen is built a worn item the unit cannot use leaves its slot
// without a box, and the change goes out when the screen closes.
TEST_F(StuffMovesTest, UnusableWornItemLeavesItsSlotAtConstruction)
{
    EquipDesk desk = MakeDesk(EquipMode::Inventory, {HardArmour, Pistol}, {}, 30, 30, 3);
    desk.ids[0] = 1;
    desk.ids[1] = 2;
    EXPECT_EQ(ResolveWornSlots(desk), 1u);
    EXPECT_EQ(desk.ids[0], 0u);
    EXPECT_EQ(desk.ids[1], 2u);
    EXPECT_TRUE(desk.changesUnsent);

    IntrusivePtr<Unit> unit(new Unit());
    unit->SetEquippedStuffId(0, 1);
    unit->SetEquippedStuffId(1, 2);
    IntrusivePtr<GameContainer> recorded = desk.sides[0]->Clone();
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, true, true), ApplySend::InventoryChange);
    EXPECT_EQ(unit->GetEquippedStuffId(0), 0u);
}

TEST_F(StuffMovesTest, PressMemoryResetsPerScreen)
{
    EXPECT_EQ(ResetPressMemory(EquipMode::Inventory).target, -10);
    EXPECT_EQ(ResetPressMemory(EquipMode::Inventory).index, -10);
    EXPECT_EQ(ResetPressMemory(EquipMode::Storage).target, -1);
    EXPECT_EQ(ResetPressMemory(EquipMode::Storage).index, -10);
    // The storage's reset names its -1 target, which is no list there, so a
    // release on the inventory list's first entry still acts.
    EXPECT_TRUE(ReleaseActs(ResetPressMemory(EquipMode::Inventory), kInventoryListTarget, 0));
    EXPECT_FALSE(ReleaseActs(PressMemory{3, 0}, 3, 0));
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(SlotOfTarget(EquipMode::Inventory, TargetOfSlot(EquipMode::Inventory, slot)), slot);
        EXPECT_EQ(SlotOfTarget(EquipMode::Storage, TargetOfSlot(EquipMode::Storage, slot)), slot);
    }
    EXPECT_EQ(SlotOfTarget(EquipMode::Storage, 1), -1);
    EXPECT_EQ(SlotOfTarget(EquipMode::Inventory, -1), -1);
    EXPECT_EQ(SlotOfTarget(EquipMode::Inventory, 3), -1);
}

TEST_F(StuffMovesTest, InventoryEditableAndViewOnlyLines)
{
    struct Case {
        InventoryTurn turn;
        bool editable;
        const char* line;
    };
    const Case cases[] = {
        {{false, true, false, false, 0, 5}, true, ""},
        {{true, true, false, true, 5, 5}, true, ""},
        {{true, true, false, true, 4, 5}, false, "Screen.Inventory.ViewOnly2"},
        {{true, true, false, false, 9, 5}, false, "Screen.Inventory.ViewOnly1"},
        {{true, true, true, true, 9, 5}, false, ""},
        {{true, false, false, true, 9, 5}, false, "Screen.Inventory.ViewOnly2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInventoryEditable(c.turn), c.editable)
            << c.turn.inCombat << c.turn.alive << c.turn.walking << c.turn.ownTurn << " " << c.turn.actionPoints;
        EXPECT_EQ(ViewOnlyKey(c.turn, c.editable), c.line) << c.turn.actionPoints;
    }
}

TEST_F(StuffMovesTest, CountColourAndOverloadCrossings)
{
    EXPECT_EQ(CountColour(29, 30), 0xFFFFFFFFu);
    EXPECT_EQ(CountColour(30, 30), 0xFFFF7711u);
    EXPECT_EQ(CountColour(0, 0), 0xFFFF7711u);
    // One action per crossing, none while the state holds.
    const bool states[] = {false, true, true, false, false, true};
    std::vector<std::string> played;
    bool last = false;
    for (bool overloaded : states) {
        if (const char* action = OverloadAction(last, overloaded))
            played.push_back(action);
        last = overloaded;
    }
    EXPECT_EQ(played, (std::vector<std::string>{"highlight", "unhighlight", "highlight"}));
}

TEST_F(StuffMovesTest, ToggleKeyClosesAfterOneChange)
{
    struct Case {
        bool downAtOpening;
        std::vector<bool> steps;
        int32_t closesAt;
    };
    const Case cases[] = {
        // Opened by the key: its release is the change, the next press closes.
        {true, {true, true, false, false, true}, 4},
        // Opened by a button: the first press is only noted.
        {false, {false, true, false, true}, 3},
        {false, {false, false, false}, -1},
    };
    for (const Case& c : cases) {
        ToggleKeyLatch latch(c.downAtOpening);
        int32_t closed = -1;
        for (size_t i = 0; i < c.steps.size() && closed < 0; ++i) {
            if (latch.Step(c.steps[i]))
                closed = int32_t(i);
        }
        EXPECT_EQ(closed, c.closesAt) << c.downAtOpening << " " << c.steps.size();
    }
}

// The first weapon of a beginner: ties keep the first; a first slot wearing
// prototype 58500 counts as empty; weapons the unit cannot use are skipped.
TEST_F(StuffMovesTest, BeginnerWeaponRank)
{
    struct Case {
        std::vector<uint16_t> items;
        int64_t expected;
    };
    const Case cases[] = {
        {{204, Pistol, 206}, 2},     // melee 2 < pistol 4 > sniper 1
        {{Pistol, 200, Shotgun}, 3}, // the shotgun ranks 5; 200 needs level 5
        {{Pistol, Pistol}, 1},       // a tie keeps the first
        {{Armour, Medkit}, 0},
    };
    for (const Case& c : cases) {
        EquipDesk desk = MakeDesk(EquipMode::Inventory, c.items, {}, 30, 30, 3);
        const IntrusivePtr<StuffItem> suggested = SuggestBeginnerWeapon(desk);
        EXPECT_EQ(suggested ? suggested->GetId() : 0, c.expected) << c.items.size();
    }
    EquipDesk worn = MakeDesk(EquipMode::Inventory, {Pistol, Shotgun}, {}, 30, 30, 3);
    worn.ids[1] = 1;
    EXPECT_FALSE(SuggestBeginnerWeapon(worn)) << "a real first weapon";
    worn.ids[1] = 0;
    worn.ids[2] = 2;
    EXPECT_EQ(CarriedId(EquipDesk()), 0);
    EXPECT_EQ(SuggestBeginnerWeapon(worn)->GetId(), 1) << "the second slot's weapon is not suggested";
    EXPECT_EQ(BeginnerWeaponRank(4), 7);
    EXPECT_EQ(BeginnerWeaponRank(10), 0);
    EXPECT_EQ(BeginnerWeaponRank(-1), 0);
}

// The storage's edge cases, each on a fresh desk.
TEST_F(StuffMovesTest, StorageEdgeCases)
{
    // A storage weapon with the unit full locks the empty fitting slots; an
    // occupied fitting slot still lights, the armour slot is disabled.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Armour}, {Shotgun}, 2);
        desk.ids[1] = 1;
        PickOrPlace(desk, kStorageStoreTarget, 0);
        ASSERT_EQ(CarriedId(desk), 101);
        EXPECT_EQ(MarkSlot(desk, 0), SlotMark::Disable);
        EXPECT_EQ(MarkSlot(desk, 1), SlotMark::Highlight);
        EXPECT_EQ(MarkSlot(desk, 2), SlotMark::Lock);
        // Put down on the locked slot: nothing happens, still carried.
        const MoveOutcome outcome = PickOrPlace(desk, TargetOfSlot(EquipMode::Storage, 2), 0);
        EXPECT_FALSE(outcome.refresh);
        EXPECT_EQ(CarriedId(desk), 101);
        EXPECT_EQ(desk.ids[2], 0u);
    }
    // With room the same slot only lights.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol}, {Shotgun}, 5);
        PickOrPlace(desk, kStorageStoreTarget, 0);
        EXPECT_EQ(MarkSlot(desk, 2), SlotMark::Highlight);
    }
    // An inventory item onto an entry of a full storage exchanges the two.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Shotgun}, {Armour, Medkit}, 30, 2);
        PickOrPlace(desk, kStorageUnitTarget, 0);
        PickOrPlace(desk, kStorageStoreTarget, 1);
        EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{101, 1}));
        EXPECT_EQ(IdsOf(*desk.sides[0]), (std::vector<int64_t>{102, 2}));
        EXPECT_FALSE(desk.carried);
    }
    // Onto a storage with room it is inserted at that entry.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Shotgun}, {Armour, Medkit}, 30, 5);
        PickOrPlace(desk, kStorageUnitTarget, 1);
        PickOrPlace(desk, kStorageStoreTarget, 1);
        EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{101, 2, 102}));
        EXPECT_EQ(IdsOf(*desk.sides[0]), (std::vector<int64_t>{1}));
    }
    // A right click on a storage item with a full inventory does nothing.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol}, {Armour}, 1);
        EXPECT_FALSE(QuickTransfer(desk, kStorageStoreTarget, 0).refresh);
        EXPECT_EQ(desk.sides[1]->GetCount(), 1);
        EXPECT_FALSE(desk.changesUnsent);
        desk.sides[0]->SetCapacity(2);
        EXPECT_EQ(QuickTransfer(desk, kStorageStoreTarget, 0).sound, "/sound/stuffput.ogg");
        EXPECT_EQ(IdsOf(*desk.sides[0]), (std::vector<int64_t>{1, 101}));
    }
    // A storage weapon onto an occupied weapon slot: worn and in the unit,
    // the former one into the storage where the dragged one was, and on the
    // mouse.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Armour}, {Medkit, Shotgun, Medkit}, 2);
        desk.ids[1] = 1;
        PickOrPlace(desk, kStorageStoreTarget, 1);
        const MoveOutcome outcome = PickOrPlace(desk, TargetOfSlot(EquipMode::Storage, 1), 0);
        EXPECT_EQ(outcome.sound, "/sound/useweapon.ogg");
        EXPECT_EQ(desk.ids[1], 102u);
        EXPECT_EQ(IdsOf(*desk.sides[0]), (std::vector<int64_t>{2, 102}));
        EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{101, 1, 103}));
        EXPECT_EQ(CarriedId(desk), 1);
        EXPECT_EQ(desk.CarriedSide(), 1) << "the former weapon now lies in the storage";
        CancelCarry(desk);
        EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{101, 1, 103}));
    }
    // moveright with tag 0 moves in container order until the storage is full.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Shotgun, Armour, Medkit}, {Medkit}, 30, 3);
        MoveAll(desk, 0);
        EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{101, 1, 2}));
        EXPECT_EQ(IdsOf(*desk.sides[0]), (std::vector<int64_t>{3, 4}));
        EXPECT_TRUE(desk.changesUnsent);
    }
    // Dropping all empties the unit; the worn ids go when applied.
    {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Armour}, {});
        desk.ids[0] = 2;
        desk.ids[1] = 1;
        IntrusivePtr<Unit> unit(new Unit());
        unit->SetEquippedStuffId(0, 2);
        unit->SetEquippedStuffId(1, 1);
        EXPECT_EQ(DropAll(desk).sound, "/sound/stuffdropped.ogg");
        EXPECT_EQ(desk.sides[0]->GetCount(), 0);
        EXPECT_EQ(ApplyStorageChanges(desk, *unit, true), ApplySend::StuffTransfer);
        EXPECT_EQ(unit->GetEquippedStuffId(0), 0u);
        EXPECT_EQ(unit->GetEquippedStuffId(1), 0u);
        EXPECT_FALSE(DropAll(desk).refresh) << "nothing left to drop";
    }
}

// The storage's MoveAll ends the carry first: carrying from either list or
// from a slot, every item ends in exactly one container, once.
TEST_F(StuffMovesTest, StorageMoveAllEndsTheCarry)
{
    struct Case {
        const char* name;
        int32_t pickTarget;
        int32_t pickPosition;
        int32_t side;
    };
    const Case cases[] = {
        {"from the unit list", kStorageUnitTarget, 0, 0},
        {"from the storage list", kStorageStoreTarget, 0, 1},
        {"from the storage list, moving the unit's side", kStorageStoreTarget, 1, 0},
        {"from a slot", TargetOfSlot(EquipMode::Storage, 1), 0, 0},
    };
    for (const Case& c : cases) {
        EquipDesk desk = MakeDesk(EquipMode::Storage, {Pistol, Shotgun}, {Armour, Medkit}, 10, 10);
        desk.ids[1] = 1;
        PickOrPlace(desk, c.pickTarget, c.pickPosition);
        ASSERT_TRUE(desk.carried) << c.name;
        const MoveOutcome outcome = MoveAll(desk, c.side);
        EXPECT_TRUE(outcome.carryChanged) << c.name;
        EXPECT_FALSE(desk.carried) << c.name;
        // A put-down afterwards finds nothing carried and picks instead.
        PickOrPlace(desk, kStorageUnitTarget, 0);
        PickOrPlace(desk, kStorageStoreTarget, 0);
        std::multiset<int64_t> all;
        for (const GameContainer* side : {desk.sides[0].Get(), desk.sides[1].Get()}) {
            for (int64_t id : IdsOf(*side))
                all.insert(id);
        }
        EXPECT_EQ(all, (std::multiset<int64_t>{1, 2, 101, 102})) << c.name;
    }
}

// One slot per item: a worn item put on another slot moves there, quick
// equip skips a worn entry, and the applied ids never hold an id twice.
TEST_F(StuffMovesTest, AnItemStandsInOneSlotAtMost)
{
    for (EquipMode mode : {EquipMode::Inventory, EquipMode::Storage}) {
        EquipDesk desk = MakeDesk(mode, {Pistol, Shotgun});
        desk.ids[1] = 1;
        PickOrPlace(desk, ListTarget(mode), 0);
        PickOrPlace(desk, TargetOfSlot(mode, 2), 0);
        EXPECT_EQ(desk.ids[1], 0u);
        EXPECT_EQ(desk.ids[2], 1u);
    }
    EquipDesk desk = MakeDesk(EquipMode::Inventory, {Pistol, Shotgun});
    desk.ids[1] = 1;
    EXPECT_FALSE(QuickEquip(desk, kInventoryListTarget, 0).refresh);
    EXPECT_EQ(desk.ids[2], 0u);
    EXPECT_EQ(QuickEquip(desk, kInventoryListTarget, 1).sound, "/sound/useweapon.ogg");
    EXPECT_EQ(desk.ids[2], 2u);
    EXPECT_EQ(QuickEquip(desk, 1, 0).sound, "/sound/stuffput.ogg");
    EXPECT_EQ(desk.ids[1], 0u);

    EquipDesk twice = MakeDesk(EquipMode::Inventory, {Pistol});
    twice.ids[1] = 1;
    twice.ids[2] = 1;
    IntrusivePtr<Unit> unit(new Unit());
    IntrusivePtr<GameContainer> recorded = twice.sides[0]->Clone();
    EXPECT_EQ(ApplyInventoryChanges(twice, *unit, *recorded, true, true, false), ApplySend::InventoryChange);
    EXPECT_EQ(unit->GetEquippedStuffId(1), 1u);
    EXPECT_EQ(unit->GetEquippedStuffId(2), 0u);
}

// The upgrade's yes finds target and upgrade again by id; a target or an
// upgrade that has gone meanwhile changes nothing.
TEST_F(StuffMovesTest, UpgradeInstalledByIdOnly)
{
    struct Case {
        const char* name;
        std::function<void(EquipDesk&)> meanwhile;
        bool installed;
    };
    const Case cases[] = {
        {"both there", [](EquipDesk&) {}, true},
        {"the target has gone", [](EquipDesk& d) { d.sides[0]->RemoveStuff(1); }, false},
        {"the upgrade has gone", [](EquipDesk& d) { d.sides[0]->RemoveStuff(2); }, false},
        {"the carry ended", [](EquipDesk& d) { EndCarry(d); }, false},
        {"a rebuilt copy of the target", [](EquipDesk& d) { d.sides[0] = d.sides[0]->Clone(); }, true},
    };
    for (const Case& c : cases) {
        EquipDesk desk = MakeDesk(EquipMode::Inventory, {200, Silencer});
        desk.ids[1] = 1;
        PickOrPlace(desk, kInventoryListTarget, 1);
        const MoveOutcome asked = PickOrPlace(desk, 1, 0);
        ASSERT_EQ(asked.box, MoveOutcome::Box::UpgradeQuery) << c.name;
        c.meanwhile(desk);
        const IntrusivePtr<GameContainer> before = desk.sides[0]->Clone();
        EXPECT_EQ(InstallUpgrade(desk, asked.boxItem->GetId(), 2), c.installed) << c.name;
        if (c.installed) {
            EXPECT_FALSE(desk.sides[0]->FindStuff(2)) << c.name;
            EXPECT_NE(desk.sides[0]->FindStuff(1)->GetOwnUpgradeId(0), 0) << c.name;
        } else {
            EXPECT_TRUE(desk.sides[0]->IsSameAs(before.Get())) << c.name;
        }
    }
    // An upgrade the worn weapon does not take shows the error box.
    EquipDesk desk = MakeDesk(EquipMode::Inventory, {204, Silencer});
    desk.ids[1] = 1;
    PickOrPlace(desk, kInventoryListTarget, 1);
    EXPECT_EQ(PickOrPlace(desk, 1, 0).box, MoveOutcome::Box::UpgradeError);
    EXPECT_EQ(CarriedId(desk), 2);
}

// What the inventory's ApplyChanges sends: 217 in battle only after a
// change, a drop in the second container; 57 outside only with changes
// unsent; nothing while read-only.
TEST_F(StuffMovesTest, InventoryApplyChanges)
{
    IntrusivePtr<Unit> unit(new Unit());
    EquipDesk desk = MakeDesk(EquipMode::Inventory, {Pistol, Medkit});
    IntrusivePtr<GameContainer> recorded = desk.sides[0]->Clone();
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, true, true), ApplySend::Nothing);
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, false, true), ApplySend::Nothing);

    PickOrPlace(desk, kInventoryListTarget, 1);
    DropCarried(desk);
    EXPECT_EQ(IdsOf(*desk.sides[1]), (std::vector<int64_t>{2}));
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, false, true, true), ApplySend::Nothing);
    EXPECT_EQ(recorded->GetCount(), 2) << "read-only applies nothing";
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, true, true), ApplySend::InventoryChange);
    EXPECT_EQ(IdsOf(*recorded), (std::vector<int64_t>{1}));
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, true, true), ApplySend::Nothing) << "applied once";

    desk.ids[1] = 1;
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, false, false), ApplySend::Nothing);
    EXPECT_EQ(unit->GetEquippedStuffId(1), 1u);
    EXPECT_EQ(ApplyInventoryChanges(desk, *unit, *recorded, true, false, true), ApplySend::StuffTransfer);
}

} // namespace
