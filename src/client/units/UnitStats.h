#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "client/items/StatBlock.h"
#include "core/RefCounted.h"

class BaseFile;

// A unit's (kind 0) or clan's (kind 1) skill points and perks, as the game
// server sends them and as the client sends them back when they change.
class UnitStats : public RefCounted {
public:
    static constexpr size_t SkillCount = StatBlock::SkillCount;

    // All skills 0; the perk set holds the placeholder id 0.
    explicit UnitStats(int32_t kind);

    // The 12 skill values, an int16 count and that many perk ids, of which
    // only the perks the repository knows are kept. False, leaving the
    // stats as they were, when the payload ends early or its count cannot
    // fit in the bytes left.
    bool Read(BaseFile& file);
    // The skills, the size of the perk set and the ids ascending.
    void Write(BaseFile& file) const;
    // A copy through the wire form: perks the repository no longer knows
    // are dropped.
    void Assign(const UnitStats& other);

    bool HasPerk(uint16_t id) const { return m_perks.count(id) != 0; }
    void AddPerk(uint16_t id) { m_perks.insert(id); }
    // The known perks taken with perk points: neither implants nor the
    // placeholder.
    int16_t CountPerks() const;
    // Negative skill values count 0.
    int32_t SumPositiveValues() const;
    // The effective values: the perks' bonuses, the skill points and, for a
    // unit, what levels 2 to level add to hit points and carrying weight.
    void Apply(StatBlock& block, int16_t level) const;

    // Whether the record may take the perk at the level: a known perk whose
    // required level the level reaches and, unless levelOnly, whose
    // required perks the record holds and whose required values its
    // effective values meet. Whether it is taken already is not asked.
    // Level 1000 stands for any level.
    bool CanTakePerk(int16_t id, int16_t level, bool levelOnly) const;
    // The perks offered at the level: those of the record's kind it lacks,
    // not given by implants, whose level is reached; of each perk line
    // (perks sharing a name) those it can take now, or when it can take
    // none of them only the line's lowest step.
    std::set<uint16_t> GetAvailablePerks(int16_t level) const;
    // Whether every perk of the set, the placeholder too, could be taken
    // again at the level.
    bool CanKeepAllPerks(int16_t level) const;
    // Whether every skill lies between 0 and its cap at the level.
    bool AreSkillsWithinCaps(int16_t level) const;
    // Removes the perk and then, one at a time, every perk the remaining
    // set no longer allows at any level; the count removed, 0 when the
    // perk is not in the set.
    int16_t RemovePerkCascade(uint16_t id);
    // What taking back the perk (0: none) or one point of the skill (-1:
    // none) would cost besides: the perks that fall with it and the skills
    // whose unlocking perk falls, with their current values, into lost.
    // True when anything would be lost.
    bool FindPerksLostBy(uint16_t removed, int32_t loweredSkill, UnitStats& lost) const;

    // What other adds to or takes from this record; all counts 0 and false
    // unless both records are valid at any level.
    struct Difference {
        int16_t skillPointsAdded = 0;
        int16_t perksAdded = 0;
        int16_t implantPerksAdded = 0;
        int16_t skillPointsRemoved = 0;
        int16_t perksRemoved = 0;
        int16_t implantPerksRemoved = 0;
    };
    bool CompareWith(const UnitStats& other, Difference& difference) const;

    // The perk's place in its chain of same-named prerequisites, from 1; 0
    // for an unknown perk.
    int GetPerkTier(uint16_t id) const;
    // One entry per perk family of the set, showing its highest tier.
    struct PerkEntry {
        int32_t tier = 0;
        int16_t id = 0;
        std::string name;
    };
    void GetSortedPerks(std::vector<PerkEntry>& entries) const;

    // Localised, marked-up descriptions of a perk for the unit and clan
    // screens: its bonuses, what the record still lacks for it at the
    // level, and both under the perk's description.
    std::string GetPerkEffectText(uint16_t id) const;
    std::string BuildMissingRequirementsText(uint16_t id, int16_t level, bool hasFreePoint) const;
    std::string BuildPerkText(uint16_t id, int16_t level, bool hasFreePoint, bool withTitle) const;

    int32_t GetKind() const { return m_kind; }
    int16_t GetSkill(size_t skill) const { return skill < SkillCount ? m_skills[skill] : 0; }
    const std::set<uint16_t>& GetPerks() const { return m_perks; }
    void SetSkill(size_t skill, int16_t value)
    {
        if (skill < SkillCount)
            m_skills[skill] = value;
    }
    void RemovePerk(uint16_t id) { m_perks.erase(id); }

private:
    // The first perk of the set, ascending, that could not be taken again
    // at any level, or that is the one named (0: none); -1 when none.
    int32_t FindFirstFailing(uint16_t named) const;

    int32_t m_kind;
    int16_t m_skills[SkillCount] = {};
    std::set<uint16_t> m_perks = {0};
};

// The block's non-zero features and skills as localised lines, gains in
// front and losses at the end; coloured marks them green and red.
std::string BuildStatText(const StatBlock& block, bool coloured);
