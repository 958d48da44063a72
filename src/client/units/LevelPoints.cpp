/*
 * Each function picks perk or skill points from SumLevelValues, whose flag is false for one
 * level's points and true for the sum up to it.
 */
#include "client/units/LevelPoints.h"

int16_t PercPointsAtLevel(int16_t level, const SkillPreset& preset)
{
    return preset.SumLevelValues(level, false).perc;
}

int16_t SkillPointsAtLevel(int16_t level, const SkillPreset& preset)
{
    return preset.SumLevelValues(level, false).skill;
}

int16_t SumPercPointsToLevel(int16_t n, const SkillPreset& preset)
{
    return preset.SumLevelValues(n, true).perc;
}

int16_t SumSkillPointsToLevel(int16_t n, const SkillPreset& preset)
{
    return preset.SumLevelValues(n, true).skill;
}
