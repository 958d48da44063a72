/*
 * Checks the rules that turn a shot into timings, pictures and sounds: how long it holds the
 * queue, how its projectile travels, where the muzzle pictures stand, which effect file is used,
 * whether it is heard and how the flash fades. The functions under test are called with plain
 * values, without a level or a scene. GrenadeArc and the raise from the flight plan feed
 * BuildProjectileKeys, whose curved path is compared with a separately computed parabola. Screen y
 * grows downwards, so negative raises and arcs point up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/combat/ShotRules.h"
#include "client/combat/ThreePointParabola.h"

namespace {

// The type and the two distances are the input of PlanShotFlight; the fields from holdMs on are
// what it must return.
struct FlightCase {
    const char* name;
    int32_t weaponType;
    float distance;
    float minDistance;
    int32_t holdMs;
    bool projectile;
    float raise;
    float arc;
    bool trapSplash;
};

TEST(ShotRules, FlightHoldsTheQueueAndShapesTheProjectile)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Grenades hold 120 ms per cell and rockets 60, so 5 cells give 600 and 4 cells give 240. The
    // grenade's arc is -40 times the distance over the minimum, where a minimum below 1 counts as
    // 1: 5 / 2 gives -100, and 3 cells with a minimum of 0.25 give -120. A distance that is not a
    // number must end as hold 0 and arc 0, and 40000 cells would be 2400000 ms, so the hold is
    // capped.
    const FlightCase cases[] = {
        {"grenade 5 cells, minimum 2", GrenadeShot, 5.0f, 2.0f, 600, true, -60.0f, -100.0f, false},
        {"grenade over a fraction of a cell", GrenadeShot, 2.5f, 2.0f, 300, true, -60.0f, -50.0f, false},
        {"grenade without a minimum measures in cells", GrenadeShot, 5.0f, 0.0f, 600, true, -60.0f, -200.0f, false},
        {"grenade with a minimum below a cell", GrenadeShot, 3.0f, 0.25f, 360, true, -60.0f, -120.0f, false},
        {"rocket over 4 cells", RocketShot, 4.0f, 0.0f, 240, true, -30.0f, 0.0f, false},
        {"mine", MineShot, 3.0f, 0.0f, 500, false, 0.0f, 0.0f, true},
        {"rifle", 4, 6.0f, 0.0f, 300, false, 0.0f, 0.0f, false},
        {"blow", MeleeShot, 1.0f, 0.0f, 300, false, 0.0f, 0.0f, false},
        {"weapon without a class", -1, 4.0f, 0.0f, 300, false, 0.0f, 0.0f, false},
        {"grenade over no distance", GrenadeShot, nan, 2.0f, 0, true, -60.0f, 0.0f, false},
        {"rocket across half the world", RocketShot, 40000.0f, 0.0f, ShotFlight::MaxHoldMs, true, -30.0f, 0.0f,
         false},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ShotFlight flight = PlanShotFlight(c.weaponType, c.distance, c.minDistance);
        EXPECT_EQ(flight.holdMs, c.holdMs);
        EXPECT_EQ(flight.projectile, c.projectile);
        EXPECT_FLOAT_EQ(flight.raise, c.raise);
        EXPECT_FLOAT_EQ(flight.arc, c.arc);
        EXPECT_TRUE(std::isfinite(flight.arc));
        EXPECT_EQ(flight.trapSplash, c.trapSplash);
    }
}

TEST(ShotRules, DistanceNeverWrapsForFarCells)
{
    // The offsets 3 and 4 make a distance of 5, the same in both directions.
    EXPECT_FLOAT_EQ(ShotDistance(Point16(1, 1), Point16(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(ShotDistance(Point16(4, 5), Point16(1, 1)), 5.0f);
    EXPECT_FLOAT_EQ(ShotDistance(Point16(3, 3), Point16(3, 3)), 0.0f);
    // Far beyond the 181 cells where a 16-bit square wraps.
    const float far = ShotDistance(Point16(-32768, 0), Point16(32767, 0));
    // This is the widest gap two 16-bit coordinates can have. The difference itself no longer fits
    // in 16 bits, so it has to be taken in a wider type before squaring.
    EXPECT_FLOAT_EQ(far, 65535.0f);
    EXPECT_EQ(PlanShotFlight(GrenadeShot, far, 2.0f).holdMs, ShotFlight::MaxHoldMs);
}

TEST(ShotRules, EffectFilesNameTheWeaponClassOrNothing)
{
    // Types 0 and 10 still have a name, while their neighbours -1 and 11 give an empty string. The
    // lowest int guards against a range check that looks at the upper end alone; it is written as
    // a subtraction because 2147483648 does not fit an int literal.
    const struct {
        int32_t type;
        const char* suffix;
        const char* file;
    } cases[] = {
        {4, "particle", "/object/effect/shot/assaultrifle-particle.xml"},
        {0, "particle", "/object/effect/shot/melee-particle.xml"},
        {10, "cloud", "/object/effect/shot/mine-cloud.xml"},
        {7, "cloud", "/object/effect/shot/rocketlauncher-cloud.xml"},
        {-1, "particle", ""},
        {11, "cloud", ""},
        {-2147483647 - 1, "particle", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ShotEffectFile(c.type, c.suffix), c.file);
    }
}

TEST(ShotRules, SoundAndSmokeFollowTheWeaponAndWhatIsSeen)
{
    // Type 4 without a silencer is heard even when nobody is seen; with one, seeing either the
    // shooter or the target is enough. Grenades and blows are silent when neither end is seen,
    // even with silenced false.
    const struct {
        int32_t type;
        bool silenced;
        bool shooterSeen;
        bool targetSeen;
        bool heard;
    } cases[] = {
        {4, false, false, false, true},  {4, true, false, false, false}, {4, true, true, false, true},
        {4, true, false, true, true},    {GrenadeShot, false, false, false, false},
        {GrenadeShot, false, false, true, true}, {MeleeShot, false, false, false, false},
        {MeleeShot, false, true, false, true},   {RocketShot, false, false, false, true},
        {-1, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " silenced " << c.silenced << " seen " << c.shooterSeen
                                        << c.targetSeen);
        EXPECT_EQ(IsShotHeard(c.type, c.silenced, c.shooterSeen, c.targetSeen), c.heard);
    }
    EXPECT_FALSE(HasMuzzleSmoke(MeleeShot));
    EXPECT_FALSE(HasMuzzleSmoke(GrenadeShot));
    EXPECT_TRUE(HasMuzzleSmoke(4));
    EXPECT_TRUE(HasMuzzleSmoke(RocketShot));
    EXPECT_TRUE(HasMuzzleSmoke(MineShot));
}

TEST(ShotRules, MuzzlePicturesStandAboveTheShooterOnTheShotsLine)
{
    const Vector2 shooter(90.0f, 45.0f);
    // The targets lie to the right, straight above and to the lower left. The one straight above
    // has no x difference, so a slope computed as y over x would divide by zero.
    for (const Vector2& target : {Vector2(210.0f, 45.0f), Vector2(90.0f, -75.0f), Vector2(-30.0f, 105.0f)}) {
        SCOPED_TRACE(testing::Message() << target.x << "," << target.y);
        const MuzzlePlacement placement = PlaceMuzzle(shooter, target);
        const Vector2 direction = target - shooter;
        // The added constant is half of pi: the picture is turned a quarter further than the
        // direction of the shot.
        EXPECT_FLOAT_EQ(placement.rotation, direction.GetAngle() + 1.57079632679f);
        EXPECT_FLOAT_EQ(placement.particles.x, shooter.x);
        EXPECT_FLOAT_EQ(placement.particles.y, shooter.y - 40.0f);
        EXPECT_FLOAT_EQ(placement.particles.z, -shooter.y - 50.0f);
        // The smoke stands 40 away from the muzzle, along the line of the shot.
        const Vector2 offset(placement.smoke.x - shooter.x, placement.smoke.y - (shooter.y - 40.0f));
        EXPECT_NEAR(offset.Length(), 40.0f, 1e-3f);
        // The cross product of two parallel vectors is zero, so together with the length this puts
        // the smoke on the line of the shot. The tolerance is wider here because the product
        // scales with both lengths.
        EXPECT_NEAR(offset.x * direction.y - offset.y * direction.x, 0.0f, 1e-2f);
        EXPECT_FLOAT_EQ(placement.smoke.z, -shooter.y - 45.0f);
    }
}

// Used by the tests that look at the path, so that visibility does not change their keys.
const auto SeenEverywhere = [](const Vector2&) { return true; };

TEST(ShotRules, GrenadeArcsThroughStartMiddleAndTarget)
{
    const Vector2 shooter(-60.0f, 30.0f);
    const Vector2 target(240.0f, -120.0f);
    const float raise = -60.0f;
    const float arc = GrenadeArc(5.0f, 2.0f);
    const int32_t duration = 600;
    const std::vector<ProjectileKey> keys = BuildProjectileKeys(shooter, target, raise, arc, duration, SeenEverywhere);
    ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
    const Vector2 start(shooter.x, shooter.y + raise);
    // The curve's middle is the midpoint of the chord moved by the arc: between (-60, -30) and
    // (240, -120) that is (90, -75), and with an arc of -100 it becomes (90, -175).
    const Vector2 middle((start.x + target.x) / 2, (start.y + target.y) / 2 + arc);
    for (int32_t i = 0; i < ProjectileKeyCount; ++i) {
        SCOPED_TRACE(i);
        // The keys split the way into fifths but the time into sixths. Key 1 is at x = 0 after 100
        // ms, and the last key reaches the target at 500 ms, before the duration of 600 is over.
        const float x = start.x + (target.x - start.x) * 0.2f * float(i);
        EXPECT_EQ(keys[size_t(i)].time, int64_t(duration / 6) * i);
        EXPECT_NEAR(keys[size_t(i)].position.x, x, 1e-3f);
        EXPECT_NEAR(keys[size_t(i)].position.y, ThreePointParabola(start, middle, target, x), 0.05f);
        EXPECT_EQ(keys[size_t(i)].colour, ProjectileShownColour);
        // The first and last keys lie on the chord itself, so a strict comparison holds only for
        // those between. At key 1 the chord is at -48 and the parabola at -112.
        if (i > 0 && i < ProjectileKeyCount - 1) {
            // Above the chord: the grenade bulges upward.
            const float chord = start.y + (target.y - start.y) * 0.2f * float(i);
            EXPECT_LT(keys[size_t(i)].position.y, chord);
        }
    }
    EXPECT_NEAR(keys.front().position.y, start.y, 0.05f);
    EXPECT_NEAR(keys.back().position.y, target.y, 0.05f);
}

TEST(ShotRules, RocketFliesStraightFromAboveTheShooter)
{
    const Vector2 shooter(0.0f, 0.0f);
    const Vector2 target(120.0f, 60.0f);
    const std::vector<ProjectileKey> keys = BuildProjectileKeys(shooter, target, -30.0f, 0.0f, 240, SeenEverywhere);
    ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
    const Vector2 start(0.0f, -30.0f);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector2 along = keys[i].position - start;
        const Vector2 line = target - start;
        // The line is (120, 90) and so 150 long, which makes a cross product of 0.5 about 0.003
        // pixels off the line.
        EXPECT_NEAR(along.x * line.y - along.y * line.x, 0.0f, 0.5f);
        EXPECT_EQ(keys[i].time, int64_t(40 * i));
    }
    EXPECT_FLOAT_EQ(keys.front().position.y, -30.0f);
    EXPECT_NEAR(keys.back().position.x, target.x, 1e-3f);
    EXPECT_NEAR(keys.back().position.y, target.y, 0.05f);
}

TEST(ShotRules, EndsSharingXFlyOnTheVerticalLine)
{
    // A curve giving y for each x cannot pass through two heights at the same x, so such a shot
    // moves evenly along the vertical and ignores the arc.
    for (float arc : {0.0f, -100.0f, -200.0f}) {
        SCOPED_TRACE(arc);
        const Vector2 shooter(30.0f, 15.0f);
        const Vector2 target(30.0f, 195.0f);
        const std::vector<ProjectileKey> keys = BuildProjectileKeys(shooter, target, -60.0f, arc, 600, SeenEverywhere);
        ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(keys[i].position.x, 30.0f);
            // From -45 to 195 the keys are 48 apart: -45, 3, 51 and so on up to the target.
            const float y = -45.0f + (195.0f + 45.0f) * 0.2f * float(i);
            EXPECT_NEAR(keys[i].position.y, y, 1e-3f);
        }
    }
    // Less than a pixel apart in x counts as the same column.
    const std::vector<ProjectileKey> keys =
        BuildProjectileKeys(Vector2(0.0f, 0.0f), Vector2(0.5f, 90.0f), -60.0f, -100.0f, 600, SeenEverywhere);
    for (const ProjectileKey& key : keys) {
        EXPECT_TRUE(std::isfinite(key.position.y));
        // Staying within the two ends shows that the arc is left out here too: with it, the middle
        // would be at 15 - 100 = -85, above the start at -60.
        EXPECT_GE(key.position.y, -60.0f);
        EXPECT_LE(key.position.y, 90.0f);
    }
}

TEST(ShotRules, ProjectileShowsFromTheFirstSeenKeyOn)
{
    const Vector2 shooter(0.0f, 0.0f);
    const Vector2 target(300.0f, 0.0f);
    // The six keys stand at x = 0, 60, 120, 180, 240 and 300. Once one is seen, those after it are
    // shown as well, so the view from 100 to 250 starts at 120 and the key at 300 stays shown
    // though it is unseen. An empty function counts as seeing nothing and must not be called,
    // since that would throw.
    const struct {
        const char* name;
        std::function<bool(const Vector2&)> seen;
        std::vector<uint32_t> colours;
    } cases[] = {
        {"nothing seen", [](const Vector2&) { return false; }, std::vector<uint32_t>(6, ProjectileHiddenColour)},
        {"no view given", nullptr, std::vector<uint32_t>(6, ProjectileHiddenColour)},
        {"seen from the middle on, unseen again at the end",
         [](const Vector2& p) { return p.x >= 100.0f && p.x < 250.0f; },
         {ProjectileHiddenColour, ProjectileHiddenColour, ProjectileShownColour, ProjectileShownColour,
          ProjectileShownColour, ProjectileShownColour}},
        {"only the target seen", [](const Vector2& p) { return p.x > 290.0f; },
         {ProjectileHiddenColour, ProjectileHiddenColour, ProjectileHiddenColour, ProjectileHiddenColour,
          ProjectileHiddenColour, ProjectileShownColour}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ProjectileKey> keys = BuildProjectileKeys(shooter, target, -30.0f, 0.0f, 180, c.seen);
        ASSERT_EQ(keys.size(), c.colours.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i].colour, c.colours[i]) << i;
    }
}

TEST(ShotRules, FlashRisesAsTheShotLandsAndFades)
{
    for (int32_t delay : {0, 300, 600}) {
        SCOPED_TRACE(delay);
        const std::vector<FlashKey> keys = BuildFlashKeys(delay);
        std::vector<FlashKey> expected;
        // A delayed flash needs a clear key at the delay, so that it does not start rising
        // earlier. For 300 the keys are at 300, 400 and 1100; with no delay the first one is left
        // out and two remain.
        if (delay != 0)
            expected.push_back({delay, FlashClearColour});
        expected.push_back({delay + 100, FlashWhiteColour});
        expected.push_back({delay + 800, FlashClearColour});
        ASSERT_EQ(keys.size(), expected.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].time, expected[i].time);
            EXPECT_EQ(keys[i].colour, expected[i].colour);
        }
        // The lifetime ends with the last key, when the flash is clear again.
        EXPECT_EQ(FlashLifetime(delay), int64_t(delay) + 800);
    }
}

} // namespace
