#pragma once

#include "client/items/StatBlock.h"
#include "client/items/WeaponPrototype.h"

// A trap: the weapon it fires when it goes off, and how far it sees and is
// seen.
class TrapPrototype : public StuffPrototype {
public:
    // The weapon comes from the prototypes loaded before the trap.
    TrapPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffTrap; }
    int32_t GetSkillIndex() const override { return SkillTrap; }
    std::string GetHintIcon() const override { return "#{s_trap}"; }

    // Null when the file named none or no weapon of its id was loaded.
    const IntrusivePtr<WeaponPrototype>& GetWeapon() const { return m_weapon; }
    const std::string& GetPlacedVisual() const { return m_placedVisual; }
    float GetActivateRadius() const { return m_activateRadius; }
    float GetViewRadius() const { return m_viewRadius; }
    int32_t GetDetectLevel() const { return m_detectLevel; }
    float GetSkillDetectLevel() const { return m_skillDetectLevel; }

private:
    void SetWeapon(int16_t id);

    IntrusivePtr<WeaponPrototype> m_weapon;
    std::string m_placedVisual;
    float m_activateRadius = 1.5f;
    float m_viewRadius = 1.5f;
    int32_t m_detectLevel = 0;
    float m_skillDetectLevel = 0.0f;
};
