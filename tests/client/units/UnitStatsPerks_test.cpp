/*
 * Checks the perk rules of UnitStats and the texts built from them, mostly through tables of named
 * cases. MakeStats builds a set from perk ids and skill values, a query or change is run on it,
 * and the result is compared with a literal. The early tests cover taking, offering, keeping and
 * losing perks, the middle ones comparison, tiers and sorting, the last ones the displayed text.
 * Expected values depend on the perk definitions behind the PerkTextTest fixture, so a change to
 * one of those can affect several tables.
 */
#include "client/units/UnitStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/LogCapture.h"
#include "client/units/PerkFixtures.h"

namespace {

// Indexes into the skill table. They serve MakeStats and GetSkill, and also FindPerksLostBy, which
// takes the index of the skill to lower.
constexpr size_t Melee = 0;
constexpr size_t Pistol = 1;
constexpr size_t Trap = 10;

using PerkRules = PerkTextTest;

// The third argument reduces the check to the level. Perk 12 needs level 3 and its lower tier, so
// with no perks held it passes at level 3 with the flag and fails at the same level without it.
TEST_F(PerkRules, LevelOnlyAsksNothingButTheLevel)
{
    const UnitStats none = MakeStats({});
    EXPECT_TRUE(none.CanTakePerk(12, 3, true)) << "tier 2 is missing, the level suffices";
    EXPECT_FALSE(none.CanTakePerk(12, 2, true));
    EXPECT_FALSE(none.CanTakePerk(12, 3, false));
    EXPECT_FALSE(none.CanTakePerk(999, 1000, true)) << "an unknown perk fails every rule";
}

// Only the level limits an offer: perk 10 is listed with no pistol points although it needs 20 of
// them. Within a family just the lowest tier not yet held is a candidate, so holding 10 at level
// 10 offers 11 but not 12, even though the level would do for both.
TEST_F(PerkRules, AvailablePerksOfferOneTierOfEachFamily)
{
    struct Case {
        const char* name;
        UnitStats stats;
        int16_t level;
        std::set<uint16_t> expected;
    };
    // The cycle 20 <-> 21 has no entry tier and is never offered; 50 and
    // 61 are pending alone in their families and stay.
    const Case cases[] = {
        {"none and only the level met: the first tier", MakeStats({}), 10, {10, 40, 50, 60, 61}},
        {"tier 1 held, tier 2 met: tier 2 without tier 3", MakeStats({10}, {{Pistol, 20}}), 10, {11, 40, 50, 60, 61}},
        {"tier 2 held: tier 3 once its level is reached", MakeStats({10, 11}, {{Pistol, 20}}), 3, {12, 40, 50, 60, 61}},
        {"tier 3 below its level is no candidate", MakeStats({10, 11}, {{Pistol, 20}}), 2, {40, 50, 60, 61}},
        {"61 takeable once 60 is held", MakeStats({60}, {{Trap, 3}}), 1000, {10, 40, 50, 61}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stats.GetAvailablePerks(c.level), c.expected) << c.name;
}

// Holding a perk is not enough, its own requirements are checked again at the given level. With 10
// and 11 held and 20 pistol points, level 2 passes and level 1 fails because of 11.
TEST_F(PerkRules, KeepingPerksChecksEveryPerkAndThePlaceholder)
{
    EXPECT_TRUE(MakeStats({10, 11}, {{Pistol, 20}}).CanKeepAllPerks(2));
    EXPECT_FALSE(MakeStats({10, 11}, {{Pistol, 20}}).CanKeepAllPerks(1)) << "11 needs level 2";
    EXPECT_FALSE(MakeStats({10, 11}).CanKeepAllPerks(1000)) << "10 needs 20 pistol points";
    // A freshly constructed set contains perk 0, which has no definition, so the check fails at
    // any level. Sets from MakeStats do not contain it.
    EXPECT_FALSE(UnitStats(UnitPerks).CanKeepAllPerks(1000)) << "the placeholder 0 is no known perk";
}

// Both bounds are inclusive: 100 pistol points and 0 trap points pass, while 101 and -1 fail.
TEST_F(PerkRules, SkillsMustLieBetweenZeroAndTheCap)
{
    EXPECT_TRUE(MakeStats({}, {{Pistol, 100}, {Trap, 0}}).AreSkillsWithinCaps(1000));
    EXPECT_FALSE(MakeStats({}, {{Pistol, 101}}).AreSkillsWithinCaps(1000));
    EXPECT_FALSE(MakeStats({}, {{Trap, -1}}).AreSkillsWithinCaps(1000));
}

// The returned count includes the removed perk itself. Taking 10 out of {10, 11, 40} gives 2,
// because 11 requires 10, and leaves {40}. A perk that is not held gives 0 and changes nothing.
TEST_F(PerkRules, RemovingAPerkRemovesWhatDependsOnIt)
{
    struct Case {
        const char* name;
        UnitStats stats;
        uint16_t removed;
        int16_t count;
        std::set<uint16_t> left;
    };
    const Case cases[] = {
        {"tier 2 falls with tier 1", MakeStats({10, 11, 40}, {{Pistol, 20}}), 10, 2, {40}},
        {"tier 3 falls with tier 2, tier 1 stays", MakeStats({10, 11, 12}, {{Pistol, 20}}), 11, 2, {10}},
        {"a perk nothing needs goes alone", MakeStats({10, 11, 40}, {{Pistol, 20}}), 40, 1, {10, 11}},
        {"a perk not held removes nothing", MakeStats({10}, {{Pistol, 20}}), 11, 0, {10}},
    };
    // Each case is copied because RemovePerkCascade changes the stats it is called on and the
    // table is const.
    for (Case c : cases) {
        EXPECT_EQ(c.stats.RemovePerkCascade(c.removed), c.count) << c.name;
        EXPECT_EQ(c.stats.GetPerks(), c.left) << c.name;
    }
}

// FindPerksLostBy works out the consequences of taking back one perk or one skill point. Perk 0
// means no perk and skill -1 means no skill. Lowering pistol from 20 to 19 breaks perk 10, and 11
// falls with it. The perk being taken back is not reported among the losses: removing 60 lists
// only 61, along with the 5 trap points.
TEST_F(PerkRules, PerksAndSkillsLostByTakingBack)
{
    struct Case {
        const char* name;
        UnitStats stats;
        uint16_t removed;
        int32_t lowered;
        std::set<uint16_t> lostPerks;
        size_t lostSkill;
        int16_t lostValue;
    };
    const Case cases[] = {
        {"a pistol point below 20 costs the aim family", MakeStats({10, 11, 60, 61}, {{Pistol, 20}, {Trap, 5}}), 0,
         int32_t(Pistol), {10, 11}, Trap, 0},
        {"the unlocking perk takes its skill and what builds on it",
         MakeStats({10, 11, 60, 61}, {{Pistol, 20}, {Trap, 5}}), 60, -1, {61}, Trap, 5},
        {"a trap point below 3 costs 61 but not the skill", MakeStats({60, 61}, {{Trap, 3}}), 0, int32_t(Trap), {61},
         Trap, 0},
    };
    for (const Case& c : cases) {
        // The result object is deliberately given the wrong kind and a leftover skill value. The
        // call has to reset both, so a caller may reuse one object without clearing it first.
        UnitStats lost(ClanPerks);
        lost.SetSkill(Melee, 7);
        EXPECT_TRUE(c.stats.FindPerksLostBy(c.removed, c.lowered, lost)) << c.name;
        EXPECT_EQ(lost.GetPerks(), c.lostPerks) << c.name;
        EXPECT_EQ(lost.GetSkill(c.lostSkill), c.lostValue) << c.name;
        EXPECT_EQ(lost.GetSkill(Melee), 0) << c.name;
        EXPECT_EQ(lost.GetKind(), UnitPerks) << c.name;
    }
    // When nothing is lost the call returns false, yet it still empties the result: the perk 40
    // put in here must be gone.
    UnitStats lost(UnitPerks);
    lost.AddPerk(40);
    const UnitStats valid = MakeStats({10, 11, 60, 61}, {{Pistol, 20}, {Trap, 5}});
    EXPECT_FALSE(valid.FindPerksLostBy(0, -1, lost));
    EXPECT_TRUE(lost.GetPerks().empty());
    EXPECT_EQ(lost.SumPositiveValues(), 0);
    EXPECT_FALSE(valid.FindPerksLostBy(0, 99, lost)) << "a skill index outside the table lowers nothing";
}

// Gains and losses are summed separately and do not cancel out. Pistol 20 to 25 and trap 0 to 2
// add 7 points, while melee 4 to 1 removes 3. Perk 30 is an implant and is counted apart from 11,
// the other added perk.
TEST_F(PerkRules, ComparingCountsAddedAndRemovedPointsAndPerks)
{
    const UnitStats before = MakeStats({10, 40}, {{Pistol, 20}, {Melee, 4}});
    const UnitStats after = MakeStats({10, 11, 30}, {{Pistol, 25}, {Melee, 1}, {Trap, 2}});
    UnitStats::Difference difference;
    ASSERT_TRUE(before.CompareWith(after, difference));
    EXPECT_EQ(difference.skillPointsAdded, 5 + 2);
    EXPECT_EQ(difference.perksAdded, 1);
    EXPECT_EQ(difference.implantPerksAdded, 1);
    EXPECT_EQ(difference.skillPointsRemoved, 3);
    EXPECT_EQ(difference.perksRemoved, 1);
    EXPECT_EQ(difference.implantPerksRemoved, 0);

    // The same comparison with the sides exchanged, so the 7 added points become 7 removed ones.
    // The difference object is reused and must not accumulate.
    ASSERT_TRUE(after.CompareWith(before, difference));
    EXPECT_EQ(difference.implantPerksRemoved, 1);
    EXPECT_EQ(difference.perksRemoved, 1);
    EXPECT_EQ(difference.skillPointsRemoved, 7);

    // Two ways to be invalid: perk 11 without the perk 10 it requires, and a skill above its cap.
    // Either one makes the comparison fail, whichever side it stands on.
    const UnitStats invalid[] = {MakeStats({11}), MakeStats({}, {{Pistol, 101}})};
    for (const UnitStats& bad : invalid) {
        EXPECT_FALSE(before.CompareWith(bad, difference));
        // The object still held the counts of the comparison above, so a sum of 0 shows that a
        // failed comparison clears it.
        EXPECT_EQ(difference.skillPointsAdded + difference.perksAdded + difference.implantPerksAdded +
                      difference.skillPointsRemoved + difference.perksRemoved + difference.implantPerksRemoved,
                  0);
        EXPECT_FALSE(bad.CompareWith(before, difference));
    }
}

// The tier counts required perks back through the same family only. Perk 12 leads over 11 to 10
// and gets 3, while 61 requires 60 from another family and stays at 1. An unknown perk gives 0, so
// 0 can be told from a real tier.
TEST_F(PerkRules, TierIsThePlaceInTheSameNamedChain)
{
    const UnitStats stats = MakeStats({});
    const std::pair<uint16_t, int> cases[] = {{10, 1}, {11, 2}, {12, 3}, {40, 1}, {61, 1}, {50, 1}, {999, 0}};
    for (const std::pair<uint16_t, int>& c : cases)
        EXPECT_EQ(stats.GetPerkTier(c.first), c.second) << c.first;
}

TEST_F(PerkRules, ACycleOfRequiredPerksEndsWithAWarning)
{
    // The capture has to exist before the first tier query, since it is the walk along the
    // required perks that logs the warning.
    LogCapture log;
    const UnitStats stats = MakeStats({});
    EXPECT_EQ(stats.GetPerkTier(20), 2);
    EXPECT_EQ(stats.GetPerkTier(21), 2);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "UnitStats: perk 20 requires itself through perk 20"));
    std::vector<UnitStats::PerkEntry> entries;
    // Both members of the cycle are at tier 2 and belong to one family, so the sorted list still
    // shows a single entry and the walk ends.
    MakeStats({20, 21}).GetSortedPerks(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].tier, 2);
}

TEST_F(PerkRules, SortedPerksShowEachFamilyAtItsHighestTier)
{
    std::vector<UnitStats::PerkEntry> entries;
    // A leftover entry shows that the output vector is replaced and not appended to. The
    // placeholder 0 added below must not appear either.
    entries.push_back({9, 9, "stale"});
    UnitStats stats = MakeStats({40, 11, 10, 60, 30});
    stats.AddPerk(0);
    stats.GetSortedPerks(entries);
    const std::vector<std::tuple<int32_t, int16_t, std::string>> expected = {
        {1, 30, "perk.implant.name"}, {1, 60, "perk.traps.name"}, {2, 11, "perk.aim.name"}, {1, 40, "perk.mixed.name"}};
    // The sizes are asserted first because the loop indexes the expected list with the positions
    // of the actual one.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(std::make_tuple(entries[i].tier, entries[i].id, entries[i].name), expected[i]) << i;
}

TEST_F(PerkRules, StatTextRoundsFractionsAndTruncatesTheRest)
{
    struct Case {
        const char* name;
        size_t feature;
        float value;
        std::string expected;
    };
    const Case cases[] = {
        {"accuracy 0.004 rounds to nothing", 8, 0.004f, ""},
        {"hit points 9.9 truncate", 2, 9.9f, "\n   hp: 9"},
        {"losses truncate toward 0", 2, -9.9f, "\n   hp: -9"},
        {"hit points below 1 show nothing", 2, 0.9f, ""},
        {"a fraction rounds half up", 16, 0.125f, "\n   resistance_blind: 13%"},
        {"members are whole", 17, 5.7f, "\n   maxmembers: 5"},
        {"not a number shows nothing", 2, std::numeric_limits<float>::quiet_NaN(), ""},
        {"beyond 32 bits is held at the bound", 0, 1e20f, "\n   maxstuffweight: 2147483647"},
        {"a fraction beyond 32 bits is held too", 8, -1e30f, "\n   accuracy: -2147483648%"},
    };
    for (const Case& c : cases) {
        // A new block per case keeps the other values at zero, and zero values produce no line, so
        // the expected text is the single line under test.
        StatBlock block;
        block.features[c.feature] = c.value;
        EXPECT_EQ(BuildStatText(block, false), c.expected) << c.name;
    }
}

// Positive lines come before negative ones, whether they stem from skills or features. The
// accuracy of 0.004 rounds away, and the effect set below adds no line at all. With colours on,
// gains also get a plus sign, and each value is closed with the reset mark.
TEST_F(PerkRules, StatTextPutsGainsFirstAndColoursThem)
{
    StatBlock block;
    block.features[2] = 9.9f;
    block.features[5] = -1.0f;
    block.features[8] = 0.004f;
    block.features[9] = 0.25f;
    block.skills[Melee] = -3;
    block.skills[Pistol] = 5;
    block.effects[0] = 1;
    EXPECT_EQ(BuildStatText(block, false), "\n   #{s_pistol} skill_pistol: 5\n   critical_chance: 25%\n   hp: 9"
                                           "\n   apmove: -1\n   #{s_melee} skill_melee: -3");
    const UnitStats stats = MakeStats({});
    EXPECT_EQ(stats.GetPerkEffectText(40), BuildStatText(block, true)) << "perk 40 carries the same bonuses";
    EXPECT_EQ(BuildStatText(block, true),
              "\n   #{s_pistol} skill_pistol: #{!0xFF22FF22}+5#{!}\n   critical_chance: #{!0xFF22FF22}+25%#{!}"
              "\n   hp: #{!0xFF22FF22}+9#{!}\n   apmove: #{!0xFFFF2200}-1#{!}"
              "\n   #{s_melee} skill_melee: #{!0xFFFF2200}-3#{!}");
    EXPECT_EQ(BuildStatText(StatBlock(), true), "");
    EXPECT_EQ(stats.GetPerkEffectText(999), "");
}

// The lines follow a fixed order: free point, level, required perk, then values. A required perk
// of a higher tier is written with its tier, so 12 asks for Aim x 2, while the tier-1 perk 60
// appears as plain Traps. Requirements already met leave no line, and the result is empty when
// none is missing.
TEST_F(PerkRules, MissingRequirementsListPointLevelPerksAndValues)
{
    struct Case {
        const char* name;
        UnitStats stats;
        uint16_t perk;
        int16_t level;
        bool freePoint;
        std::string expected;
    };
    const Case cases[] = {
        {"no point, level and a tier-2 perk", MakeStats({10}), 12, 1, false,
         "\n   freefeaturescore\n   level 3\n   feature Aim x 2"},
        {"a tier-1 perk has no count; values gains-first", MakeStats({}), 61, 1, true,
         "\n   feature Traps\n   #{s_trap} skill_trap: 3\n   hp: 500"},
        {"values met at a higher level", MakeStats({60}, {{Trap, 3}}), 61, 1000, true, ""},
        {"an implant needs no point", MakeStats({}), 30, 1, false, ""},
        {"a required perk nobody knows is skipped", MakeStats({}), 50, 1, true, ""},
        {"an unknown perk has no text", MakeStats({}), 999, 1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stats.BuildMissingRequirementsText(c.perk, c.level, c.freePoint), c.expected) << c.name;
}

// With both flags true the text opens with the coloured title, with both false it starts at the
// description. The variable parts are taken from the functions that build them, so only the
// joining and the headings are pinned down here.
TEST_F(PerkRules, PerkTextJoinsTitleDescriptionEffectsAndRequirements)
{
    const UnitStats stats = MakeStats({});
    EXPECT_EQ(stats.BuildPerkText(40, 1, true, true), "#{!0xFFFFFF22}Mixed\n#{!0xFFFFFFFF}MixedDescription"
                                                      "\n#{!0xFF33FFFF}action\n#{!0xFFFFFFFF}" +
                                                          stats.GetPerkEffectText(40));
    EXPECT_EQ(stats.BuildPerkText(12, 1, false, false), "AimDescription\n#{!0xFFFF4422}required\n#{!0xFFFFFFFF}" +
                                                            stats.BuildMissingRequirementsText(12, 1, false));
    // Guards the comparison above: with an empty requirements text it would prove nothing about
    // that section.
    EXPECT_NE(stats.BuildMissingRequirementsText(12, 1, false), "");
    EXPECT_EQ(stats.BuildPerkText(999, 1, true, true), "");
}

} // namespace
