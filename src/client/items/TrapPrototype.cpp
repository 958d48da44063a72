/*
 * Builds a trap from its XML element: plain values go straight into the fields, while the weapon
 * id is resolved at once against the stuff already loaded, so a weapon must be read before the
 * trap that names it.
 */
#include "client/items/TrapPrototype.h"

#include "client/items/StuffRepository.h"
#include "core/Log.h"
#include "core/TextUtil.h"

TrapPrototype::TrapPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        const std::string& text = child.GetText();
        if (name == "activateradius") {
            m_activateRadius = StringToFloat(text);
        } else if (name == "viewradius") {
            m_viewRadius = StringToFloat(text);
        } else if (name == "skilldetectlevel") {
            m_skillDetectLevel = StringToFloat(text);
        } else if (name == "detectlevel") {
            m_detectLevel = StringToLong(text);
        } else if (name == "placedvisual") {
            m_placedVisual = text;
        } else if (name == "weapon") {
            SetWeapon(StringToInt16(text));
        }
    });
}

void TrapPrototype::SetWeapon(int16_t id)
{
    // Traps are read while the stuff list is being built: the lookup must
    // not start another load of the list.
    IntrusivePtr<StuffPrototype> weapon = StuffRepository::Instance()->FindLoadedStuff(id);
    // The kind check is what permits the static cast; an id that belongs to other stuff is treated
    // like a missing one.
    if (weapon && weapon->GetKind() == StuffWeapon) {
        m_weapon = static_cast<WeaponPrototype*>(weapon.Get());
        return;
    }
    // m_weapon keeps its earlier value here, null at first. The unsigned cast logs an id of -1 as
    // 65535.
    LogLine(LogLevel::Warning) << "Cannot find Trap weapon. ID: " << uint16_t(id);
}
