#pragma once

#include <cstdint>

// Levels are 16-bit: every curve ends at this level.
constexpr int16_t MaxLevel = INT16_MAX;

// The player curve: the step to level 2 is the base, and every further level
// adds factor x base to the step.
constexpr int32_t PlayerXpBase = 1200;
constexpr float PlayerXpFactor = 0.7f;

// The experience between the start of level - 1 and the start of level:
// floor(((level - 2) x factor + 1) x base + 0.5), the product taken in
// extended precision from the single-precision factor and rounded to double
// before the floor, as the server computes it.
int64_t XpStep(int32_t level, int32_t base, float factor);
// The experience at which a level begins: 0 up to level 1.
int64_t XpForLevel(int16_t level, int32_t base, float factor);
// The player level of an experience total: 0 for a negative total, else the
// highest level from 1 to MaxLevel whose start the total reaches.
int16_t LevelForXp(int64_t experience);

// The start of a level on a curve given by its steps (step (L) leads from
// L - 1 to L): the sum of the steps 2 to level, 0 up to level 1.
template <class Step>
int64_t LevelStart(int32_t level, Step step)
{
    int64_t start = 0;
    for (int32_t reached = 2; reached <= level; ++reached)
        start += step(reached);
    return start;
}

// The level that a total reaches on a curve given by its steps: 0 for a
// negative total, else counted up from 1, one step at a time, and never past
// MaxLevel, so the work stays linear and no 16-bit level wraps.
template <class Step>
int16_t LevelReached(int64_t total, Step step)
{
    if (total < 0)
        return 0;
    int16_t level = 1;
    int64_t start = 0;
    while (level < MaxLevel) {
        int64_t next = step(level + 1);
        if (next > total - start)
            break;
        start += next;
        ++level;
    }
    return level;
}
