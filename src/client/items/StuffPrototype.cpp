/*
 * Parses the item data common to the kinds from an XML element, and turns the stored sound names
 * and picture element into sounds and scene nodes on demand. The constructor sends each child
 * through ReadValue, which passes over names it does not know, because the kind constructors read
 * theirs in a second pass with ReadKindValues or ReadDamageKinds. That second pass has to run in
 * the derived constructor, since the kind's own members are initialized only after this base part
 * is done.
 */
#include "client/items/StuffPrototype.h"

#include "client/items/NameTables.h"
#include "core/TextUtil.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

StuffPrototype::StuffPrototype(const XMLElement* element, const std::string& source) : m_source(source)
{
    if (element == nullptr) {
        return;
    }
    for (const XMLElement::Child& child : element->GetChildren()) {
        // Children come in document order, so when a plain value is repeated the last one wins.
        ReadValue(child.first, child.second);
    }
}

void StuffPrototype::ReadValue(const std::string& name, const IntrusivePtr<XMLElement>& child)
{
    const std::string& text = child->GetText();
    if (name == "id") {
        m_id = StringToInt16(text);
    } else if (name == "weight") {
        m_weight = StringToInt16(text);
    } else if (name == "ispersonal") {
        m_isPersonal = StringToBool(text);
    } else if (name == "isspecial") {
        m_isSpecial = StringToBool(text);
    } else if (name == "count") {
        m_count = StringToInt16(text);
    } else if (name == "level") {
        m_level = StringToInt16(text);
    } else if (name == "skill") {
        m_skill = StringToInt16(text);
    } else if (name == "ap") {
        m_ap = StringToInt16(text);
    } else if (name == "attrition") {
        m_attrition = StringToInt16(text);
    } else if (name == "pictogram") {
        m_pictogram = text;
    } else if (name == "faceid") {
        // Fills only the genders that have no face of their own yet.
        const int16_t face = StringToInt16(text);
        // With "faceid_male" 3 and "faceid" 5 the male face ends as 3 and the female as 5 in
        // either order: a gender's own face read later overwrites the common one, and one read
        // earlier is no longer 0.
        m_faceIdMale = m_faceIdMale == 0 ? face : m_faceIdMale;
        m_faceIdFemale = m_faceIdFemale == 0 ? face : m_faceIdFemale;
    } else if (name == "faceid_male") {
        m_faceIdMale = StringToInt16(text);
    } else if (name == "faceid_female") {
        m_faceIdFemale = StringToInt16(text);
    } else if (name == "visual") {
        // Holds a reference to the element itself, which keeps it alive after the rest of the
        // document is released.
        m_visual = child;
    } else if (name == "description") {
        m_description = text;
    } else if (name == "sound") {
        m_sound = text;
    } else if (name == "silencedsound") {
        m_silencedSound = text;
    } else if (const int32_t slot = FindName(UpgradeKindNames, name); slot >= 0) {
        // The position in UpgradeKindNames is used directly as the slot, so that table may not
        // grow past UpgradeSlotCount names.
        m_builtInUpgrades[slot] = StringToInt16(text);
    }
}

bool StuffPrototype::ReadDamageKind(const std::string& name, const XMLElement& child,
                                    float (&values)[DamageKindCount])
{
    const int32_t kind = FindName(DamageKindNames, name);
    if (kind < 0) {
        return false;
    }
    values[kind] = StringToFloat(child.GetText());
    return true;
}

void StuffPrototype::ReadDamageKinds(const XMLElement* element, float (&values)[DamageKindCount])
{
    // The result of ReadDamageKind is not needed here: the shared values sit among the same
    // children, so names that are no damage kind are expected.
    ReadKindValues(element, [&values](const std::string& name, const XMLElement& child) {
        ReadDamageKind(name, child, values);
    });
}

int16_t StuffPrototype::GetBuiltInUpgrade(int32_t slot) const
{
    return slot >= 0 && size_t(slot) < UpgradeSlotCount ? m_builtInUpgrades[slot] : 0;
}

bool StuffPrototype::PlaySound(bool silenced) const
{
    // Sounds are made when first played, so that loading needs no sound
    // device; the repository keeps them from then on.
    const std::string& name = GetSoundName(silenced);
    // There is no fallback between the two names: a silenced call on an item with only a normal
    // sound returns false.
    if (name.empty()) {
        return false;
    }
    SoundRepository& sounds = *SoundRepository::Instance();
    // The text ".xml" anywhere in the name, not just at its end, selects the playlist branch.
    if (name.find(".xml") != std::string::npos) {
        IntrusivePtr<PlayList> list = sounds.GetPlaylist(name);
        if (!list) {
            return false;
        }
        list->Play();
        return true;
    }
    IntrusivePtr<BaseSound> sound = sounds.GetSound(name);
    if (!sound) {
        return false;
    }
    sound->Play();
    return true;
}

IntrusivePtr<SceneNode> StuffPrototype::BuildVisual() const
{
    if (!m_visual) {
        return nullptr;
    }
    return NodeFactory::Instance()->ReadNodeElement(m_visual, nullptr, m_source);
}
