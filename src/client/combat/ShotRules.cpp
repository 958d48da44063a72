/*
 * Works out the timing, geometry and file names for the pictures and sound of a shot, without
 * shared state. PlanShotFlight chooses hold time, raise and arc by weapon type; raise and arc are
 * the values BuildProjectileKeys needs to lay out a flight, with FitArc supplying the curve. The
 * muzzle and flash functions do not depend on the flight.
 */
#include "client/combat/ShotRules.h"

#include <cmath>

#include "client/items/NameTables.h"
#include "core/MathUtil.h"

namespace {

constexpr float GrenadeArcPerCell = -40.0f;
constexpr float MuzzleHeight = 40.0f;
constexpr float ParticleDepthOffset = 50.0f;
constexpr float SmokeDepthOffset = 45.0f;
constexpr float QuarterTurn = 1.57079632679f;
constexpr int64_t FlashRiseMs = 100;
constexpr int64_t FlashFadeEndMs = 800;
// Ends closer in x than this fly straight: a parabola over less than a
// pixel of width says nothing.
constexpr float StraightFlightWidth = 1.0f;

// The parabola through start, middle and end as a function of x measured
// from the start; false when the points admit none.
bool FitArc(const Vector2& start, const Vector2& middle, const Vector2& end, std::vector<float>& coefficients)
{
    const std::vector<float> xs = {0.0f, middle.x - start.x, end.x - start.x};
    // The vector goes in holding the y values and comes back holding the coefficients, so it is of
    // no use as a curve when the fit fails.
    coefficients = {start.y, middle.y, end.y};
    if (InterpolatePolynomial(xs, coefficients) != 0)
        return false;
    for (float c : coefficients)
        if (!std::isfinite(c))
            return false;
    return true;
}

} // namespace

float ShotDistance(const Point16& from, const Point16& to)
{
    // Widened before subtracting: two int16 coordinates can differ by 65535, whose square no
    // longer fits 32 bits.
    const double dx = double(to.x) - double(from.x);
    const double dy = double(to.y) - double(from.y);
    return float(std::sqrt(dx * dx + dy * dy));
}

float GrenadeArc(float distance, float minDistance)
{
    const float measure = minDistance >= 1.0f ? minDistance : 1.0f;
    // Over 6 cells with a minimum of 3 the arc is -40 * 6 / 3 = -80, so 80 units up.
    return GrenadeArcPerCell * distance / measure;
}

ShotFlight PlanShotFlight(int32_t weaponType, float distance, float minDistance)
{
    // Also catches a distance that is not a number, since any comparison with it is false.
    if (!(distance > 0.0f))
        distance = 0.0f;
    const auto hold = [](float milliseconds) {
        // Compared before the cast, because converting a float too large for int32_t is undefined.
        // A grenade over 5 cells holds 600 ms and reaches the cap at about 83 cells.
        return milliseconds < float(ShotFlight::MaxHoldMs) ? int32_t(milliseconds) : ShotFlight::MaxHoldMs;
    };
    ShotFlight flight;
    switch (weaponType) {
    case GrenadeShot:
        flight.holdMs = hold(distance * ShotFlight::GrenadeMsPerCell);
        flight.projectile = true;
        flight.raise = -60.0f;
        flight.arc = GrenadeArc(distance, minDistance);
        break;
    case RocketShot:
        flight.holdMs = hold(distance * ShotFlight::RocketMsPerCell);
        flight.projectile = true;
        flight.raise = -30.0f;
        break;
    case MineShot:
        flight.holdMs = ShotFlight::MineHoldMs;
        flight.trapSplash = true;
        break;
    default:
        break;
    }
    return flight;
}

std::string ShotEffectFile(int32_t weaponType, const std::string& suffix)
{
    const int32_t classCount = int32_t(sizeof(WeaponClassNames) / sizeof(WeaponClassNames[0]));
    // The type indexes the name table, so both ends are checked first.
    if (weaponType < 0 || weaponType >= classCount)
        return std::string();
    return std::string("/object/effect/shot/") + WeaponClassNames[weaponType] + "-" + suffix + ".xml";
}

bool HasMuzzleSmoke(int32_t weaponType)
{
    return weaponType != MeleeShot && weaponType != GrenadeShot;
}

bool IsShotHeard(int32_t weaponType, bool silenced, bool shooterSeen, bool targetSeen)
{
    if (shooterSeen || targetSeen)
        return true;
    return !silenced && weaponType != MeleeShot && weaponType != GrenadeShot;
}

MuzzlePlacement PlaceMuzzle(const Vector2& shooter, const Vector2& target)
{
    MuzzlePlacement placement;
    placement.rotation = (target - shooter).GetAngle() + QuarterTurn;
    // Depth follows the shooter's layer y, so the pictures sort with their place on the map; the
    // two offsets keep particles and smoke 5 apart.
    placement.particles = Vector3(shooter.x, shooter.y - MuzzleHeight, -shooter.y - ParticleDepthOffset);
    Vector2 offset(0.0f, -MuzzleHeight);
    // Turning the offset with the particles keeps the smoke 40 units from them in whatever
    // direction the shot goes.
    offset.Rotate(placement.rotation);
    placement.smoke =
        Vector3(shooter.x + offset.x, shooter.y + offset.y - MuzzleHeight, -shooter.y - SmokeDepthOffset);
    return placement;
}

std::vector<ProjectileKey> BuildProjectileKeys(const Vector2& shooter, const Vector2& target, float raise, float arc,
                                               int32_t durationMs, const std::function<bool(const Vector2&)>& isSeen)
{
    // Only the start is raised; the flight ends on the target position itself.
    const Vector2 start = shooter + Vector2(0.0f, raise);
    const Vector2 middle((start.x + target.x) / 2.0f, (start.y + target.y) / 2.0f + arc);
    std::vector<float> coefficients;
    const bool curved = std::fabs(target.x - start.x) >= StraightFlightWidth &&
                        FitArc(start, middle, target, coefficients);
    // Six keys span five intervals of a sixth of the duration: 600 ms give keys at 0 to 500, so
    // the target is reached at 500.
    const int64_t keyStep = durationMs > 0 ? durationMs / ProjectileKeyCount : 0;
    std::vector<ProjectileKey> keys;
    bool seen = false;
    for (int32_t i = 0; i < ProjectileKeyCount; ++i) {
        const float share = 0.2f * float(i);
        Vector2 position = start + (target - start).Scaled(share);
        // The curve was fitted to x measured from the start, so it must be read the same way. From
        // (0, 0) to (100, 0) with arc -80, the key at x = 40 lies at y = -76.8.
        if (curved)
            position.y = EvaluatePolynomial(coefficients, position.x - start.x);
        // Once true it stays true and isSeen is not asked again. With an empty isSeen the
        // projectile stays hidden.
        seen = seen || (isSeen && isSeen(position));
        ProjectileKey key;
        key.time = keyStep * i;
        key.position = position;
        key.colour = seen ? ProjectileShownColour : ProjectileHiddenColour;
        keys.push_back(key);
    }
    return keys;
}

std::vector<FlashKey> BuildFlashKeys(int32_t delayMs)
{
    const int64_t delay = delayMs > 0 ? delayMs : 0;
    std::vector<FlashKey> keys;
    // Holds the flash clear until the delay ends. A delay of 300 gives clear at 300, white at 400
    // and clear at 1100, the time FlashLifetime returns.
    if (delay != 0)
        keys.push_back({delay, FlashClearColour});
    keys.push_back({delay + FlashRiseMs, FlashWhiteColour});
    keys.push_back({delay + FlashFadeEndMs, FlashClearColour});
    return keys;
}

int64_t FlashLifetime(int32_t delayMs)
{
    return int64_t(delayMs > 0 ? delayMs : 0) + FlashFadeEndMs;
}
