/*
 * Checks the points a level gives and their running sums against a preset file. Each case asks all
 * four functions about the same level.
 */
#include "client/units/LevelPoints.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelPoints, PointsOfALevelAndTheirSums)
{
    SkillPreset preset("tests/client/fixtures/preset/levelpoints.xml");
    struct Case {
        int16_t level;
        int16_t perc, skill, percSum, skillSum;
    };
    // Held in 16 bits, 60000 is -5536. Level 102 counts the row of level 100 three times: 60000 +
    // 3 * 2 = 60006 and 7 + 3 * 5 = 22.
    const Case cases[] = {
        {-1, 0, 0, 0, 0},
        {1, 0, 0, 0, 0},
        {2, 30000, 3, 30000, 3},
        // The 16-bit sum wraps.
        {3, 30000, 4, int16_t(60000), 7},
        {4, 0, 0, int16_t(60000), 7},
        {100, 2, 5, int16_t(60002), 12},
        // Beyond the last row, the last row counts again for every level.
        {102, 2, 5, int16_t(60006), 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercPointsAtLevel(c.level, preset), c.perc) << c.level;
        EXPECT_EQ(SkillPointsAtLevel(c.level, preset), c.skill) << c.level;
        EXPECT_EQ(SumPercPointsToLevel(c.level, preset), c.percSum) << c.level;
        EXPECT_EQ(SumSkillPointsToLevel(c.level, preset), c.skillSum) << c.level;
    }
}

} // namespace
