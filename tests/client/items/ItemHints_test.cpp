/*
 * Builds hint texts from fixture items and compares them whole, so the order of the parts is
 * tested along with the numbers. The builders for single kinds of item and the requirement errors
 * each run through a table of named rows; BuildStuffHint is then checked for how it joins the
 * name, requirements, cost, the kind's own block and the counters. The last test leaves the echo
 * language and looks up the keys in the sample languages, completing some of them from the name
 * tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/items/GameContainer.h"
#include "client/items/ItemHints.h"
#include "client/items/NameTables.h"
#include "core/TextUtil.h"

namespace {

// The echo language shows each format's key and its arguments in order, so
// every expected text below pins which number goes where.
struct HintCase {
    const char* name;
    // Runs only when its row is checked, so a row can make and change items of its own before it
    // builds the text.
    std::function<std::string()> build;
    std::string expected;
};

using ItemHintTexts = ItemTextTest;
using ItemRequirementTexts = ItemTextTest;
using ItemStuffHint = ItemTextTest;

TEST_F(ItemHintTexts, Table)
{
    // The container decides the pistol's ammunition line: without one the hint names the first
    // ammunition it needs, with one it lists what is there, 401 ahead of 400 as they lie in it,
    // and each kind once. Rounding differs between the rows: the pistol's shock of 0.125 is 12.5
    // percent and shows as 13, while the supply's 2.7 is cut to 2.
    const std::vector<HintCase> cases = {
        {"pistol: ranges, chances, shock 0.125 as 13, the first ammunition it needs",
         [] { return BuildWeaponHint(*MakeItem(200), nullptr, nullptr, nullptr); },
         "title(2-6|1-9)long(4-6|90|2-3|50|damageshock=13;)needammo:#{s_ammo}Bullets\n"},
        {"pistol with its ammunition in the container, each kind once",
         [] { return BuildWeaponHint(*MakeItem(200), nullptr, nullptr, Holding({401, 400, 401, 200}).Get()); },
         "title(2-6|1-9)long(4-6|90|2-3|50|damageshock=13;)ammo:#{s_hollow}Hollowpoints\nammo:#{s_ammo}Bullets\n"},
        {"a blind shooter's chances",
         [] {
             // The knife's chance is 100 without a shooter, as the next row shows, and this value
             // brings it down to 80.
             ShooterState blind{0.2f};
             return BuildWeaponHint(*MakeItem(209), nullptr, &blind, nullptr);
         },
         "title(5|1)short(80|)"},
        {"knife: one distance, one damage number, the short form",
         [] { return BuildWeaponHint(*MakeItem(209), nullptr, nullptr, nullptr); }, "title(5|1)short(100|)"},
        {"built-in upgrades",
         [] {
             // Only the laser pointer 900 is set here; the silencer in the expected text comes
             // with prototype 208.
             IntrusivePtr<StuffItem> quiet = MakeItem(208);
             quiet->SetOwnUpgradeId(4, 900);
             return BuildWeaponHint(*quiet, nullptr, nullptr, nullptr);
         },
         "title(1|1-8)long(1|100|1|100|damageshock=10;)buildin:+silencer+laser\n"},
        {"grenade", [] { return BuildWeaponHint(*MakeItem(202), nullptr, nullptr, nullptr); },
         "rocket(1-20|2|8|2|1|)"},
        {"trap with its mine",
         [] { return BuildTrapHint(*MakeItem(500), nullptr, nullptr, nullptr); },
         "viewradius(3)viewlevel(3)trapmine(1-20|2|)"},
        {"armour", [] { return BuildArmorHint(*MakeItem(100)); },
         "armor(40%|resist_damagecriticalpower=5;resist_damageshock=10;resist_damageblind=20;"
         "resist_damagepoison=30;)"},
        {"armour without resistances", [] { return BuildArmorHint(*MakeItem(102)); }, "armor(0%|)"},
        {"medikit", [] { return BuildMedikitHint(*MakeItem(300), nullptr); }, "medikit(20)"},
        {"optic", [] { return BuildOpticHint(*MakeItem(600), nullptr); }, "optic(3)"},
        {"supply 2.7 shows 2; its weapons once each",
         [] { return BuildSupplyHint(*MakeItem(400), Holding({200, 201, 200}).Get()); },
         "damagenormal=2;damageshock=12;damagepoison=3;forweapon:#{s_pistol}Pistol\n"},
        {"supply without a container", [] { return BuildSupplyHint(*MakeItem(401), nullptr); }, ""},
        {"upgrade without forstuff", [] { return BuildUpgradeHint(*MakeItem(704), nullptr, nullptr, nullptr); },
         "#{!0xFFFF0000}Invalid Weapon Upgrade\n"},
        {"silencer upgrade: its items and the silencer's values",
         [] { return BuildUpgradeHint(*MakeItem(700), nullptr, nullptr, nullptr); },
         "forstuff:#{s_pistol}Pistol, #{s_pistol}Quietgun\ndamagecriticalpower=50;damageshock=10;"},
        {"sword upgrade with the weapon it carries",
         [] { return BuildUpgradeHint(*MakeItem(701), nullptr, nullptr, nullptr); },
         "forstuff:#{s_pistol}Pistol, #{s_shotgun}Shotgun\ntitle(1-5|0-1)long(5|100|1|100|)"},
        {"laser upgrade", [] { return BuildUpgradeHint(*MakeItem(703), nullptr, nullptr, nullptr); },
         "forstuff:#{s_pistol}Pistol\nlaser;"},
        {"an armour named as the carried weapon and as the silencer is skipped",
         [] { return BuildUpgradeHint(*MakeItem(706), nullptr, nullptr, nullptr); }, "forstuff:#{s_pistol}Pistol\n"},
        {"silencer and laser items add nothing",
         [] { return BuildStuffHint(*MakeItem(800), nullptr, nullptr, 0, nullptr, false, false); },
         "#{!0xFF000000}#[@1]#[!" + IntToString(int32_t(0xFF777777)) + "]Silencer\n"},
        {"a note", [] {
             // The builder ends the note with a line break, but an empty note gives no text at
             // all, not even the break.
             IntrusivePtr<StuffItem> note = MakeItem(1000);
             note->SetNote("hi");
             return BuildNoteHint(*note);
         }, "hi\n"},
        {"an empty note", [] { return BuildNoteHint(*MakeItem(1000)); }, ""},
        {"another kind's block is empty", [] { return BuildWeaponHint(*MakeItem(300), nullptr, nullptr, nullptr); },
         ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that fails,
    // each by its name.
    for (const HintCase& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.name;
}

TEST(ItemRangeText, OneNumberWhenBothReadTheSame)
{
    EXPECT_EQ(RangeText(5, 5), "5");
    EXPECT_EQ(RangeText(4, 6), "4-6");
    // The dash is put in as it is, so a negative lower end reads as "-1-2".
    EXPECT_EQ(RangeText(-1, 2), "-1-2");
}

TEST_F(ItemRequirementTexts, Table)
{
    StatBlock novice;
    StatBlock thrower;
    // Half of the 30 that the grenade rule asks for. The same thrower passes when the last
    // argument is false, which shows that the rule applies only to a throw.
    thrower.skills[6] = 15;
    StatBlock unskilled;
    // With ModLegendary the pistol asks for a skill of 0 or less instead of 30. A skill of -1
    // still falls short of it, so the error appears, but without a number.
    unskilled.skills[1] = -1;
    // An empty container is not the same as none: with nullptr the ammunition is not checked,
    // while an empty container gives noammo. Null stats likewise leave out the level and skill the
    // pistol would ask for.
    IntrusivePtr<GameContainer> empty(new GameContainer(1, 5));
    IntrusivePtr<GameContainer> armed = Holding({400});
    const std::vector<HintCase> cases = {
        {"nothing asked", [] { return BuildRequirementError(*MakeItem(200), nullptr, 0, nullptr, false); }, ""},
        {"level, skill and the missing ammunition",
         [&] { return BuildRequirementError(*MakeItem(200), &novice, 3, empty.Get(), false); },
         "required:level(5)skill(skill_pistol|30)noammo;\n"},
        {"ammunition found", [&] { return BuildRequirementError(*MakeItem(200), nullptr, 0, armed.Get(), false); },
         ""},
        {"a skill of 0 or less shows no number",
         [&] { return BuildRequirementError(*MakeItem(200, 1, {ModLegendary}), &unskilled, 0, nullptr, false); },
         "required:skill(skill_pistol|)\n"},
        {"the grenade rule", [&] { return BuildRequirementError(*MakeItem(202), &thrower, 0, nullptr, true); },
         "required:grenade(30)\n"},
        {"not thrown", [&] { return BuildRequirementError(*MakeItem(202), &thrower, 0, nullptr, false); }, ""},
    };
    for (const HintCase& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.name;
}

TEST_F(ItemStuffHint, DetailsAddRequirementsCostAndCounters)
{
    StatBlock novice;
    IntrusivePtr<GameContainer> empty(new GameContainer(1, 5));
    // The markup takes the colour as a signed decimal: 0xFF777777 does not fit a positive int32_t
    // and is written as -8947849.
    const std::string name = "#{!0xFF000000}#[@1]#[!" + IntToString(int32_t(0xFF777777)) + "]";
    // The sixth argument turns the details on. The novice at level 3 misses level 5, the pistol
    // skill of 30 and the ammunition, and the requirements come right after the name, ahead of the
    // cost and the weapon's block; weight and wear close the text. With the argument false, only
    // the name and the block remain.
    EXPECT_EQ(BuildStuffHint(*MakeItem(200), &novice, nullptr, 3, empty.Get(), true, false),
              "#{s_pistol}" + name + "Pistol\n" + "required:level(5)skill(skill_pistol|30)noammo;\n" +
                  "cost(2|#{ap}#{ap})" + "title(2-6|1-9)long(4-6|90|2-3|50|damageshock=13;)needammo:#{s_ammo}Bullets\n" +
                  "weight(3)wear(100|100)");
    EXPECT_EQ(BuildStuffHint(*MakeItem(200), &novice, nullptr, 3, empty.Get(), false, false),
              "#{s_pistol}" + name + "Pistol\n" + "title(2-6|1-9)long(4-6|90|2-3|50|damageshock=13;)needammo:#{s_ammo}Bullets\n");
    IntrusivePtr<StuffItem> kit = MakeItem(300);
    // Two medkits bring in the count part, which the single pistol above does not show. The weight
    // stays 1, since it is not multiplied by the count, and there is no wear part.
    kit->SetCount(2);
    EXPECT_EQ(BuildStuffHint(*kit, nullptr, nullptr, 0, nullptr, true, false),
              "#{s_medikit}" + name + "Medkit\ncost(2|#{ap}#{ap})medikit(20)count(2)weight(1)");
    // A modification changes the name in two ways: its text, DURABLE, goes in front, and the
    // colour changes from the grey above to this blue.
    const std::string blue = "#{!0xFF000000}#[@1]#[!" + IntToString(int32_t(0xFF3366FF)) + "]";
    EXPECT_EQ(BuildStuffHint(*MakeItem(100, 1, {ModDurable}), nullptr, nullptr, 0, nullptr, false, false),
              "#{s_armor}" + blue + "DURABLE Vest\n" +
                  "armor(40%|resist_damagecriticalpower=5;resist_damageshock=10;resist_damageblind=20;"
                  "resist_damagepoison=30;)");
}

// Every text the item hints ask for is in both sample languages.
using SampleItemTexts = TextTest;

TEST_F(SampleItemTexts, BothLanguagesHaveEveryKey)
{
    // Only the fixed keys are listed by hand. The loops below add those that end in a name from a
    // table, so a new damage kind, upgrade slot, modification or skill is checked without a change
    // here.
    std::vector<std::string> keys = {"hint.armor", "hint.medikit", "hint.optic", "hint.viewradius", "hint.viewlevel",
                                      "hint.forweapon", "hint.forstuff", "hint.laserpointer", "hint.trapmine",
                                      "hint.rocketlauncher", "hint.weapon_hint_title", "hint.weapon_hint_damagelong",
                                      "hint.weapon_hint_damageshort", "hint.ammo", "hint.ammorequire", "hint.buildin",
                                      "hint.usingcost", "hint.counter", "hint.weight", "hint.attrition",
                                      "Screen.Inventory.ErrorRequired", "Screen.Inventory.ErrorRequiredLevel",
                                      "Screen.Inventory.ErrorRequiredSkill",
                                      "Screen.Inventory.ErrorRequiredGrenadeSkill",
                                      "Screen.Inventory.ErrorRequiredAmmo"};
    for (const char* kind : DamageKindNames) {
        keys.push_back(std::string("hint.") + kind);
        keys.push_back(std::string("hint.resist_") + kind);
    }
    for (const char* slot : UpgradeKindNames)
        keys.push_back(std::string("hint.buildin_") + slot);
    // Starts at 1, so no text is asked for under id 0.
    for (int32_t id = 1; id < StuffModification::kModificationCount; ++id)
        keys.push_back(std::string("stuff.modification_") + StuffModificationNames[id]);
    for (const char* skill : SkillNames)
        keys.push_back(std::string("Stat.skill_") + skill);

    Settings settings;
    Core core;
    // A manager of its own, reading the sample languages from data/language in place of the echo
    // fixture.
    LanguageManager languages("data/language", settings, core);
    for (int32_t language : languages.GetAvailableLanguages()) {
        // A failed switch ends the test, because the lookups after it would say nothing about this
        // language.
        ASSERT_TRUE(languages.SwitchLanguage(language));
        // An empty result fails, so a text that is present but blank is reported just like a
        // missing one, with its language and key.
        for (const std::string& key : keys)
            EXPECT_FALSE(languages.GetLocalText(key).empty()) << LanguageName(language) << ": " << key;
    }
}

} // namespace
