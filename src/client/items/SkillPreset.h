#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/items/StatBlock.h"
#include "core/Singleton.h"
#include "core/util/xml/XMLElement.h"

// The skill preset of "data/preset/skillactions.xml", loaded once: what a
// unit gains per level, from which level each skill can be raised, and what
// one point of a skill adds to each weapon statistic. Its version
// identifies the preset to the game server when the game client enters it.
class SkillPreset : public Singleton<SkillPreset> {
public:
    static constexpr size_t SkillCount = 12;
    static constexpr size_t WeaponStatCount = 9;
    static constexpr int32_t MaxLevel = 100;

    // What a unit gains on reaching a level, or over several.
    struct LevelValues {
        int32_t hp = 0;
        int32_t force = 0;
        int16_t perc = 0;
        int16_t skill = 0;
    };

    // The program's one preset comes from Instance; tests load their own.
    SkillPreset();
    explicit SkillPreset(const std::string& path);

    // 0 until a document with the root "skills" gave one.
    int32_t GetVersion() const { return m_version; }

    // What one point of the skill adds to the weapon statistic; 0 outside
    // the tables.
    float GetFactor(int32_t skill, int32_t statistic) const;
    int32_t GetEnabledFromLevel(int32_t skill) const;
    // The block's (positive) points in the skill times the factor.
    float GetSkillBonus(int32_t statistic, int32_t skill, const StatBlock* block) const;
    // The highest value the skill may have at the level: 2 per level from
    // the level it is enabled at, at most 100.
    int32_t GetSkillPercent(int32_t skill, int32_t level) const;
    // Cumulative: the rows of levels 2 to level, levels beyond 100 counting
    // row 100 again; otherwise the row of the level alone. The sums wrap
    // at their widths.
    LevelValues SumLevelValues(int16_t level, bool cumulative) const;
    // The localised description of the skill from its factors; "generic"
    // describes it without a unit's points.
    std::string BuildSkillText(int32_t skill, const StatBlock* block, bool generic) const;

private:
    void ReadLevel(size_t level, const XMLElement& element);
    void ReadSkill(size_t skill, const XMLElement& element);
    const LevelValues& Row(int32_t level) const;

    int32_t m_version = 0;
    float m_factors[SkillCount][WeaponStatCount] = {};
    int32_t m_enabledFromLevel[SkillCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Rows 0 and 1 are never read: nothing is gained for them.
    LevelValues m_levels[MaxLevel + 1];
};
