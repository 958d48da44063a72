#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/combat/DistanceMap.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/units/MapObject.h"

namespace {

using Path = std::vector<Point16>;

// A grid drawn row by row: '#' is an obstacle (code 1), anything else free.
IntrusivePtr<Matrix> Grid(const std::vector<std::string>& rows)
{
    IntrusivePtr<Matrix> grid(new Matrix(int32_t(rows.at(0).size()), int32_t(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            grid->At(int32_t(x), int32_t(y)) = rows[y][x] == '#' ? DistanceMap::Blocked : 0;
        }
    }
    return grid;
}

IntrusivePtr<Matrix> OpenField(int32_t width, int32_t height)
{
    return new Matrix(width, height);
}

int32_t Chebyshev(const Point16& a, const Point16& b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Every step of a path moves to one of the eight neighbours, never across a
// closed corner, and never onto a blocked cell.
void ExpectWalkable(const DistanceMap& map, const Path& path)
{
    for (size_t i = 1; i < path.size(); ++i) {
        const Point16& from = path[i - 1];
        const Point16& to = path[i];
        EXPECT_EQ(Chebyshev(from, to), 1) << i;
        EXPECT_FALSE(map.IsUnreachable(to)) << i;
        if (from.x != to.x && from.y != to.y) {
            EXPECT_FALSE(map.IsUnreachable(Point16(from.x, to.y))) << i;
            EXPECT_FALSE(map.IsUnreachable(Point16(to.x, from.y))) << i;
        }
    }
}

} // namespace

TEST(DistanceMap, OnAnOpenFieldEveryStepCostsOneDiagonalOrNot)
{
    const Point16 start(4, 5);
    DistanceMap map(*OpenField(12, 10), start);
    EXPECT_EQ(map.GetValue(start), 1);
    const Point16 offsets[] = {{3, 1}, {1, 3}, {-3, 1}, {0, 4}, {-4, -4}, {2, -5}, {7, 0}};
    for (const Point16& offset : offsets) {
        const Point16 cell = start + offset;
        SCOPED_TRACE(testing::Message() << cell.x << ", " << cell.y);
        EXPECT_EQ(map.GetValue(cell), Chebyshev(start, cell) + 1);
        const Path path = map.GetPath(cell);
        ASSERT_EQ(path.size(), size_t(Chebyshev(start, cell) + 1));
        EXPECT_EQ(path.front(), start);
        EXPECT_EQ(path.back(), cell);
        ExpectWalkable(map, path);
    }
    // The cell three across and one down is three steps away.
    EXPECT_EQ(map.GetValue(Point16(7, 6)), 4);
}

TEST(DistanceMap, NoDiagonalStepPassesAClosedSide)
{
    // From S at (2, 2) the diagonal to a corner cell needs both sides beside
    // it open: one closed side costs one step more, two closed sides send
    // the walk round both obstacles.
    const struct {
        std::vector<std::string> rows;
        Point16 corner;
        int32_t value;
    } cases[] = {
        {{".....", ".....", "..S..", ".....", "....."}, {3, 1}, 2},
        {{".....", "..#..", "..S..", ".....", "....."}, {3, 1}, 3},
        {{".....", ".....", "..S#.", ".....", "....."}, {3, 1}, 3},
        {{".....", ".....", "..S#.", ".....", "....."}, {3, 3}, 3},
        {{".....", "..#..", "..S#.", ".....", "....."}, {3, 1}, 7},
        {{".....", ".....", ".#S..", "..#..", "....."}, {1, 3}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows[1] << "|" << c.rows[2] << "|" << c.rows[3]);
        DistanceMap map(*Grid(c.rows), Point16(2, 2));
        EXPECT_EQ(map.GetValue(c.corner), c.value);
        const Path path = map.GetPath(c.corner);
        EXPECT_EQ(path.size(), size_t(c.value));
        ExpectWalkable(map, path);
    }
}

TEST(DistanceMap, TiesGoToTheLastOrthogonalStep)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        Point16 start;
        Point16 target;
        Path path;
    } cases[] = {
        // (1, 1) and (1, 2) both lie one step from the start: the orthogonal
        // one wins although the diagonal comes later.
        {"orthogonal over a later diagonal", {"...", "...", "..."}, {0, 2}, {2, 1}, {{0, 2}, {1, 1}, {2, 1}}},
        // (1, 2) and (2, 1) tie; (2, 1) comes later in the scan.
        {"later orthogonal", {"...", ".#.", "..."}, {0, 0}, {2, 2}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DistanceMap map(*Grid(c.rows), c.start);
        EXPECT_EQ(map.GetPath(c.target), c.path);
    }
}

TEST(DistanceMap, ABlockedTargetEndsBesideIt)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        Point16 target;
        Path path;
    } cases[] = {
        {"straight on", {"S..#.", ".....", "....."}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"diagonally", {"S....", ".....", "..#.."}, {2, 2}, {{0, 0}, {1, 1}}},
        // The way back passes (2, 0), but (1, 0) already stands next to the
        // door across the corner, so the walk stops there.
        {"first cell next to it", {"S....", ".##..", "....."}, {2, 1}, {{0, 0}, {1, 0}}},
        {"walled in", {"S.#..", "..#.#", "..###"}, {4, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DistanceMap map(*Grid(c.rows), Point16(0, 0));
        ASSERT_TRUE(map.IsUnreachable(c.target));
        const Path path = map.GetPath(c.target);
        EXPECT_EQ(path, c.path);
        if (!path.empty()) {
            EXPECT_EQ(Chebyshev(path.back(), c.target), 1);
        }
    }
}

TEST(DistanceMap, CellsWithoutAWayGiveNoPath)
{
    DistanceMap map(*Grid({"S.#..", "..#..", "..#.."}), Point16(0, 0));
    const struct {
        Point16 cell;
        bool unreachable;
    } cases[] = {{{4, 1}, false}, {{-1, 0}, true}, {{5, 0}, true}, {{0, 3}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << ", " << c.cell.y);
        EXPECT_TRUE(map.GetPath(c.cell).empty());
        EXPECT_EQ(map.IsUnreachable(c.cell), c.unreachable);
        EXPECT_EQ(map.IsInside(c.cell), !c.unreachable);
    }
    EXPECT_EQ(map.GetValue(Point16(4, 1)), 0);
    EXPECT_EQ(map.GetPath(Point16(0, 0)), (Path{{0, 0}}));
}

TEST(DistanceMap, AStartOffTheGridFillsNothing)
{
    IntrusivePtr<Matrix> grid = Grid({"..#", "...", "..."});
    DistanceMap map(*grid, Point16(-1, 1));
    for (int16_t y = 0; y < 3; ++y) {
        for (int16_t x = 0; x < 3; ++x) {
            EXPECT_EQ(map.GetValue(Point16(x, y)), grid->At(x, y));
            EXPECT_TRUE(map.GetPath(Point16(x, y)).empty());
        }
    }
}

TEST(DistanceMap, RelaxKeepsTheSmallerValue)
{
    DistanceMap map(*Grid({"S.#", "...", "..."}), Point16(0, 0));
    const struct {
        Point16 cell;
        int32_t value;
        int32_t expected;
    } cases[] = {
        {{2, 2}, 2, 2},                     // lowered
        {{1, 1}, 5, 2},                     // already nearer
        {{2, 0}, 1, DistanceMap::Blocked},  // obstacles stay
        {{3, 0}, 1, DistanceMap::Blocked},  // outside: nothing
    };
    for (const auto& c : cases) {
        map.Relax(c.cell.x, c.cell.y, c.value);
        EXPECT_EQ(map.GetValue(c.cell), c.expected);
    }
}

class UnitDistanceMap : public testing::Test {
protected:
    // Trap 70 fires a weapon, trap 71 does not.
    void SetUp() override { StuffRepository::Instance()->SetFolder("tests/client/fixtures/mapobjects"); }
    void TearDown() override { StuffRepository::Instance()->SetFolder(PrototypeFolder); }

    MapObjectList objects;
};

TEST_F(UnitDistanceMap, UnitsObstaclesAndEnemyTrapsBlockButOwnTrapsDoNot)
{
    const int16_t ownTeam = 1;
    IntrusivePtr<Matrix> obstacles = OpenField(6, 4);
    obstacles->At(5, 0) = 1;
    obstacles->At(5, 1) = 3;
    objects.Add(70, 1, Point16(0, 3), 2, 0, 0);        // enemy trap
    objects.Add(70, 2, Point16(1, 3), ownTeam, 0, 0);  // own trap
    objects.Add(71, 3, Point16(2, 3), 2, 0, 0);        // enemy object without a weapon
    objects.Add(70, 4, Point16(9, 9), 2, 0, 0);        // off the grid
    const std::vector<Point16> units = {{3, 0}, {4, 2}, {-1, -1}};
    const Point16 start(1, 1);

    IntrusivePtr<DistanceMap> map = BuildUnitDistanceMap(*obstacles, units, objects, start, ownTeam);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetStart(), start);
    EXPECT_EQ(map->GetValue(start), 1);
    for (const Point16& cell : {Point16(5, 0), Point16(5, 1), Point16(3, 0), Point16(4, 2), Point16(0, 3)}) {
        EXPECT_TRUE(map->IsUnreachable(cell)) << cell.x << ", " << cell.y;
    }
    for (const Point16& cell : {Point16(1, 3), Point16(2, 3), Point16(5, 3)}) {
        EXPECT_EQ(map->GetValue(cell), Chebyshev(start, cell) + 1) << cell.x << ", " << cell.y;
    }
    // The obstacle grid itself is left alone.
    EXPECT_EQ(obstacles->At(3, 0), 0);
    EXPECT_EQ(obstacles->At(5, 1), 3);
}
