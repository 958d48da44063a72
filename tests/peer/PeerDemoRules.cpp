#include "peer/PeerDemoRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

const int16_t BaseHitPoints = 50;
const uint16_t MedicPerk = 4;
const int16_t MedicHitPoints = 10;
const int16_t FirstLevelStepHitPoints = 3;
const int LevelsAStep = 25;
// Levels beyond the preset's last add what its last adds.
const int LastPresetLevel = 100;

// The sample weapons: the damage at no distance and at the farthest, and
// the reach.
struct DemoWeapon
{
    uint16_t id;
    PeerDamageRange nearest;
    PeerDamageRange farthest;
    float reach;
};

// The rifle (12): 8 to 14 and "damagenormal" 1; the grenade (14): 15 to 25;
// the fists (58999): 1 to 3 and 1.5 cells. None names a second damage, which
// stays at 1.
const DemoWeapon Weapons[] = {
    {12, {9, 15}, {2, 2}, 16.0f},
    {14, {15, 25}, {1, 1}, 8.0f},
    {58999, {1, 3}, {1, 1}, 1.5f},
};

// The sample medikits: the bandage (80) and the medkit (81).
const std::pair<uint16_t, int16_t> MedikitHitPoints[] = {{80, 10}, {81, 30}};
const size_t MedikitSkill = 11;
const int16_t MedicMedikitSkill = 5;
const double PowerPerSkillPoint = 0.01;

const DemoWeapon* FindWeapon(uint16_t weaponId)
{
    for (const DemoWeapon& weapon : Weapons)
        if (weapon.id == weaponId)
            return &weapon;
    return nullptr;
}

int16_t Between(int16_t nearest, int16_t farthest, double share)
{
    return int16_t(double(nearest) + double(farthest - nearest) * share);
}

} // namespace

int16_t DemoSkillPointsToLevel(int32_t level)
{
    const int32_t ThreePointsFrom = 50;
    int32_t sum = 0;
    for (int32_t at = 2; at <= level; ++at)
        sum += at < ThreePointsFrom ? 2 : at < LastPresetLevel ? 3 : 4;
    // As the client's 16-bit sums do.
    return int16_t(uint16_t(uint32_t(sum)));
}

int16_t DemoFightMaxHitPoints(uint16_t level, const std::vector<uint16_t>& perks)
{
    int32_t hitPoints = BaseHitPoints;
    if (std::find(perks.begin(), perks.end(), MedicPerk) != perks.end())
        hitPoints += MedicHitPoints;
    for (int at = 2; at <= int(level); ++at)
        hitPoints += FirstLevelStepHitPoints + std::min(at, LastPresetLevel) / LevelsAStep;
    return int16_t(std::min<int32_t>(hitPoints, INT16_MAX));
}

int16_t DemoFightHealing(uint16_t medikitId, const PeerUnitStats& stats)
{
    for (const auto& [id, hitPoints] : MedikitHitPoints)
    {
        if (id != medikitId)
            continue;
        int32_t skill = stats.skills[MedikitSkill];
        if (std::find(stats.perks.begin(), stats.perks.end(), MedicPerk) != stats.perks.end())
            skill += MedicMedikitSkill;
        return int16_t(std::floor(double(hitPoints) * (1.0 + PowerPerSkillPoint * skill) + 0.5));
    }
    return 0;
}

float DemoFightReach(uint16_t weaponId)
{
    const DemoWeapon* weapon = FindWeapon(weaponId);
    return weapon ? weapon->reach : 0.0f;
}

std::optional<PeerDamageRange> DemoFightDamageAt(uint16_t weaponId, float distance)
{
    const DemoWeapon* weapon = FindWeapon(weaponId);
    if (!weapon || !(distance >= 0.0f) || distance > weapon->reach)
        return std::nullopt;
    const double share = std::floor(distance) / std::floor(weapon->reach);
    return PeerDamageRange{Between(weapon->nearest.minimum, weapon->farthest.minimum, share),
                           Between(weapon->nearest.maximum, weapon->farthest.maximum, share)};
}
