#pragma once

#include <cstddef>
#include <cstdint>

// The effective values of a unit or clan, named by UnitStatNames,
// SkillNames and SkillEffectNames: computed from stats, perks and level,
// never sent on the wire. Perks carry one as their bonus.
struct StatBlock {
    static constexpr size_t FeatureCount = 18;
    static constexpr size_t SkillCount = 12;
    static constexpr size_t EffectCount = 13;

    float features[FeatureCount] = {};
    int16_t skills[SkillCount] = {};
    int8_t effects[EffectCount] = {};

    // Element by element; the skills and effects wrap at their widths.
    void Add(const StatBlock& other);

    // The block's value of the skill when it is positive; 0 for a skill
    // index outside the table (an item without a skill has -1) or without
    // a block.
    static int32_t GetSkillValue(int32_t skill, const StatBlock* block);
};

// Feature indices of UnitStatNames that other code reads by name.
enum StatFeature : int32_t {
    FeatureMaxStuffWeight = 0,
    FeatureMaxStuffCount = 1,
    FeatureHp = 2,
    FeatureApCommon = 4,
    FeatureApMove = 5,
    FeatureViewRadius = 6,
    FeatureMaxMembers = 17
};

// Skill indices of SkillNames that items name.
enum StatSkill : int32_t {
    SkillTrap = 10,
    SkillMedikit = 11
};

// Effect indices of SkillEffectNames that items read.
enum StatEffect : int32_t {
    EffectInsight = 3,
    EffectRadiusOptic = 5,
    EffectGrenadeAutouse = 6,
    EffectGrenadeInventory = 7,
    EffectTrapActivateRadius = 10,
    EffectSwitchWeaponAp = 11,
    EffectCureOther = 12
};
