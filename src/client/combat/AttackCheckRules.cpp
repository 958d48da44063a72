/*
 * Rules for aiming and shooting on the battle map that work on plain numbers and keep no state.
 * CheckAttackOrder yields the first reason that stops a shot, and AttackRefusalKey turns that
 * reason into a language key. The rest formats damage and hit chance, picks the zone pictures that
 * fit a shot and places the corners of its cone.
 */
#include "client/combat/AttackCheckRules.h"

#include <cmath>

#include "core/MathUtil.h"

namespace {


} // namespace

AttackCheck CheckAttackOrder(const AttackCheckInputs& inputs)
{
    if (inputs.commonPoints < inputs.cost)
        return AttackCheck::NotEnoughPoints;
    if (inputs.usesAmmunition && inputs.ammunition <= 0)
        return AttackCheck::NoAmmunition;
    if (inputs.minDistance > inputs.distance)
        return AttackCheck::TargetNear;
    if (inputs.distance > inputs.maxDistance)
        return AttackCheck::TargetFar;
    if (!inputs.damageKnown)
        return AttackCheck::NoDamage;
    if (!inputs.lineClear)
        return AttackCheck::LineClosed;
    return AttackCheck::Passed;
}

const char* AttackRefusalKey(AttackCheck check)
{
    switch (check) {
    case AttackCheck::NotEnoughPoints:
        return "Message.NotEnoughtAP";
    case AttackCheck::NoAmmunition:
        return "Message.NotEnoughtAmmo";
    case AttackCheck::TargetNear:
        return "Message.TargetNear";
    case AttackCheck::TargetFar:
        return "Message.TargetFar";
    case AttackCheck::LineClosed:
        return "Message.TargetClosed";
    case AttackCheck::Passed:
    case AttackCheck::NoDamage:
        break;
    }
    return nullptr;
}

std::string FormatDamageRange(int16_t minimum, int16_t maximum)
{
    if (minimum == maximum)
        return std::to_string(minimum);
    return std::to_string(minimum) + "-" + std::to_string(maximum);
}

int32_t HitPercent(float accuracy)
{
    // Floor rather than a plain cast, so that negative values round the same way: 0.256 becomes
    // 25.6, then 26.1, and gives 26.
    return int32_t(std::floor(accuracy * 100.0f + 0.5f));
}

ShotZonePlan PlanShotZones(float distance, float minDistance, float maxDistance, float angle, bool explosive)
{
    ShotZonePlan plan;
    const bool inRange = distance >= minDistance && distance <= maxDistance;
    plan.rings = !inRange;
    plan.innerRing = !inRange && minDistance >= InnerRingMinimum;
    plan.sector = inRange && !explosive && angle > SectorMinimumAngle;
    plan.blastCircle = explosive;
    // An explosive out of range is the one case without marks; other weapons keep theirs at any
    // distance.
    plan.targetMarks = inRange || !explosive;
    return plan;
}

bool SectorCorners(const Vector2& aim, float angle, Vector2 (&corners)[4])
{
    if (aim.IsNearlyZero())
        return false;
    Vector2 unit = aim;
    // The turn by minus 45 degrees and the cut to length 1 leave only the direction, so the cone's
    // size does not depend on the target's distance.
    unit.Rotate(-QuarterPi);
    unit.Normalize();
    Vector2 left = unit;
    left.Rotate(angle / 2.0f);
    Vector2 right = unit;
    right.Rotate(-angle / 2.0f);
    corners[0] = unit;
    corners[1] = left;
    corners[2] = Vector2(0.0f, 0.0f);
    corners[3] = right;
    return true;
}
