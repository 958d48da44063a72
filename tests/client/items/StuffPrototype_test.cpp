/*
 * Builds single prototypes from short XML strings and checks what each kind takes from its child
 * elements and what stands in when they are absent. Make parses the text and passes the element to
 * the constructor of the kind, so no folder or repository is involved. The tests go from pure
 * defaults over the values shared by all kinds to those of single kinds, and end with a table of
 * kind number, skill and hint icon. They also pin down number widths, since ids and counts are cut
 * to 16 bits while supply ids are not.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/NodeFixture.h"
#include "client/items/ArmorPrototype.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "client/items/WeaponPrototype.h"

namespace {

template <class Kind>
IntrusivePtr<Kind> Make(const std::string& xml)
{
    // This local reference ends with the function, so a prototype has to hold on to whatever part
    // of the element it still needs later, such as the visual.
    IntrusivePtr<XMLElement> element = Parse(xml);
    return new Kind(element.Get(), "test");
}

TEST(StuffPrototype, AnElementWithoutChildrenGivesTheDefaults)
{
    IntrusivePtr<WeaponPrototype> weapon = Make<WeaponPrototype>("<stuff/>");
    EXPECT_EQ(weapon->GetId(), 0);
    EXPECT_EQ(weapon->GetCount(), 1);
    EXPECT_EQ(weapon->GetWeight(), 1);
    // -1 means no class, as 0 would be a valid index; the skill follows it with -1.
    EXPECT_EQ(weapon->GetWeaponType(), -1);
    EXPECT_EQ(weapon->GetSkillIndex(), -1);
    EXPECT_EQ(weapon->GetHintIcon(), "") << "a weapon without a class has no icon";
    EXPECT_FLOAT_EQ(weapon->GetAccuracy1(), 1.0f);
    EXPECT_FLOAT_EQ(weapon->GetDistanceMax(), 8.0f);
    EXPECT_EQ(weapon->GetDamage2Max(), 1);
    EXPECT_EQ(weapon->GetVisualElement(), nullptr);
    EXPECT_FALSE(weapon->PlaySound(false));
    // A null element is accepted and gives the defaults as well.
    IntrusivePtr<WeaponPrototype> none(new WeaponPrototype(nullptr, "test"));
    EXPECT_EQ(none->GetBulletPerShot(), 1);
}

TEST(StuffPrototype, SharedValues)
{
    IntrusivePtr<ArmorPrototype> armour = Make<ArmorPrototype>(
        "<stuff><id>65535</id><faceid_male>4</faceid_male><faceid>9</faceid><weight>x</weight>"
        "<ispersonal>Yes</ispersonal><isspecial>0</isspecial><count>70000</count><optic>12</optic>"
        "<laser>13</laser><sound>a.wav</sound><sound>b.xml</sound><silencedsound>c.wav</silencedsound>"
        "<visual><texture>/texture/x.png</texture></visual><description>stuff.vest</description>"
        "<damagepoison>0.5</damagepoison><mindamageresistance>0.2</mindamageresistance></stuff>");
    // 65535 has all 16 bits set, which is -1 in a signed 16-bit id.
    EXPECT_EQ(armour->GetId(), -1) << "ids keep 16 bits";
    EXPECT_EQ(armour->GetFaceIdMale(), 4) << "faceid fills only a gender without a face";
    EXPECT_EQ(armour->GetFaceIdFemale(), 9);
    // Text that is no number gives 0, not the default of 1 that an absent weight would give.
    EXPECT_EQ(armour->GetWeight(), 0);
    EXPECT_TRUE(armour->IsPersonal());
    EXPECT_FALSE(armour->IsSpecial());
    // The count wraps like the id: 70000 - 65536 = 4464.
    EXPECT_EQ(armour->GetCount(), int16_t(70000 - 65536));
    // The element name decides the slot: optic goes to 1 and laser to 4. Slot 5 is past the last
    // and answers 0.
    EXPECT_EQ(armour->GetBuiltInUpgrade(1), 12);
    EXPECT_EQ(armour->GetBuiltInUpgrade(4), 13);
    EXPECT_EQ(armour->GetBuiltInUpgrade(5), 0);
    EXPECT_EQ(armour->GetSoundName(false), "b.xml") << "the later sound replaces the earlier";
    EXPECT_EQ(armour->GetSoundName(true), "c.wav");
    ASSERT_NE(armour->GetVisualElement(), nullptr);
    // The element was parsed inside Make, so this also shows that the visual outlives the caller's
    // reference to the document.
    EXPECT_NE(armour->GetVisualElement()->FindChild("texture"), nullptr);
    EXPECT_EQ(armour->GetDescription(), "stuff.vest");
    EXPECT_FLOAT_EQ(armour->GetResistance(5), 0.5f);
    EXPECT_FLOAT_EQ(armour->GetMinDamageResistance(), 0.2f);
}

TEST(StuffPrototype, KindValues)
{
    IntrusivePtr<WeaponPrototype> weapon = Make<WeaponPrototype>(
        "<stuff><weapontype>sniperrifle</weapontype><weapontype>laser</weapontype><supply>7</supply>"
        "<supply>70000</supply><supply>3</supply><damage1_min>4</damage1_min><distance_max>20.5</distance_max>"
        "<damagecriticalchance>0.1</damagecriticalchance></stuff>");
    // "laser" is not a weapon class, so the 5 from "sniperrifle" remains although the unknown one
    // comes later.
    EXPECT_EQ(weapon->GetWeaponType(), 5) << "an unknown class keeps the earlier one";
    EXPECT_EQ(weapon->GetSkillIndex(), 5);
    EXPECT_EQ(weapon->GetHintIcon(), "#{s_sniperrifle}");
    // Supplies add up in document order, whereas a repeated sound replaces the one before.
    EXPECT_EQ(weapon->GetSupplies(), (std::vector<int32_t>{7, 70000, 3}));
    EXPECT_TRUE(weapon->AcceptsSupply(70000));
    // 4464 is what 70000 would become in 16 bits. Refusing it shows that supply ids are kept and
    // compared at full width.
    EXPECT_FALSE(weapon->AcceptsSupply(70000 - 65536));
    EXPECT_EQ(weapon->GetDamage1Min(), 4);
    EXPECT_FLOAT_EQ(weapon->GetDistanceMax(), 20.5f);
    EXPECT_FLOAT_EQ(weapon->GetDamageKindValue(1), 0.1f);

    IntrusivePtr<SilencerPrototype> silencer = Make<SilencerPrototype>("<stuff><damagenormal>1</damagenormal></stuff>");
    // Entry 2 has a default of 0.5 that stays when the element sets only other kinds of damage.
    EXPECT_FLOAT_EQ(silencer->GetDamageKindValue(2), 0.5f);
    EXPECT_FLOAT_EQ(silencer->GetDamageKindValue(0), 1.0f);

    IntrusivePtr<OpticPrototype> optic = Make<OpticPrototype>("<stuff><id>3</id></stuff>");
    StatBlock block;
    block.effects[EffectRadiusOptic] = -2;
    // The default radius is 1 and the effect is simply added: 1 - 2 = -1. The result is not
    // stopped at 0, so callers must expect a negative radius.
    EXPECT_FLOAT_EQ(optic->GetViewRadius(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(optic->GetViewRadius(&block), -1.0f);

    IntrusivePtr<MedkitPrototype> medkit = Make<MedkitPrototype>("<stuff><hp>25</hp></stuff>");
    EXPECT_EQ(medkit->GetHp(), 25);
    IntrusivePtr<NotePrototype> note = Make<NotePrototype>("<stuff><notetype>2</notetype></stuff>");
    EXPECT_EQ(note->GetNoteType(), 2);
    IntrusivePtr<StuffUpgrade> upgrade = Make<StuffUpgrade>("<stuff><type>grenadelauncher</type></stuff>");
    // The type matches the upgrade slot that a launcher occupies on a weapon, 2.
    EXPECT_EQ(upgrade->GetType(), 2);
}

TEST(StuffPrototype, KindsSkillsAndHintIcons)
{
    // One empty element serves every row but the weapon's, which needs a class because without one
    // it has neither skill nor icon.
    IntrusivePtr<XMLElement> empty = Parse("<stuff/>");
    const struct {
        // Held through the base class, so the getters below are answered by the kind itself.
        IntrusivePtr<StuffPrototype> prototype;
        int32_t kind;
        // -1 marks a kind without a skill. Mines and traps share skill 10.
        int32_t skill;
        const char* icon;
    } cases[] = {
        {new ArmorPrototype(empty.Get(), ""), 0, -1, "#{s_armor}"},
        {new WeaponPrototype(Parse("<stuff><weapontype>mine</weapontype></stuff>").Get(), ""), 1, 10,
         "#{s_mine}"},
        {new MedkitPrototype(empty.Get(), ""), 2, 11, "#{s_medikit}"},
        {new TrapPrototype(empty.Get(), ""), 3, 10, "#{s_trap}"},
        {new SupplyPrototype(empty.Get(), ""), 4, -1, "#{s_ammo}"},
        {new OpticPrototype(empty.Get(), ""), 5, -1, "#{s_optic}"},
        {new ImplantantPrototype(empty.Get(), ""), 6, -1, "#{s_implantant}"},
        {new StuffUpgrade(empty.Get(), ""), 7, -1, "#{s_upgrade}"},
        {new SilencerPrototype(empty.Get(), ""), 8, -1, ""},
        {new LaserPointerPrototype(empty.Get(), ""), 9, -1, ""},
        {new NotePrototype(empty.Get(), ""), 10, -1, "#{idsign}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.prototype->GetKind(), c.kind);
        EXPECT_EQ(c.prototype->GetSkillIndex(), c.skill) << c.kind;
        EXPECT_EQ(c.prototype->GetHintIcon(), c.icon) << c.kind;
    }
}

} // namespace
