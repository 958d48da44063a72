/*
 * Tests which map item records one side gets to hold. A MapVisibility starts from a side, a level
 * and a list of records; ApplyUpdate then takes in new records, drops those that went out of sight
 * and, if given a list, reports the changes in it. Side 0 takes every record, while side 1 depends
 * on what its own lights reach. The records come from a small helper and are mostly compared by
 * id, in list order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MapFixtures.h"
#include "client/levelgen/MapVisibility.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

// The constructor wants the state before the cell and gets the id cut to 32 bits, so test ids must
// fit; team and radius are set afterwards.
IntrusivePtr<MapItemRecord> Record(int32_t kind, int64_t id, uint8_t team, Point16 cell, float radius = 0.0f,
                                   int8_t state = 0)
{
    IntrusivePtr<MapItemRecord> record(new MapItemRecord(kind, state, cell, uint32_t(id), 0));
    record->team = team;
    record->radius = radius;
    return record;
}

std::vector<int64_t> Ids(const PtrList<MapItemRecord>& records)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<MapItemRecord>& record : records) {
        ids.push_back(record->id);
    }
    return ids;
}

class MapVisibilityTest : public ::testing::Test {
protected:
    IntrusivePtr<LevelMap> level{new LevelMap(10, 10)};
};

TEST_F(MapVisibilityTest, AllSidesTakeEveryUpdate)
{
    MapVisibility visibility(0, level, {});
    PtrList<MapItemRecord> out;
    visibility.ApplyUpdate({Record(3, 1, 1, Point16(2, 2), 2.0f), Record(2, 2, 2, Point16(9, 9))}, &out);
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(Ids(out), (std::vector<int64_t>{1, 2}));
    ASSERT_NE(visibility.GetViewGrid(), nullptr);
    EXPECT_EQ(visibility.GetViewGrid()->At(2, 4), 1000);
}

TEST_F(MapVisibilityTest, OtherSidesAreSeenThroughOwnLights)
{
    MapVisibility visibility(1, level, {});
    PtrList<MapItemRecord> out;
    // Our light of radius 3 at (2, 2); a foe at distance 2, one far away,
    // and one of kind 4 at distance 1.4.
    visibility.ApplyUpdate({Record(3, 1, 1, Point16(2, 2), 3.0f), Record(3, 2, 2, Point16(4, 2)),
                            Record(3, 3, 2, Point16(8, 8)), Record(4, 4, 2, Point16(3, 3))},
                           &out);
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(Ids(out), (std::vector<int64_t>{1, 2, 4}));

    // The kind 4 record follows its moves and hides out of sight; the kind 3
    // one keeps its last seen place.
    out.clear();
    // Both new places are beyond the radius of 3: (9, 9) is 9.9 from the light and (9, 8) is 9.2.
    visibility.ApplyUpdate({Record(4, 4, 2, Point16(9, 9)), Record(3, 2, 2, Point16(9, 8))}, &out);
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(visibility.FindRecord(2)->cell, Point16(4, 2));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back()->id, 4);
    // A place off the map marks the record as hidden for whoever reads the list.
    EXPECT_EQ(out.back()->cell, Point16(-1, -1));

    // What is seen and unchanged changes nothing.
    out.clear();
    visibility.ApplyUpdate({Record(3, 2, 2, Point16(4, 2))}, &out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(visibility.RemoveRecord(2));
    EXPECT_FALSE(visibility.RemoveRecord(2));
}

TEST_F(MapVisibilityTest, AnUnseenFoeWalksOutOfTheRecords)
{
    MapVisibility visibility(1, level, {});
    visibility.AddRecord(*Record(3, 1, 1, Point16(2, 2), 3.0f));
    visibility.AddRecord(*Record(3, 5, 2, Point16(8, 2)));
    PtrList<MapItemRecord> out;
    // Even an empty update goes through the records held: (8, 2) is six cells from a light of
    // radius 3, so record 5 is dropped and reported.
    visibility.ApplyUpdate({}, &out);
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->state, MapItemRecord::RemovedState);
}

TEST_F(MapVisibilityTest, OnlyBagsAmongContainersHide)
{
    // Items and records share the ids 9 and 10, which links each record to its item in the level.
    // Both cells lie outside the light, so only the kind of object makes the difference.
    IntrusivePtr<MapItem> bag(new MapItem(Point16(8, 8), FixtureObject("bag")));
    bag->SetId(9);
    IntrusivePtr<MapItem> chest(new MapItem(Point16(7, 8), FixtureObject("chest")));
    chest->SetId(10);
    level->AddItem(bag);
    level->AddItem(chest);
    MapVisibility visibility(1, level, {Record(3, 1, 1, Point16(2, 2), 3.0f), Record(2, 9, 2, Point16(8, 8)),
                                        Record(2, 10, 2, Point16(7, 8))});
    // The list of changes may be null; the records are updated all the same.
    visibility.ApplyUpdate({}, nullptr);
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1, 10}));
}

TEST_F(MapVisibilityTest, ADoorSeenChangingIsTaken)
{
    MapVisibility visibility(1, level, {Record(3, 1, 1, Point16(2, 2), 3.0f), Record(1, 7, 2, Point16(3, 2))});
    PtrList<MapItemRecord> out;
    LogCapture log;
    // The door is one cell from the light, so its change from 0 to 1 is seen, and reported only
    // once.
    visibility.ApplyUpdate({Record(1, 7, 2, Point16(3, 2), 0.0f, 1)}, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(visibility.FindRecord(7)->state, 1);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MapVisibilityTest, DoorUpdatesThatNeverSettleStop)
{
    MapVisibility visibility(1, level, {Record(3, 1, 1, Point16(2, 2), 3.0f), Record(1, 7, 2, Point16(3, 2))});
    LogCapture log;
    // Two updates of one door that undo each other would swap for ever.
    visibility.ApplyUpdate({Record(1, 7, 2, Point16(3, 2), 0.0f, 1), Record(1, 7, 2, Point16(3, 2), 0.0f, 0)},
                           nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "MapVisibility: door updates do not settle, 2 updates"));
    EXPECT_EQ(Ids(visibility.GetRecords()), (std::vector<int64_t>{1, 7}));
}

} // namespace
