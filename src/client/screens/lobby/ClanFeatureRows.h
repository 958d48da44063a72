#pragma once

#include <cstdint>
#include <string>

struct StatBlock;

// The clan features that show as rows: every one but the member limit,
// which the clan's information line gives.
constexpr int32_t kClanFeatureRowCount = 17;
// Features from this index on are shares, shown as percentages.
constexpr int32_t kFirstClanPercentFeature = 8;

// A feature's value as its row shows it: counts as "+" and the nearest whole
// number (the "+" stands before a negative number too, "+-2"), shares as the
// nearest whole percentage with "%", "+" in front unless it is negative.
std::string FormatClanFeatureValue(int32_t feature, float value);

// "\n", the member statistics heading and one row per feature that is not 0
// ("\n", the feature's name, a pen move to x = 180, the value); empty when
// every feature is 0, so no heading stands alone.
std::string BuildClanFeatureRows(const StatBlock& stats);
