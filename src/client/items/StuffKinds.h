#pragma once

// The stuff kinds that add a value or two to the shared part.

#include "client/items/Perk.h"
#include "client/items/StatBlock.h"
#include "client/items/StuffPrototype.h"

// A medkit: the hit points it heals.
class MedkitPrototype : public StuffPrototype {
public:
    MedkitPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffMedkit; }
    int32_t GetSkillIndex() const override { return SkillMedikit; }
    std::string GetHintIcon() const override { return "#{s_medikit}"; }

    int32_t GetHp() const { return m_hp; }

private:
    int32_t m_hp = 1;
};

// Ammunition: one value per damage kind.
class SupplyPrototype : public StuffPrototype {
public:
    SupplyPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffSupply; }
    std::string GetHintIcon() const override { return "#{s_ammo}"; }

    float GetDamageKindValue(size_t kind) const { return kind < DamageKindCount ? m_damageKinds[kind] : 0.0f; }

private:
    float m_damageKinds[DamageKindCount] = {};
};

// An optic: how far it lets its bearer see.
class OpticPrototype : public StuffPrototype {
public:
    OpticPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffOptic; }
    std::string GetHintIcon() const override { return "#{s_optic}"; }

    // The radius, widened by the bearer's radius_optic effect when a block
    // is given.
    float GetViewRadius(const StatBlock* block) const;

private:
    float m_viewRadius = 1.0f;
};

// An implant: the unit perk it gives.
class ImplantantPrototype : public StuffPrototype {
public:
    // The perk comes from the unit perks, which load on the first lookup.
    ImplantantPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffImplantant; }
    std::string GetHintIcon() const override { return "#{s_implantant}"; }

    // Null when the file named no known unit perk.
    const IntrusivePtr<Perk>& GetPerk() const { return m_perk; }

private:
    IntrusivePtr<Perk> m_perk;
};

// A silencer: one value per damage kind.
class SilencerPrototype : public StuffPrototype {
public:
    SilencerPrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffSilencer; }

    float GetDamageKindValue(size_t kind) const { return kind < DamageKindCount ? m_damageKinds[kind] : 0.0f; }

private:
    // "damagecriticalpower" is 0.5 unless the file says otherwise.
    float m_damageKinds[DamageKindCount] = {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f};
};

class LaserPointerPrototype : public StuffPrototype {
public:
    LaserPointerPrototype(const XMLElement* element, const std::string& source)
        : StuffPrototype(element, source)
    {
    }

    int32_t GetKind() const override { return StuffLaserPointer; }
};

class NotePrototype : public StuffPrototype {
public:
    NotePrototype(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffNote; }
    std::string GetHintIcon() const override { return "#{idsign}"; }

    int32_t GetNoteType() const { return m_noteType; }

private:
    int32_t m_noteType = 0;
};
