#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "client/levelgen/LocationManager.h"

class SkillPreset;

// What one kind of gain a new level brings, with its language keys.
struct LevelGift {
    const char* textKey;  // a format taking the amount
    const char* titleKey;
    int32_t amount;
};

// The gains from the old level to the new one that are not 0, in the
// order maximum hit points, maximum weight, free perk points, free skill
// points: each is the preset's sum up to the new level less the sum up to
// the old one, so gains over several levels add up.
std::vector<LevelGift> LevelGifts(const SkillPreset& preset, int16_t oldLevel, int16_t newLevel);
// The areas open at the new level and not at the old one, in data order.
LocationAreas NewAreas(const LocationManager& locations, int16_t oldLevel, int16_t newLevel);
// The unit perks a fresh unit is offered at the new level and not at the
// old one; rising from level 1 or lower, every perk offered at the new level.
std::set<uint16_t> NewPerks(int16_t oldLevel, int16_t newLevel);
// The centre text: the new areas, each on a line of its own, then the new
// perks' icons; empty when neither is new.
std::string BuildLevelupNews(const LocationAreas& areas, const std::set<uint16_t>& perks);
