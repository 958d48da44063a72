/*
 * Tests two rules of StatBlock: adding wraps integer groups at their own width, and a skill value
 * read through GetSkillValue is never negative.
 */
#include <gtest/gtest.h>

#include "client/items/StatBlock.h"

TEST(StatBlock, AddWrapsEachGroupAtItsWidth)
{
    StatBlock block;
    block.features[3] = 1.5f;
    block.skills[1] = 32767;
    block.effects[12] = 127;
    StatBlock other;
    other.features[3] = 2.0f;
    other.skills[1] = 1;
    other.skills[11] = -4;
    other.effects[12] = 1;
    block.Add(other);
    EXPECT_FLOAT_EQ(block.features[3], 3.5f);
    // 32767 + 1 wraps at 16 bits; the effect below wraps at 8, from 127 to -128.
    EXPECT_EQ(block.skills[1], -32768);
    EXPECT_EQ(block.skills[11], -4);
    EXPECT_EQ(block.effects[12], -128);
}

TEST(StatBlock, SkillValueIsPositiveOrZero)
{
    StatBlock block;
    block.skills[0] = 7;
    block.skills[1] = -3;
    const struct {
        int32_t skill;
        const StatBlock* block;
        // Skills -1 and 12 are out of range and give 0, as does a null block.
        int32_t value;
    } cases[] = {{0, &block, 7}, {1, &block, 0}, {2, &block, 0}, {-1, &block, 0}, {12, &block, 0}, {0, nullptr, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(StatBlock::GetSkillValue(c.skill, c.block), c.value) << c.skill;
    }
}
