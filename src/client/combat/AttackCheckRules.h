#pragma once

#include <cstdint>
#include <string>

#include "core/Vector.h"

// The attack check before a click: what fails first, in a fixed order.
enum class AttackCheck {
    Passed,
    NotEnoughPoints,
    NoAmmunition,
    TargetNear,
    TargetFar,
    // The weapon gives no damage at that distance: no text, no refusal.
    NoDamage,
    LineClosed,
};

// The values the check weighs, taken from the unit, its weapon and the map.
struct AttackCheckInputs {
    int32_t commonPoints = 0;
    int32_t cost = 0;
    bool usesAmmunition = false;
    int32_t ammunition = 0;
    float distance = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    bool damageKnown = false;
    bool lineClear = false;
};

// Points, ammunition, minimum range, maximum range, damage, line of fire;
// a target exactly at either end of the range is in range.
AttackCheck CheckAttackOrder(const AttackCheckInputs& inputs);

// The language key of a refusal the pointer shows as disabled; null for a
// check that passed or found no damage.
const char* AttackRefusalKey(AttackCheck check);

// "lo" when both ends agree, else "lo-hi".
std::string FormatDamageRange(int16_t minimum, int16_t maximum);

// The hit chance as a whole percent, rounded half up.
int32_t HitPercent(float accuracy);

// Which pictures the shot zones show for a weapon aimed over the distance.
struct ShotZonePlan {
    // The outer ring at the maximum range, shown out of range.
    bool rings = false;
    // The inner ring at the minimum range, with the rings, from a minimum
    // of InnerRingMinimum on.
    bool innerRing = false;
    // The firing cone of a spread weapon in range.
    bool sector = false;
    // The blast around the target of an explosive.
    bool blastCircle = false;
    // Whether the targets the shot reaches are marked.
    bool targetMarks = false;
};

constexpr float InnerRingMinimum = 2.0f;
// Spread weapons fire a cone wider than this (radians).
constexpr float SectorMinimumAngle = 0.1f;

ShotZonePlan PlanShotZones(float distance, float minDistance, float maxDistance, float angle, bool explosive);

// The firing cone's quad corners in cells turned onto the map's diagonal:
// the aim's unit vector, it turned by +angle/2, the shooter, it turned by
// -angle/2. False, with nothing to draw, when the aim has no direction (the
// shooter's own cell).
bool SectorCorners(const Vector2& aim, float angle, Vector2 (&corners)[4]);
