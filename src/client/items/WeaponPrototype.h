/*
 * Declares a weapon's prototype, a set of values that the constructor fills and the getters only
 * read. The initialisers of the fields are what a weapon keeps when its XML leaves the child out.
 */
#pragma once

#include <vector>

#include "client/items/StuffPrototype.h"

// A weapon: its class (WeaponClassNames), ballistics and damage, and the
// supplies (ammunition) it accepts.
class WeaponPrototype : public StuffPrototype {
public:
    WeaponPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffWeapon; }
    // The weapon's class, when it names one.
    int32_t GetSkillIndex() const override;
    // "#{s_<class>}"; empty for a weapon without a class.
    std::string GetHintIcon() const override;

    // Searches the list from the front; a weapon without supplies accepts none.
    bool AcceptsSupply(int32_t id) const;

    // -1: none.
    int32_t GetWeaponType() const { return m_weaponType; }
    int32_t GetFaceAnimationClass() const { return m_faceAnimationClass; }
    const std::vector<int32_t>& GetSupplies() const { return m_supplies; }
    int16_t GetBulletPerShot() const { return m_bulletPerShot; }
    // A kind outside the array gives 0, and so does a negative index, which becomes a huge size_t.
    float GetDamageKindValue(size_t kind) const { return kind < DamageKindCount ? m_damageKinds[kind] : 0.0f; }
    float GetAngle() const { return m_angle; }
    float GetSplashRadius() const { return m_splashRadius; }
    float GetDispersion() const { return m_dispersion; }
    float GetAccuracy1() const { return m_accuracy1; }
    float GetAccuracy2() const { return m_accuracy2; }
    int16_t GetDamage1Min() const { return m_damage1Min; }
    int16_t GetDamage1Max() const { return m_damage1Max; }
    int16_t GetDamage2Min() const { return m_damage2Min; }
    int16_t GetDamage2Max() const { return m_damage2Max; }
    float GetDistanceMin() const { return m_distanceMin; }
    float GetDistanceMax() const { return m_distanceMax; }

private:
    // Index into WeaponClassNames, which GetSkillIndex hands out as the skill index.
    int32_t m_weaponType = -1;
    int32_t m_faceAnimationClass = 0;
    // Ids in the order they were read, with repeats kept.
    std::vector<int32_t> m_supplies;
    int16_t m_bulletPerShot = 1;
    // The empty braces zero the whole array, so a damage kind the XML does not name reads as 0.
    float m_damageKinds[DamageKindCount] = {};
    float m_angle = 0.0f;
    float m_splashRadius = 0.0f;
    float m_dispersion = 0.0f;
    float m_accuracy1 = 1.0f;
    float m_accuracy2 = 1.0f;
    // A damage range left out runs from 1 to 1, not from 0.
    int16_t m_damage1Min = 1;
    int16_t m_damage1Max = 1;
    int16_t m_damage2Min = 1;
    int16_t m_damage2Max = 1;
    float m_distanceMin = 0.0f;
    float m_distanceMax = 8.0f;
};
