#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "client/items/ProtoText.h"
#include "client/items/StatBlock.h"
#include "core/RefCounted.h"
#include "core/util/xml/XMLElement.h"

// A unit perk, or from the clan folder a clan perk: a named bonus with the
// level, perks and values a unit needs before it may take it. Immutable once
// read.
class Perk : public RefCounted, public ProtoText {
public:
    // A requirement of these values is always met.
    static constexpr float NoFeatureRequirement = -1000.0f;
    static constexpr int16_t NoSkillRequirement = -100;

    // Reads a perc element (null gives the defaults); one without children
    // logs a warning and keeps the defaults.
    explicit Perk(const XMLElement* element);

    int16_t GetId() const { return m_id; }
    int16_t GetCategory() const { return m_category; }
    // Given by an implant, never taken with perk points.
    bool IsImplantant() const { return m_implantant; }
    const StatBlock& GetBonuses() const { return m_bonuses; }
    // Skill indices, in file order.
    const std::vector<int16_t>& GetUnlockedSkills() const { return m_unlockedSkills; }
    int16_t GetRequiredLevel() const { return m_requiredLevel; }
    const std::set<int16_t>& GetRequiredPerks() const { return m_requiredPerks; }
    const StatBlock& GetRequirements() const { return m_requirements; }

private:
    // The bonus and requirement values; other names are ignored.
    void ReadValue(const std::string& name, const std::string& text);

    int16_t m_category = 0;
    int16_t m_id = -1;
    bool m_implantant = false;
    StatBlock m_bonuses;
    std::vector<int16_t> m_unlockedSkills;
    int16_t m_requiredLevel = 0;
    std::set<int16_t> m_requiredPerks;
    StatBlock m_requirements;
};
