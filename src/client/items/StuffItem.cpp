/*
 * Keeps one item's own state and answers questions about it by combining that state with the
 * prototype its id resolves to. SetPrototype links the two and Read goes through it, since the
 * kind it yields decides how the rest of a record is framed; Write lays the fields out in the same
 * order. The value getters follow one pattern: take the prototype's number, adjust it by the
 * item's modifications, then by the unit's stat block where one is passed. Upgrades are looked up
 * through GetUpgradeProtoId, so weight and fitting rules see built-in ones as well as the item's
 * own.
 */
#include "client/items/StuffItem.h"

#include <climits>
#include <cmath>

#include "client/items/ArmorPrototype.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "client/items/WeaponPrototype.h"
#include "gui/LanguageManager.h"
#include "net/CommandFields.h"
#include "net/RecordReader.h"

namespace {

// SkillEffectNames index of the trap cost effect; WeaponStatNames index of
// "power", which scales a medkit's healing.
const int32_t kEffectTrapAp = 9;
const int32_t kStatPower = 8;

// The kind code stands in for a runtime type check, so Kind must be the class that belongs to the
// given code or the cast is wrong. The result is borrowed: it lives only as long as something
// holds the prototype.
template <class Kind>
const Kind* PrototypeAs(const IntrusivePtr<StuffPrototype>& prototype, int32_t kind)
{
    return prototype && prototype->GetKind() == kind ? static_cast<const Kind*>(prototype.Get()) : nullptr;
}

// The armour modifications that touch one damage-kind resistance: two
// additions, then the one that sets it to 1 and so wins.
struct ResistanceModifications {
    // Index into the array GetDamageResistances fills, so it must stay below DamageKindCount.
    size_t kind;
    uint8_t addSmall;
    float small;
    uint8_t addLarge;
    float large;
    uint8_t full;
};

// Each kind has one row, so the order of rows does not matter. A prototype value of 0.2 for kind 4
// becomes 0.3 with ModEagle, 0.8 with ModSunset as well, and 1 once ModSunrise is there.
const ResistanceModifications kResistanceModifications[] = {
    {4, ModEagle, 0.1f, ModSunset, 0.5f, ModSunrise},
    {5, ModSnake, 0.2f, ModSpider, 0.5f, ModScorpion},
    {3, ModUnrestrained, 0.2f, ModFree, 0.5f, ModUnstoppable},
    {2, ModLucky, 0.2f, ModIronwill, 0.5f, ModFated},
};

// Saturates instead of wrapping: 50000 gives 32767, where a plain cast would give a negative
// number.
int16_t ClampToInt16(int32_t value)
{
    return int16_t(value > SHRT_MAX ? SHRT_MAX : value < SHRT_MIN ? SHRT_MIN : value);
}

} // namespace

bool StuffItem::Read(BaseFile& file)
{
    // Stops at the first field that is not there: one log line for a record
    // cut short, however many fields are missing.
    RecordReader reader(file, "StuffItem");
    // Read into a local so that a record cut short here leaves the previous prototype and its id
    // in place.
    uint16_t prototypeId = 0;
    if (!reader.Read(m_id) || !reader.Read(prototypeId))
        return false;
    // Must come before the count and attrition are read: it sets both to the prototype's defaults,
    // which would otherwise overwrite the values from the record. It also gives the kind that the
    // switch below needs.
    SetPrototype(prototypeId);
    // Without the kind the record's length is unknown: the caller stops here.
    if (!m_prototype)
        return false;
    reader.Read(m_count);
    reader.Read(m_attrition);
    auto readModification = [this, &reader]() {
        reader.Nested([this](BaseFile& tail) { return m_modification.Read(tail); });
    };
    // The tail of each kind must match Write field for field: for a weapon, the upgrade ids come
    // first and the modification after them. Kinds without a case have no tail.
    switch (GetKind()) {
    case StuffWeapon:
        for (uint16_t& id : m_upgradeIds)
            reader.Read(id);
        readModification();
        break;
    case StuffArmor:
        readModification();
        break;
    case StuffNote:
        reader.ReadText(m_note);
        break;
    default:
        break;
    }
    // Only now is the maximum right, because the modification has been read. With a prototype
    // maximum of 100 and ModDurable, a stored 700 is kept, as the limit is 1000; checked before
    // the tail it would be cut to 100. An item that never wears has the maximum 0, so a positive
    // stored value drops to 0.
    const int16_t maximum = GetMaxAttrition();
    if (m_attrition > maximum)
        m_attrition = maximum;
    // The results of the single reads above are ignored because the reader remembers a failure. On
    // false the item may be partly filled.
    return reader.IsOk();
}

// The kind comes from the prototype, so an item without one writes the four common fields and no
// tail.
void StuffItem::Write(BaseFile& file) const
{
    WriteField(file, m_id);
    WriteField(file, m_prototypeId);
    WriteField(file, m_count);
    WriteField(file, m_attrition);
    switch (GetKind()) {
    case StuffWeapon:
        for (uint16_t id : m_upgradeIds)
            WriteField(file, id);
        m_modification.Write(file);
        break;
    case StuffArmor:
        m_modification.Write(file);
        break;
    case StuffNote:
        WriteString(file, m_note);
        break;
    default:
        break;
    }
}

// The id is kept even when the lookup fails, so the item can still be written and sorted by it;
// count and attrition then stay as they were. The maximum takes in the modifications present at
// this moment, so one added later does not refresh the attrition.
void StuffItem::SetPrototype(uint16_t id)
{
    m_prototypeId = id;
    m_prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(id));
    if (m_prototype) {
        m_count = m_prototype->GetCount();
        m_attrition = GetMaxAttrition();
    }
}

int32_t StuffItem::GetKind() const
{
    return m_prototype ? m_prototype->GetKind() : -1;
}

int32_t StuffItem::GetSkillIndex() const
{
    return m_prototype ? m_prototype->GetSkillIndex() : -1;
}

const WeaponPrototype* StuffItem::GetWeaponPrototype() const
{
    return PrototypeAs<WeaponPrototype>(m_prototype, StuffWeapon);
}

int32_t StuffItem::GetWeaponType() const
{
    const WeaponPrototype* weapon = GetWeaponPrototype();
    return weapon ? weapon->GetWeaponType() : -1;
}

// The sign is tested first, since a negative slot cast to size_t would become a huge index.
uint16_t StuffItem::GetOwnUpgradeId(int32_t slot) const
{
    return slot >= 0 && size_t(slot) < UpgradeSlotCount ? m_upgradeIds[slot] : 0;
}

// A slot outside the array is ignored silently.
void StuffItem::SetOwnUpgradeId(int32_t slot, uint16_t id)
{
    if (slot >= 0 && size_t(slot) < UpgradeSlotCount)
        m_upgradeIds[slot] = id;
}

// A built-in upgrade hides the item's own id in the same slot. Callers that want to know what is
// really mounted use this one; Write and IsSameAs work on the own ids alone.
uint16_t StuffItem::GetUpgradeProtoId(int32_t slot) const
{
    const uint16_t builtIn = m_prototype ? uint16_t(m_prototype->GetBuiltInUpgrade(slot)) : 0;
    return builtIn != 0 ? builtIn : GetOwnUpgradeId(slot);
}

// Zero means the item does not wear, which is what HasAttrition tests. ModAgeless is checked first
// and so wins over ModDurable. With ModDurable, 300 becomes 3000, while 5000 stops at 32767.
int16_t StuffItem::GetMaxAttrition() const
{
    if (!m_prototype || m_modification.Contains(ModAgeless))
        return 0;
    const int16_t attrition = m_prototype->GetAttrition();
    // Ten times a large maximum would wrap to a negative one, which reads as
    // "never wears": the largest value stands in for it.
    if (attrition > 0 && m_modification.Contains(ModDurable))
        return ClampToInt16(int32_t(attrition) * 10);
    return attrition;
}

// Nothing stops the value at 0: 3 points left less 5 gives -2, which IsUsedUp treats like 0.
void StuffItem::Wear(int16_t points)
{
    if (HasAttrition())
        m_attrition = int16_t(m_attrition - points);
}

// Attrition counts only for items that wear, so an ageless item whose attrition is 0 is not used
// up. An empty stack is used up whatever its wear.
bool StuffItem::IsUsedUp() const
{
    return (HasAttrition() && m_attrition <= 0) || m_count < 1;
}

// The steps add up when several modifications are present: 12 with steps 2, 3 and 4 falls to 6 for
// accessible and casual together. No lower limit is applied here; each caller decides on its own.
int32_t StuffItem::EaseRequirement(int32_t value, const int32_t (&steps)[3]) const
{
    if (m_modification.Contains(ModAccessible))
        value -= steps[0];
    if (m_modification.Contains(ModForgiving))
        value -= steps[1];
    if (m_modification.Contains(ModCasual))
        value -= steps[2];
    return value;
}

int16_t StuffItem::GetRequiredLevel() const
{
    if (!m_prototype || m_modification.Contains(ModLegendary))
        return 0;
    // Level 5 with all three modifications would come to -4 and is raised to 0.
    const int32_t level = EaseRequirement(m_prototype->GetLevel(), {2, 3, 4});
    return int16_t(level < 0 ? 0 : level);
}

int16_t StuffItem::GetRequiredSkill() const
{
    if (!m_prototype || m_modification.Contains(ModLegendary))
        return 0;
    return int16_t(EaseRequirement(m_prototype->GetSkill(), {4, 6, 8}));
}

bool StuffItem::MeetsRequirements(const StatBlock* block, int16_t level, bool grenade) const
{
    if (level != 0 && level < GetRequiredLevel())
        return false;
    const int32_t skill = GetSkillIndex();
    // Without a usable skill index or a block there is no skill to compare, so only the level rule
    // above can refuse the item.
    if (skill < 0 || size_t(skill) >= StatBlock::SkillCount || block == nullptr)
        return true;
    const int16_t required = GetRequiredSkill();
    if (block->skills[skill] < required)
        return false;
    const int32_t grenadeSkill = 6;
    // Throwing asks for 20 points more than the item itself, and only where the item's skill is
    // the grenade one: a requirement of 30 then needs 50.
    return !(grenade && skill == grenadeSkill && block->skills[grenadeSkill] < required + 20);
}

// The trap effect is added first, so the reduction works on the final cost. ModGodly takes 2 to 1
// but leaves 1 alone, so it never makes an item free.
int16_t StuffItem::GetUseCost(const StatBlock* block) const
{
    if (!m_prototype)
        return 0;
    int32_t cost = m_prototype->GetAp();
    if (block != nullptr && GetKind() == StuffTrap)
        cost += block->effects[kEffectTrapAp];
    if (cost >= 2 && m_modification.Contains(ModGodly))
        cost -= 1;
    return int16_t(cost);
}

// The modifications act on the total, mounted upgrades included. ModWeightless wins over
// ModLightened, and the added 1 keeps a lightened item from weighing nothing: 9 gives 5, and 1
// stays 1.
uint16_t StuffItem::GetWeight() const
{
    if (!m_prototype)
        return 0;
    uint16_t weight = uint16_t(m_prototype->GetWeight());
    for (int32_t slot = 0; size_t(slot) < UpgradeSlotCount; ++slot) {
        const uint16_t upgradeId = GetUpgradeProtoId(slot);
        if (upgradeId == 0)
            continue;
        // An upgrade id the repository does not know adds no weight.
        IntrusivePtr<StuffPrototype> upgrade = StuffRepository::Instance()->FindStuffPrototype(int16_t(upgradeId));
        if (upgrade)
            weight = uint16_t(weight + uint16_t(upgrade->GetWeight()));
    }
    if (m_modification.Contains(ModWeightless))
        return 0;
    if (m_modification.Contains(ModLightened))
        return uint16_t(weight / 2 + 1);
    return weight;
}

bool StuffItem::FitsEquipSlot(const StuffItem* item, int32_t slot)
{
    if (item == nullptr)
        return false;
    const int32_t kind = item->GetKind();
    if (slot == 0)
        return kind == StuffArmor;
    if (slot != 1 && slot != 2)
        return false;
    if (kind == StuffWeapon)
        return true;
    const StuffUpgrade* upgrade = PrototypeAs<StuffUpgrade>(item->m_prototype, StuffUpgradeKind);
    // An upgrade goes into a weapon slot only if it is of the sword type and names a prototype for
    // its free, unmounted form.
    return upgrade != nullptr && upgrade->GetType() == kSwordSlot && upgrade->GetFreeProtoId() != 0;
}

float StuffItem::GetMinDamageResistance() const
{
    const ArmorPrototype* armor = PrototypeAs<ArmorPrototype>(m_prototype, StuffArmor);
    if (armor == nullptr)
        return 0.0f;
    float resistance = armor->GetMinDamageResistance();
    if (m_modification.Contains(ModStoneskin))
        resistance *= 1.5f;
    return resistance;
}

// The factors multiply: 10 with all three modifications gives 10 * 1.5 * 1.5 * 2 = 45. Only
// ModStoneskin also raises the minimum, so the other two widen the range.
float StuffItem::GetMaxDamageResistance() const
{
    const ArmorPrototype* armor = PrototypeAs<ArmorPrototype>(m_prototype, StuffArmor);
    if (armor == nullptr)
        return 0.0f;
    float resistance = armor->GetMaxDamageResistance();
    if (m_modification.Contains(ModStoneskin))
        resistance *= 1.5f;
    if (m_modification.Contains(ModHardened))
        resistance *= 1.5f;
    if (m_modification.Contains(ModSolid))
        resistance *= 2.0f;
    return resistance;
}

void StuffItem::GetDamageResistances(float (&resistances)[DamageKindCount]) const
{
    const ArmorPrototype* armor = PrototypeAs<ArmorPrototype>(m_prototype, StuffArmor);
    // Every entry is set before the early return, so the caller's array holds zeros for an item
    // that is no armour.
    for (size_t kind = 0; kind < DamageKindCount; ++kind)
        resistances[kind] = armor ? armor->GetResistance(kind) : 0.0f;
    if (armor == nullptr)
        return;
    for (const ResistanceModifications& rule : kResistanceModifications) {
        float& value = resistances[rule.kind];
        if (m_modification.Contains(rule.addSmall))
            value += rule.small;
        if (m_modification.Contains(rule.addLarge))
            value += rule.large;
        if (m_modification.Contains(rule.full))
            value = 1.0f;
    }
}

// The skill bonus is a fraction of the medkit's points, and the result is rounded to the nearest
// whole: 50 points with a bonus of 0.25 give 62.5, hence 63.
int16_t StuffItem::GetHealAmount(const StatBlock* block) const
{
    const MedkitPrototype* medkit = PrototypeAs<MedkitPrototype>(m_prototype, StuffMedkit);
    if (medkit == nullptr)
        return 0;
    double heal = medkit->GetHp();
    if (block != nullptr)
        heal *= 1.0 + SkillPreset::Instance()->GetSkillBonus(kStatPower, SkillMedikit, block);
    return int16_t(std::floor(heal + 0.5));
}

float StuffItem::GetTrapViewRadius(const StatBlock* block) const
{
    const TrapPrototype* trap = PrototypeAs<TrapPrototype>(m_prototype, StuffTrap);
    if (trap == nullptr)
        return 0.0f;
    float radius = trap->GetViewRadius();
    if (block != nullptr)
        radius += block->effects[EffectTrapActivateRadius];
    return radius;
}

// The skill's share is cut to a whole number before it is added: 17.5 extra counts as 17.
int32_t StuffItem::GetTrapDetectLevel(const StatBlock* block) const
{
    const TrapPrototype* trap = PrototypeAs<TrapPrototype>(m_prototype, StuffTrap);
    if (trap == nullptr)
        return 0;
    int32_t level = trap->GetDetectLevel();
    if (block != nullptr)
        level += int32_t(block->skills[SkillTrap] * trap->GetSkillDetectLevel());
    return level;
}

// The tests run upwards, so each one only needs its upper limit: levels 1 to 5, 6 to 9, 10 to 12,
// 13 to 14, and 15 or more. A special prototype has its own colour whatever the modifications are.
uint32_t StuffItem::GetQualityColour() const
{
    if (m_prototype && m_prototype->IsSpecial())
        return 0xFF00FF00;
    const int16_t level = m_modification.GetLevel();
    if (level <= 0)
        return 0xFF777777;
    if (level <= 5)
        return 0xFF3366FF;
    if (level <= 9)
        return 0xFF00FFFF;
    if (level <= 12)
        return 0xFFFF9900;
    if (level <= 14)
        return 0xFFFFFF00;
    return 0xFFFFFFFF;
}

// The modification words and the name are joined with nothing between them. Special items leave
// the words out, and an item without a prototype has nothing but the words.
std::string StuffItem::GetDisplayName() const
{
    if (!m_prototype)
        return BuildModificationText(m_modification);
    std::string name = m_prototype->IsSpecial() ? std::string() : BuildModificationText(m_modification);
    return name + LanguageManager::Instance()->GetLocalText(m_prototype->GetDescription());
}

// A strict ordering, as sorting needs: two items equal in all three keys are not before each
// other. Of two items with the same prototype and ids 7 and 9, the one with 9 comes first.
bool StuffItem::IsOrderedBefore(const StuffItem& a, const StuffItem& b)
{
    if (a.GetKind() != b.GetKind())
        return a.GetKind() < b.GetKind();
    if (a.m_prototypeId != b.m_prototypeId)
        return a.m_prototypeId < b.m_prototypeId;
    return a.m_id > b.m_id;
}

// This item is the older state and other the newer: an id found here but not there counts as
// removed. Built-in upgrades need no test, as the prototype ids are already equal.
uint8_t StuffItem::IsSameAs(const StuffItem& other) const
{
    if (m_id != other.m_id || m_prototypeId != other.m_prototypeId || m_count != other.m_count ||
        m_attrition != other.m_attrition || !m_modification.Equals(other.m_modification))
        return 0;
    bool added = false;
    bool removed = false;
    bool changed = false;
    for (size_t slot = 0; slot < UpgradeSlotCount; ++slot) {
        const uint16_t mine = m_upgradeIds[slot];
        const uint16_t theirs = other.m_upgradeIds[slot];
        if (mine != 0 && theirs == 0)
            removed = true;
        else if (mine == 0 && theirs != 0)
            added = true;
        else if (mine != theirs)
            changed = true;
    }
    // Mixed changes are settled first, so the tests below see one direction only. An id gone from
    // slot 0 and a new one in slot 1 give 3.
    if (changed || (added && removed))
        return 3;
    if (added)
        return 2;
    return removed ? 1 : 4;
}

// The upgrade itself knows which prototypes it fits: it names the installed form for this item's
// prototype, or 0 when there is none.
bool StuffItem::CanApplyUpgrade(const StuffItem* upgradeItem) const
{
    const StuffUpgrade* upgrade =
        upgradeItem ? PrototypeAs<StuffUpgrade>(upgradeItem->m_prototype, StuffUpgradeKind) : nullptr;
    if (upgrade == nullptr || upgrade->GetInstalledProtoId(int16_t(m_prototypeId)) == 0)
        return false;
    // The upgrade's type is also the index of the slot it takes, which must be free of built-in
    // and own upgrades alike.
    const int32_t slot = upgrade->GetType();
    if (GetUpgradeProtoId(slot) != 0)
        return false;
    // A sword takes the place under the barrel that a silencer or a grenade
    // launcher needs.
    if (GetUpgradeProtoId(kSwordSlot) != 0 && (slot == kGrenadeLauncherSlot || slot == kSilencerSlot))
        return false;
    // The same exclusion seen from the other side: a sword is refused while a silencer or grenade
    // launcher is mounted.
    return !(slot == kSwordSlot && (GetUpgradeProtoId(kGrenadeLauncherSlot) != 0 || GetUpgradeProtoId(kSilencerSlot) != 0));
}
