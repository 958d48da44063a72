/*
 * Reads a perk from its XML element into bonuses, requirements and descriptive fields. The
 * constructor first makes the requirements unconditional, then goes through the children, handling
 * the fixed names itself and passing the others to ReadValue, which finds the slot through the
 * name tables. For single values a repeated child overwrites the earlier one, while required perks
 * and unlocked skills accumulate.
 */
#include "client/items/Perk.h"

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/TextUtil.h"

namespace {

// The index in table of the name that follows prefix, or -1.
template <size_t N>
int32_t FindPrefixed(const char* const (&table)[N], const std::string& name, const std::string& prefix)
{
    // A name shorter than the prefix also compares unequal, so substr below never starts past the
    // end.
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    return FindName(table, name.substr(prefix.size()));
}

} // namespace

Perk::Perk(const XMLElement* element)
{
    // Done before the early return, so that a null or empty element also yields a perk without
    // requirements.
    for (float& feature : m_requirements.features) {
        feature = NoFeatureRequirement;
    }
    for (int16_t& skill : m_requirements.skills) {
        skill = NoSkillRequirement;
    }
    if (element == nullptr || element->GetChildren().empty()) {
        LogLine(LogLevel::Warning) << "Invalid or empty Perk found";
        return;
    }
    for (const XMLElement::Child& child : element->GetChildren()) {
        const std::string& name = child.first;
        const std::string& text = child.second->GetText();
        if (name == "id") {
            m_id = StringToInt16(text);
        } else if (name == "implantant") {
            m_implantant = StringToLong(text) > 0;
        } else if (name == "name") {
            m_nameKey = text;
        } else if (name == "description") {
            m_descriptionKey = text;
        } else if (name == "icon") {
            m_icon = text;
        } else if (name == "category") {
            m_category = StringToInt16(text);
        } else if (name == "required_perc") {
            // A set, so a perk listed twice is required once.
            m_requiredPerks.insert(StringToInt16(text));
        } else if (name == "required_level") {
            m_requiredLevel = StringToInt16(text);
        } else if (name == "unlockskill") {
            // An unknown skill name is skipped without a log line.
            const int32_t skill = FindName(SkillNames, text);
            if (skill >= 0) {
                m_unlockedSkills.push_back(int16_t(skill));
            }
        } else {
            ReadValue(name, text);
        }
    }
}

void Perk::ReadValue(const std::string& name, const std::string& text)
{
    // The table index is used directly, so the StatBlock arrays must be at least as long as their
    // tables. For required_skill_pistol the second test looks up skill_pistol among the unit
    // stats, finds nothing, and the fourth test then sets skill 1.
    if (const int32_t feature = FindName(UnitStatNames, name); feature >= 0) {
        m_bonuses.features[feature] = StringToFloat(text);
    } else if (const int32_t required = FindPrefixed(UnitStatNames, name, "required_"); required >= 0) {
        m_requirements.features[required] = StringToFloat(text);
    } else if (const int32_t skill = FindPrefixed(SkillNames, name, "skill_"); skill >= 0) {
        m_bonuses.skills[skill] = StringToInt16(text);
    } else if (const int32_t requiredSkill = FindPrefixed(SkillNames, name, "required_skill_"); requiredSkill >= 0) {
        m_requirements.skills[requiredSkill] = StringToInt16(text);
    } else if (const int32_t effect = FindPrefixed(SkillEffectNames, name, "feature_"); effect >= 0) {
        // Only the low eight bits are kept and read as signed, so 255 becomes -1.
        m_bonuses.effects[effect] = int8_t(uint8_t(StringToLong(text)));
    }
}
