/*
 * Drives GameContainer through reading and writing its record, whole, cut short or with a bad
 * count, and then through moving, sorting, merging, validating and querying its items. The record
 * tests build their bytes by hand; the later ones mostly start from Holding, which numbers the
 * items 1, 2, 3, so a list of ids shows both which items are left and in what order. Every test
 * makes an ItemPrototypes first, because the items' data comes from the fixture folder only while
 * that object lives. Where a call logs, the tests treat the message as part of its behaviour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "support/LogCapture.h"
#include "client/items/GameContainer.h"

namespace {

// A container record: id 9, capacity 20, the count, then the items' bytes.
std::vector<uint8_t> ContainerRecord(int16_t count, const std::vector<std::vector<uint8_t>>& items)
{
    // Numbers go low byte first. Casting the count to uint16_t before the shift keeps the bits of
    // a negative one, so -5 becomes FB FF.
    std::vector<uint8_t> bytes = {9, 0, 0, 0, 0, 0, 0, 0, 20, 0, uint8_t(count), uint8_t(uint16_t(count) >> 8)};
    for (const std::vector<uint8_t>& item : items)
        bytes.insert(bytes.end(), item.begin(), item.end());
    return bytes;
}

// Fourteen bytes: eight for the id, low byte first, then the prototype 0x012C, which is 300.
std::vector<uint8_t> MedkitRecord(uint8_t id)
{
    return {id, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 3, 0, 0, 0};
}

std::vector<uint8_t> WeaponRecord(uint8_t id)
{
    std::vector<uint8_t> bytes = {id, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0x00, 1, 0, 100, 0};
    // The zeros fill the record up to 27 bytes, the length the read tests count on for a weapon.
    bytes.resize(27, 0);
    return bytes;
}

std::vector<int64_t> Ids(const GameContainer& container)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<StuffItem>& item : container.GetItems())
        ids.push_back(item->GetId());
    return ids;
}


TEST(ContainerRecord, EmptyIsTwelveBytes)
{
    ItemPrototypes prototypes;
    const std::vector<uint8_t> bytes = ContainerRecord(0, {});
    ASSERT_EQ(bytes.size(), 12u);
    // The payload is a temporary that is gone after this statement, so the checks below rest on
    // what the container took from it while being constructed.
    GameContainer container(*PayloadOf(bytes));
    EXPECT_EQ(container.GetId(), 9);
    EXPECT_EQ(container.GetCapacity(), 20);
    EXPECT_EQ(container.GetCount(), 0);
    IntrusivePtr<MemoryFile> written(new MemoryFile());
    container.Write(*written);
    EXPECT_EQ(BytesOf(*written), bytes);
}

TEST(ContainerRecord, ItemsReadAndWriteBack)
{
    ItemPrototypes prototypes;
    const std::vector<uint8_t> bytes = ContainerRecord(2, {MedkitRecord(1), WeaponRecord(2)});
    ASSERT_EQ(bytes.size(), 12u + 14u + 27u);
    GameContainer container;
    ASSERT_TRUE(container.Read(*PayloadOf(bytes)));
    EXPECT_EQ(Ids(container), (std::vector<int64_t>{1, 2}));
    IntrusivePtr<MemoryFile> written(new MemoryFile());
    container.Write(*written);
    // Equal bytes show that nothing in either kind of item is lost or reordered between reading
    // and writing.
    EXPECT_EQ(BytesOf(*written), bytes);

    IntrusivePtr<GameContainer> copy = container.Clone();
    EXPECT_TRUE(copy->IsSameAs(&container));
    EXPECT_NE(copy->GetStuffAt(0).Get(), container.GetStuffAt(0).Get()) << "the copy's items are new objects";
    // Checked on its own because IsSameAs does not compare the containers' ids.
    EXPECT_EQ(copy->GetId(), 9);
}

TEST(ContainerRecord, ACutPayloadKeepsTheItemsBeforeTheCut)
{
    ItemPrototypes prototypes;
    std::vector<uint8_t> bytes = ContainerRecord(2, {MedkitRecord(1), WeaponRecord(2)});
    // After the 12 bytes of header and the 14 of the medkit, 20 of the weapon's 27 bytes remain,
    // while the count still promises two items.
    bytes.resize(12 + 14 + 20);
    GameContainer container;
    EXPECT_FALSE(container.Read(*PayloadOf(bytes)));
    EXPECT_EQ(Ids(container), (std::vector<int64_t>{1}));
}

// Cut anywhere inside the second item, even where the bytes left could not
// hold two of the shortest items, the first stays.
TEST(ContainerRecord, ACutInsideTheSecondItemKeepsTheFirst)
{
    ItemPrototypes prototypes;
    const std::vector<uint8_t> whole = ContainerRecord(2, {MedkitRecord(1), MedkitRecord(2)});
    // These cuts leave 15, 21 or 27 bytes of items, each short of the 28 that two medkits take. A
    // count check that refused them outright would lose the first item, which is complete.
    for (size_t kept : {size_t(1), size_t(7), size_t(13)}) {
        SCOPED_TRACE(kept);
        std::vector<uint8_t> bytes = whole;
        bytes.resize(12 + 14 + kept);
        LogCapture log;
        GameContainer container;
        EXPECT_FALSE(container.Read(*PayloadOf(bytes)));
        EXPECT_EQ(Ids(container), (std::vector<int64_t>{1}));
        EXPECT_FALSE(log.Lines().empty()) << "the cut is logged";
    }
}

TEST(ContainerRecord, AnUnknownPrototypeStopsTheRead)
{
    ItemPrototypes prototypes;
    std::vector<uint8_t> unknown = MedkitRecord(2);
    unknown[8] = 0xE7; // prototype 999
    unknown[9] = 0x03;
    GameContainer container;
    // A valid third record follows the unknown one. Only id 1 is kept, so the read ends at the
    // unknown prototype instead of skipping over it.
    EXPECT_FALSE(container.Read(*PayloadOf(ContainerRecord(3, {MedkitRecord(1), unknown, MedkitRecord(3)}))));
    EXPECT_EQ(Ids(container), (std::vector<int64_t>{1}));
}

// The count comes from the network: one beyond any container is refused
// before anything is read or allocated.
TEST(ContainerRecord, AnInflatedCountIsRefusedBeforeTheLoop)
{
    ItemPrototypes prototypes;
    std::vector<uint8_t> bytes = ContainerRecord(30000, {MedkitRecord(1), MedkitRecord(2)});
    // The header and two medkits already make 40 bytes, so this only pins the size: 40 less 12
    // gives the 28 bytes left that the warning names.
    bytes.resize(40, 0);
    // Held in a variable, unlike in the tests above, so that its position can be asked for after
    // the read.
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    LogCapture log;
    GameContainer container;
    EXPECT_FALSE(container.Read(*payload));
    EXPECT_EQ(container.GetCount(), 0);
    EXPECT_EQ(payload->GetPosition(), 12) << "no item was read";
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameContainer: item count exceeds the record. Count: 30000, bytes left: 28"));
}

TEST(ContainerRecord, ANegativeCountReadsNothing)
{
    ItemPrototypes prototypes;
    GameContainer container;
    // A negative count is taken as an empty container and not as a failure: Read returns true even
    // though the bytes of an item follow.
    EXPECT_TRUE(container.Read(*PayloadOf(ContainerRecord(-5, {MedkitRecord(1)}))));
    EXPECT_EQ(container.GetCount(), 0);
}

TEST(ContainerMoves, Table)
{
    ItemPrototypes prototypes;
    struct Case {
        int64_t id;
        int32_t position;
        bool moved;
        std::vector<int64_t> order;
    };
    // The position counts in the list with the moved item already taken out. Moving id 1 to 2
    // leaves 2, 3, 4 and puts it before the 4, which gives 2, 3, 1, 4. Positions outside the list
    // are clamped to its ends.
    const Case cases[] = {
        {4, 0, true, {4, 1, 2, 3}},   // the last to the front
        {4, -3, true, {4, 1, 2, 3}},  // below 0 is the front too
        {1, 4, true, {2, 3, 4, 1}},   // the count puts it last
        {1, 99, true, {2, 3, 4, 1}},  // so does anything beyond
        {2, 1, true, {1, 2, 3, 4}},   // its own place
        {1, 2, true, {2, 3, 1, 4}},   // before the item now at 2
        {3, 1, true, {1, 3, 2, 4}},
        {7, 0, false, {1, 2, 3, 4}},  // not there
    };
    for (const Case& c : cases) {
        // Each row needs a new container, since a move changes the order the next row would start
        // from.
        IntrusivePtr<GameContainer> container = Holding({300, 300, 300, 300});
        LogCapture log;
        EXPECT_EQ(container->MoveStuff(c.id, c.position), c.moved) << c.id << " to " << c.position;
        EXPECT_EQ(Ids(*container), c.order) << c.id << " to " << c.position;
        // Id 7 is the only one in the table that the container lacks, so the fixed text serves
        // every row: the warning must be there for that row and absent from the others.
        EXPECT_EQ(log.Has(LogLevel::Warning, "GameContainer: cannot move stuff. ID: 7"), !c.moved);
    }
}

TEST(ContainerPositions, NegativePositionsCountFromTheEnd)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> container = Holding({300, 300, 300});
    EXPECT_EQ(container->GetStuffAt(0)->GetId(), 1);
    EXPECT_EQ(container->GetStuffAt(2)->GetId(), 3);
    EXPECT_EQ(container->GetStuffAt(3), nullptr);
    // -1 stands for the place after the last item, which is where AddStuff puts things when given
    // -1, so there is nothing to find. A negative position p means count + 1 + p: with three items
    // -2 gives index 2, -4 gives 0 and -5 falls below the list.
    EXPECT_EQ(container->GetStuffAt(-1), nullptr);
    EXPECT_EQ(container->GetStuffAt(-2)->GetId(), 3);
    EXPECT_EQ(container->GetStuffAt(-4)->GetId(), 1);
    EXPECT_EQ(container->GetStuffAt(-5), nullptr);
    // The ends of the range find nothing and do not wrap.
    EXPECT_EQ(container->GetStuffAt(INT32_MIN), nullptr);
    EXPECT_EQ(container->GetStuffAt(INT32_MAX), nullptr);
    EXPECT_FALSE(GameContainer(1, 0).HasRoom());
    EXPECT_TRUE(container->HasRoom());
}

TEST(ContainerRemoval, LogsAnUnknownId)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> container = Holding({300, 300});
    LogCapture log;
    EXPECT_TRUE(container->RemoveStuff(1));
    // The first call took the item out, so the same id is now unknown. The second returns false,
    // logs the warning and leaves id 2 alone.
    EXPECT_FALSE(container->RemoveStuff(1));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameContainer: cannot remove stuff. ID: 1"));
    EXPECT_EQ(Ids(*container), (std::vector<int64_t>{2}));
}

TEST(ContainerSort, ByKindThenPrototypeThenDescendingId)
{
    ItemPrototypes prototypes;
    // medkit, weapon 201, armour, weapon 200, weapon 200, ammunition
    IntrusivePtr<GameContainer> container = Holding({300, 201, 100, 200, 200, 400});
    container->Sort();
    // Armour 3 comes first, then the weapons, prototype 200 before 201 and id 5 before 4 within
    // 200, then medkit 1 and ammunition 6.
    EXPECT_EQ(Ids(*container), (std::vector<int64_t>{3, 5, 4, 2, 1, 6}));
}

TEST(ContainerSort, IdenticalItemsKeepTheOrder)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> container(new GameContainer(1, 10));
    LogCapture log;
    // The three weapons share prototype 200 and id 4, so nothing the sort goes by tells them
    // apart. The medkit is put first because a completed sort would move it behind them.
    for (uint16_t prototype : {300, 200, 200, 200})
        container->AddStuff(MakeItem(prototype, prototype == 300 ? 9 : 4), -1);
    // Drops whatever adding the items logged, so that the error checked below can only come from
    // Sort.
    log.Clear();
    container->Sort();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Container::Sort() fail: stuff lost."));
    EXPECT_EQ(container->GetStuffAt(0)->GetPrototypeId(), 300) << "the order stays";
    EXPECT_EQ(container->GetCount(), 4);
}

TEST(ContainerMerge, FillsTheFirstStacksAndDropsTheRest)
{
    ItemPrototypes prototypes;
    // Ammunition 400 stacks 10.
    IntrusivePtr<GameContainer> container = Holding({400, 200, 400, 400});
    container->GetStuffAt(0)->SetCount(4);
    container->GetStuffAt(2)->SetCount(7);
    container->GetStuffAt(3)->SetCount(5);
    // 4 + 7 + 5 makes 16: the first stack fills to 10, the second keeps the other 6 and the third
    // is emptied and dropped. The weapon between them stays where it is.
    EXPECT_TRUE(container->MergeStacks(400));
    EXPECT_EQ(Ids(*container), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(container->GetStuffAt(0)->GetCount(), 10);
    EXPECT_EQ(container->GetStuffAt(2)->GetCount(), 6);
    EXPECT_FALSE(container->MergeStacks(400)) << "nothing left to change";

    IntrusivePtr<GameContainer> full = Holding({400, 400});
    full->GetStuffAt(0)->SetCount(10);
    // The first stack is full, so no count can move. Dropping the empty stack still counts as a
    // change and makes the call return true.
    full->GetStuffAt(1)->SetCount(0);
    EXPECT_TRUE(full->MergeStacks(400));
    EXPECT_EQ(Ids(*full), (std::vector<int64_t>{1}));
}

TEST(ContainerMerge, PrototypeZeroMergesEveryStackableOneInAscendingId)
{
    ItemPrototypes prototypes;
    // Ammunition 401 and 400 (stack 10), medkits 300 (stack 3), a pistol.
    IntrusivePtr<GameContainer> container = Holding({401, 300, 400, 401, 300, 200, 400});
    const int16_t counts[] = {6, 1, 3, 6, 1, 1, 4};
    for (int32_t i = 0; i < 7; ++i)
        container->GetStuffAt(i)->SetCount(counts[i]);
    // Each prototype merges only with its own. The 6 + 6 of 401 become 10 in id 1 and 2 in id 4,
    // the medkits join as 2 in id 2, and the 3 + 4 of 400 become 7 in id 3. The pistol, id 6, is
    // left as it was.
    EXPECT_TRUE(container->MergeStacks(0));
    EXPECT_EQ(Ids(*container), (std::vector<int64_t>{1, 2, 3, 4, 6}));
    EXPECT_EQ(container->GetStuffAt(0)->GetCount(), 10);
    EXPECT_EQ(container->GetStuffAt(1)->GetCount(), 2);
    EXPECT_EQ(container->GetStuffAt(2)->GetCount(), 7);
    EXPECT_EQ(container->GetStuffAt(3)->GetCount(), 2);
}

TEST(ContainerValidation, DuplicateIds)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> container(new GameContainer(1, 10));
    LogCapture log;
    container->AddStuff(MakeItem(300, 5), -1);
    container->AddStuff(MakeItem(200, 5), -1);
    container->AddStuff(MakeItem(400, 5), -1);
    log.Clear();
    EXPECT_FALSE(ValidContainer(*container));
    // The order of the lines is checked too: the later holders of the id in container order, then
    // one closing line that names the first holder, prototype 300.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Dublicate ID: 5, proto: 200", "Dublicate ID: 5, proto: 400",
                                                         "ValidContainer: stuff dublicate found. ID: 5, proto: 300"}));
    EXPECT_TRUE(ValidContainer(GameContainer(1, 1)));
}

TEST(ContainerQueries, CountsWeightsIdsAndAmmunition)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> container = Holding({400, 200, 401, 400});
    container->GetStuffAt(0)->SetCount(4);
    container->GetStuffAt(3)->SetCount(-2);
    int32_t total = 0;
    // The result is the number of matching items, so the one with -2 is counted there even though
    // it adds nothing to the total.
    EXPECT_EQ(container->CountStuff(400, total), 2);
    EXPECT_EQ(total, 4) << "negative counts are left out";
    EXPECT_EQ(container->SumStuffIds(), 10);
    // An item's weight is added once whatever its count: the ammunition with a count of 4 still
    // adds 1.
    EXPECT_EQ(container->GetTotalWeight(), 1 + 3 + 1 + 1);
    EXPECT_EQ(container->FindAmmoFor(MakeItem(200)->GetPrototype())->GetId(), 1);
    EXPECT_EQ(container->FindAmmoFor(MakeItem(201)->GetPrototype()), nullptr) << "takes no ammunition";
    EXPECT_EQ(container->FindAmmoFor(MakeItem(100)->GetPrototype()), nullptr) << "no weapon";
    EXPECT_EQ(container->FindStuffByPrototype(401)->GetId(), 3);
    EXPECT_EQ(container->FindStuff(2)->GetPrototypeId(), 200);
    EXPECT_EQ(container->FindStuff(42), nullptr);

    // Same prototypes and ids as the first container, so only the two counts changed above set
    // them apart until they are repeated here.
    IntrusivePtr<GameContainer> other = Holding({400, 200, 401, 400});
    EXPECT_FALSE(container->IsSameAs(other.Get())) << "the counts differ";
    other->GetStuffAt(0)->SetCount(4);
    other->GetStuffAt(3)->SetCount(-2);
    EXPECT_TRUE(container->IsSameAs(other.Get()));
    EXPECT_FALSE(container->IsSameAs(nullptr));
    GameContainer empty(1, 1);
    GameContainer otherEmpty(2, 5);
    EXPECT_TRUE(empty.IsSameAs(&otherEmpty)) << "ids and capacities are not compared";
}

} // namespace
