/*
 * Loads the skill preset from XML into fixed tables and computes level gains, skill limits, weapon
 * bonuses and skill descriptions from them. The constructor walks the document once, sending level
 * elements to ReadLevel and skill elements to ReadSkill; the other methods only read the tables.
 * Columns of the factor table follow the order of WeaponStatNames, which both the parser and the
 * text builder index.
 */
#include "client/items/SkillPreset.h"

#include <algorithm>
#include <cmath>

#include "client/items/NameTables.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/LanguageManager.h"

namespace {

const char* const LevelPrefix = "level";
const char* const SkillPrefix = "skill_";

// The statistics that are fractions, shown multiplied by 100.
bool IsFractionStat(size_t statistic)
{
    const char* const name = WeaponStatNames[statistic];
    return std::string(name) != "dispersion" && std::string(name) != "distance_min" &&
           std::string(name) != "distance_max";
}

// The level that an element name "level<n>" gives, or 0 unless it is exactly
// one of level2 to level100.
size_t ParseLevelName(const std::string& name)
{
    // A name shorter than the prefix simply compares unequal, so the substr below starts within
    // the string.
    if (name.compare(0, std::char_traits<char>::length(LevelPrefix), LevelPrefix) != 0) {
        return 0;
    }
    const std::string digits = name.substr(std::char_traits<char>::length(LevelPrefix));
    // At most three plain digits keep stoi from throwing or overflowing. Refusing a leading zero
    // leaves each level one spelling: "level07" is no level.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    const int32_t level = std::stoi(digits);
    // "level2" gives 2, while "level1" and "level101" give 0, which the constructor's condition
    // takes as not a level.
    return level >= 2 && level <= SkillPreset::MaxLevel ? size_t(level) : 0;
}

} // namespace

SkillPreset::SkillPreset() : SkillPreset(SkillActionsFile) {}

SkillPreset::SkillPreset(const std::string& path)
{
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // The loaded element is a holder whose first child must be "skills"; the values are that
    // child's children. On a return here the tables keep their defaults: version 0, no gains, no
    // factors and every skill enabled from level 1.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "skills") {
        LogLine(LogLevel::Error) << "Skill preset is corrupt.";
        return;
    }
    // A value given twice keeps the last one.
    for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren()) {
        const std::string& name = child.first;
        if (name == "version") {
            m_version = StringToLong(child.second->GetText());
        } else if (const size_t level = ParseLevelName(name)) {
            // ParseLevelName lets through only 2 to 100, so the index fits the table.
            ReadLevel(level, *child.second);
        } else if (name.compare(0, std::char_traits<char>::length(SkillPrefix), SkillPrefix) == 0) {
            // A skill name that is not found is skipped. Only the lower bound is tested, so
            // SkillNames must have no more than SkillCount names.
            const int32_t skill = FindName(SkillNames, name.substr(std::char_traits<char>::length(SkillPrefix)));
            if (skill >= 0) {
                ReadSkill(size_t(skill), *child.second);
            }
        }
    }
}

void SkillPreset::ReadLevel(size_t level, const XMLElement& element)
{
    // Written in place: a second element for the same level replaces just the values it names.
    LevelValues& row = m_levels[level];
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& text = child.second->GetText();
        if (child.first == "hp") {
            row.hp = StringToLong(text);
        } else if (child.first == "force") {
            row.force = StringToLong(text);
        } else if (child.first == "perc") {
            row.perc = StringToInt16(text);
        } else if (child.first == "skill") {
            row.skill = StringToInt16(text);
        }
    }
}

void SkillPreset::ReadSkill(size_t skill, const XMLElement& element)
{
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "enabledfromlevel") {
            m_enabledFromLevel[skill] = StringToLong(child.second->GetText());
        } else {
            const int32_t statistic = FindName(WeaponStatNames, child.first);
            if (statistic >= 0) {
                m_factors[skill][statistic] = StringToFloat(child.second->GetText());
            }
        }
    }
}

float SkillPreset::GetFactor(int32_t skill, int32_t statistic) const
{
    if (skill < 0 || size_t(skill) >= SkillCount || statistic < 0 || size_t(statistic) >= WeaponStatCount) {
        return 0.0f;
    }
    return m_factors[skill][statistic];
}

int32_t SkillPreset::GetEnabledFromLevel(int32_t skill) const
{
    // An unknown skill gets 1, the same as one the preset sets no level for.
    return skill >= 0 && size_t(skill) < SkillCount ? m_enabledFromLevel[skill] : 1;
}

float SkillPreset::GetSkillBonus(int32_t statistic, int32_t skill, const StatBlock* block) const
{
    return float(StatBlock::GetSkillValue(skill, block)) * GetFactor(skill, statistic);
}

int32_t SkillPreset::GetSkillPercent(int32_t skill, int32_t level) const
{
    if (skill < 0 || size_t(skill) >= SkillCount) {
        return 0;
    }
    // Enabled from level 5, a skill may reach 2 at level 5, 12 at level 10 and 100 from level 54;
    // level 4 gives 0. The 64-bit arithmetic keeps extreme levels from overflowing before the
    // clamp.
    const int64_t percent = 2 * (int64_t(level) - m_enabledFromLevel[skill] + 1);
    return int32_t(std::clamp<int64_t>(percent, 0, 100));
}

const SkillPreset::LevelValues& SkillPreset::Row(int32_t level) const
{
    // Bounded above only, so the caller must not pass a negative level; SumLevelValues skips those
    // below 2.
    return m_levels[std::min(level, MaxLevel)];
}

SkillPreset::LevelValues SkillPreset::SumLevelValues(int16_t level, bool cumulative) const
{
    LevelValues sum;
    // Cumulative at level 4 adds rows 2, 3 and 4; otherwise the loop runs once, for row 4. The
    // counter is wider than level, so it can pass 32767 and end the loop.
    for (int32_t at = cumulative ? 2 : level; at <= level; ++at) {
        if (at < 2) {
            continue;
        }
        const LevelValues& row = Row(at);
        // Every sum wraps at its width, as the 16-bit ones must.
        sum.hp = int32_t(uint32_t(sum.hp) + uint32_t(row.hp));
        sum.force = int32_t(uint32_t(sum.force) + uint32_t(row.force));
        sum.perc = int16_t(uint16_t(sum.perc) + uint16_t(row.perc));
        sum.skill = int16_t(uint16_t(sum.skill) + uint16_t(row.skill));
    }
    return sum;
}

std::string SkillPreset::BuildSkillText(int32_t skill, const StatBlock* block, bool generic) const
{
    if (skill < 0 || size_t(skill) >= SkillCount) {
        return std::string();
    }
    const LanguageManager& language = *LanguageManager::Instance();
    const int32_t value = StatBlock::GetSkillValue(skill, block);
    const bool empty = block == nullptr || value == 0;
    // The lead line appears for a generic text, without a block or without points; a unit with
    // points gets the statistic lines alone.
    std::string text = empty || generic ? language.GetLocalText("emptyskill.improves") : std::string();
    for (size_t statistic = 0; statistic < WeaponStatCount; ++statistic) {
        double factor = m_factors[skill][statistic];
        // Statistics the skill does not affect get no line.
        if (std::fabs(factor) <= double(0.00001f)) {
            continue;
        }
        if (IsFractionStat(statistic)) {
            factor *= 100.0;
        }
        // A fraction factor of 0.02 with 15 points shows 30; without a block the figure stays that
        // of one point, 2.
        if (block != nullptr) {
            factor *= value;
        }
        // Generic texts and blocks without points use the wording that takes no number. The others
        // get the size of the change without its sign.
        const std::string line =
            generic || (block != nullptr && value == 0)
                ? FormatText(language.GetLocalText(std::string("emptyskill.") + WeaponStatNames[statistic]))
                : FormatText(language.GetLocalText(std::string("skill.") + WeaponStatNames[statistic]),
                             std::fabs(factor));
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    }
    return text;
}
