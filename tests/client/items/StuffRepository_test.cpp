/*
 * Runs the repository over small fixture folders and checks what it loads, what it rejects and
 * what it logs. UseStuffFixture switches the one shared instance to a folder and empties it, so
 * every test starts with that call and does not depend on the one before. Loading is lazy:
 * LoadAll, FindStuffPrototype and the list by kind set it off, while the plain list getters and
 * the list by weapon type answer from what is there. Log captures tell the load's own lines from
 * those of later lookups, depending on whether they start before or after loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StuffFixtures.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "core/LogLevel.h"
#include "support/LogCapture.h"

namespace {

// Put together at start-up from a variable of the included header, which is initialised first
// because it is defined earlier.
const std::string Main = StuffFixtureFolder + "/main/stuff";

std::vector<std::string> Warnings(const LogCapture& log)
{
    // Returns the warnings sorted, since the order in which a folder lists its files is not fixed.
    // An expected list of several lines must be sorted the same way.
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.level == LogLevel::Warning.GetValue()) {
            lines.push_back(line.message);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(StuffRepository, LoadingReportsEachKindsRejectsWithThePath)
{
    // Starts before the switch of folder, so no line of the load can slip past it.
    LogCapture log;
    StuffRepository& repository = UseStuffFixture("main");
    repository.LoadAll();

    // Every warning of the load, and nothing else: an upgrade dropped inside
    // a group, an optic group, a foreign root and files that do not parse
    // outside the weapon folder are silent.
    std::vector<std::string> expected = {
        "StuffUpgrade prototype corrupt: " + Main + "/upgrade/corrupt.xml",
        "Weapon prototype corrupt: " + Main + "/weapon/rifles.xml",
        "Invalid stuff file: " + Main + "/weapon/broken.xml",
        "Supply prototype corrupt: " + Main + "/supply/corrupt.xml",
        "Armor prototype corrupt: " + Main + "/armor/corrupt.xml",
        "Optic prototype corrupt: " + Main + "/optic/corrupt.xml",
        "Trap prototype corrupt: " + Main + "/trap/corrupt.xml",
        "Cannot find Trap weapon. ID: 400",
        "Implantant prototype corrupt: " + Main + "/implantant/corrupt.xml",
        "Unit Perk not found: 77",
        "Stuff Implantant id: 651 has wrong perc id: 77",
        "Medkit prototype corrupt: " + Main + "/medkit/corrupt.xml",
        "Silencer prototype corrupt: " + Main + "/silencer/corrupt.xml",
        "Laser pointer prototype corrupt: " + Main + "/laserpointer/corrupt.xml",
        "Note prototype corrupt: " + Main + "/note/corrupt.xml",
        "Invalid Perk prototype in file: " + StuffFixtureFolder + "/main/perc/perks.xml",
    };
    // The list above is grouped by kind for the reader. The comparison is exact, so a missing,
    // additional or doubled warning fails.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Warnings(log), expected);

    const std::vector<std::string> loaded = {"Perk loaded: 2", "Perk loaded: 1", "Player Ability loaded: 1",
                                             "Stuff prototypes loaded: 14"};
    // Unlike the warnings, these lines are compared in the order they came: both perk lists and
    // the abilities are finished before the stuff, whose implants look up perks.
    std::vector<std::string> hints;
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.level == LogLevel::Hint.GetValue() && line.message.find("loaded: ") != std::string::npos) {
            hints.push_back(line.message);
        }
    }
    EXPECT_EQ(hints, loaded);

    // Clearing leaves the capture running, so any line of a second load would show up here.
    log.Clear();
    repository.LoadAll();
    EXPECT_TRUE(log.Messages().empty()) << "nothing is loaded twice";
}

TEST(StuffRepository, TheEarlierFolderWinsASharedId)
{
    StuffRepository& repository = UseStuffFixture("main");
    // Id 300 occurs in more than one kind folder, and the weapon is the one that stays.
    IntrusivePtr<StuffPrototype> shared = repository.FindStuffPrototype(300);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetKind(), StuffWeapon);
}

TEST(StuffRepository, ReferencesResolveWhileLoading)
{
    StuffRepository& repository = UseStuffFixture("main");
    IntrusivePtr<StuffPrototype> mine = repository.FindStuffPrototype(602);
    ASSERT_NE(mine, nullptr);
    // The static_cast below has no check at run time, so the kind must be proven first.
    ASSERT_EQ(mine->GetKind(), StuffTrap);
    const TrapPrototype& trap = static_cast<const TrapPrototype&>(*mine);
    // The trap finds its weapon during the load itself, so weapons have to be in place before
    // traps are read.
    ASSERT_NE(trap.GetWeapon(), nullptr);
    EXPECT_EQ(trap.GetWeapon()->GetId(), 120);
    EXPECT_EQ(trap.GetDetectLevel(), 3);

    IntrusivePtr<StuffPrototype> armourTrap = repository.FindStuffPrototype(601);
    ASSERT_NE(armourTrap, nullptr);
    // Trap 601 stays in the repository without its weapon, so users of GetWeapon must handle null.
    EXPECT_EQ(static_cast<const TrapPrototype&>(*armourTrap).GetWeapon(), nullptr);

    IntrusivePtr<StuffPrototype> eye = repository.FindStuffPrototype(650);
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(static_cast<const ImplantantPrototype&>(*eye).GetPerk(), nullptr);
    // Pointer equality: the implant refers to the repository's own perk and not to a second one
    // with the same values.
    EXPECT_EQ(static_cast<const ImplantantPrototype&>(*eye).GetPerk(), repository.FindPerk(UnitPerks, 7));
    IntrusivePtr<StuffPrototype> wrong = repository.FindStuffPrototype(651);
    ASSERT_NE(wrong, nullptr) << "a wrong perk id keeps the implant";
    EXPECT_EQ(static_cast<const ImplantantPrototype&>(*wrong).GetPerk(), nullptr);
}

TEST(StuffRepository, ListsByKindAndByWeaponType)
{
    StuffRepository& repository = UseStuffFixture("main");
    // Must stay the first query. The next line loads the folder, after which the same question for
    // type 4 gives three ids.
    EXPECT_TRUE(repository.GetPrototypeIdsForWeaponType(4).empty()) << "it does not load";
    EXPECT_EQ(repository.GetPrototypeIdsOfKind(StuffTrap), (std::vector<int16_t>{601, 602}));
    // The ids are not sorted by number: 120 comes before 101. Code that needs an order has to sort
    // them itself.
    EXPECT_EQ(repository.GetPrototypeIdsOfKind(StuffWeapon), (std::vector<int16_t>{120, 101, 102, 300}));
    EXPECT_TRUE(repository.GetPrototypeIdsOfKind(StuffSilencer).empty()) << "a silencer group is not read";
    // The sword upgrade carries weapon 101; upgrade 701 carries armour.
    EXPECT_EQ(repository.GetPrototypeIdsForWeaponType(4), (std::vector<int16_t>{700, 101, 102}));
    // 120 is the weapon that trap 602 refers to; the trap itself is not listed, unlike the upgrade
    // above.
    EXPECT_EQ(repository.GetPrototypeIdsForWeaponType(10), (std::vector<int16_t>{120}));
}

TEST(StuffRepository, UpgradesKeepTheirCompletePairs)
{
    StuffRepository& repository = UseStuffFixture("main");
    IntrusivePtr<StuffPrototype> sword = repository.FindStuffPrototype(700);
    ASSERT_NE(sword, nullptr);
    const StuffUpgrade& upgrade = static_cast<const StuffUpgrade&>(*sword);
    // Type 3 is the sword. Upgrade 701 below has a type name that matches none, which gives -1 but
    // does not reject the upgrade.
    EXPECT_EQ(upgrade.GetType(), 3);
    EXPECT_EQ(upgrade.GetFreeProtoId(), 101);
    // Installing maps the prototype of the weapon as it is to the one it becomes: 101 turns into
    // 102. A prototype without a pair gives 0, which means that the upgrade does not fit.
    EXPECT_EQ(upgrade.GetInstalledProtoId(101), 102);
    EXPECT_EQ(upgrade.GetInstalledProtoId(103), 0) << "a pair without installedprotoid is dropped";
    EXPECT_EQ(upgrade.GetInstalledProtoId(104), 9);
    IntrusivePtr<StuffPrototype> other = repository.FindStuffPrototype(701);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<const StuffUpgrade&>(*other).GetType(), -1) << "names compare exactly";
}

TEST(StuffRepository, UnknownIdsWarnAndGiveNull)
{
    StuffRepository& repository = UseStuffFixture("main");
    // Loads everything before the capture, so the three lines below are those of the lookups.
    repository.LoadAll();
    LogCapture log;
    // Ids are signed 16-bit numbers but are reported unsigned: 65536 - 2 = 65534.
    EXPECT_EQ(repository.FindStuffPrototype(-2), nullptr);
    EXPECT_EQ(repository.FindPlayerAbility(5), nullptr);
    EXPECT_EQ(repository.FindPerk(ClanPerks, 4), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Stuff not found. id: 65534", "PlayerAbility not found: 5",
                                                        "Clan Perk not found: 4"}));
}

TEST(StuffRepository, AnotherPerkKindGivesNullQuietlyAndLoadsNothing)
{
    StuffRepository& repository = UseStuffFixture("main");
    LogCapture log;
    // 2 and -1 lie on either side of the two known perk kinds.
    EXPECT_EQ(repository.FindPerk(2, 7), nullptr);
    EXPECT_EQ(repository.FindPerk(-1, 7), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    // A known kind gives a list even when nothing is loaded, so it may be dereferenced; an unknown
    // kind gives null. Empty lists show that the lookups above started no load.
    EXPECT_TRUE(repository.GetPerkList(UnitPerks)->empty());
    EXPECT_TRUE(repository.GetPerkList(ClanPerks)->empty());
    EXPECT_EQ(repository.GetPerkList(2), nullptr);
    EXPECT_TRUE(repository.GetStuff().empty());
}

TEST(StuffRepository, ATrapAloneWithAnUnknownWeaponLoadsOnceAndWarnsOnce)
{
    StuffRepository& repository = UseStuffFixture("lonetrap");
    LogCapture log;
    // Resolving weapon 99 is a lookup in the middle of the load, when the repository is still
    // empty. It must not start a second load, which would double the hint and the warning.
    IntrusivePtr<StuffPrototype> trap = repository.FindStuffPrototype(610);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Stuff prototypes loaded: 1"), 1u);
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Cannot find Trap weapon. ID: 99"});
    EXPECT_EQ(repository.GetStuff().size(), 1u);
}

TEST(StuffRepository, AFolderThatYieldsNothingIsReadAgain)
{
    StuffRepository& repository = UseStuffFixture("none");
    LogCapture log;
    EXPECT_EQ(repository.FindStuffPrototype(1), nullptr);
    // An empty result does not count as loaded, so the second call reads the folder again and both
    // messages appear twice. A repository that holds something is not read again.
    EXPECT_EQ(repository.FindStuffPrototype(1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Stuff prototypes loaded: 0"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Stuff not found. id: 1"), 2u);
}

} // namespace
