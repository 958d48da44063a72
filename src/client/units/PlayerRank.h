#pragma once

#include <cstdint>
#include <string>

class PlayerProfile;

// The rating rank of a profile's wins and losses (all counts taken as
// unsigned), less the quit penalty; it can be negative. The win ratio goes to
// ratio when one is asked for (0 without games).
int8_t ComputeRatingRank(const PlayerProfile& profile, float* ratio);
// 0 to 9: how much a player who quits often loses of the rank.
int8_t GetQuitPenalty(const PlayerProfile& profile);

// The rank's icon tag: "#{r5}", or "#{r-}" for no rank.
std::string FormatRankIcon(int8_t rank);
// The localised "rank.stage" with the rank, or "-" for no rank.
std::string FormatRankStage(int8_t rank);
