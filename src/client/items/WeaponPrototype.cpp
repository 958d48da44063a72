/*
 * Fills a weapon from its XML children and derives its skill index and hint icon from the weapon
 * class. Child names are matched in turn: the special cases first, then two tables that map a name
 * to a float or a short member, and last the damage kinds.
 */
#include "client/items/WeaponPrototype.h"

#include <algorithm>
#include <map>

#include "client/items/NameTables.h"
#include "core/TextUtil.h"

WeaponPrototype::WeaponPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    // Pointers to members are not tied to one weapon, so the tables are built once and shared;
    // another plain number needs only its field and an entry here.
    static const std::map<std::string, float WeaponPrototype::*> floats = {
        {"angle", &WeaponPrototype::m_angle},           {"accuracy1", &WeaponPrototype::m_accuracy1},
        {"accuracy2", &WeaponPrototype::m_accuracy2},   {"splashradius", &WeaponPrototype::m_splashRadius},
        {"dispersion", &WeaponPrototype::m_dispersion}, {"distance_min", &WeaponPrototype::m_distanceMin},
        {"distance_max", &WeaponPrototype::m_distanceMax}};
    static const std::map<std::string, int16_t WeaponPrototype::*> shorts = {
        {"damage1_min", &WeaponPrototype::m_damage1Min}, {"damage1_max", &WeaponPrototype::m_damage1Max},
        {"damage2_min", &WeaponPrototype::m_damage2Min}, {"damage2_max", &WeaponPrototype::m_damage2Max},
        {"bullet_per_shot", &WeaponPrototype::m_bulletPerShot}};
    ReadKindValues(element, [&](const std::string& name, const XMLElement& child) {
        const std::string& text = child.GetText();
        if (name == "weapontype") {
            const int32_t type = FindName(WeaponClassNames, text);
            // A name that is not in the table keeps the class read so far, -1 at first.
            m_weaponType = type >= 0 ? type : m_weaponType;
        } else if (name == "faceanimationclass") {
            m_faceAnimationClass = StringToLong(text);
        } else if (name == "supply") {
            // Each supply child adds one id, so a weapon can accept several.
            m_supplies.push_back(StringToLong(text));
        } else if (auto f = floats.find(name); f != floats.end()) {
            this->*(f->second) = StringToFloat(text);
        } else if (auto s = shorts.find(name); s != shorts.end()) {
            this->*(s->second) = StringToInt16(text);
        } else {
            ReadDamageKind(name, child, m_damageKinds);
        }
    });
}

int32_t WeaponPrototype::GetSkillIndex() const
{
    // The sign is tested before the cast, which would turn -1 into a huge number. GetHintIcon
    // indexes WeaponClassNames with this result and relies on the bound checked here.
    return m_weaponType >= 0 && size_t(m_weaponType) < std::size(WeaponClassNames) ? m_weaponType : -1;
}

std::string WeaponPrototype::GetHintIcon() const
{
    const int32_t type = GetSkillIndex();
    return type < 0 ? std::string() : std::string("#{s_") + WeaponClassNames[type] + "}";
}

bool WeaponPrototype::AcceptsSupply(int32_t id) const
{
    return std::find(m_supplies.begin(), m_supplies.end(), id) != m_supplies.end();
}
