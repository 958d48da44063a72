/*
 * Checks the rules by which items move between a unit's container and a second one: by picking up
 * and putting down, by right click, all at once, and the lookup of a worn item's slot. Containers
 * are filled with items whose ids tell which side they started on, and after each action both
 * lists of ids are compared in order. A picked up item stays in its container until it is put
 * down, so the held record and the containers have to agree from one click to the next.
 */
#include "client/screens/unit/ChangeStuffMoves.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client/items/ContainerIds.h"
#include "client/items/ItemFixtures.h"
#include "support/LogCapture.h"

namespace {

using Ids = std::vector<int64_t>;

// The unit's side holds items 1, 2, 3...; the other side items 11, 12, ...
// (medkits of the fixtures).
struct Sides {
    // Becomes containers[0], side 0 of a click; the other list becomes containers[1].
    Ids own;
    int16_t ownCapacity;
    Ids other;
    int16_t otherCapacity;
};

// Adding at position -1 appends, so the container keeps the order of the list. Callers set up an
// ItemPrototypes object first.
IntrusivePtr<GameContainer> Filled(int64_t id, const Ids& items, int16_t capacity)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, capacity));
    for (int64_t item : items)
        container->AddStuff(MakeItem(300, item), -1);
    return container;
}


struct ClickCase {
    // Also used as the name of the generated test, so it has to be unique and made of letters and
    // digits.
    const char* name;
    Sides sides;
    // The pick before the click (side, index); side -1: nothing held.
    int32_t heldSide;
    int32_t heldIndex;
    int32_t side;
    int32_t position;
    CellClick result;
    Ids own;
    Ids other;
    // The id on the mouse afterwards, 0 for none.
    int64_t heldAfter;
};

// GoogleTest finds this through the type's namespace and prints the name in place of the raw
// bytes, so it has to stay beside ClickCase.
void PrintTo(const ClickCase& test, std::ostream* out)
{
    *out << test.name;
}

// In the swap case item 2 is held from index 1 and the other side is full with 11 and 12: a click
// on position 0 puts 2 there and sends 11 back to index 1. Reordering works even at 3 of 3,
// because the item leaves before it is inserted: 1 comes out of 1, 2, 3 and goes in at position 2,
// giving 2, 3, 1.
const std::vector<ClickCase> kClickCases = {
    {"PickUpLeavesTheItemInItsContainer", {{1, 2, 3}, 10, {11}, 10}, -1, -1, 0, 1, CellClick::PickedUp, {1, 2, 3},
     {11}, 2},
    {"PickUpOnAnEmptyCellTakesNothing", {{1, 2, 3}, 10, {11}, 10}, -1, -1, 0, 3, CellClick::Nothing, {1, 2, 3},
     {11}, 0},
    {"PutDownOnTheOtherSideAtThePosition", {{1, 2, 3}, 10, {11, 12}, 10}, 0, 2, 1, 1, CellClick::Put, {1, 2},
     {11, 3, 12}, 0},
    {"PutDownPastTheEndAppends", {{1, 2, 3}, 10, {11}, 10}, 0, 0, 1, 7, CellClick::Put, {2, 3}, {11, 1}, 0},
    {"PutDownOnTheSameSideReorders", {{1, 2, 3}, 3, {11}, 10}, 0, 0, 0, 2, CellClick::Put, {2, 3, 1}, {11}, 0},
    {"FullOtherSideSwapsWithTheItemAtThePosition", {{1, 2, 3}, 10, {11, 12}, 2}, 0, 1, 1, 0, CellClick::Swapped,
     {1, 11, 3}, {2, 12}, 0},
    {"FullOtherSideKeepsTheItemHeldOnAnEmptyCell", {{1, 2, 3}, 10, {11, 12}, 2}, 0, 1, 1, 5, CellClick::Nothing,
     {1, 2, 3}, {11, 12}, 2},
    {"FullOwnSideSwapsAnItemFromTheContainer", {{1, 2}, 2, {11, 12, 13}, 10}, 1, 2, 0, 1, CellClick::Swapped,
     {1, 13}, {11, 12, 2}, 0},
};

class ExchangeClicks : public ::testing::TestWithParam<ClickCase> {
protected:
    ItemPrototypes prototypes;
};

} // namespace

TEST_P(ExchangeClicks, MoveTheItemsAsTheTableSays)
{
    const ClickCase& test = GetParam();
    ExchangeContainers containers = {Filled(50, test.sides.own, test.sides.ownCapacity),
                                     Filled(60, test.sides.other, test.sides.otherCapacity)};
    ExchangeHeld held;
    // The item is picked up by a real click, so the held record is the one the code itself makes.
    if (test.heldSide >= 0) {
        ASSERT_EQ(ClickExchangeCell(containers, held, test.heldSide, test.heldIndex), CellClick::PickedUp);
    }
    EXPECT_EQ(ClickExchangeCell(containers, held, test.side, test.position), test.result);
    EXPECT_EQ(StuffIds(*containers[0]), test.own);
    EXPECT_EQ(StuffIds(*containers[1]), test.other);
    EXPECT_EQ(held.IsHeld() ? held.item->GetId() : 0, test.heldAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ExchangeClicks, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// A held item whose container was replaced under it is let go; nothing is
// put down twice.
TEST(ExchangeMoves, AHeldItemThatLeftItsContainerIsLetGo)
{
    ItemPrototypes prototypes;
    LogCapture log;
    ExchangeContainers containers = {Filled(50, {1, 2}, 10), Filled(60, {11}, 10)};
    ExchangeHeld held;
    ASSERT_EQ(ClickExchangeCell(containers, held, 0, 0), CellClick::PickedUp);
    // Item 5 now sits at the index the held item 1 came from, so a move that trusted the index
    // alone would take the wrong item.
    containers[0] = Filled(50, {5, 6}, 10);
    EXPECT_EQ(ClickExchangeCell(containers, held, 1, 0), CellClick::Nothing);
    EXPECT_FALSE(held.IsHeld());
    EXPECT_EQ(StuffIds(*containers[0]), (Ids{5, 6}));
    EXPECT_EQ(StuffIds(*containers[1]), (Ids{11}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ChangeStuff: the held item 1 is gone"), 1u);
}

struct RightClickCase {
    const char* name;
    Sides sides;
    bool holding;
    int32_t side;
    int32_t position;
    bool moved;
    Ids own;
    Ids other;
};

void PrintTo(const RightClickCase& test, std::ostream* out)
{
    *out << test.name;
}

// The item goes to the index it was clicked at: 3 at index 2 lands between 12 and 13. Index 3 on a
// side holding one item is past its end, so there it is appended.
TEST(ExchangeMoves, RightClickKeepsThePosition)
{
    ItemPrototypes prototypes;
    const std::vector<RightClickCase> cases = {
        {"ThirdItemToTheThirdPosition", {{1, 2, 3, 4}, 10, {11, 12, 13}, 10}, false, 0, 2, true, {1, 2, 4},
         {11, 12, 3, 13}},
        {"PastTheOtherEndAppends", {{1, 2, 3, 4}, 10, {11}, 10}, false, 0, 3, true, {1, 2, 3}, {11, 4}},
        {"FromTheContainer", {{1}, 10, {11, 12}, 10}, false, 1, 0, true, {11, 1}, {12}},
        {"NoRoomOnTheOtherSide", {{1, 2}, 10, {11}, 1}, false, 0, 0, false, {1, 2}, {11}},
        {"AnEmptyCell", {{1, 2}, 10, {11}, 10}, false, 0, 2, false, {1, 2}, {11}},
        {"NotWhileHolding", {{1, 2}, 10, {11}, 10}, true, 0, 0, false, {1, 2}, {11}},
    };
    for (const RightClickCase& test : cases) {
        ExchangeContainers containers = {Filled(50, test.sides.own, test.sides.ownCapacity),
                                         Filled(60, test.sides.other, test.sides.otherCapacity)};
        ExchangeHeld held;
        // Item 2 is held while the click goes to item 1, so holding anything blocks the move, not
        // just holding the clicked item.
        if (test.holding) {
            held.item = containers[0]->GetStuffAt(1);
            held.side = 0;
            held.index = 1;
        }
        EXPECT_EQ(RightClickExchangeCell(containers, held, test.side, test.position), test.moved) << test.name;
        EXPECT_EQ(StuffIds(*containers[0]), test.own) << test.name;
        EXPECT_EQ(StuffIds(*containers[1]), test.other) << test.name;
    }
}

TEST(ExchangeMoves, MoveAllStopsWhenTheOtherSideIsFull)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> unit = Filled(50, {1, 2, 3, 4}, 10);
    IntrusivePtr<GameContainer> bag = Filled(60, {11}, 3);
    // The bag has room for two more, so 1 and 2 go and 3 and 4 stay. The result is true although
    // items are left over: it tells that something moved, not that everything did.
    EXPECT_TRUE(MoveAllStuff(*unit, *bag));
    EXPECT_EQ(StuffIds(*unit), (Ids{3, 4}));
    EXPECT_EQ(StuffIds(*bag), (Ids{11, 1, 2}));
    EXPECT_FALSE(MoveAllStuff(*unit, *bag)) << "full";
    EXPECT_TRUE(MoveAllStuff(*bag, *unit));
    EXPECT_EQ(StuffIds(*unit), (Ids{3, 4, 11, 1, 2}));
    EXPECT_TRUE(bag->GetItems().empty());
    // With the same container on both sides nothing moves, and the order stays as it was.
    EXPECT_FALSE(MoveAllStuff(*unit, *unit)) << "one container on both sides";
    EXPECT_EQ(StuffIds(*unit), (Ids{3, 4, 11, 1, 2}));
}

TEST(ExchangeMoves, TheEquipSlotOfAnId)
{
    // The last slot is empty and holds 0, so a plain search for 0 would find index 2; the lookup
    // has to give -1 instead.
    const int64_t worn[3] = {7, 9, 0};
    EXPECT_EQ(FindEquipSlot(worn, 7), 0);
    EXPECT_EQ(FindEquipSlot(worn, 9), 1);
    EXPECT_EQ(FindEquipSlot(worn, 8), -1);
    EXPECT_EQ(FindEquipSlot(worn, 0), -1) << "an empty slot holds no item";
}
