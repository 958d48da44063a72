#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Vector.h"

// The weapon classes (WeaponClassNames) whose shots look different.
enum ShotWeaponType : int32_t {
    MeleeShot = 0,
    GrenadeShot = 6,
    RocketShot = 7,
    MineShot = 10
};

// How a shot flies and how long it holds the battle's queue, so that the
// next command (usually the damage) shows once the shot has landed.
struct ShotFlight {
    static constexpr int32_t DefaultHoldMs = 300;
    static constexpr int32_t MineHoldMs = 500;
    static constexpr float GrenadeMsPerCell = 120.0f;
    static constexpr float RocketMsPerCell = 60.0f;
    // A flight over a distance the server can hardly mean holds no longer.
    static constexpr int32_t MaxHoldMs = 10000;

    int32_t holdMs = DefaultHoldMs;
    // A grenade or rocket flies from the shooter's cell to the target.
    bool projectile = false;
    // How far above the shooter's cell it starts and how high it arcs
    // (negative is up).
    float raise = 0.0f;
    float arc = 0.0f;
    // A mine went off: its splash stands on the target cell.
    bool trapSplash = false;
};

// The cells between shooter and target, computed without wrapping for any
// pair of cells.
float ShotDistance(const Point16& from, const Point16& to);

// The flight of a shot of the weapon type over the distance (cells);
// minDistance is the grenade's minimum throwing distance. A distance that
// is negative or not a number counts as 0.
ShotFlight PlanShotFlight(int32_t weaponType, float distance, float minDistance);

// A grenade arcs higher the farther it flies, measured in its minimum
// distances; a minimum below one cell (the default is 0) measures in cells,
// so the arc stays finite.
float GrenadeArc(float distance, float minDistance);

// "/object/effect/shot/<class>-<suffix>.xml" for the weapon class; empty
// for a type outside the class table, which draws nothing.
std::string ShotEffectFile(int32_t weaponType, const std::string& suffix);

// Melee blows and grenades make no smoke at the muzzle.
bool HasMuzzleSmoke(int32_t weaponType);

// Whether the shot's sound plays: a blow, a grenade or a silenced shot only
// when the shooter's or the target's cell is seen; any other shot always.
bool IsShotHeard(int32_t weaponType, bool silenced, bool shooterSeen, bool targetSeen);

// Where the muzzle pictures of a shot from the shooter's layer position
// toward the target's go: the rotation of the particles (the direction
// turned a quarter), their position and that of the smoke, with depths.
struct MuzzlePlacement {
    float rotation = 0.0f;
    Vector3 particles;
    Vector3 smoke;
};
MuzzlePlacement PlaceMuzzle(const Vector2& shooter, const Vector2& target);

// One key of a flying projectile: milliseconds after its start, layer
// position and colour (white, or transparent while not yet seen).
struct ProjectileKey {
    int64_t time = 0;
    Vector2 position;
    uint32_t colour = 0;
};
constexpr int32_t ProjectileKeyCount = 6;
constexpr float ProjectileDepth = -10.0f;
constexpr uint32_t ProjectileShownColour = 0xFFFFFFFF;
constexpr uint32_t ProjectileHiddenColour = 0x00FFFFFF;

// The keys of a projectile flying from the shooter's layer position, raised
// by raise, to the target's in durationMs: a parabola through the start, the
// target and the middle lifted by arc, sampled at six equal steps of x. Ends
// that share x (a throw straight up or down the screen) fly on the straight
// line. A key is shown once any key so far lay over a seen point.
std::vector<ProjectileKey> BuildProjectileKeys(const Vector2& shooter, const Vector2& target, float raise, float arc,
                                               int32_t durationMs, const std::function<bool(const Vector2&)>& isSeen);

// A blinding weapon flashes the whole view white as the shot lands and
// fades over 700 ms: the keys (milliseconds after the shot, colour) and
// the flash's life.
struct FlashKey {
    int64_t time = 0;
    uint32_t colour = 0;
};
constexpr float BlindingThreshold = 0.01f;
constexpr uint32_t FlashClearColour = 0x00FFFFFF;
constexpr uint32_t FlashWhiteColour = 0xFFFFFFFF;
std::vector<FlashKey> BuildFlashKeys(int32_t delayMs);
int64_t FlashLifetime(int32_t delayMs);

// What a battle's shots drew: how many muzzle particle groups, smoke puffs,
// projectiles and flashes joined the scene, and the keys of the latest
// projectile and flash (kept even when their pictures could not be made).
struct ShotPictures {
    int32_t particles = 0;
    int32_t smokes = 0;
    int32_t projectiles = 0;
    int32_t flashes = 0;
    std::vector<ProjectileKey> lastProjectile;
    std::vector<FlashKey> lastFlash;
};
