/*
 * Feeds one step formula to the two loops of the header, which either sum the steps or count them
 * off a total.
 */
#include "client/items/ExperienceCurve.h"

#include <cmath>

int64_t XpStep(int32_t level, int32_t base, float factor)
{
    long double step = ((long double)(level - 2) * (long double)factor + 1.0L) * (long double)base + 0.5L;
    return int64_t(std::floor(double(step)));
}

int64_t XpForLevel(int16_t level, int32_t base, float factor)
{
    return LevelStart(level, [base, factor](int32_t reached) { return XpStep(reached, base, factor); });
}

// On the player curve the first steps are 1200 and 2040, so level 3 begins at 3240 and a total of
// 3239 still gives level 2.
int16_t LevelForXp(int64_t experience)
{
    return LevelReached(experience, [](int32_t level) { return XpStep(level, PlayerXpBase, PlayerXpFactor); });
}
