#pragma once

#include <cstdint>
#include <set>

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

    int32_t GetKind() const { return m_kind; }
    int16_t GetSkill(size_t skill) const { return skill < SkillCount ? m_skills[skill] : 0; }
    const std::set<uint16_t>& GetPerks() const { return m_perks; }

private:
    int32_t m_kind;
    int16_t m_skills[SkillCount] = {};
    std::set<uint16_t> m_perks = {0};
};
