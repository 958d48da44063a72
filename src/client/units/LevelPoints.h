#pragma once

#include <cstdint>

#include "client/items/SkillPreset.h"

// The free perk and skill points a unit gains on reaching a level (nothing
// below level 2), from the skill preset's level rows.
int16_t PercPointsAtLevel(int16_t level, const SkillPreset& preset = *SkillPreset::Instance());
int16_t SkillPointsAtLevel(int16_t level, const SkillPreset& preset = *SkillPreset::Instance());
// The points gained over the levels 2 to n, wrapping at 16 bits; 0 below 2.
int16_t SumPercPointsToLevel(int16_t n, const SkillPreset& preset = *SkillPreset::Instance());
int16_t SumSkillPointsToLevel(int16_t n, const SkillPreset& preset = *SkillPreset::Instance());
