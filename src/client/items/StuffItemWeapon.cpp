// The weapon values of StuffItem: ranges, hit chance, dispersion and
// damage, from the prototype, the item's modifications and upgrades, and the
// shooter's block and state.
#include <cmath>

#include "client/items/SkillPreset.h"
#include "client/items/StuffItem.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/items/WeaponPrototype.h"

namespace {

// WeaponClassNames indices.
const int32_t kPistol = 1;
const int32_t kShotgun = 2;
const int32_t kSubmachinegun = 3;
const int32_t kAssaultRifle = 4;
const int32_t kGrenade = 6;
const int32_t kRocketLauncher = 7;
const int32_t kHeavyGun = 8;
const int32_t kEnergy = 9;
const int32_t kMine = 10;

// WeaponStatNames indices: what a skill point adds to.
enum WeaponStat : int32_t {
    StatAccuracy = 0,
    StatDispersion = 1,
    StatMinDamagePercent = 2,
    StatMaxDamagePercent = 3,
    StatDistanceMin = 4,
    StatDistanceMax = 5,
    StatCriticalChance = 6,
    StatCriticalPower = 7
};

// UnitStatNames and SkillEffectNames indices the shot reads.
const size_t kFeatureAccuracy = 8;
const size_t kFeatureCriticalChance = 9;
const size_t kFeatureCriticalPower = 10;
const size_t kEffectDistancePistol = 4;

// Any upgrade in this slot makes GetAccuracyAt answer 1.
const int32_t kLaserSlot = 4;

// Ranges shorter than this are not shifted by the distance modifications.
const float kShiftableRange = 1.99f;

bool IsAngledType(int32_t type)
{
    return type == kShotgun || type == kSubmachinegun || type == kAssaultRifle || type == kHeavyGun ||
           type == kEnergy;
}

// The result is cut towards zero, not rounded: halfway from 10 to 15 gives 12. The fraction is not
// limited here, so callers must keep it between 0 and 1 to stay between the ends.
int16_t Lerp(int16_t from, int16_t to, double fraction)
{
    return int16_t(int32_t(from + (to - from) * fraction));
}

} // namespace

// Always uses the item's own skill, so the same shooter gets different bonuses from weapons of
// different skills.
float StuffItem::GetSkillBonus(int32_t statistic, const StatBlock* block) const
{
    return SkillPreset::Instance()->GetSkillBonus(statistic, GetSkillIndex(), block);
}

// Weapon types that do not spread answer 0 even if their prototype holds an angle. GetDamageAt
// relies on this to tell which weapons may hit below their minimum distance.
float StuffItem::GetWeaponAngle() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon && IsAngledType(weapon->GetWeaponType()) ? weapon->GetAngle() : 0.0f;
}

bool StuffItem::UsesAmmo() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon && !weapon->GetSupplies().empty();
}

bool StuffItem::IsExplosive() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr)
        return false;
    const int32_t type = weapon->GetWeaponType();
    return type == kGrenade || type == kRocketLauncher || type == kMine;
}

bool StuffItem::IsEnergyWeapon() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon && weapon->GetWeaponType() == kEnergy;
}

float StuffItem::GetSplashRadius() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? weapon->GetSplashRadius() : 0.0f;
}

// A weapon with practically no spread keeps its value whatever the shooter's state; for such
// weapons blindness counts in GetAccuracyAt instead. Otherwise 4 with ModAccurate becomes 2, a
// skill bonus of -0.5 makes it 1.5, and blindness of 0.4 adds 2, giving 3.5.
float StuffItem::GetDispersion(const StatBlock* block, const ShooterState* state) const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr || m_modification.Contains(ModSureshot))
        return 0.0f;
    float dispersion = weapon->GetDispersion();
    if (dispersion > 0.001f) {
        // Halved before the bonus is added, so the modification acts on the weapon's part alone.
        if (m_modification.Contains(ModAccurate))
            dispersion *= 0.5f;
        if (block != nullptr)
            dispersion += GetSkillBonus(StatDispersion, block);
        if (state != nullptr && state->blindness > 0.01f)
            dispersion += 5.0f * state->blindness;
    }
    // A skill bonus that lowers the spread may outweigh it, so the result stops at 0.
    return dispersion < 0.0f ? 0.0f : dispersion;
}

int32_t StuffItem::GetDispersionRoundedUp(const StatBlock* block, const ShooterState* state) const
{
    // 2.3 gives 3, while an exact 2 stays 2, which adding a full 1 would not allow.
    return int32_t(GetDispersion(block, state) + 0.9999f);
}

float StuffItem::GetMinDistance(const StatBlock* block) const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr)
        return 0.0f;
    float distance = weapon->GetDistanceMin();
    if (block != nullptr)
        distance += GetSkillBonus(StatDistanceMin, block);
    // The test looks at the range with the skill bonus already in it: 2 becomes 1, but 1.5 stays.
    if (distance > kShiftableRange && m_modification.Contains(ModBlessed))
        distance -= 1.0f;
    return distance;
}

float StuffItem::GetMaxDistance(const StatBlock* block) const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr)
        return 0.0f;
    float distance = weapon->GetDistanceMax();
    if (block != nullptr) {
        distance += GetSkillBonus(StatDistanceMax, block);
        if (weapon->GetWeaponType() == kPistol)
            distance += block->effects[kEffectDistancePistol];
    }
    // Tested once for both modifications, which add up: 5 becomes 8 with the two together, while a
    // range of 1 stays 1.
    if (distance > kShiftableRange) {
        if (m_modification.Contains(ModHoly))
            distance += 1.0f;
        if (m_modification.Contains(ModSacred))
            distance += 2.0f;
    }
    return distance;
}

bool StuffItem::IsInRange(float distance, const StatBlock* block) const
{
    // Both ends count as in range. The weapon test is needed because other items answer 0 for both
    // distances and would otherwise accept a distance of 0.
    return GetWeaponPrototype() != nullptr && GetMinDistance(block) <= distance && distance <= GetMaxDistance(block);
}

float StuffItem::GetAccuracyAt(float distance, const StatBlock* block, const ShooterState* state) const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr)
        return 0.0f;
    // Weapons of a wide dispersion miss by spreading, not by chance.
    if (m_modification.Contains(ModSureshot) || weapon->GetDispersion() > 0.5f || GetUpgradeProtoId(kLaserSlot) != 0)
        return 1.0f;
    // Stays in force when the range has almost no width, where the division below would blow up.
    float accuracy = weapon->GetAccuracy1();
    const float minimum = GetMinDistance(block);
    const float span = GetMaxDistance(block) - minimum;
    // Runs in a straight line from the first accuracy at the minimum distance to the second at the
    // maximum: 0.9 and 0.5 over 2 to 10 give 0.7 at distance 6.
    if (span > 0.01f)
        accuracy = weapon->GetAccuracy1() + (distance - minimum) / span * (weapon->GetAccuracy2() - weapon->GetAccuracy1());
    if (block != nullptr)
        accuracy += GetSkillBonus(StatAccuracy, block) + block->features[kFeatureAccuracy];
    // Limited before ModAccurate is applied, since that halves the remaining chance to miss: 0.7
    // becomes 0.85. With a value above 1 the remainder would be negative and the modification
    // would lower the chance.
    accuracy = accuracy < 0.0f ? 0.0f : accuracy > 1.0f ? 1.0f : accuracy;
    if (m_modification.Contains(ModAccurate))
        accuracy += (1.0f - accuracy) * 0.5f;
    // Taken off after the modification, so ModAccurate does not soften blindness. The last line
    // then keeps at least a chance of 0.1.
    if (state != nullptr)
        accuracy -= state->blindness;
    return accuracy < 0.1f ? 0.1f : accuracy > 1.0f ? 1.0f : accuracy;
}

// The doublings come first, so they apply to the prototype's values only; what the silencer, the
// unit's features and the skill bonuses add afterwards is not doubled.
void StuffItem::GetDamageKindValues(float (&values)[DamageKindCount], const StatBlock* block) const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    for (size_t kind = 0; kind < DamageKindCount; ++kind)
        values[kind] = weapon ? weapon->GetDamageKindValue(kind) : 0.0f;
    if (weapon == nullptr)
        return;
    if (m_modification.Contains(ModCleaving))
        values[1] *= 2.0f;
    if (m_modification.Contains(ModCritical))
        values[2] *= 2.0f;
    if (m_modification.Contains(ModFlashing))
        values[4] += 0.1f;
    if (m_modification.Contains(ModDazzling))
        values[4] += 0.3f;
    if (m_modification.Contains(ModStunning))
        values[3] += 0.05f;
    if (m_modification.Contains(ModStoned))
        values[3] += 0.15f;
    if (m_modification.Contains(ModPoisoned))
        values[5] += 3.0f;
    if (m_modification.Contains(ModNoxious))
        values[5] += 6.0f;
    // Only a silencer adds its values: the slot may name any prototype.
    const uint16_t silencerId = GetUpgradeProtoId(kSilencerSlot);
    if (silencerId != 0) {
        // The local pointer keeps the prototype alive while the cast one is used.
        IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(silencerId));
        if (prototype && prototype->GetKind() == StuffSilencer) {
            const SilencerPrototype* silencer = static_cast<const SilencerPrototype*>(prototype.Get());
            for (size_t kind = 0; kind < DamageKindCount; ++kind)
                values[kind] += silencer->GetDamageKindValue(kind);
        }
    }
    // Features and skill bonuses touch only entries 1 and 2; a null block leaves both out.
    if (block != nullptr) {
        values[1] += block->features[kFeatureCriticalChance];
        values[2] += block->features[kFeatureCriticalPower];
        values[1] += GetSkillBonus(StatCriticalChance, block);
        values[2] += GetSkillBonus(StatCriticalPower, block);
    }
}

// Passing no block keeps the shooter out, so the damage ends depend on the item alone. A
// silencer's value for kind 0 is included. A bonus of 1.5 rounds to 2.
int16_t StuffItem::GetNormalDamageBonus() const
{
    float values[DamageKindCount];
    GetDamageKindValues(values, nullptr);
    return int16_t(std::floor(values[0] + 0.5f));
}

// The bonus is added before ModSinister doubles: 20 with a bonus of 3 gives 46.
int16_t StuffItem::EndMaximum(int16_t prototypeMaximum) const
{
    const int16_t damage = int16_t(prototypeMaximum + GetNormalDamageBonus());
    return m_modification.Contains(ModSinister) ? int16_t(damage * 2) : damage;
}

// Expects the finished maximum from EndMaximum, with bonus and doubling already in it. ModDeadly
// removes the range altogether; ModDangerous moves the minimum halfway up, so 13 under a maximum
// of 46 becomes 29, the half being cut.
int16_t StuffItem::EndMinimum(int16_t prototypeMinimum, int16_t maximum) const
{
    if (m_modification.Contains(ModDeadly))
        return maximum;
    const int16_t damage = int16_t(prototypeMinimum + GetNormalDamageBonus());
    return m_modification.Contains(ModDangerous) ? int16_t((maximum + damage) / 2) : damage;
}

// The values numbered 1 belong to the near end of the range and those numbered 2 to the far end;
// GetDamageAt blends between them.
int16_t StuffItem::GetDamage1Max() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? EndMaximum(weapon->GetDamage1Max()) : 0;
}

int16_t StuffItem::GetDamage2Max() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? EndMaximum(weapon->GetDamage2Max()) : 0;
}

int16_t StuffItem::GetDamage1Min() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? EndMinimum(weapon->GetDamage1Min(), GetDamage1Max()) : 0;
}

int16_t StuffItem::GetDamage2Min() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? EndMinimum(weapon->GetDamage2Min(), GetDamage2Max()) : 0;
}

bool StuffItem::GetDamageAt(float distance, float blastDistance, int16_t& minimum, int16_t& maximum,
                            const StatBlock* block) const
{
    // Set first so that every early return leaves defined values, with -1 put in just one of them
    // as the reason.
    minimum = 0;
    maximum = 0;
    const WeaponPrototype* weapon = GetWeaponPrototype();
    if (weapon == nullptr)
        return false;
    const float nearest = GetMinDistance(block);
    const float farthest = GetMaxDistance(block);
    // Spread weapons still hit what stands too close.
    if (distance < nearest && GetWeaponAngle() < 0.05f) {
        minimum = -1;
        return false;
    }
    if (distance > farthest) {
        maximum = -1;
        return false;
    }
    const float radius = weapon->GetSplashRadius();
    // The far end is floored because the distance is floored below as well; that way the last
    // whole step reaches the far values exactly.
    const float span = std::floor(farthest) - nearest;
    if (IsExplosive() && radius > 0.5f && blastDistance >= 0.0f) {
        // 1 at the centre of the blast and 0 at its edge: with radius 4 and blast distance 1 it is
        // 0.75, so a range of 10 to 30 gives 25. Beyond the radius it is negative and the damage
        // stays 0, yet the call still returns true. A negative blast distance skips this branch.
        const float t = (radius - blastDistance) / radius;
        if (t >= 0.0f) {
            minimum = Lerp(GetDamage1Min(), GetDamage1Max(), t);
            maximum = minimum;
        }
    } else if (span < 0.1f) {
        // A range with almost no width has no far end to blend towards, and dividing by it is
        // avoided.
        minimum = GetDamage1Min();
        maximum = GetDamage1Max();
    } else {
        // Only spread weapons get here from below the minimum distance; they are treated as
        // standing at it.
        const float x = distance < nearest ? nearest : distance;
        // Damage changes in whole steps of distance. With a range of 2 to 12.5 the span is 10, and
        // a distance of 7.8 counts as 7, so the fraction is 0.5 and maxima of 20 and 10 give 15.
        const double u = (std::floor(x) - nearest) / span;
        minimum = Lerp(GetDamage1Min(), GetDamage2Min(), u);
        maximum = Lerp(GetDamage1Max(), GetDamage2Max(), u);
    }
    // The bonus is a fraction of the damage and its product is cut to a whole number: 0.15 of 25
    // adds 3. Each end has its own statistic, so the single value of an explosive can become a
    // range here.
    minimum = int16_t(minimum + int32_t(GetSkillBonus(StatMinDamagePercent, block) * minimum));
    maximum = int16_t(maximum + int32_t(GetSkillBonus(StatMaxDamagePercent, block) * maximum));
    return true;
}
