/*
 * Turns stat blocks and perk data into localised, marked-up text. BuildStatText() formats a block
 * and is fed a perk's bonuses by GetPerkEffectText() and a block of unmet requirements by
 * BuildMissingRequirementsText(); BuildPerkText() joins both under headings. An empty string means
 * there is nothing to show, and BuildPerkText() relies on that to leave a heading out.
 */
#include "client/units/UnitStats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

// Features that are fractions, shown as percentages.
constexpr size_t FirstFractionFeature = 8;
// The last index is inclusive, as BuildStatText() tests with <=.
constexpr size_t LastFractionFeature = 16;

// Perk data is read from files: a value beyond 32 bits or not a number
// must not reach an integer conversion.
int32_t WholeOf(double value)
{
    // std::clamp() hands a NaN back unchanged, because its comparisons are false, so it has to be
    // caught first.
    if (std::isnan(value))
        return 0;
    return int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::string NumberText(int32_t value, const char* suffix, bool coloured)
{
    // A negative number brings its own minus sign; the plus is added to coloured gains alone. Zero
    // would come out as a loss, so callers skip it beforehand.
    const std::string number = std::to_string(value) + suffix;
    if (!coloured)
        return number;
    return value > 0 ? "#{!0xFF22FF22}+" + number + "#{!}" : "#{!0xFFFF2200}" + number + "#{!}";
}

// Gains go in front, losses behind.
void AddLine(std::string& text, const std::string& line, int32_t value)
{
    // Putting gains in front reverses their order: gains A and B and then loss C read B, A, C.
    // Since skills are handled after features, skill gains stand above feature gains.
    text = value > 0 ? line + text : text + line;
}

} // namespace

std::string BuildStatText(const StatBlock& block, bool coloured)
{
    std::string text;
    for (size_t feature = 0; feature < StatBlock::FeatureCount; ++feature) {
        const double value = block.features[feature];
        if (value == 0.0)
            continue;
        const bool fraction = feature >= FirstFractionFeature && feature <= LastFractionFeature;
        // Fractions are rounded to the nearest percent and other features are cut towards zero:
        // 0.125 shows as 13% and 2.9 as 2.
        const int32_t n = fraction ? WholeOf(std::floor(value * 100.0 + 0.5)) : WholeOf(std::trunc(value));
        // This drops values that are not 0 but would show as 0, such as a fraction of 0.004 or a
        // plain 0.5.
        if (n == 0)
            continue;
        const std::string name = UnitStatNames[feature];
        AddLine(text, "\n   " + LocalText("Stat." + name) + ": " + NumberText(n, fraction ? "%" : "", coloured), n);
    }
    for (size_t skill = 0; skill < StatBlock::SkillCount; ++skill) {
        const int32_t n = block.skills[skill];
        if (n == 0)
            continue;
        const std::string name = SkillNames[skill];
        AddLine(text,
                "\n   #{s_" + name + "} " + LocalText("Stat.skill_" + name) + ": " + NumberText(n, "", coloured),
                n);
    }
    return text;
}

std::string UnitStats::GetPerkEffectText(uint16_t id) const
{
    IntrusivePtr<Perk> perk = StuffRepository::Instance()->FindPerk(m_kind, int16_t(id));
    return perk ? BuildStatText(perk->GetBonuses(), true) : std::string();
}

std::string UnitStats::BuildMissingRequirementsText(uint16_t id, int16_t level, bool hasFreePoint) const
{
    StuffRepository& repository = *StuffRepository::Instance();
    IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id));
    if (!perk)
        return std::string();
    std::string text;
    // The free point line applies just to perks bought with points, so implants never show it.
    if (!perk->IsImplantant() && !hasFreePoint)
        text += "\n   " + LocalText("Stat.freefeaturescore");
    if (level < perk->GetRequiredLevel())
        text += "\n   " + LocalText("Stat.level") + " " + std::to_string(perk->GetRequiredLevel());
    for (int16_t required : perk->GetRequiredPerks()) {
        if (HasPerk(uint16_t(required)))
            continue;
        // A required perk the data does not know has no name to show; the
        // repository logs it.
        IntrusivePtr<Perk> needed = repository.FindPerk(m_kind, required);
        if (!needed)
            continue;
        text += "\n   " + LocalText("Stat.feature") + " " + needed->GetLocalName();
        // Steps of one line share a name, so the tier tells them apart: a third step gets " x 3",
        // a first step no suffix.
        const int tier = GetPerkTier(uint16_t(required));
        if (tier > 1)
            text += " x " + std::to_string(tier);
    }
    StatBlock have;
    Apply(have, level);
    const StatBlock& needed = perk->GetRequirements();
    StatBlock missing;
    for (size_t feature = 0; feature < StatBlock::FeatureCount; ++feature) {
        // The full required value is shown, not the shortfall: with 3 held and 5 needed the line
        // says 5. Values already met stay 0 in the block, and BuildStatText() skips them.
        if (have.features[feature] < needed.features[feature])
            missing.features[feature] = needed.features[feature];
    }
    for (size_t skill = 0; skill < StatBlock::SkillCount; ++skill) {
        if (have.skills[skill] < needed.skills[skill])
            missing.skills[skill] = needed.skills[skill];
    }
    return text + BuildStatText(missing, false);
}

std::string UnitStats::BuildPerkText(uint16_t id, int16_t level, bool hasFreePoint, bool withTitle) const
{
    IntrusivePtr<Perk> perk = StuffRepository::Instance()->FindPerk(m_kind, int16_t(id));
    if (!perk)
        return std::string();
    std::string effects = GetPerkEffectText(id);
    // The heading goes in front only when there are effects. The second colour mark ends the
    // heading's colour before the lines follow.
    if (!effects.empty())
        effects = "\n#{!0xFF33FFFF}" + LocalText("Stat.action") + "\n#{!0xFFFFFFFF}" + effects;
    std::string missing = BuildMissingRequirementsText(id, level, hasFreePoint);
    // Here the stat lines come uncoloured, so the heading's colour is what sets the requirements
    // apart from the effects.
    if (!missing.empty())
        missing = "\n#{!0xFFFF4422}" + LocalText("Stat.required") + "\n#{!0xFFFFFFFF}" + missing;
    const std::string title = withTitle ? "#{!0xFFFFFF22}" + perk->GetLocalName() + "\n#{!0xFFFFFFFF}" : "";
    return title + perk->GetLocalDescription() + effects + missing;
}
