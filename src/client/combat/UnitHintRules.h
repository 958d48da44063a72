#pragma once

#include <cstdint>

// The health a unit hint shows: the hit points held between 0 and the
// whole maximum, their share of the maximum, the bar's width in pixels and
// the damage stage an enemy's hint names instead of numbers.
struct HintHealth {
    static constexpr int32_t kBarWidth = 122;

    int32_t shown = 0;
    int32_t maximum = 0;
    float ratio = 0.0f;
    int32_t barWidth = 0;
    int32_t stage = 5;
};

// A living unit without a maximum (0) counts as unhurt with a full bar; a
// maximum below 0 or not a number leaves the bar empty.
HintHealth ComputeHintHealth(int32_t hitPoints, float maxHitPoints);

// 5 at most a fifth of the health left, then 4, 3, 2 and 1 up to 0.999;
// 0 above.
int32_t DamageStage(float ratio);
