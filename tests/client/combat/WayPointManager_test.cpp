/*
 * Checks the walk of a selected unit along a path, one cell per step. The constructor cuts the
 * path to the unit's action points, shows the preview and may move the camera; the calls of Step
 * then send the moves. A recording host stands in for the battle: it supplies the unit, the
 * occupancy grid and the queue's state, and it notes the steps and clicks it is asked for. The
 * tests play the server by moving the unit with SetCell between steps, because the walk does not
 * go on until the unit has arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../MapFixtures.h"
#include "client/combat/WayPointManager.h"

namespace {

using Cells = std::vector<Point16>;

// Records what the walk asks of the battle.
class RecordingHost : public WayPointHost {
public:
    IntrusivePtr<CombatUnit> FindSelectedUnit() override { return unit; }
    // Only id 210 is ever reported as waiting, so a walk that asked for a different command would
    // not be held back and the waiting test would fail.
    bool HasQueuedCommand(int16_t commandId) const override { return mapUpdateWaits && commandId == 210; }
    const Matrix* GetOccupancyGrid() override { return occupancy.Get(); }
    // The step is recorded even when sending is set to fail, so a test can tell an attempt that
    // failed from no attempt.
    bool SendMoveStep(int64_t unitId, const Point16& cell) override
    {
        stepUnits.push_back(unitId);
        sent.push_back(cell);
        return !sendFails;
    }
    void OnClick(const Point16& cell, bool left, bool fromWalk) override
    {
        // A click made by the walk has to pass for a left click and be marked as coming from the
        // walk.
        EXPECT_TRUE(left);
        EXPECT_TRUE(fromWalk);
        clicks.push_back(cell);
    }
    void ShowPathPreview() override { ++previews; }

    IntrusivePtr<CombatUnit> unit;
    bool mapUpdateWaits = false;
    IntrusivePtr<Matrix> occupancy{new Matrix(20, 20)};
    bool sendFails = false;
    std::vector<int64_t> stepUnits;
    Cells sent;
    Cells clicks;
    int previews = 0;
};

// A straight walk east from (2, 5).
Cells WalkEast(int16_t cells)
{
    // The first cell is the one the unit from Unit() stands on; it belongs to the path but never
    // becomes a way point.
    Cells path;
    for (int16_t i = 0; i < cells; ++i) {
        path.emplace_back(int16_t(2 + i), 5);
    }
    return path;
}

class WayPointTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        view.SetMapSize(20, 20, nullptr);
        host.unit = Unit(2, 1);
    }

    static IntrusivePtr<CombatUnit> Unit(int8_t move, int8_t common)
    {
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        // The leading colons are needed because this method's own name hides the global class. The
        // second number is the id that a sent step carries, which is why a test expects 4321.
        unit->SetUnit(new ::Unit(7, 4321));
        unit->GetState().movePoints = move;
        unit->GetState().commonPoints = common;
        unit->GetState().hitPoints = 10;
        unit->SetCell(Point16(2, 5));
        return unit;
    }

    RecordingHost host;
};

} // namespace

TEST_F(WayPointTest, TheWalkReachesAsFarAsTheActionPoints)
{
    // The number kept is the smaller of the path without its first cell and the sum of both pools:
    // 2 + 1 keeps 3 of the 5 cells ahead, while 9 + 9 keeps all 5. Empty and one-cell paths leave
    // nothing.
    const struct {
        int16_t pathCells;
        int8_t move;
        int8_t common;
        size_t kept;
    } cases[] = {
        {6, 2, 1, 3},  // six cells, three points: three way points
        {6, 0, 3, 3},
        {6, 9, 9, 5},  // all but the unit's own cell
        {6, 0, 0, 0},
        {6, -2, 0, 0}, // a negative pool is no points
        {1, 4, 0, 0},
        {0, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pathCells << " cells, " << int(c.move) << " + " << int(c.common));
        host.unit = Unit(c.move, c.common);
        host.previews = 0;
        const Cells path = WalkEast(c.pathCells);
        WayPointManager walk(path, host);
        ASSERT_EQ(walk.GetWayPoints().size(), c.kept);
        for (size_t i = 0; i < c.kept; ++i) {
            // Way point i is path cell i + 1, as the unit's own cell is skipped.
            EXPECT_EQ(walk.GetWayPoints()[i], path[i + 1]);
        }
        EXPECT_EQ(walk.GetSourceUnit(), host.unit);
        EXPECT_EQ(host.previews, 1);
        EXPECT_FALSE(walk.GetActAtDestination());
    }
    // Building a walk sends nothing; that is left to Step.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(WayPointTest, WithoutTheSelectedUnitThereIsNoWalk)
{
    host.unit = nullptr;
    WayPointManager walk(WalkEast(4), host);
    EXPECT_TRUE(walk.GetWayPoints().empty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "WayPointManager: source unit not found"));
    EXPECT_EQ(host.previews, 0);
    // Stepping without a unit must be harmless, as the walk object exists even though it has no
    // way points.
    walk.Step();
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(WayPointTest, EachStepWaitsForTheUnitAndForPendingMapUpdates)
{
    host.unit = Unit(5, 0);
    WayPointManager walk(WalkEast(4), host);
    walk.Step();
    EXPECT_EQ(host.sent, (Cells{{3, 5}}));
    EXPECT_EQ(host.stepUnits, (std::vector<int64_t>{4321}));

    // The server has not moved the unit yet.
    walk.Step();
    EXPECT_EQ(host.sent.size(), 1u);
    host.unit->SetCell(Point16(3, 5));

    // A map item update waits: it may close the way.
    host.mapUpdateWaits = true;
    walk.Step();
    EXPECT_EQ(host.sent.size(), 1u);
    host.mapUpdateWaits = false;

    walk.Step();
    EXPECT_EQ(host.sent, (Cells{{3, 5}, {4, 5}}));
    host.unit->SetCell(Point16(4, 5));
    walk.Step();
    host.unit->SetCell(Point16(5, 5));
    // The unit has reached the last cell and no way points are left, so this step sends nothing
    // more and makes no click.
    walk.Step();
    EXPECT_EQ(host.sent, (Cells{{3, 5}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(walk.GetWayPoints().empty());
    EXPECT_TRUE(host.clicks.empty());
}

TEST_F(WayPointTest, AStepThatCannotGoEndsTheWalk)
{
    host.unit = Unit(5, 0);
    host.sendFails = true;
    WayPointManager walk(WalkEast(4), host);
    walk.Step();
    EXPECT_EQ(host.sent, (Cells{{3, 5}}));
    EXPECT_TRUE(walk.GetWayPoints().empty());
    // The unit is put where the failed step would have led, so it is the emptied list, not the
    // wait for arrival, that keeps the next step from sending.
    host.unit->SetCell(Point16(3, 5));
    walk.Step();
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(WayPointTest, AnOccupiedLastCellIsClickedOnlyWithCommonPointsLeft)
{
    // The path is (2, 5), (3, 5), (4, 5), and two move points suffice for both way points. An
    // occupied last cell is met on the second step and one on the way on the first. In each case
    // the walk ends with its way points dropped, and without a grid it does not even start.
    const struct {
        const char* what;
        Point16 occupied;
        bool act;
        int8_t common;
        bool gridKnown;
        Cells sent;
        Cells clicks;
    } cases[] = {
        {"act with common points", {4, 5}, true, 1, true, {{3, 5}}, {{4, 5}}},
        {"no common points", {4, 5}, true, 0, true, {{3, 5}}, {}},
        {"not asked to act", {4, 5}, false, 1, true, {{3, 5}}, {}},
        {"occupied on the way", {3, 5}, true, 1, true, {}, {}},
        {"nothing known of the map", {9, 9}, true, 1, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.sent.clear();
        host.clicks.clear();
        host.unit = Unit(2, c.common);
        // A new grid for each case removes the cell occupied by the previous one.
        host.occupancy = c.gridKnown ? new Matrix(20, 20) : nullptr;
        if (host.occupancy) {
            host.occupancy->AtPoint(c.occupied) = 2;
        }
        WayPointManager walk(WalkEast(3), host);
        // Acting at the destination is off after construction, so it has to be set before the
        // first step.
        walk.SetActAtDestination(c.act);
        walk.Step();
        if (!host.sent.empty()) {
            // The unit follows the step just sent, otherwise the second Step would wait for it and
            // never reach the occupied cell.
            host.unit->SetCell(host.sent.back());
        }
        walk.Step();
        EXPECT_EQ(host.sent, c.sent);
        EXPECT_EQ(host.clicks, c.clicks);
        EXPECT_TRUE(walk.GetWayPoints().empty());
    }
}

TEST_F(WayPointTest, TheCameraTurnsToAUnitOffScreen)
{
    // Another test may have left a target off this map.
    const Vector2 before(30.0f, 0.0f);
    ASSERT_TRUE(view.SetScrollTarget(before));
    host.unit->SetCell(Point16(0, 0));
    ASSERT_FALSE(view.IsCellOnScreen(Point16(0, 0)));
    WayPointManager walk(Cells{{0, 0}, {1, 0}}, host);
    // The target that brings the unit into view is its screen position with both signs turned. The
    // constructor sets it, with no Step needed.
    const Vector2 place = view.CellToScreen(Point16(0, 0), false);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().x, -place.x);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().y, -place.y);

    // On screen the camera stays.
    ASSERT_TRUE(view.SetScrollTarget(before));
    // The target is set back first, so an unchanged value proves that this second walk left the
    // camera alone.
    host.unit->SetCell(Point16(10, 10));
    ASSERT_TRUE(view.IsCellOnScreen(Point16(10, 10)));
    WayPointManager near(Cells{{10, 10}, {11, 10}}, host);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().x, before.x);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().y, before.y);
}
