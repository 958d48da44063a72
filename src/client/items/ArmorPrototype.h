/*
 * Holds armour values that the constructor takes from XML and the getters only hand out. A range
 * end that was not given stays 0, and a damage kind outside the table reads as 0 too.
 */
#pragma once

#include "client/items/StuffPrototype.h"

// Armour: its damage resistance range and one resistance per damage kind.
class ArmorPrototype : public StuffPrototype {
public:
    ArmorPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffArmor; }
    std::string GetHintIcon() const override { return "#{s_armor}"; }

    float GetMinDamageResistance() const { return m_minDamageResistance; }
    float GetMaxDamageResistance() const { return m_maxDamageResistance; }
    float GetResistance(size_t kind) const { return kind < DamageKindCount ? m_resistances[kind] : 0.0f; }

private:
    float m_minDamageResistance = 0.0f;
    float m_maxDamageResistance = 0.0f;
    float m_resistances[DamageKindCount] = {};
};
