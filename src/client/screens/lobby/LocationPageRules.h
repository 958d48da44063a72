#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ClanBrief;
class ClanRecord;
class PlayerInfo;
struct LocationWorld;

// Rules of the lobby's units, clan, rating and location pages and of the
// world map, kept apart from the screens so that they are tested alone.

// Areas and worlds.
// The location page has this many area buttons; a world's later areas are not shown.
constexpr int32_t kAreaButtonCount = 20;
// The area's extra experience in whole percent, rounded to the nearest:
// (factor - 1, plus 0.1 for an area the own clan holds) x 100.
int32_t AreaExperiencePercent(float expFactor, bool ownClanHolds);
// Milliseconds the selector takes over a distance, at 200 units a second.
int64_t SelectorGlideTime(float distance);

// What an area button says.
struct AreaFacts {
    bool open = false;
    std::string name;
    int16_t minLevel = 0;
    int16_t online = 0;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t maxPlayers = 0;
    int32_t experiencePercent = 0;
    // Empty when no clan in the clan table holds the area.
    std::string topClanIcon;
    std::string topClanName;
};
struct AreaButtonText {
    std::string hint;
    std::string caption;
};
AreaButtonText BuildAreaButtonText(const AreaFacts& area);
// "Screen.Main.online" with the area's and every world's players.
std::string BuildOnlineText(int32_t areaPlayers, int32_t totalPlayers);

// A world opens at the lowest level its areas ask for; one without areas,
// which leads nowhere, never opens.
bool IsWorldOpen(const LocationWorld& world, int32_t level);
// The world's name, and for a locked world, after a line break when there
// is a name, "Screen.Map.locked" with the level that opens it.
std::string BuildWorldHint(const std::string& name, bool locked, int32_t minLevel);
// "Screen.Map.players" with the world's players.
std::string BuildWorldPlayersText(int32_t players);

// Experience bars.
// A level's span on a curve for a bar: its start and the next level's start.
// At the top of the curve, where no next level exists, the span ends at the
// experience itself and starts below it, so the bar is full and its span
// never empty or negative.
struct LevelSpan {
    int64_t start = 0;
    int64_t end = 0;
    int16_t level = 0;
};
LevelSpan PlayerLevelSpan(int64_t experience);
LevelSpan ClanLevelSpan(int64_t experience);

// Statistics.
// Two statistics as "first / second", whole.
std::string FormatStatPair(int64_t first, int64_t second);
// "Screen.Main.extraexp_hint" with the extra experience.
std::string BuildExtraExperienceHint(int32_t value);
// A unit's free points: those its level gave less those it spent.
struct UnitPoints {
    int16_t freePerks = 0;
    int16_t freeSkills = 0;
};
// The first unit with a free point of either kind, or -1.
int32_t FirstUnitWithFreePoints(const std::vector<UnitPoints>& units);

// Rank tables.
// The place a row shows: its number from 1 for the first hundred rows; every
// later row is the own entry after a gap, at the own place (from 0) + 1;
// the largest own place shows as itself rather than wrapping.
int32_t RankRowPlace(int32_t row, int32_t ownPosition);
// A player row: "    ..." for a gap, else the table's mask with the colour
// (yellow for the own row), the place, rank icon, clan icon and name, the
// level and the rank stage.
std::string BuildPlayerRankRow(const std::string& mask, const PlayerInfo* entry, int32_t place,
                               const std::string& ownName);
// A clan row: the mask with the colour (yellow for the own clan), the place,
// the clan id, its name and its level.
std::string BuildClanRankRow(const std::string& mask, const ClanBrief& clan, int32_t place, int16_t ownClanId);
// The first name that begins with the text in any mix of upper and lower
// case (the code page's letters too), or -1; an empty text finds nothing.
int32_t FindNamePrefix(const std::vector<std::string>& names, const std::string& text);

// The clan page.
// Points the clan's levels gave less the perks it took.
int32_t ClanFreePoints(const ClanRecord& clan);
// The leader adds perks while points are free, a 0x80 moderator always.
bool IsClanPerkButtonShown(uint8_t profileFlags, int32_t freePoints);
