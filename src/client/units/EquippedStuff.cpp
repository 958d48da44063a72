/*
 * Turns equipped stuff ids, or bare prototype ids for a preview, into the record a unit's figure
 * is made from. Both builders pass a weapon through ShownWeapon, which may replace an upgrade by
 * the weapon it carries, and then let Describe copy its ids. A weapon slot that yields no weapon
 * keeps the record's zeros.
 */
#include "client/units/EquippedStuff.h"

#include "client/items/StuffRepository.h"
#include "client/items/StuffUpgrade.h"

namespace {

// The item whose picture the weapon slot shows: the weapon itself, or a new
// item of the weapon an upgrade carries; null for anything else.
IntrusivePtr<StuffItem> ShownWeapon(const IntrusivePtr<StuffItem>& item)
{
    if (!item)
        return nullptr;
    if (item->GetKind() == StuffWeapon)
        return item;
    if (item->GetKind() != StuffUpgradeKind)
        return nullptr;
    // The cast relies on the kind check above: only an item of the upgrade kind gets here.
    const StuffUpgrade& upgrade = static_cast<const StuffUpgrade&>(*item->GetPrototype());
    if (upgrade.GetFreeProtoId() == 0)
        return nullptr;
    // This item exists only to be described. It gets nothing but the carried weapon's prototype,
    // so the upgrade item's own modifications are not copied to it.
    IntrusivePtr<StuffItem> carried(new ItemHintSource());
    carried->SetPrototype(uint16_t(upgrade.GetFreeProtoId()));
    return carried;
}

void Describe(const StuffItem& weapon, bool withModifications, EquippedStuffInfo::WeaponEntry& entry)
{
    entry.prototypeId = int16_t(weapon.GetPrototypeId());
    for (int32_t slot = 0; slot < EquippedStuffInfo::UpgradeCount; ++slot)
        entry.upgradeIds[slot] = int16_t(weapon.GetUpgradeProtoId(slot));
    // Without modifications the loop body never runs and the entry keeps the bytes it came with,
    // zeros in a new record.
    for (int32_t slot = 0; withModifications && slot < EquippedStuffInfo::ModificationCount; ++slot)
        entry.modifications[slot] = weapon.GetModification().GetId(slot);
}

IntrusivePtr<StuffItem> FindEquipped(const GameContainer& container, int64_t id)
{
    // Id 0 stands for an empty slot and is not looked up.
    return id != 0 ? container.FindStuff(id) : nullptr;
}

} // namespace

EquippedStuffInfo BuildEquippedStuffInfo(const int64_t (&equippedIds)[3], const GameContainer* container)
{
    EquippedStuffInfo info;
    if (container == nullptr)
        return info;
    IntrusivePtr<StuffItem> armor = FindEquipped(*container, equippedIds[0]);
    if (armor) {
        info.armorId = int16_t(armor->GetPrototypeId());
        for (int32_t slot = 0; slot < EquippedStuffInfo::ModificationCount; ++slot)
            info.armorModifications[slot] = armor->GetModification().GetId(slot);
    }
    for (int32_t slot = 1; slot <= 2; ++slot) {
        // Index 0 of the ids is the armour, so ids 1 and 2 land in weapon entries 0 and 1.
        IntrusivePtr<StuffItem> weapon = ShownWeapon(FindEquipped(*container, equippedIds[slot]));
        if (weapon)
            Describe(*weapon, true, info.weapons[slot - 1]);
    }
    return info;
}

EquippedStuffInfo BuildEquippedStuffPreview(int16_t weaponPrototypeId, int16_t armorPrototypeId)
{
    EquippedStuffInfo info;
    // Set before the weapon is checked, so that an unknown or missing weapon still leaves the
    // armour on the figure.
    info.armorId = armorPrototypeId;
    if (weaponPrototypeId == 0 || !StuffRepository::Instance()->FindStuffPrototype(weaponPrototypeId))
        return info;
    IntrusivePtr<StuffItem> item(new ItemHintSource());
    item->SetPrototype(uint16_t(weaponPrototypeId));
    IntrusivePtr<StuffItem> weapon = ShownWeapon(item);
    // A prototype that is neither a weapon nor an upgrade carrying one leaves the weapon entry
    // empty.
    if (weapon)
        Describe(*weapon, false, info.weapons[0]);
    return info;
}
