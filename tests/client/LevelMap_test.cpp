/*
 * Checks the grid and the level built on it with maps small enough to work out by hand: cell
 * codes, item lookups, line tracing and the light and view grid. The fixture objects give the
 * codes the tests rely on: crate and closed chest 2, pillar 3, marker -1, with 0 for a free cell.
 * A new level counts as generating, so tests of combat occupancy first turn off both generating
 * and full occupancy.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "MapFixtures.h"
#include "client/levelgen/LevelMap.h"
#include "client/levelgen/Matrix.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

// A level with the given objects placed at their cells.
IntrusivePtr<LevelMap> LevelWith(int16_t width, int16_t height,
                                 std::initializer_list<std::pair<const char*, Point16>> objects)
{
    // Items keep the order of the list, which the tests use to reach one by front(), back() or
    // std::next.
    IntrusivePtr<LevelMap> level(new LevelMap(width, height));
    for (const auto& object : objects) {
        level->AddItem(IntrusivePtr<MapItem>(new MapItem(object.second, FixtureObject(object.first))));
    }
    return level;
}

TEST(Matrix, AccessOutsideIsLoggedAndTouchesNothing)
{
    Matrix grid(3, 2);
    grid.Fill(7);
    LogCapture log;
    // At gives a reference that can be written even for a cell outside. The 99 must not remain in
    // what the next outside read returns, hence the 0 expected at (0, 2).
    grid.At(3, 0) = 99;
    grid.At(-1, 1) = 99;
    EXPECT_EQ(grid.At(0, 2), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Matrix: access to element out bounds: 3, 0"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Matrix: access to element out bounds: -1, 1"));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(grid.At(x, y), 7);
        }
    }
}

TEST(Matrix, CloneCopiesAndFillRectStaysInside)
{
    Matrix grid(4, 3);
    // The corners are (-5, 1) and (1, 9), both included, and 2 is the value. Cut to the 4 x 3 grid
    // this leaves columns 0 to 1 of rows 1 to 2.
    grid.FillRect(-5, 1, 1, 9, 2);
    IntrusivePtr<Matrix> copy = grid.Clone();
    // Clearing the source after the clone shows that the copy has cells of its own.
    grid.Fill(0);
    const int32_t expected[3][4] = {{0, 0, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}};
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(copy->At(x, y), expected[y][x]) << x << "," << y;
        }
    }
    // A negative width gives a grid without a valid index, not even (0, 0).
    EXPECT_FALSE(Matrix(-2, 5).IsValidIndex(0, 0));
}

TEST(LevelMap, CellsOutsideTheMapHaveCodeFour)
{
    IntrusivePtr<LevelMap> level = LevelWith(5, 4, {{"crate", Point16(1, 1)}});
    // The map is 5 x 4, so x = 5 and y = 4 are the first values past its edges.
    EXPECT_EQ(level->GetCellValue(Point16(-1, 0)), 4);
    EXPECT_EQ(level->GetCellValue(Point16(5, 0)), 4);
    EXPECT_EQ(level->GetCellValue(Point16(0, 4)), 4);
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 2);
    EXPECT_EQ(level->GetCellValue(Point16(0, 0)), 0);
}

TEST(LevelMap, ContainersBlockInCombatOnlyWhenClosed)
{
    IntrusivePtr<LevelMap> level = LevelWith(4, 4, {{"chest", Point16(1, 1)}, {"chest", Point16(2, 2)}});
    // State 1 makes the chest at (2, 2) the closed one; the chest at (1, 1) keeps state 0 and
    // counts as open.
    level->GetItems().back()->SetState(1);
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 2) << "counts while generating";
    level->SetGenerating(false);
    level->SetFullOccupancy(false);
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 0) << "open container in combat";
    EXPECT_EQ(level->GetCellValue(Point16(2, 2)), 2) << "closed container in combat";
}

TEST(LevelMap, MinusOneOverridesOnlyWhileGenerating)
{
    // The pillar covers 2 x 2 cells from (0, 0), so the first marker lies on its corner (1, 1) and
    // the second on free ground. Once generation ends the first cell shows the pillar's 3 and the
    // second shows 0.
    IntrusivePtr<LevelMap> level =
        LevelWith(4, 4, {{"pillar", Point16(0, 0)}, {"marker", Point16(1, 1)}, {"marker", Point16(3, 3)}});
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), -1);
    EXPECT_EQ(level->GetCellValue(Point16(0, 1)), 3);
    IntrusivePtr<Matrix> occupancy = level->GetOccupancyGrid(3);
    EXPECT_EQ(occupancy->At(1, 1), -1);
    EXPECT_EQ(occupancy->At(3, 3), -1);
    EXPECT_EQ(occupancy->At(0, 0), 3);
    level->SetGenerating(false);
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 3);
    EXPECT_EQ(level->GetCellValue(Point16(3, 3)), 0);
    // The argument is the lowest code that counts: the pillar's 3 appeared in the grid for 3 and
    // is gone from the grid for 4.
    EXPECT_EQ(level->GetOccupancyGrid(4)->At(0, 0), 0);
}

TEST(LevelMap, ItemsAreFoundByIdCellAndKind)
{
    IntrusivePtr<LevelMap> level =
        LevelWith(8, 8, {{"crate", Point16(0, 0)}, {"door", Point16(3, 3)}, {"chest", Point16(5, 5)}});
    IntrusivePtr<MapItem> door = *std::next(level->GetItems().begin());
    door->SetId(77);
    EXPECT_EQ(level->FindItemById(77), door);
    // The door also covers (4, 3), the cell right of its own, and a lookup there still has to
    // match the kind.
    EXPECT_EQ(level->FindItemAtCell(Point16(4, 3), MapItemDoor, false), door);
    EXPECT_EQ(level->FindItemAtCell(Point16(4, 3), MapItemContainer, false), nullptr);
    // The open door's zone lies one cell right and one up.
    door->SetState(1);
    EXPECT_EQ(level->FindItemAtCell(Point16(3, 3), MapItemDoor, true), nullptr);
    EXPECT_EQ(level->FindItemAtCell(Point16(5, 2), MapItemDoor, true), door);
    EXPECT_EQ(level->CollectItems(MapItemContainer).size(), 1u);
    // Door (3, 3) and chest (5, 5) are each 1.414 from (4, 4), between the two radii. Distance
    // goes to the item's own cell: the door's second cell (4, 3) is 1 away, yet radius 1.4 finds
    // nothing.
    EXPECT_EQ(level->ItemsNear(Point16(4, 4), 1.5f).size(), 2u);
    EXPECT_EQ(level->ItemsNear(Point16(4, 4), 1.4f).size(), 0u);
    level->RemoveItem(door.Get());
    EXPECT_EQ(level->FindItemById(77), nullptr);
    EXPECT_EQ(level->GetCellValue(Point16(3, 3)), 0);
}

// The samples of (0, 0) to (3, 4) are (0,0) (0,0) (1,1) (1,1) (1,2) (2,2)
// (2,3) (2,3) (3,4) (3,4): L = 5, n = 10, steps 3/9 and 4/9, each sample
// floor(i * step + 0.5).
TEST(LevelMap, TraceLineSamplesHalfCells)
{
    // Sample 4, for example, is floor(4 * 3/9 + 0.5) = 1 and floor(4 * 4/9 + 0.5) = 2, the cell
    // (1, 2). Blockers at (0, 1), (2, 1) and (3, 3) lie close to the line, but no sample falls on
    // them.
    const struct {
        Point16 blocker;
        bool clear;
        Point16 blocked;
        Point16 previous;
    } cases[] = {
        {Point16(1, 2), false, Point16(1, 2), Point16(1, 1)},
        {Point16(2, 2), false, Point16(2, 2), Point16(1, 2)},
        {Point16(2, 3), false, Point16(2, 3), Point16(2, 2)},
        {Point16(1, 1), false, Point16(1, 1), Point16(0, 0)},
        {Point16(0, 1), true, Point16(), Point16()},
        {Point16(2, 1), true, Point16(), Point16()},
        {Point16(3, 3), true, Point16(), Point16()},
        // The destination never blocks; the start does.
        {Point16(3, 4), true, Point16(), Point16()},
        {Point16(0, 0), false, Point16(0, 0), Point16(0, 0)},
    };
    for (const auto& c : cases) {
        IntrusivePtr<LevelMap> level = LevelWith(6, 6, {{"crate", c.blocker}});
        Point16 out(-9, -9);
        EXPECT_EQ(level->TraceLine(Point16(0, 0), Point16(3, 4), 100.0f, 1, &out, false), c.clear)
            << c.blocker.x << "," << c.blocker.y;
        if (!c.clear) {
            EXPECT_EQ(out, c.blocked);
            // With the last argument true the result is the sample before the blocked one. A
            // blocked start has none before it and gives itself.
            level->TraceLine(Point16(0, 0), Point16(3, 4), 100.0f, 1, &out, true);
            EXPECT_EQ(out, c.previous);
        }
        // A cell blocks when its code is above the limit, so a crate's 2 stops limit 1 but not
        // limit 2.
        EXPECT_TRUE(level->TraceLine(Point16(0, 0), Point16(3, 4), 100.0f, 2, &out, false)) << "limit 2 passes crates";
    }
}

TEST(LevelMap, TraceLineLimits)
{
    IntrusivePtr<LevelMap> level = LevelWith(6, 6, {{"crate", Point16(2, 2)}});
    // Equal ends are clear even on a crate with length and limit 0.
    EXPECT_TRUE(level->TraceLine(Point16(2, 2), Point16(2, 2), 0.0f, 0, nullptr, false)) << "no sampling";
    // The length is exactly 5, and the maximum itself is still allowed.
    EXPECT_TRUE(level->TraceLine(Point16(0, 0), Point16(0, 5), 5.0f, 1, nullptr, false));
    EXPECT_FALSE(level->TraceLine(Point16(0, 0), Point16(0, 5), 4.99f, 1, nullptr, false)) << "too long";
    EXPECT_FALSE(level->TraceLine(Point16(0, 0), Point16(6, 0), 100.0f, 1, nullptr, false)) << "end off the map";
    EXPECT_FALSE(level->TraceLine(Point16(-1, 0), Point16(3, 0), 100.0f, 1, nullptr, false)) << "start off the map";
    Point16 out(-9, -9);
    EXPECT_FALSE(level->TraceLine(Point16(0, 0), Point16(4, 4), 100.0f, 1, &out, true));
    EXPECT_EQ(out, Point16(1, 1));
}

TEST(LevelMap, MovableViewSourcesMove)
{
    LevelMap level(10, 10);
    // A source of radius -2 is movable: the second call shifts it to (4, 5) and keeps its value 3,
    // ignoring the 9.
    level.SetViewSource(Point16(1, 1), -2.0f, 3);
    level.SetViewSource(Point16(4, 5), -2.0f, 9);
    level.SetViewSource(Point16(20, 5), 4.0f, 1);
    level.SetViewSource(Point16(2, 2), 4.0f, 1);
    level.SetViewSource(Point16(2, 2), 4.0f, 1);
    ASSERT_EQ(level.GetViewSources().size(), 3u);
    EXPECT_EQ(level.GetViewSources()[0].cell, Point16(4, 5));
    EXPECT_EQ(level.GetViewSources()[0].value, 3);
    level.ClearViewSources();
    EXPECT_TRUE(level.GetViewSources().empty());
}

TEST(LevelMap, ViewSourcesGoByRadius)
{
    LevelMap level(10, 10);
    const float radii[] = {0.0f, 3.0f, 0.0f, -2.0f, 0.5f, 0.0f};
    for (size_t index = 0; index < 6; ++index)
        level.SetViewSource(Point16(int16_t(index), 1), radii[index], 1);
    // Sources with exactly this radius go, wherever they stand in the list, and the rest keep
    // their order.
    level.RemoveViewSources(0.0f);
    std::vector<float> left;
    for (const ViewSource& source : level.GetViewSources())
        left.push_back(source.radius);
    EXPECT_EQ(left, (std::vector<float>{3.0f, -2.0f, 0.5f}));
    level.RemoveViewSources(7.0f);
    EXPECT_EQ(level.GetViewSources().size(), 3u) << "no light of that radius";
}

TEST(LevelMap, ItemsChangedInPlaceCountOnceMarkedDirty)
{
    IntrusivePtr<LevelMap> level = LevelWith(4, 4, {{"chest", Point16(1, 1)}});
    level->SetGenerating(false);
    level->SetFullOccupancy(false);
    // This read fixes the old value, so the 2 at the end shows that the new state was taken in.
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 0) << "a container never opened blocks nothing";
    // A state set on the item alone leaves the level's grid as it was.
    level->GetItems().front()->SetState(1);
    level->MarkDirty();
    EXPECT_EQ(level->GetCellValue(Point16(1, 1)), 2);
}

TEST(LevelMap, ViewGridLightsWhatClearLinesReach)
{
    // A pillar covers (3, 1) to (4, 2); the light stands at (1, 1).
    IntrusivePtr<LevelMap> level = LevelWith(8, 4, {{"pillar", Point16(3, 1)}});
    level->SetViewSource(Point16(1, 1), 3.0f, 5);
    IntrusivePtr<Matrix> grid = level->BuildViewGrid({});
    // Cell (3, 1) is lit because the end of a line never blocks. Cell (4, 1) is exactly 3 away,
    // within the radius, but its line crosses (3, 1).
    EXPECT_EQ(grid->At(1, 1), 5);
    EXPECT_EQ(grid->At(3, 1), 5) << "the blocking cell itself is lit";
    EXPECT_EQ(grid->At(4, 1), 0) << "behind the pillar";
    EXPECT_EQ(grid->At(5, 1), 0) << "beyond the radius";
    EXPECT_EQ(grid->At(1, 3), 5);
    EXPECT_EQ(grid->At(4, 3), 0) << "length 3.6 beyond radius 3";

    // A viewer at (7, 0) sees the circle of radius 1 round (6, 2).
    ViewerRecord viewer{Point16(7, 0), Point16(6, 2), 1};
    // The result tells whether a cell was raised to 1, so the same call repeated returns false.
    EXPECT_TRUE(level->MarkVisibleCells(viewer, grid.Get()));
    for (const Point16& seen : {Point16(5, 2), Point16(6, 1), Point16(6, 2), Point16(6, 3), Point16(7, 2)}) {
        EXPECT_EQ(grid->AtPoint(seen), 1) << seen.x << "," << seen.y;
    }
    EXPECT_EQ(grid->At(5, 1), 0) << "outside the viewer's circle";
    EXPECT_EQ(grid->At(7, 3), 0) << "outside the viewer's circle";
    EXPECT_FALSE(level->MarkVisibleCells(viewer, grid.Get())) << "nothing left below 1";
    EXPECT_FALSE(level->MarkVisibleCells(viewer, nullptr));
}

TEST(LevelMap, HugeViewRadiusStaysOnTheMap)
{
    LevelMap level(6, 6);
    // A square of this radius would be about 2e9 cells a side, so the walk has to be cut to the
    // map to finish.
    level.SetViewSource(Point16(2, 2), 1.0e9f, 4);
    IntrusivePtr<Matrix> grid = level.BuildViewGrid({ViewerRecord{Point16(0, 0), Point16(0, 0), 32767}});
    EXPECT_EQ(grid->At(5, 5), 4);
    // The viewer's circle covers this cell too, but marking raises cells below 1 and leaves the
    // light's 4.
    EXPECT_EQ(grid->At(0, 0), 4);
}

} // namespace
