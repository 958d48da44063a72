/*
 * Pins down the battle screen's rules as plain functions of numbers: scrolling, which points
 * belong to the map, the log corner, a pane's rows or the minimap, and how often quitting asks.
 * Positions are measured from the centre of the view, x to the right and y downwards, so (-400,
 * 300) is the bottom left corner. Scrolling takes two steps: EdgeScroll or ArrowScroll gives a
 * vector, and ScrollTarget turns it into a new target or refuses it. No screen or session is
 * needed here.
 */
#include "client/screens/battle/GameScreenRules.h"

#include <gtest/gtest.h>

namespace {

TEST(GameScreenRules, EdgeScrollIsHowFarTheCursorLiesBeyondTheBorders)
{
    // The borders lie 380 to either side and 280 above and below, and a point on a border gives 0.
    // Each axis is measured alone: (-390, -295) is 10 beyond the left border and 15 beyond the top
    // one.
    struct Case {
        Vector2 cursor;
        Vector2 scroll;
    } cases[] = {
        {{385, 0}, {5, 0}},      {{382, 0}, {2, 0}},       {{380, 280}, {0, 0}}, {{-390, -295}, {-10, -15}},
        {{0, 300}, {0, 20}},     {{-381, 100}, {-1, 0}},   {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vector2 scroll = EdgeScroll(c.cursor);
        EXPECT_FLOAT_EQ(scroll.x, c.scroll.x) << c.cursor.x << ", " << c.cursor.y;
        EXPECT_FLOAT_EQ(scroll.y, c.scroll.y) << c.cursor.x << ", " << c.cursor.y;
    }
}

TEST(GameScreenRules, OnlyAScrollLongerThanThreeMovesTheTargetSevenTimesAgainstIt)
{
    const Vector2 position(40, -12);
    // The length of the whole vector decides, not the longer axis: (2.5, 2.5) is about 3.54 long
    // and moves the target, while (3, 0) is exactly 3 and does not.
    struct Case {
        Vector2 scroll;
        bool moves;
    } cases[] = {
        {EdgeScroll({385, 0}), true}, {EdgeScroll({382, 0}), false}, {{3, 0}, false},
        {{2.5f, 2.5f}, true},         {{-30, 0}, true},               {{0, 0}, false},
    };
    for (const Case& c : cases) {
        // A mark that a refused scroll has to leave in place, since callers may pass a target that
        // is already in use.
        Vector2 target(-1, -1);
        ASSERT_EQ(ScrollTarget(position, c.scroll, target), c.moves) << c.scroll.x << ", " << c.scroll.y;
        if (!c.moves) {
            EXPECT_FLOAT_EQ(target.x, -1);
            continue;
        }
        // The map runs against the scroll: from x = 40 a scroll of 5 leads to 40 - 35 = 5.
        EXPECT_FLOAT_EQ(target.x, position.x - 7 * c.scroll.x);
        EXPECT_FLOAT_EQ(target.y, position.y - 7 * c.scroll.y);
    }
    Vector2 target;
    ASSERT_TRUE(ScrollTarget(position, EdgeScroll({385, 0}), target));
    EXPECT_FLOAT_EQ(target.x - position.x, -35);
}

TEST(GameScreenRules, ArrowKeysScrollThirtyLeftBeforeRightAndUpBeforeDown)
{
    // Opposite keys held together do not cancel out, one of them wins. The two axes do combine, so
    // right and down give (30, 30).
    struct Case {
        bool left, right, up, down;
        Vector2 scroll;
    } cases[] = {
        {true, false, false, false, {-30, 0}}, {false, true, false, false, {30, 0}}, {true, true, false, false, {-30, 0}},
        {false, false, true, true, {0, -30}},  {false, true, false, true, {30, 30}}, {false, false, false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vector2 scroll = ArrowScroll(c.left, c.right, c.up, c.down);
        EXPECT_FLOAT_EQ(scroll.x, c.scroll.x);
        EXPECT_FLOAT_EQ(scroll.y, c.scroll.y);
    }
    // Held left: the target runs 210 to the right of the position.
    Vector2 target;
    ASSERT_TRUE(ScrollTarget({0, 0}, ArrowScroll(true, false, false, false), target));
    EXPECT_FLOAT_EQ(target.x, 210);
}

TEST(GameScreenRules, TheLogCornerTheMinimapAndComponentsKeepThePointerFromTheMap)
{
    // The log zone lies left of -200 and below 200, both borders excluded, and ends at the view's
    // bottom: 300 is inside, 301 is not. It is judged from the cursor alone, as the last case
    // shows, while PointsAtMap needs the zone and both flags to be clear.
    struct Case {
        Vector2 cursor;
        bool overMinimap;
        bool overComponent;
        bool inLogZone;
        bool atMap;
    } cases[] = {
        {{-400, 300}, false, false, true, false},  {{-201, 201}, false, false, true, false},
        {{-200, 250}, false, false, false, true},  {{-300, 200}, false, false, false, true},
        {{-300, 301}, false, false, false, true},  {{0, 0}, false, false, false, true},
        {{0, 0}, true, false, false, false},       {{0, 0}, false, true, false, false},
        {{-300, 250}, false, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInLogZone(c.cursor), c.inLogZone) << c.cursor.x << ", " << c.cursor.y;
        EXPECT_EQ(PointsAtMap(c.cursor, c.overMinimap, c.overComponent), c.atMap) << c.cursor.x << ", " << c.cursor.y;
    }
}

// A pane 160 x 300 centred at (316, -148), rows 15 high, two of them in use.
TEST(GameScreenRules, OnlyThePanesRowsInUseCountAcrossItsWidth)
{
    // The pane runs from y = -148 - 150 = -298 to 2 and from x = 236 to 396. Two rows of 15 end at
    // -298 + 30 = -268, which no longer counts. Forty rows would be 600 high, so there the pane's
    // own bottom is the limit.
    const Vector2 centre(316, -148);
    const Vector2 size(160, 300);
    struct Case {
        Vector2 cursor;
        int32_t rows;
        bool on;
    } cases[] = {
        {{316, -297}, 2, true}, {{237, -270}, 2, true},  {{316, -269}, 2, true},  {{316, -268}, 2, false},
        {{316, -299}, 2, false}, {{235, -290}, 2, false}, {{397, -290}, 2, false}, {{316, -290}, 0, false},
        {{316, -10}, 40, true},  {{316, 3}, 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOnTopRows(c.cursor, centre, size, 15.0f, c.rows), c.on) << c.cursor.x << ", " << c.cursor.y;
}

TEST(GameScreenRules, TheMinimapCentreIsTheMapCentreAndItsEdgeRowsDoNotCount)
{
    const int16_t side = 50;
    const Point16 centre = MinimapCellAt({-300, -200}, side, side);
    EXPECT_EQ(centre, Point16(25, 25));
    EXPECT_TRUE(IsOnMinimap(centre, side, side));
    // The square is the diamond turned upright: right of the centre both
    // coordinates grow, below it only y.
    const Point16 right = MinimapCellAt({-260, -200}, side, side);
    EXPECT_GT(right.x, centre.x);
    EXPECT_GT(right.y, centre.y);
    const Point16 below = MinimapCellAt({-300, -160}, side, side);
    EXPECT_LT(below.x, centre.x);
    EXPECT_GT(below.y, centre.y);
    // Row 0 and column 0 are left out, while 49, the last index of a side of 50, still counts.
    struct Case {
        Point16 cell;
        bool on;
    } cases[] = {{{0, 10}, false}, {{10, 0}, false}, {{1, 1}, true}, {{49, 49}, true}, {{50, 10}, false}, {{-1, 5}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsOnMinimap(c.cell, side, side), c.on) << c.cell.x << ", " << c.cell.y;
    // Far outside the picture the cell leaves the map.
    EXPECT_FALSE(IsOnMinimap(MinimapCellAt({300, 200}, side, side), side, side));
    // A map without cells has no minimap cell at all.
    EXPECT_EQ(MinimapCellAt({-300, -200}, 0, 0), Point16(-1, -1));
}

TEST(GameScreenRules, QuitAsksOnceEarlyOrWithoutOwnUnitsAndTwiceBesideFightingTeamMates)
{
    // The first minute includes its end: 60000 asks once, 60001 twice. teamAlive contains the own
    // units, so 3 and 3 means that no team-mate is left, whereas 1 and 2 leaves one.
    struct Case {
        int64_t sinceStart;
        int32_t ownAlive;
        int32_t teamAlive;
        int32_t questions;
        bool warns;
    } cases[] = {
        {30000, 3, 6, 1, false},  {60000, 3, 6, 1, false}, {60001, 3, 6, 2, true},
        {120000, 0, 3, 1, false}, {120000, 3, 3, 1, true}, {120000, 1, 2, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuitConfirmationCount(c.sinceStart, c.ownAlive, c.teamAlive), c.questions) << c.sinceStart << " "
                                                                                               << c.ownAlive;
        // The warning looks at time and own units but not at the team, so the case of 3 and 3
        // warns although it asks just once.
        EXPECT_EQ(QuitWarnsFirst(c.sinceStart, c.ownAlive), c.warns) << c.sinceStart << " " << c.ownAlive;
    }
}

} // namespace
