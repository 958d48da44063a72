#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PlayerInfo;
struct StatBlock;

// The texts a clan's page and its card share: the information line and the
// rows of what its features add to every member.

// The value of one feature as a row shows it: the first eight as "+" and the
// nearest integer ("+" also before a negative one: "+-2"), the next nine as
// percent ("+5%", "-10%"); empty for the member limit and outside the table.
std::string FormatClanFeatureValue(size_t feature, float value);
// "\n" + "Stat.clanmemberstats" and one row per feature that is not 0, each
// "\n" + its "Stat." label + "#{^180}" + its value; empty when none is.
std::string BuildClanFeatureRows(const StatBlock& stats);
// The leader as "rank icon, name [level]"; empty without a leader.
std::string BuildClanLeaderText(const PlayerInfo* leader);
// "Stat.claninformation" filled with the leader text, the members, the member
// limit, the level and the top level.
std::string BuildClanInformation(const std::string& leaderText, int32_t members, int32_t memberLimit,
                                 int32_t level, int32_t maxLevel);
