/*
 * Sums stat blocks element by element and reads a skill's value with negatives and missing data
 * taken as 0.
 */
#include "client/items/StatBlock.h"

void StatBlock::Add(const StatBlock& other)
{
    for (size_t i = 0; i < FeatureCount; ++i) {
        features[i] += other.features[i];
    }
    for (size_t i = 0; i < SkillCount; ++i) {
        // Added as unsigned so the wrap is well defined: 32767 plus 1 becomes -32768.
        skills[i] = int16_t(uint16_t(skills[i]) + uint16_t(other.skills[i]));
    }
    for (size_t i = 0; i < EffectCount; ++i) {
        effects[i] = int8_t(uint8_t(effects[i]) + uint8_t(other.effects[i]));
    }
}

int32_t StatBlock::GetSkillValue(int32_t skill, const StatBlock* block)
{
    if (block == nullptr || skill < 0 || size_t(skill) >= SkillCount) {
        return 0;
    }
    return block->skills[skill] > 0 ? block->skills[skill] : 0;
}
