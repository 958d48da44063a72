/*
 * Checks how a path is split into an affordable and an unaffordable part for the preview, and
 * which pointer goes with it. The tests hand PlanPathPreview a list of cell positions and a number
 * of points, then compare the line points, ghost, label cost and the two flags of the returned
 * plan. ChoosePathCursor takes such a plan together with whether the cell is blocked. Most paths
 * lie on a straight line with a spacing of 10, so a drawn point can be turned back into its step
 * number.
 */
#include "client/combat/PathPreviewRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Cells 10 units apart along x, so a point a quarter or three quarters
// along a step names the step it lies on.
std::vector<Vector2> Line(int32_t count)
{
    std::vector<Vector2> cells;
    for (int32_t i = 0; i < count; ++i)
        cells.emplace_back(10.0f * float(i), 0.0f);
    return cells;
}

// The steps a point list covers, each given by its two points in order.
std::vector<int32_t> StepsOf(const std::vector<Vector2>& points)
{
    std::vector<int32_t> steps;
    // Points are taken in pairs, and the bound i + 1 keeps an odd last point from being read past
    // the end; the check on the size after the loop reports it. Step 3 runs from x = 30 to 40, so
    // its pair must be 32.5 and 37.5.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const int32_t step = int32_t(std::floor(points[i].x / 10.0f));
        EXPECT_FLOAT_EQ(points[i].x, 10.0f * float(step) + 2.5f);
        EXPECT_FLOAT_EQ(points[i + 1].x, 10.0f * float(step) + 7.5f);
        steps.push_back(step);
    }
    EXPECT_EQ(points.size() % 2, 0u);
    return steps;
}

// The fields cells, points and open are the input, the rest is the expected plan. A ghostStep of
// -1 means that no ghost is shown.
struct PlanRow {
    const char* name;
    int32_t cells;
    int32_t points;
    bool open;
    std::vector<int32_t> thick;
    std::vector<int32_t> thin;
    int32_t ghostStep;
    int32_t label;
    bool tooFar;
    bool moveAllowed;
};

TEST(PathPreviewRules, SplitsThePathWhereThePointsRunOut)
{
    // The last affordable step also opens the thin list: with 4 points, step 3 is in both. With
    // those 4 points a path of 16 steps may still be asked for and one of 17 may not. Each label
    // is the smaller of the points and the steps, with one added to the steps for opening, so 2
    // cells with open give 1 + 1 = 2.
    const std::vector<PlanRow> rows = {
        // The ghost stands on the fifth cell (index 4), after step 3.
        {"4 points, 7 cells", 7, 4, false, {0, 1, 2, 3}, {3, 4, 5}, 3, 4, true, true},
        {"4 points, 18 cells: too far to ask for", 18, 4, false, {0, 1, 2, 3}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 3, 4, true, false},
        {"4 points, 17 cells: still asked for", 17, 4, false, {0, 1, 2, 3}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3, 4, true, true},
        {"a container two away: one step and one to open", 2, 5, true, {0}, {}, 0, 2, false, true},
        {"exactly the points", 7, 6, false, {0, 1, 2, 3, 4, 5}, {5}, 5, 6, false, true},
        {"one point", 3, 1, false, {0}, {0, 1}, 0, 1, true, true},
        {"the unit's own cell", 1, 5, false, {}, {}, -1, 0, false, true},
        {"no way there", 0, 5, false, {}, {}, -1, -1, false, true},
        {"no way to a container", 0, 5, true, {}, {}, -1, 0, false, true},
        // Negative points reach no cell: nothing before the path's start.
        {"negative points", 4, -2, false, {}, {0, 1, 2}, -1, -2, true, true},
        {"points far below the path", 20, -7, false, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, -1, -7, true, false},
    };
    for (const PlanRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Vector2> cells = Line(row.cells);
        const PathPreviewPlan plan = PlanPathPreview(cells, row.points, row.open);
        EXPECT_EQ(StepsOf(plan.affordable), row.thick);
        EXPECT_EQ(StepsOf(plan.beyond), row.thin);
        EXPECT_EQ(plan.ghostStep, row.ghostStep);
        // The ghost stands at the end of its step, on cell ghostStep + 1, so that index must exist
        // in the path.
        if (plan.ghostStep >= 0) {
            EXPECT_LT(size_t(plan.ghostStep) + 1, cells.size());
        }
        EXPECT_EQ(plan.labelCost, row.label);
        EXPECT_EQ(plan.tooFar, row.tooFar);
        EXPECT_EQ(plan.moveAllowed, row.moveAllowed);
    }
}

TEST(PathPreviewRules, TheLinesFollowTheCellsWhereverTheyLie)
{
    const std::vector<Vector2> cells = {{0.0f, 0.0f}, {30.0f, -15.0f}, {60.0f, 0.0f}};
    const PathPreviewPlan plan = PlanPathPreview(cells, 1, false);
    // One point affords step 0, which gives two points. The thin list repeats step 0 and adds step
    // 1, hence four points, and beyond[2] is where step 1 begins: a quarter of the way from (30,
    // -15) to (60, 0) is (37.5, -11.25).
    ASSERT_EQ(plan.affordable.size(), 2u);
    ASSERT_EQ(plan.beyond.size(), 4u);
    EXPECT_FLOAT_EQ(plan.affordable[0].x, 7.5f);
    EXPECT_FLOAT_EQ(plan.affordable[0].y, -3.75f);
    EXPECT_FLOAT_EQ(plan.affordable[1].x, 22.5f);
    EXPECT_FLOAT_EQ(plan.affordable[1].y, -11.25f);
    EXPECT_FLOAT_EQ(plan.beyond[2].x, 37.5f);
    EXPECT_FLOAT_EQ(plan.beyond[2].y, -11.25f);
    EXPECT_FLOAT_EQ(plan.beyond[3].x, 52.5f);
    EXPECT_FLOAT_EQ(plan.beyond[3].y, -3.75f);
}

TEST(PathPreviewRules, ThePointerShowsAWalkOrARefusal)
{
    struct Row {
        const char* name;
        int32_t cells;
        int32_t points;
        bool blocked;
        // Null means that the pointer is left as it is.
        const char* cursor;
    };
    const std::vector<Row> rows = {
        {"a free cell in reach", 5, 4, false, "/object/cursor/move.xml"},
        {"a free cell out of reach but near enough", 7, 4, false, nullptr},
        {"a free cell too far to ask for", 18, 4, false, "/object/cursor/disabled.xml"},
        {"a container in reach", 3, 4, true, nullptr},
        {"a container too far to ask for", 20, 4, true, "/object/cursor/disabled.xml"},
        {"a cell no way leads to", 0, 4, false, "/object/cursor/move.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The plan is always made with open false; a container enters these rows only through the
        // blocked flag.
        const char* cursor = ChoosePathCursor(PlanPathPreview(Line(row.cells), row.points, false), row.blocked);
        // A std::string must not be built from a null pointer, so null is turned into a readable
        // word on both sides before comparing.
        EXPECT_EQ(std::string(cursor ? cursor : "(stays)"), std::string(row.cursor ? row.cursor : "(stays)"));
    }
}

} // namespace
