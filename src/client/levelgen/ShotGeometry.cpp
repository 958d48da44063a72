/*
 * Works out what a shot can reach on the cell grid. ComputeShotTrajectory first traces the line
 * and moves the target to where the shot lands, then tests every listed candidate against that
 * landing cell. Explosives, spread weapons and single-cell weapons each have their own test, and
 * the spread test calls CanFireAlong once more for each candidate.
 */
#include "client/levelgen/ShotGeometry.h"

#include <cmath>

namespace {

// No shot line is longer than this many cells.
const float kMaxShotLength = 1000.0f;
// The highest obstacle code each kind of shot passes.
const int32_t kExplosiveLimit = 1;
const int32_t kEnergyLimit = 4;
const int32_t kBulletLimit = 3;

const float kPi = 3.14159265358979f;
const float kTwoPi = 2.0f * kPi;

Vector2 Direction(const Point16& from, const Point16& to)
{
    return Vector2(float(to.x - from.x), float(to.y - from.y));
}

// The difference of two directions, from -pi to pi.
float AngleBetween(const Vector2& aim, const Vector2& direction)
{
    // With aim at 3.0 and direction at -3.0 the difference is 6.0; being above pi it becomes about
    // -0.28, the short way round.
    float angle = aim.GetAngle() - direction.GetAngle();
    while (angle > kTwoPi)
        angle -= kTwoPi;
    while (angle < -kTwoPi)
        angle += kTwoPi;
    if (angle > kPi)
        angle -= kTwoPi;
    else if (angle < -kPi)
        angle += kTwoPi;
    return angle;
}

} // namespace

float CellDistance(const Point16& from, const Point16& to)
{
    return std::hypot(float(to.x - from.x), float(to.y - from.y));
}

bool CanFireAlong(const StuffItem& weapon, const Point16& from, const Point16& to, LevelMap& map, Point16* out)
{
    // No line is traced for these weapons, so out keeps what it held.
    if (weapon.IsExplosive() || weapon.IsEnergyWeapon())
        return true;
    return map.TraceLine(from, to, kMaxShotLength, kBulletLimit, out, false);
}

bool ComputeShotTrajectory(const StuffItem& weapon, const Point16& shooter, Point16& target,
                           std::list<ShotTarget>& targets, LevelMap& map, const StatBlock* block,
                           const ShooterState* state)
{
    const bool explosive = weapon.IsExplosive();
    const int32_t limit = explosive ? kExplosiveLimit : weapon.IsEnergyWeapon() ? kEnergyLimit : kBulletLimit;
    map.TraceLine(shooter, target, kMaxShotLength, limit, &target, true);

    const float angle = weapon.GetWeaponAngle();
    const float nearest = weapon.GetMinDistance(block);
    const float farthest = weapon.GetMaxDistance(block);
    const float splash = weapon.GetSplashRadius();
    const Vector2 aim = Direction(shooter, target);
    std::list<ShotTarget> reached;
    // Each entry is a copy; the caller's list changes only at the final swap.
    for (ShotTarget entry : targets) {
        entry.distance = CellDistance(shooter, entry.cell);
        // Outside its range an explosive is rated at the nearest distance: with 2 to 8, an entry
        // at 10 counts as 2.
        if (explosive && (entry.distance < nearest || entry.distance > farthest))
            entry.distance = nearest;
        entry.hitChance = weapon.GetAccuracyAt(entry.distance, block, state);
        bool joins = false;
        if (explosive) {
            joins = CellDistance(target, entry.cell) <= splash;
        } else if (angle > 0.01f) {
            // The angle is the full width of the cone, so 0.5 allows 0.25 to each side of the aim.
            // The shooter's own cell is ruled out first, as it has no direction.
            joins = entry.cell != shooter && entry.distance <= farthest &&
                    CanFireAlong(weapon, shooter, entry.cell, map, nullptr) &&
                    std::fabs(AngleBetween(aim, Direction(shooter, entry.cell))) <= angle * 0.5f &&
                    (entry.kind == ShotTarget::KindUnit || (entry.kind == ShotTarget::KindMapObject && entry.cell == target));
        } else {
            joins = entry.cell == target && nearest <= entry.distance && entry.distance <= farthest;
        }
        if (joins)
            reached.push_back(entry);
    }
    targets.swap(reached);
    return true;
}
