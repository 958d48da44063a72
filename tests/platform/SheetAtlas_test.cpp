#include "platform/SheetAtlas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(SheetAtlas, PlacesPicturesSideBySideInRowsAndRefusesWhatCannotFit)
{
    struct Case
    {
        int width, height;
        bool placed;
        int x, y;
    };
    SheetAtlas atlas;
    const int lastRow = atlas.GetHeight() - SheetAtlas::Cell;
    const Case cases[] = {
        {256, 128, true, 0, 0},
        {512, 128, true, 256, 0},
        {64, 32, true, 768, 0}, // a whole cell for a small one
        {1, 129, false, 0, 0},  // taller than a row
        {SheetAtlas::Width * 2, 16, false, 0, 0},
        {0, 16, false, 0, 0},
        {128, 128, true, 896, 0},  // the rest of the row
        {256, 128, true, 0, 128},  // no room left in the first row
    };
    for (const Case& c : cases)
    {
        int x = -1;
        int y = -1;
        EXPECT_EQ(atlas.Place(c.width, c.height, x, y), c.placed) << c.width << " x " << c.height;
        if (c.placed)
        {
            EXPECT_EQ(x, c.x) << c.width << " x " << c.height;
            EXPECT_EQ(y, c.y) << c.width << " x " << c.height;
        }
    }
    // Fill it: every place is another, and the last row is reached.
    std::set<std::pair<int, int>> places;
    int x = 0;
    int y = 0;
    while (atlas.Place(SheetAtlas::Cell, SheetAtlas::Cell, x, y))
        EXPECT_TRUE(places.insert({x, y}).second) << x << "," << y;
    EXPECT_TRUE(places.count({SheetAtlas::Width - SheetAtlas::Cell, lastRow}));
    EXPECT_FALSE(atlas.Place(1, 1, x, y)) << "full";
}

// Rows and how many are taken.
TEST(SheetAtlas, IsMadeWithTheRowsAskedForAndTellsThoseTaken)
{
    struct Case
    {
        int asked, rows;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {SheetAtlas::MostRows + 5, SheetAtlas::MostRows}};
    for (const Case& c : cases)
        EXPECT_EQ(SheetAtlas(c.asked).GetHeight(), c.rows * SheetAtlas::Cell) << c.asked;
    SheetAtlas atlas(3);
    EXPECT_EQ(atlas.RowsTaken(), 0);
    int x = 0;
    int y = 0;
    for (int i = 0; i < SheetAtlas::Width / 256 + 1; ++i)
        ASSERT_TRUE(atlas.Place(256, 128, x, y));
    EXPECT_EQ(atlas.RowsTaken(), 2);
    atlas.Free(x, y, 256);
    EXPECT_EQ(atlas.RowsTaken(), 1);
}

TEST(SheetAtlas, AFreedPlaceIsTakenAgain)
{
    SheetAtlas atlas;
    int x[3] = {};
    int y[3] = {};
    ASSERT_TRUE(atlas.Place(256, 128, x[0], y[0]));
    ASSERT_TRUE(atlas.Place(512, 128, x[1], y[1]));
    ASSERT_TRUE(atlas.Place(256, 128, x[2], y[2]));
    atlas.Free(x[1], y[1], 512);
    int again = -1;
    int row = -1;
    // Two of 256 fit where one of 512 was, and a third goes to the next row.
    ASSERT_TRUE(atlas.Place(256, 128, again, row));
    EXPECT_EQ(again, x[1]);
    ASSERT_TRUE(atlas.Place(256, 128, again, row));
    EXPECT_EQ(again, x[1] + 256);
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(atlas.Place(256, 128, again, row));
    EXPECT_EQ(again, 0);
    EXPECT_EQ(row, SheetAtlas::Cell);
    for (int i : {0, 2})
        atlas.Free(x[i], y[i], 256);
    EXPECT_FALSE(atlas.IsEmpty());
    for (const int at : {x[1], x[1] + 256})
        atlas.Free(at, 0, 256);
    atlas.Free(0, SheetAtlas::Cell, 256);
    EXPECT_TRUE(atlas.IsEmpty());
}
