/*
 * Checks the values a weapon item derives from its prototype, its modifications, its upgrades and
 * the state of the shooter: accuracy, dispersion, range and damage. Items come from MakeItem, and
 * the tests vary one influence at a time, passing null where no stat block or shooter state should
 * count. Several results depend on the order of the steps, such as clamping after extrapolating or
 * doubling before averaging, and the chosen numbers would differ in another order. The last tests
 * cover items that are no weapons, which must answer neutrally, and the simple flags.
 */
#include <gtest/gtest.h>

#include "client/items/ItemFixtures.h"
#include "client/items/StuffItem.h"

namespace {

// Pistol 200: accuracy 0.9 to 0.5 over 1 to 9, damage 4-6 near and 2-3 far,
// shock 0.125.
TEST(WeaponAccuracy, FollowsTheRangeAndExtrapolates)
{
    ItemPrototypes prototypes;
    IntrusivePtr<StuffItem> pistol = MakeItem(200);
    struct Case {
        float distance;
        float blindness; // negative: no state
        float chance;
    };
    // Accuracy falls by 0.4 over 8 units, so 0.05 per unit: 0.9 - 4 x 0.05 = 0.7 at 5, and 0.4 at
    // 11, past the maximum range. At 20 the line gives -0.05. Blindness is subtracted, not
    // multiplied: 0.7 - 0.2 = 0.5.
    const Case cases[] = {
        {1.0f, -1.0f, 0.9f}, {5.0f, -1.0f, 0.7f}, {9.0f, -1.0f, 0.5f}, {11.0f, -1.0f, 0.4f},
        {20.0f, -1.0f, 0.1f}, // extrapolates below 0, clamped to 0, then raised to 0.1
        {5.0f, 0.2f, 0.5f},   {11.0f, 0.5f, 0.1f}, {1.0f, 0.0f, 0.9f},
    };
    for (const Case& c : cases) {
        // A blindness of 0 still passes a state, while a negative one passes null, so both ways of
        // not being blind are covered.
        ShooterState state{c.blindness};
        EXPECT_NEAR(pistol->GetAccuracyAt(c.distance, nullptr, c.blindness < 0.0f ? nullptr : &state), c.chance, 1e-5f)
            << c.distance << " blind " << c.blindness;
    }
    // Accurate raises the chance halfway to 1 before blindness.
    EXPECT_NEAR(MakeItem(200, 1, {ModAccurate})->GetAccuracyAt(5.0f, nullptr, nullptr), 0.85f, 1e-5f);
    // 11 is beyond the pistol's maximum of 9. Accuracy does not look at the range, so callers have
    // to ask IsInRange separately.
    EXPECT_FLOAT_EQ(MakeItem(200, 1, {ModSureshot})->GetAccuracyAt(11.0f, nullptr, nullptr), 1.0f);
    IntrusivePtr<StuffItem> lasered = MakeItem(200);
    lasered->SetOwnUpgradeId(4, 900);
    EXPECT_FLOAT_EQ(lasered->GetAccuracyAt(11.0f, nullptr, nullptr), 1.0f) << "a laser pointer always hits";
}

// A weapon of dispersion above 0.5 misses by spreading, never by chance.
TEST(WeaponAccuracy, AWideDispersionAlwaysHits)
{
    ItemPrototypes prototypes;
    IntrusivePtr<StuffItem> minigun = MakeItem(205); // dispersion 0.6, accuracy 0.2
    ShooterState blind{0.9f};
    // Neither the distance, the low accuracy of 0.2 nor a blindness of 0.9 lowers the chance.
    for (float distance : {0.0f, 4.0f, 50.0f})
        EXPECT_FLOAT_EQ(minigun->GetAccuracyAt(distance, nullptr, &blind), 1.0f);
    // Accurate halves the spread, 0.6 to 0.3, and sureshot removes it.
    EXPECT_FLOAT_EQ(MakeItem(205, 1, {ModAccurate})->GetDispersion(nullptr, nullptr), 0.3f);
    EXPECT_FLOAT_EQ(MakeItem(205, 1, {ModSureshot})->GetDispersion(nullptr, nullptr), 0.0f);
}

TEST(WeaponDispersion, BlindnessCountsOnlyAboveOneHundredth)
{
    ItemPrototypes prototypes;
    IntrusivePtr<StuffItem> grenade = MakeItem(202); // dispersion 0.3
    // Exactly on the threshold, which does not count yet.
    ShooterState slightly{0.01f};
    ShooterState more{0.02f};
    EXPECT_FLOAT_EQ(grenade->GetDispersion(nullptr, &slightly), 0.3f);
    // Once it counts, blindness adds far more than its own value: 0.02 takes the spread from 0.3
    // to 0.4.
    EXPECT_NEAR(grenade->GetDispersion(nullptr, &more), 0.4f, 1e-6f);
    EXPECT_EQ(grenade->GetDispersionRoundedUp(nullptr, &more), 1);
    EXPECT_FLOAT_EQ(MakeItem(200)->GetDispersion(nullptr, &more), 0.0f) << "no dispersion gains none";
}

TEST(WeaponDistances, ModificationsShiftOnlyLongerRanges)
{
    ItemPrototypes prototypes;
    EXPECT_FLOAT_EQ(MakeItem(208, 1, {ModBlessed})->GetMinDistance(nullptr), 1.5f) << "1.5 is too short to shift";
    EXPECT_FLOAT_EQ(MakeItem(206, 1, {ModBlessed})->GetMinDistance(nullptr), 1.0f);
    // The plain maximum is 20, as the last line of this test shows, so the two modifications add 3
    // together.
    EXPECT_FLOAT_EQ(MakeItem(206, 1, {ModHoly, ModSacred})->GetMaxDistance(nullptr), 23.0f);
    // A knife reaches 1 and gains nothing from holy, so a melee weapon does not become a ranged
    // one.
    EXPECT_FLOAT_EQ(MakeItem(209, 1, {ModHoly})->GetMaxDistance(nullptr), 1.0f);
    IntrusivePtr<StuffItem> pistol = MakeItem(200);
    // Both ends, 1 and 9, belong to the range.
    EXPECT_TRUE(pistol->IsInRange(1.0f, nullptr));
    EXPECT_TRUE(pistol->IsInRange(9.0f, nullptr));
    EXPECT_FALSE(pistol->IsInRange(9.01f, nullptr));
    EXPECT_FALSE(pistol->IsInRange(0.5f, nullptr));
    StatBlock gunslinger;
    gunslinger.effects[4] = 3;
    EXPECT_FLOAT_EQ(pistol->GetMaxDistance(&gunslinger), 12.0f) << "distance_pistol adds to pistols";
    EXPECT_FLOAT_EQ(MakeItem(206)->GetMaxDistance(&gunslinger), 20.0f) << "and to nothing else";
}

// The ends of the damage range under modifications 5, 6 and 12.
TEST(WeaponDamage, TheEndsOfTheRange)
{
    ItemPrototypes prototypes;
    struct Case {
        std::initializer_list<uint8_t> modifications;
        // The near pair is compared with GetDamage1Min and GetDamage1Max, the far pair with the
        // two GetDamage2 getters.
        int16_t near[2];
        int16_t far[2];
    };
    // Deadly lifts the minimum to the maximum, and sinister doubles the maximum. With dangerous
    // added, the doubling comes first: (4 + 12) / 2 = 8. Averaging first would give 5.
    const Case cases[] = {
        {{}, {4, 6}, {2, 3}},
        {{ModDangerous}, {5, 6}, {2, 3}}, // (6 + 4) / 2, (3 + 2) / 2 truncated
        {{ModDeadly}, {6, 6}, {3, 3}},
        {{ModSinister}, {4, 12}, {2, 6}},
        {{ModSinister, ModDangerous}, {8, 12}, {4, 6}},
    };
    for (const Case& c : cases) {
        IntrusivePtr<StuffItem> pistol = MakeItem(200, 1, c.modifications);
        EXPECT_EQ(pistol->GetDamage1Min(), c.near[0]);
        EXPECT_EQ(pistol->GetDamage1Max(), c.near[1]);
        EXPECT_EQ(pistol->GetDamage2Min(), c.far[0]);
        EXPECT_EQ(pistol->GetDamage2Max(), c.far[1]);
    }
}

// Only a silencer adds its values through slot 0.
TEST(WeaponDamage, OnlyASilencerAddsItsValues)
{
    ItemPrototypes prototypes;
    float values[DamageKindCount];
    IntrusivePtr<StuffItem> silenced = MakeItem(200);
    silenced->SetOwnUpgradeId(0, 800);
    silenced->GetDamageKindValues(values, nullptr);
    // 0.125 of the pistol plus 0.1 of the silencer.
    EXPECT_FLOAT_EQ(values[3], 0.225f);
    EXPECT_FLOAT_EQ(values[2], 0.5f) << "the silencer's default critical power";

    IntrusivePtr<StuffItem> odd = MakeItem(200);
    // Slot 0 accepts any id, so the reader of the slot has to check the kind. Ammunition there
    // leaves the weapon's values and its damage as they were.
    odd->SetOwnUpgradeId(0, 400); // ammunition with damagenormal 2.7
    odd->GetDamageKindValues(values, nullptr);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[3], 0.125f);
    EXPECT_EQ(odd->GetDamage1Max(), 6);

    MakeItem(200, 1, {ModStunning, ModStoned, ModNoxious})->GetDamageKindValues(values, nullptr);
    // The three modifications bring shock from 0.125 to 0.325. Poison goes from nothing to 6, so
    // these values are not limited to 1.
    EXPECT_FLOAT_EQ(values[3], 0.325f);
    EXPECT_FLOAT_EQ(values[5], 6.0f);
}

TEST(WeaponDamage, AtADistance)
{
    ItemPrototypes prototypes;
    // Starts at a value that no case expects, so an output left unwritten would show.
    int16_t low = 7;
    int16_t high = 7;
    IntrusivePtr<StuffItem> pistol = MakeItem(200);
    // On failure the outputs tell the reason: -1 in low means too close, -1 in high too far, and
    // the other one is 0.
    EXPECT_FALSE(pistol->GetDamageAt(0.5f, -1.0f, low, high, nullptr));
    EXPECT_EQ(low, -1) << "too close for a weapon without angle";
    EXPECT_EQ(high, 0);
    EXPECT_FALSE(pistol->GetDamageAt(10.0f, -1.0f, low, high, nullptr));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, -1) << "too far";
    // Distance 5 is the middle of 1 to 9. The upper end is 4.5 before it is cut to 4.
    ASSERT_TRUE(pistol->GetDamageAt(5.0f, -1.0f, low, high, nullptr));
    EXPECT_EQ(low, 3) << "halfway from 4 to 2";
    EXPECT_EQ(high, 4) << "halfway from 6 to 3, truncated";

    IntrusivePtr<StuffItem> shotgun = MakeItem(211); // angle 0.05, range 2 to 6
    // Distance 1 is below the minimum of 2, where the pistol above was refused.
    ASSERT_TRUE(shotgun->GetDamageAt(1.0f, -1.0f, low, high, nullptr)) << "a spread weapon hits close by";
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 9);

    IntrusivePtr<StuffItem> mine = MakeItem(203); // splash 2, damage 10-20
    // The second argument is the distance that matters for the splash. At 1, half the radius of 2,
    // both ends become 15, midway between 10 and 20.
    ASSERT_TRUE(mine->GetDamageAt(0.0f, 1.0f, low, high, nullptr));
    EXPECT_EQ(low, 15);
    EXPECT_EQ(high, 15);
    // Beyond the splash the call still returns true, with damage 0 to 0. A caller must not take
    // true to mean that something was hurt.
    ASSERT_TRUE(mine->GetDamageAt(0.0f, 3.0f, low, high, nullptr));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
}

// A weapon value asked of anything but a weapon is neutral.
TEST(WeaponValues, NeutralForOtherItems)
{
    ItemPrototypes prototypes;
    // Armour, a medkit, ammunition, an upgrade and a silencer item, so one id for each of five
    // other kinds.
    for (uint16_t prototype : {100, 300, 400, 700, 800}) {
        IntrusivePtr<StuffItem> item = MakeItem(prototype);
        int16_t low = 7;
        int16_t high = 7;
        // Filled with ones, so the zeros checked below must have been written by the call.
        float values[DamageKindCount] = {1, 1, 1, 1, 1, 1};
        EXPECT_FALSE(item->GetDamageAt(1.0f, 0.0f, low, high, nullptr)) << prototype;
        // Both are 0 here; the -1 marks for too close and too far are kept for weapons.
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 0);
        item->GetDamageKindValues(values, nullptr);
        for (float value : values)
            EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(item->GetAccuracyAt(1.0f, nullptr, nullptr), 0.0f);
        EXPECT_EQ(item->GetDispersion(nullptr, nullptr), 0.0f);
        EXPECT_EQ(item->GetMinDistance(nullptr), 0.0f);
        EXPECT_EQ(item->GetMaxDistance(nullptr), 0.0f);
        // The minimum and maximum are both 0, so a bare comparison would accept distance 0. The
        // kind has to be checked first.
        EXPECT_FALSE(item->IsInRange(0.0f, nullptr));
        EXPECT_EQ(item->GetDamage1Min(), 0);
        EXPECT_EQ(item->GetDamage2Max(), 0);
        EXPECT_FALSE(item->UsesAmmo());
        EXPECT_FALSE(item->IsExplosive());
        EXPECT_EQ(item->GetWeaponAngle(), 0.0f);
    }
}

TEST(WeaponValues, AngleAmmunitionAndExplosives)
{
    ItemPrototypes prototypes;
    EXPECT_FLOAT_EQ(MakeItem(201)->GetWeaponAngle(), 1.0f);
    EXPECT_FLOAT_EQ(MakeItem(204)->GetWeaponAngle(), 0.0f);
    EXPECT_TRUE(MakeItem(200)->UsesAmmo());
    EXPECT_FALSE(MakeItem(201)->UsesAmmo());
    // The grenade, the mine and the launcher count as explosive.
    EXPECT_TRUE(MakeItem(202)->IsExplosive());
    EXPECT_TRUE(MakeItem(203)->IsExplosive());
    EXPECT_TRUE(MakeItem(210)->IsExplosive());
    EXPECT_FALSE(MakeItem(207)->IsExplosive());
}

} // namespace
