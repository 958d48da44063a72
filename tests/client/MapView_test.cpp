#include <gtest/gtest.h>


#include "client/combat/MapView.h"

namespace {

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override { MapView::Instance()->SetMapSize(50, 50, nullptr); }

    MapView& view = *MapView::Instance();
};

TEST_F(MapViewTest, CellCentresOnTheLayer)
{
    const struct {
        Point16 cell;
        Vector2 position;
    } cases[] = {
        {Point16(25, 25), Vector2(30.0f, 0.0f)},
        {Point16(0, 0), Vector2(-1470.0f, 0.0f)},
        {Point16(49, 0), Vector2(0.0f, -735.0f)},
        {Point16(0, 49), Vector2(0.0f, 735.0f)},
        {Point16(26, 25), Vector2(60.0f, -15.0f)},
        {Point16(25, 26), Vector2(60.0f, 15.0f)},
    };
    for (const auto& c : cases) {
        const Vector2 position = view.CellToScreen(c.cell, false);
        EXPECT_FLOAT_EQ(position.x, c.position.x) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(position.y, c.position.y) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(view.ScreenToCell(c.position, true), c.cell);
    }
}

TEST_F(MapViewTest, CellCentresMapBackToTheirCells)
{
    for (int16_t x = -6; x < 56; ++x) {
        for (int16_t y = -6; y < 56; ++y) {
            const Point16 cell(x, y);
            EXPECT_EQ(view.ScreenToCell(view.CellToScreen(cell, false), false), cell) << x << "," << y;
        }
    }
    // a = (X - Y) / 2 + 25 is exactly -1 here: lowered by one, then truncated.
    EXPECT_EQ(view.ScreenToCell(Vector2(-780.0f, 390.0f), false), Point16(-2, 25));
    // Within a diamond, off its centre.
    EXPECT_EQ(view.ScreenToCell(Vector2(30.0f + 25.0f, 0.0f), false), Point16(25, 25));
    EXPECT_EQ(view.ScreenToCell(Vector2(30.0f + 31.0f, 0.0f), false), Point16(26, 26));
}

TEST_F(MapViewTest, MapSizeMovesTheCentre)
{
    view.SetMapSize(51, 40, nullptr);
    EXPECT_EQ(view.GetWidth(), 51);
    EXPECT_EQ(view.GetHeight(), 40);
    const Vector2 centre = view.CellToScreen(Point16(25, 20), false);
    EXPECT_FLOAT_EQ(centre.x, 15.0f);
    EXPECT_FLOAT_EQ(centre.y, 7.5f);
    EXPECT_TRUE(view.ContainsCell(Point16(50, 39)));
    EXPECT_FALSE(view.ContainsCell(Point16(51, 0)));
    EXPECT_FALSE(view.ContainsCell(Point16(0, -1)));
}

TEST_F(MapViewTest, OnlyCellsInTheViewAreOnScreen)
{
    EXPECT_TRUE(view.IsCellOnScreen(Point16(25, 25)));
    EXPECT_TRUE(view.IsCellOnScreen(Point16(31, 31)));   // (390, 0)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(32, 32)));  // (450, 0)
    EXPECT_TRUE(view.IsCellOnScreen(Point16(15, 34)));   // (0, 285)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(14, 35)));  // (0, 315)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(0, 0)));
}

TEST_F(MapViewTest, ScrollTargetsMustLieOverTheMap)
{
    const Vector2 centred = view.CellToScreen(Point16(10, 12), false).Scaled(-1.0f);
    EXPECT_TRUE(view.SetScrollTarget(centred));
    EXPECT_FALSE(view.SetScrollTarget(Vector2(5000.0f, 0.0f)));
    EXPECT_FLOAT_EQ(view.GetScrollTarget().x, centred.x);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().y, centred.y);
}

TEST(MapViewScroll, StepsAreFiveTimesTheDistancePerSecond)
{
    const struct {
        float distance;
        int32_t elapsedMs;
        float moved;
    } cases[] = {
        {2.9f, 100, 0.0f},     // dead zone
        {10.0f, 100, 5.0f},    // 10 * 0.1 * 5
        {3.5f, 100, 2.0f},     // at least 4 * 0.1 * 5
        {1000.0f, 16, 48.0f},  // at most 600 * 0.016 * 5
        {50.0f, 300, 75.0f},   // a step may pass the target
    };
    for (const auto& c : cases) {
        // Along a diagonal, so that both components move.
        const Vector2 start(100.0f, -40.0f);
        const Vector2 direction(0.6f, 0.8f);
        const Vector2 target = start + direction.Scaled(c.distance);
        const Vector2 after = MapView::ScrollStep(start, target, c.elapsedMs);
        EXPECT_NEAR((after - start).Length(), c.moved, 1e-3f) << c.distance;
        if (c.moved > 0.0f) {
            EXPECT_NEAR((after.x - start.x) / c.moved, 0.6f, 1e-4f);
            EXPECT_NEAR((after.y - start.y) / c.moved, 0.8f, 1e-4f);
        }
    }
}

} // namespace
