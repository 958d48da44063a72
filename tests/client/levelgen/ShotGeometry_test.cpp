#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/levelgen/MapObjectProto.h"
#include "client/levelgen/ShotGeometry.h"

namespace {

// One cell that stops bullets (obstacle code 5).
IntrusivePtr<LevelMap> LevelWithWalls(std::initializer_list<Point16> walls)
{
    IntrusivePtr<MapObjectProto> wall(new MapObjectProto("tests/client/fixtures/items/maps/wall.xml"));
    IntrusivePtr<LevelMap> level(new LevelMap(12, 12));
    for (const Point16& cell : walls)
        level->AddItem(IntrusivePtr<MapItem>(new MapItem(cell, wall)));
    level->SetFullOccupancy(false);
    return level;
}

ShotTarget Target(int32_t kind, int64_t id, int16_t x, int16_t y)
{
    ShotTarget target;
    target.kind = kind;
    target.id = id;
    target.cell = Point16(x, y);
    return target;
}

std::vector<int64_t> Ids(const std::list<ShotTarget>& targets)
{
    std::vector<int64_t> ids;
    for (const ShotTarget& target : targets)
        ids.push_back(target.id);
    return ids;
}

TEST(ShotGeometry, LineOfFire)
{
    ItemPrototypes prototypes;
    IntrusivePtr<LevelMap> level = LevelWithWalls({Point16(5, 2)});
    Point16 blocked(-1, -1);
    EXPECT_FALSE(CanFireAlong(*MakeItem(200), Point16(2, 2), Point16(8, 2), *level, &blocked));
    EXPECT_EQ(blocked, Point16(5, 2));
    EXPECT_TRUE(CanFireAlong(*MakeItem(200), Point16(2, 2), Point16(5, 2), *level, nullptr))
        << "the target cell itself never blocks";
    EXPECT_TRUE(CanFireAlong(*MakeItem(200), Point16(2, 3), Point16(8, 3), *level, nullptr));
    EXPECT_TRUE(CanFireAlong(*MakeItem(202), Point16(2, 2), Point16(8, 2), *level, nullptr)) << "explosives arc over";
    EXPECT_TRUE(CanFireAlong(*MakeItem(207), Point16(2, 2), Point16(8, 2), *level, nullptr)) << "energy passes";
    EXPECT_FALSE(CanFireAlong(*MakeItem(200), Point16(2, 2), Point16(12, 2), *level, nullptr)) << "off the map";
}

// A shotgun of angle 1.0 reaches the units within half a radian of its aim,
// and a map object only on the target cell.
TEST(ShotGeometry, AShotgunReachesItsCone)
{
    ItemPrototypes prototypes;
    IntrusivePtr<LevelMap> level = LevelWithWalls({Point16(4, 9)});
    IntrusivePtr<StuffItem> shotgun = MakeItem(201); // range 1 to 6
    const Point16 shooter(2, 5);
    Point16 target(7, 5);
    std::list<ShotTarget> targets = {
        Target(ShotTarget::KindUnit, 1, 5, 5),      // on the aim
        Target(ShotTarget::KindUnit, 2, 5, 6),      // 0.32 rad off
        Target(ShotTarget::KindUnit, 3, 5, 7),      // 0.59 rad off
        Target(ShotTarget::KindUnit, 4, 2, 5),      // the shooter's own cell
        Target(ShotTarget::KindUnit, 5, 9, 5),      // beyond 6
        Target(ShotTarget::KindMapObject, 6, 6, 5), // in the cone, not the target
        Target(ShotTarget::KindMapObject, 7, 7, 5), // on the target
        Target(ShotTarget::KindUnit, 8, 5, 3),      // 0.59 rad off the other way
        Target(ShotTarget::KindUnit, 9, 6, 4),      // 0.245 rad off
    };
    EXPECT_TRUE(ComputeShotTrajectory(*shotgun, shooter, target, targets, *level, nullptr, nullptr));
    EXPECT_EQ(target, Point16(7, 5));
    EXPECT_EQ(Ids(targets), (std::vector<int64_t>{1, 2, 7, 9}));
    EXPECT_FLOAT_EQ(targets.front().distance, 3.0f);
    EXPECT_FLOAT_EQ(targets.front().hitChance, 1.0f);
}

TEST(ShotGeometry, AConeStopsAtWalls)
{
    ItemPrototypes prototypes;
    IntrusivePtr<LevelMap> level = LevelWithWalls({Point16(5, 6)});
    Point16 target(7, 5);
    // Both within the cone and the range; the wall stands on the line to the first.
    std::list<ShotTarget> targets = {Target(ShotTarget::KindUnit, 1, 7, 7), Target(ShotTarget::KindUnit, 2, 7, 4)};
    ComputeShotTrajectory(*MakeItem(201), Point16(2, 5), target, targets, *level, nullptr, nullptr);
    EXPECT_EQ(Ids(targets), (std::vector<int64_t>{2}));
}

// A grenade thrown at a wall lands on the last free cell before it and hurts
// what lies within its splash of there, walls or not.
TEST(ShotGeometry, AGrenadeLandsBeforeTheWall)
{
    ItemPrototypes prototypes;
    IntrusivePtr<LevelMap> level = LevelWithWalls({Point16(6, 1), Point16(6, 2), Point16(6, 3)});
    IntrusivePtr<StuffItem> grenade = MakeItem(202); // splash 2, range 2 to 8
    Point16 target(9, 2);
    std::list<ShotTarget> targets = {
        Target(ShotTarget::KindUnit, 1, 5, 3), // 1.4 from the landing cell
        Target(ShotTarget::KindUnit, 2, 7, 2), // behind the wall, 2 away
        Target(ShotTarget::KindUnit, 3, 9, 2), // the aimed cell, 4 away
        Target(ShotTarget::KindUnit, 4, 3, 2), // 2 away, 1 from the thrower
        Target(ShotTarget::KindMapObject, 5, 5, 1),
    };
    EXPECT_TRUE(ComputeShotTrajectory(*grenade, Point16(2, 2), target, targets, *level, nullptr, nullptr));
    EXPECT_EQ(target, Point16(5, 2));
    EXPECT_EQ(Ids(targets), (std::vector<int64_t>{1, 2, 4, 5}));
    auto thrower = std::find_if(targets.begin(), targets.end(), [](const ShotTarget& t) { return t.id == 4; });
    ASSERT_NE(thrower, targets.end());
    EXPECT_FLOAT_EQ(thrower->distance, 2.0f) << "too close counts as the minimum";
}

TEST(ShotGeometry, ASingleTargetWeaponReachesTheTargetCellInRange)
{
    ItemPrototypes prototypes;
    IntrusivePtr<LevelMap> level = LevelWithWalls({});
    Point16 target(6, 2);
    std::list<ShotTarget> targets = {Target(ShotTarget::KindUnit, 1, 6, 2), Target(ShotTarget::KindUnit, 2, 5, 2),
                                     Target(ShotTarget::KindMapObject, 3, 6, 2)};
    ComputeShotTrajectory(*MakeItem(200), Point16(2, 2), target, targets, *level, nullptr, nullptr);
    EXPECT_EQ(Ids(targets), (std::vector<int64_t>{1, 3}));
    EXPECT_NEAR(targets.front().hitChance, 0.9f - 3.0f / 8.0f * 0.4f, 1e-5f);

    Point16 far(11, 2);
    std::list<ShotTarget> beyond = {Target(ShotTarget::KindUnit, 1, 11, 2)};
    ComputeShotTrajectory(*MakeItem(200), Point16(1, 2), far, beyond, *level, nullptr, nullptr);
    EXPECT_TRUE(beyond.empty()) << "10 cells is beyond 9";
}

} // namespace
