/*
 * Builds the rich text that describes a clan: its information line, its leader and the rows of its
 * features. BuildClanFeatureRows walks the feature table and leaves the sign, rounding and unit of
 * each number to FormatClanFeatureValue.
 */
#include "client/units/ClanFeatureText.h"

#include <cmath>

#include "client/items/NameTables.h"
#include "client/items/StatBlock.h"
#include "client/units/PlayerInfo.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"

namespace {

// Features before this one are whole amounts, from it on fractions shown in
// percent; the member limit after them has no row.
constexpr size_t kFirstPercentFeature = 8;

int64_t Nearest(double value)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int64_t(std::floor(value + 0.5));
}

} // namespace

std::string FormatClanFeatureValue(size_t feature, float value)
{
    if (feature >= size_t(FeatureMaxMembers))
        return "";
    if (feature < kFirstPercentFeature)
        return "+" + std::to_string(Nearest(value));
    // Rounding absorbs the float's error: 0.29f times 100 is slightly below 29, and truncation
    // would show 28.
    const int64_t percent = Nearest(double(value) * 100.0);
    // A negative number brings its own minus sign.
    return (percent >= 0 ? "+" : "") + std::to_string(percent) + "%";
}

std::string BuildClanFeatureRows(const StatBlock& stats)
{
    const LanguageManager& language = *LanguageManager::Instance();
    std::string rows;
    for (size_t feature = 0; feature < size_t(FeatureMaxMembers); ++feature) {
        const float value = stats.features[feature];
        // The comparison is exact, so a percent feature of 0.004 still gets a row, reading "+0%".
        if (value == 0.0f)
            continue;
        rows += "\n" + language.GetLocalText(std::string("Stat.") + UnitStatNames[feature]) + "#{^180}" +
                FormatClanFeatureValue(feature, value);
    }
    // The heading is put in front last, once it is known that there are rows under it.
    return rows.empty() ? "" : "\n" + language.GetLocalText("Stat.clanmemberstats") + rows;
}

std::string BuildClanLeaderText(const PlayerInfo* leader)
{
    if (leader == nullptr)
        return "";
    // The name is escaped because the result is markup; the rank icon has to stay unescaped to
    // work as markup.
    return FormatRankIcon(leader->rank) + EscapeMarkup(leader->name) + " [" + std::to_string(leader->level) + "]";
}

std::string BuildClanInformation(const std::string& leaderText, int32_t members, int32_t memberLimit,
                                 int32_t level, int32_t maxLevel)
{
    return FormatText(LanguageManager::Instance()->GetLocalText("Stat.claninformation"), leaderText, members,
                      memberLimit, level, maxLevel);
}
