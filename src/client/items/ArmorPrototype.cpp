/*
 * Fills the armour from its XML element: the two ends of the range by name, and any other value
 * through ReadDamageKind into the resistance table.
 */
#include "client/items/ArmorPrototype.h"

#include "core/TextUtil.h"

ArmorPrototype::ArmorPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name == "mindamageresistance") {
            m_minDamageResistance = StringToFloat(child.GetText());
        } else if (name == "maxdamageresistance") {
            m_maxDamageResistance = StringToFloat(child.GetText());
        } else {
            ReadDamageKind(name, child, m_resistances);
        }
    });
}
