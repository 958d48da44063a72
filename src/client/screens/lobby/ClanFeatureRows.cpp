#include "client/screens/lobby/ClanFeatureRows.h"

#include <cmath>

#include "client/items/NameTables.h"
#include "client/items/StatBlock.h"
#include "gui/LanguageManager.h"

namespace {

// Half up, held within 32 bits: the values come from the server, and a
// float far out of range must not reach an integer conversion.
int64_t RoundHalfUp(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::floor(value + 0.5);
    return int64_t(std::fmax(-2147483648.0, std::fmin(2147483647.0, rounded)));
}

} // namespace

std::string FormatClanFeatureValue(int32_t feature, float value)
{
    // Widened first: the rounding of a share times 100 must not depend on
    // a float product.
    if (feature < kFirstClanPercentFeature)
        return "+" + std::to_string(RoundHalfUp(double(value)));
    const int64_t percent = RoundHalfUp(double(value) * 100.0);
    return (percent >= 0 ? "+" : "") + std::to_string(percent) + "%";
}

std::string BuildClanFeatureRows(const StatBlock& stats)
{
    LanguageManager& language = *LanguageManager::Instance();
    std::string rows;
    for (int32_t feature = 0; feature < kClanFeatureRowCount; ++feature) {
        const float value = stats.features[feature];
        if (value == 0.0f)
            continue;
        rows += "\n" + language.GetLocalText(std::string("Stat.") + UnitStatNames[feature]) + "#{^180}" +
                FormatClanFeatureValue(feature, value);
    }
    if (rows.empty())
        return rows;
    return "\n" + language.GetLocalText("Stat.clanmemberstats") + rows;
}
