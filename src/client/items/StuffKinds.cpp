/*
 * Reads the values that the smaller item kinds add to the shared prototype data. Each constructor
 * first lets StuffPrototype read the common values, then walks the same element's children a
 * second time and picks out the kind's own names, passing over the rest. A value the element does
 * not name keeps the initializer from its class. The implant also resolves its value through
 * StuffRepository, so building one can trigger the load of the unit perks.
 */
#include "client/items/StuffKinds.h"

#include "client/items/StuffRepository.h"
#include "core/Log.h"
#include "core/TextUtil.h"

MedkitPrototype::MedkitPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name == "hp") {
            m_hp = StringToLong(child.GetText());
        }
    });
}

SupplyPrototype::SupplyPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadDamageKinds(element, m_damageKinds);
}

OpticPrototype::OpticPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name == "viewradius") {
            m_viewRadius = StringToFloat(child.GetText());
        }
    });
}

float OpticPrototype::GetViewRadius(const StatBlock* block) const
{
    // The effect is added, not multiplied: a radius of 1.0 with an effect of 2 gives 3.0.
    return block == nullptr ? m_viewRadius : m_viewRadius + float(block->effects[EffectRadiusOptic]);
}

ImplantantPrototype::ImplantantPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name != "featureid") {
            return;
        }
        const int16_t perk = StringToInt16(child.GetText());
        // The base constructor has already read the id, so the warning below can name it wherever
        // "featureid" stands in the element.
        m_perk = StuffRepository::Instance()->FindPerk(UnitPerks, perk);
        if (!m_perk) {
            LogLine(LogLevel::Warning) << "Stuff Implantant id: " << uint16_t(GetId()) << " has wrong perc id: "
                                       << uint16_t(perk);
        }
    });
}

SilencerPrototype::SilencerPrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadDamageKinds(element, m_damageKinds);
}

NotePrototype::NotePrototype(const XMLElement* element, const std::string& source)
    : StuffPrototype(element, source)
{
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name == "notetype") {
            m_noteType = StringToLong(child.GetText());
        }
    });
}
