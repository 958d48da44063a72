#pragma once

#include "peer/PeerItemRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

// The numbers of the sample data the demo's server decides by, written
// here from data/prototype and data/preset rather than read with the
// client's code, so that a wrong rule on one side shows against the other.

// The places of every unit's pack: the base perk's 30 (every perk set holds
// it); no sample perk and no level adds any.
constexpr int16_t DemoUnitPlaces = 30;

// The skill points a unit has to spend at the level, all levels from the
// second on together: 2 a level to the 49th, 3 a level from the 50th, 4 at
// the hundredth, which each further level adds again.
int16_t DemoSkillPointsToLevel(int32_t level);

// A unit's hit points at full health: the base perk's 50 (every perk set
// holds it), 10 more with the medic's perk (4), and what the levels from
// the second on add (3 a level to 24, then one more every 25 levels up to
// the hundredth, whose 7 each further level adds).
int16_t DemoFightMaxHitPoints(uint16_t level, const std::vector<uint16_t>& perks);

// The least and the most a weapon takes off the unit it hits.
struct PeerDamageRange
{
    int16_t minimum = 0;
    int16_t maximum = 0;
};

// How far the weapon of that prototype reaches, in cells; 0 for one the
// demo's battle has no rule for (the sample rifle, grenade and fists have).
float DemoFightReach(uint16_t weaponId);

// The damage of a shot, throw or blow over the distance, as the client previews
// it: the prototype's first damage (with the rifle's normal damage bonus of
// 1) at no distance, going down to its second (unset: 1) at its farthest.
// The sample squad's skills add nothing to the rifle's, the grenade's or the fists'
// damage. None beyond the reach or for a weapon without a rule.
std::optional<PeerDamageRange> DemoFightDamageAt(uint16_t weaponId, float distance);

// What a medikit of that prototype heals in the hands of a unit of those
// stats: its hit points (the bandage 10, the medkit 30), a
// hundredth more for each point of medikit skill, the medic's perk giving
// 5 points. 0 for a prototype that is no sample medikit.
int16_t DemoFightHealing(uint16_t medikitId, const PeerUnitStats& stats);
