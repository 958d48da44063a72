#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/xml/XMLElement.h"
#include "scene/SceneNode.h"

// The kind codes of stuff prototypes, also their indices in StuffKindNames.
enum StuffKind : int32_t {
    StuffArmor = 0,
    StuffWeapon = 1,
    StuffMedkit = 2,
    StuffTrap = 3,
    StuffSupply = 4,
    StuffOptic = 5,
    StuffImplantant = 6,
    StuffUpgradeKind = 7,
    StuffSilencer = 8,
    StuffLaserPointer = 9,
    StuffNote = 10
};

// The built-in upgrade slots, in UpgradeKindNames order.
constexpr size_t UpgradeSlotCount = 5;
// One value per entry of DamageKindNames.
constexpr size_t DamageKindCount = 6;

// The immutable game data of an item ("stuff"), named by a 16-bit id: the
// part every kind shares. Each kind reads its own values from the same
// element after this part; a prototype is never changed afterwards.
class StuffPrototype : public RefCounted {
public:
    ~StuffPrototype() override = default;

    virtual int32_t GetKind() const = 0;
    // The SkillNames index of the skill the item needs and trains, or -1.
    virtual int32_t GetSkillIndex() const { return -1; }
    // The mark-up of the item's icon in hint texts.
    virtual std::string GetHintIcon() const { return std::string(); }

    // Plays the silenced or the normal sound (a playlist when it names one);
    // false when the prototype has none.
    bool PlaySound(bool silenced) const;
    // A new copy of the item's picture, or null without one.
    IntrusivePtr<SceneNode> BuildVisual() const;
    const IntrusivePtr<XMLElement>& GetVisualElement() const { return m_visual; }

    // The file or playlist names of the sounds; empty for none.
    const std::string& GetSoundName(bool silenced) const { return silenced ? m_silencedSound : m_sound; }
    const std::string& GetDescription() const { return m_description; }
    int16_t GetFaceIdMale() const { return m_faceIdMale; }
    int16_t GetFaceIdFemale() const { return m_faceIdFemale; }
    const std::string& GetPictogram() const { return m_pictogram; }
    // 0 marks an invalid prototype.
    int16_t GetId() const { return m_id; }
    int16_t GetLevel() const { return m_level; }
    int16_t GetSkill() const { return m_skill; }
    int16_t GetCount() const { return m_count; }
    // The prototype id of the upgrade built into a slot; 0 for none or a
    // slot outside 0 to 4.
    int16_t GetBuiltInUpgrade(int32_t slot) const;
    bool IsPersonal() const { return m_isPersonal; }
    bool IsSpecial() const { return m_isSpecial; }
    int16_t GetAttrition() const { return m_attrition; }
    int16_t GetWeight() const { return m_weight; }
    int16_t GetAp() const { return m_ap; }

protected:
    // Reads the shared values; a null element gives the defaults. source
    // names the file in the node factory's messages.
    StuffPrototype(const XMLElement* element, const std::string& source);

    // Hands every child of the element (none for null) to read(name, child)
    // in document order: the kinds' second pass.
    template <class Read>
    static void ReadKindValues(const XMLElement* element, Read read)
    {
        if (element == nullptr) {
            return;
        }
        for (const XMLElement::Child& child : element->GetChildren()) {
            read(child.first, *child.second);
        }
    }
    // Sets the value of a DamageKindNames entry; false for another name.
    static bool ReadDamageKind(const std::string& name, const XMLElement& child, float (&values)[DamageKindCount]);
    // The second pass of the kinds whose own values are the damage kinds.
    static void ReadDamageKinds(const XMLElement* element, float (&values)[DamageKindCount]);

private:
    void ReadValue(const std::string& name, const IntrusivePtr<XMLElement>& child);

    std::string m_source;
    std::string m_sound;
    std::string m_silencedSound;
    // Kept as written, so that loading needs no graphics device.
    IntrusivePtr<XMLElement> m_visual;
    std::string m_description;
    int16_t m_faceIdMale = 0;
    int16_t m_faceIdFemale = 0;
    std::string m_pictogram;
    int16_t m_id = 0;
    int16_t m_level = 0;
    int16_t m_skill = 0;
    int16_t m_count = 1;
    int16_t m_builtInUpgrades[UpgradeSlotCount] = {};
    bool m_isPersonal = false;
    bool m_isSpecial = false;
    int16_t m_attrition = 0;
    int16_t m_weight = 1;
    int16_t m_ap = 0;
};
