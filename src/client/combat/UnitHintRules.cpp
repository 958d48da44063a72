#include "client/combat/UnitHintRules.h"

#include <algorithm>
#include <cmath>

HintHealth ComputeHintHealth(int32_t hitPoints, float maxHitPoints)
{
    HintHealth health;
    // No maximum at all: the share of a living unit is beyond any stage of
    // damage, so it is not shown near death with an empty bar.
    if (maxHitPoints == 0.0f && hitPoints > 0) {
        health.ratio = 1.0f;
        health.barWidth = HintHealth::kBarWidth;
        health.stage = DamageStage(health.ratio);
        return health;
    }
    if (!(maxHitPoints > 0.0f) || !std::isfinite(maxHitPoints)) {
        health.stage = DamageStage(0.0f);
        return health;
    }
    health.maximum = int32_t(std::min(std::floor(double(maxHitPoints) + 0.5), 2147483647.0));
    health.shown = std::clamp(hitPoints, 0, health.maximum);
    health.ratio = float(health.shown) / maxHitPoints;
    health.barWidth = int32_t(std::min(health.ratio, 1.0f) * float(HintHealth::kBarWidth));
    health.stage = DamageStage(health.ratio);
    return health;
}

int32_t DamageStage(float ratio)
{
    const float limits[] = {0.2f, 0.4f, 0.6f, 0.8f, 0.999f};
    for (int32_t stage = 5; stage >= 1; --stage) {
        if (ratio <= limits[5 - stage])
            return stage;
    }
    return 0;
}
