#pragma once

#include <cstdint>
#include <string>

#include "client/items/StatBlock.h"
#include "client/items/StuffModification.h"
#include "client/items/StuffPrototype.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/file/BaseFile.h"
#include "scene/SceneNode.h"

class GameContainer;
class WeaponPrototype;

// What the weapon values read of the shooter in battle: its blindness.
struct ShooterState {
    float blindness = 0.0f;
};

// One item ("stuff") a player owns: its server id, its prototype and its
// own state (stack count, wear, installed upgrades, modifications, a note's
// text). Everything else comes from the prototype, which the repository
// resolves by id; an item whose prototype is unknown has none, and every
// value below then answers neutrally (kind -1, zeros, false).
class StuffItem : public RefCounted {
public:
    // The attrition of an item before its prototype gives the real one.
    static const int16_t kUnsetAttrition = 32000;
    // Upgrade slots by their UpgradeKindNames index.
    static constexpr int32_t kSilencerSlot = 0;
    static constexpr int32_t kOpticSlot = 1;
    static constexpr int32_t kGrenadeLauncherSlot = 2;
    static constexpr int32_t kSwordSlot = 3;

    StuffItem() = default;

    // The record: id, prototype id, count, attrition and the kind's tail.
    // False when the stream ran out, or when the prototype is unknown: the
    // tail's length depends on the kind, so nothing after it can be framed.
    bool Read(BaseFile& file);
    // Writes the item's own upgrade ids, never the prototype's built-in ones.
    void Write(BaseFile& file) const;

    // Resolves the prototype; a known one also gives the count (its stack
    // size) and the attrition (the maximum).
    void SetPrototype(uint16_t id);
    const IntrusivePtr<StuffPrototype>& GetPrototype() const { return m_prototype; }
    // The prototype's kind code, or -1 without a prototype.
    int32_t GetKind() const;
    // The prototype's skill index, or -1.
    int32_t GetSkillIndex() const;
    // The weapon prototype of a weapon item, else null.
    const WeaponPrototype* GetWeaponPrototype() const;
    // The weapon prototype's class (WeaponClassNames), or -1 for an item
    // that is no weapon.
    int32_t GetWeaponType() const;

    int64_t GetId() const { return m_id; }
    void SetId(int64_t id) { m_id = id; }
    uint16_t GetPrototypeId() const { return m_prototypeId; }
    int16_t GetCount() const { return m_count; }
    void SetCount(int16_t count) { m_count = count; }
    int16_t GetAttrition() const { return m_attrition; }
    void SetAttrition(int16_t attrition) { m_attrition = attrition; }
    const std::string& GetNote() const { return m_note; }
    void SetNote(const std::string& note) { m_note = note; }
    StuffModification& GetModification() { return m_modification; }
    const StuffModification& GetModification() const { return m_modification; }
    // The item's own upgrade id of a slot (0 to 4); 0 outside.
    uint16_t GetOwnUpgradeId(int32_t slot) const;
    void SetOwnUpgradeId(int32_t slot, uint16_t id);
    // The prototype's built-in upgrade of the slot when it has one, else the
    // item's own.
    uint16_t GetUpgradeProtoId(int32_t slot) const;

    // Wear.
    int16_t GetMaxAttrition() const;
    bool HasAttrition() const { return GetMaxAttrition() > 0; }
    void Wear(int16_t points);
    bool IsUsedUp() const;

    // Requirements and costs; block is the unit's, level a player level (0
    // skips the level rule), grenade asks for the stricter throwing rule.
    int16_t GetRequiredLevel() const;
    // May be negative: every skill value meets it then.
    int16_t GetRequiredSkill() const;
    bool MeetsRequirements(const StatBlock* block, int16_t level, bool grenade) const;
    int16_t GetUseCost(const StatBlock* block) const;
    uint16_t GetWeight() const;
    // Which equipment slot the item may go to: 0 armour, 1 and 2 weapons
    // (or a sword upgrade that carries its weapon). False without an item.
    static bool FitsEquipSlot(const StuffItem* item, int32_t slot);

    // Armour values.
    float GetMinDamageResistance() const;
    float GetMaxDamageResistance() const;
    void GetDamageResistances(float (&resistances)[DamageKindCount]) const;

    // Kind values of medkits and traps.
    int16_t GetHealAmount(const StatBlock* block) const;
    float GetTrapViewRadius(const StatBlock* block) const;
    int32_t GetTrapDetectLevel(const StatBlock* block) const;

    // Looks and comparison.
    uint32_t GetQualityColour() const;
    // The modification words and the localised name.
    std::string GetDisplayName() const;
    // The order of sorted containers: kind, then prototype id, then
    // descending stuff id.
    static bool IsOrderedBefore(const StuffItem& a, const StuffItem& b);
    // 4 equal; 1 an upgrade removed, 2 added, 3 changed (or both); 0 the
    // items differ in anything else.
    uint8_t IsSameAs(const StuffItem& other) const;
    // Whether the upgrade item can go into this item.
    bool CanApplyUpgrade(const StuffItem* upgrade) const;
    // Where the marks put the stack's count: at the icon's bottom right, or
    // at its bottom left where a list keeps that corner for a text of its own.
    enum class CountCorner { Right, Left };
    // The icon with its status marks, or null without a picture.
    IntrusivePtr<SceneNode> BuildView(const StatBlock* block, int16_t level, bool showMarks,
                                      CountCorner countCorner = CountCorner::Right) const;

    // Weapon values; on any other item they answer neutrally (0, false, an
    // empty range). block is the shooter's, state its state in battle.
    float GetWeaponAngle() const;
    bool UsesAmmo() const;
    bool IsExplosive() const;
    bool IsEnergyWeapon() const;
    float GetSplashRadius() const;
    float GetDispersion(const StatBlock* block, const ShooterState* state) const;
    int32_t GetDispersionRoundedUp(const StatBlock* block, const ShooterState* state) const;
    float GetMinDistance(const StatBlock* block) const;
    float GetMaxDistance(const StatBlock* block) const;
    bool IsInRange(float distance, const StatBlock* block) const;
    float GetAccuracyAt(float distance, const StatBlock* block, const ShooterState* state) const;
    void GetDamageKindValues(float (&values)[DamageKindCount], const StatBlock* block) const;
    int16_t GetDamage1Min() const;
    int16_t GetDamage1Max() const;
    int16_t GetDamage2Min() const;
    int16_t GetDamage2Max() const;
    // The damage range at a distance (and, for explosives, at a distance
    // from the blast); false with -1 in the minimum when too close, in the
    // maximum when too far.
    bool GetDamageAt(float distance, float blastDistance, int16_t& minimum, int16_t& maximum,
                     const StatBlock* block) const;

private:
    // The requirement less the steps of the accessible, forgiving and
    // casual modifications the item has.
    int32_t EaseRequirement(int32_t value, const int32_t (&steps)[3]) const;
    // "damagenormal" of a shot without a unit, rounded.
    int16_t GetNormalDamageBonus() const;
    // The damage at one end of the range from the prototype's values there.
    int16_t EndMaximum(int16_t prototypeMaximum) const;
    int16_t EndMinimum(int16_t prototypeMinimum, int16_t maximum) const;
    float GetSkillBonus(int32_t statistic, const StatBlock* block) const;

    int64_t m_id = 0;
    uint16_t m_prototypeId = 0;
    int16_t m_count = 1;
    int16_t m_attrition = kUnsetAttrition;
    uint16_t m_upgradeIds[UpgradeSlotCount] = {};
    StuffModification m_modification;
    std::string m_note;
    IntrusivePtr<StuffPrototype> m_prototype;
};

// An item made locally (previews, hints, icons) rather than sent by the
// server.
class ItemHintSource : public StuffItem {};

// The weapon's icon with its ammunition from the container (a count, or the
// first kind it takes dimmed when there is none) and the grenades of a
// launcher it carries; null for an item that is not a weapon. level is the
// own player's.
IntrusivePtr<SceneNode> CreateItemIcon(const StuffItem& item, const GameContainer* container, const StatBlock* block,
                                       int16_t level);
