/*
 * Checks how equipped item ids, or bare prototype ids, become the armour and weapon description of
 * a unit. The first test fills a container and looks ids up in it; the second goes straight from
 * prototypes. ItemPrototypes is set up first in both, before anything is built from a prototype
 * id.
 */
#include <gtest/gtest.h>

#include "client/items/ItemFixtures.h"
#include "client/units/EquippedStuff.h"

namespace {

// Checks the id, the upgrades and the modifications together, so an entry without a weapon can't
// keep leftovers in one of them.
void ExpectEmpty(const EquippedStuffInfo::WeaponEntry& entry)
{
    EXPECT_EQ(entry.prototypeId, 0);
    for (int16_t id : entry.upgradeIds)
        EXPECT_EQ(id, 0);
    for (uint8_t modification : entry.modifications)
        EXPECT_EQ(modification, 0);
}

TEST(EquippedStuff, DescribesTheItemsOfTheContainer)
{
    ItemPrototypes prototypes;
    IntrusivePtr<GameContainer> inventory(new GameContainer(1, 10));
    inventory->AddStuff(MakeItem(100, 11, {ModDurable, 0, 50}), -1);
    IntrusivePtr<StuffItem> pistol = MakeItem(200, 12, {ModAccurate});
    // This upgrade is set on the item itself, while prototype 208 below brings upgrade 800 from
    // its prototype.
    pistol->SetOwnUpgradeId(0, 800);
    inventory->AddStuff(pistol, -1);
    inventory->AddStuff(MakeItem(701, 13), -1); // a sword upgrade carrying bayonet 204
    inventory->AddStuff(MakeItem(705, 14), -1); // a sword upgrade carrying nothing
    inventory->AddStuff(MakeItem(300, 15), -1);
    inventory->AddStuff(MakeItem(208, 16), -1); // a built-in silencer

    // The position gives the meaning: index 0 is the armour, 1 and 2 become weapons[0] and
    // weapons[1]. The ids are those given as MakeItem's second argument.
    const int64_t equipped[3] = {11, 12, 13};
    EquippedStuffInfo info = BuildEquippedStuffInfo(equipped, inventory.Get());
    EXPECT_EQ(info.armorId, 100);
    EXPECT_EQ(info.armorModifications[0], ModDurable);
    EXPECT_EQ(info.armorModifications[2], 50);
    EXPECT_EQ(info.weapons[0].prototypeId, 200);
    EXPECT_EQ(info.weapons[0].upgradeIds[0], 800);
    EXPECT_EQ(info.weapons[0].modifications[0], ModAccurate);
    EXPECT_EQ(info.weapons[1].prototypeId, 204) << "the upgrade shows the weapon it carries, not itself";
    EXPECT_EQ(info.weapons[1].modifications[0], 0);

    const int64_t others[3] = {0, 14, 15};
    info = BuildEquippedStuffInfo(others, inventory.Get());
    EXPECT_EQ(info.armorId, 0);
    ExpectEmpty(info.weapons[0]); // freeprotoid 0 leaves the entry zero
    ExpectEmpty(info.weapons[1]); // a medkit is no weapon

    const int64_t builtIn[3] = {99, 16, 0};
    info = BuildEquippedStuffInfo(builtIn, inventory.Get());
    EXPECT_EQ(info.armorId, 0) << "an unknown id";
    EXPECT_EQ(info.weapons[0].upgradeIds[0], 800) << "the prototype's built-in silencer";

    // Without an inventory, the ids that gave a full description before give an empty one.
    info = BuildEquippedStuffInfo(equipped, nullptr);
    EXPECT_EQ(info.armorId, 0);
    ExpectEmpty(info.weapons[0]);
}

TEST(EquippedStuff, PreviewOfAWeaponAndAnArmour)
{
    ItemPrototypes prototypes;
    // The weapon's prototype comes first here and the armour's second, the reverse of the id array
    // above.
    EquippedStuffInfo info = BuildEquippedStuffPreview(208, 100);
    EXPECT_EQ(info.armorId, 100);
    EXPECT_EQ(info.weapons[0].prototypeId, 208);
    EXPECT_EQ(info.weapons[0].upgradeIds[0], 800);
    ExpectEmpty(info.weapons[1]);

    EXPECT_EQ(BuildEquippedStuffPreview(701, 0).weapons[0].prototypeId, 204);
    info = BuildEquippedStuffPreview(705, 102);
    ExpectEmpty(info.weapons[0]);
    EXPECT_EQ(info.armorId, 102);
    ExpectEmpty(BuildEquippedStuffPreview(300, 0).weapons[0]);
    ExpectEmpty(BuildEquippedStuffPreview(0, 0).weapons[0]);
}

} // namespace
