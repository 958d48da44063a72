/*
 * Checks the clan experience curve, the rules for adding experience, and the reading of clan
 * records, clan lists and brief lists from wire bytes. The byte builders nest: ability bytes end a
 * clan record, and records or briefs follow a count to form a list. The Describe overloads turn
 * each object into text, which the cut tests compare to see that a refused read left the old
 * contents alone. The curve and experience tests need no wire fixture, while the reading tests run
 * on one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>

#include "client/WireBytes.h"
#include "client/items/ExperienceCurve.h"
#include "client/units/ClanBrief.h"
#include "client/units/ClanRecord.h"
#include "core/LogLevel.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes AbilityBytes(int16_t maxLevelValue)
{
    // The abilities are a 16-bit count, here one, and then an id in one byte and a value in 16
    // bits for each entry.
    return WireBytes().Int(uint16_t(1)).Int(int8_t(PlayerAbilitySet::MaxLevel)).Int(maxLevelValue).Bytes();
}

void SetMaxLevelAbility(ClanRecord& clan, int16_t value)
{
    // A failed ASSERT here leaves only this helper, so the calling test would run on with the old
    // abilities.
    ASSERT_TRUE(clan.abilities.Read(*PayloadOf(AbilityBytes(value))));
}

// Clan 9, level 4, with the two member perks of the sample data (and an
// unknown one, which the reader logs), skill 0 at 3 and the level ability
// at 5.
Bytes ClanBytes(int16_t id = 9, const std::string& name = "Wolves", bool unknownPerk = true)
{
    WireBytes bytes;
    bytes.Int(id).Int(int64_t(90000)).Int(uint16_t(4)).Text(name);
    bytes.Int(int16_t(3));
    // The skills have no count in front of them, so all SkillCount values must be written, zeros
    // included, or the perk count would be read from the wrong place.
    for (size_t skill = 1; skill < UnitStats::SkillCount; ++skill)
        bytes.Int(int16_t(0));
    // The count has to agree with the ids that follow: three when 999 is added below, otherwise
    // two.
    bytes.Int(int16_t(unknownPerk ? 3 : 2)).Int(uint16_t(1)).Int(uint16_t(2));
    if (unknownPerk)
        bytes.Int(uint16_t(999));
    return bytes.Append(AbilityBytes(5)).Bytes();
}

std::string Describe(const ClanRecord& clan)
{
    std::ostringstream text;
    // The perk and ability counts and the derived member feature are included so that a read which
    // changed only a nested part would show up as well.
    text << clan.id << ' ' << clan.experience << ' ' << clan.level << ' ' << clan.name << ' '
         << clan.features.GetPerks().size() << ' ' << clan.abilities.GetValues().size() << ' '
         << clan.stats.features[FeatureMaxMembers];
    return text.str();
}

std::string Describe(const ClanList& list)
{
    std::string text;
    for (const IntrusivePtr<ClanRecord>& clan : list.GetClans())
        text += Describe(*clan) + "; ";
    return text;
}

Bytes BriefBytes(int16_t id, uint8_t value, const std::string& name)
{
    return WireBytes().Int(id).Int(value).Text(name).Bytes();
}

std::string Describe(const ClanBriefList& list)
{
    std::ostringstream text;
    for (const IntrusivePtr<ClanBrief>& brief : list.GetEntries())
        text << brief->id << ':' << brief->value << ':' << brief->name << ' ';
    return text.str();
}

class ClanWire : public WireTest {};

} // namespace

// Going from level 1 to 2 costs 20000 and each later step costs 16000 more, so level 3 begins at
// 20000 + 36000 = 56000. The closed form is worked out in 64 bits, because near level 4000 it is
// far beyond 32 bits.
TEST(ClanCurve, LevelsBeginWhereTheirStepsAddUp)
{
    for (int16_t level = 1; level <= 4000; ++level) {
        const int64_t steps = level - 1;
        ASSERT_EQ(ClanRecord::ExperienceForLevel(level), 20000 * steps + 8000 * steps * (steps - 1)) << level;
    }
    EXPECT_EQ(ClanRecord::ExperienceForLevel(0), 0);
    EXPECT_EQ(ClanRecord::ExperienceForLevel(-5), 0);

    const int64_t third = ClanRecord::ExperienceForLevel(3);
    EXPECT_EQ(third, 56000);
    struct Case {
        int64_t experience;
        int16_t level;
    };
    // A level is reached exactly at its threshold: 55999 is still level 2 and 56000 is level 3.
    // Negative experience gives level 0, zero gives level 1, and amounts past the curve's end stay
    // at MaxLevel.
    for (const Case& c : {Case{third - 1, 2}, Case{third, 3}, Case{-1, 0}, Case{0, 1}, Case{19999, 1},
                          Case{20000, 2}, Case{INT64_MIN, 0}, Case{INT64_MAX, MaxLevel}})
        EXPECT_EQ(ClanRecord::LevelForExperience(c.experience), c.level) << c.experience;

    // The curve ends at the top 16-bit level without wrapping.
    const int64_t top = ClanRecord::ExperienceForLevel(MaxLevel);
    EXPECT_GT(top, ClanRecord::ExperienceForLevel(MaxLevel - 1));
    EXPECT_EQ(ClanRecord::LevelForExperience(top), MaxLevel);
    EXPECT_EQ(ClanRecord::LevelForExperience(top - 1), MaxLevel - 1);
}

TEST(ClanRecord, ExperienceStopsAtTheTopLevel)
{
    ClanRecord clan(4, "Wolves");
    SetMaxLevelAbility(clan, 5);
    // The top level is 5 plus the ability's value, here 5 + 5 = 10.
    EXPECT_EQ(clan.GetMaxLevel(), 10);
    EXPECT_TRUE(clan.AddExperience(100000));
    EXPECT_EQ(clan.experience, 100000);
    EXPECT_EQ(clan.level, 3);
    // Level 10 begins at 20000 * 9 + 8000 * 9 * 8 = 756000, and the sum is cut to that. The call
    // returns true as long as part of the amount was added, and false once the clan already stands
    // at the top.
    EXPECT_TRUE(clan.AddExperience(INT32_MAX));
    EXPECT_EQ(clan.experience, 756000);
    EXPECT_EQ(clan.level, 10);
    EXPECT_FALSE(clan.AddExperience(1));
    EXPECT_EQ(clan.experience, 756000);
}

TEST(ClanRecord, ExperienceNeverGoesDown)
{
    ClanRecord clan(4, "Wolves");
    clan.experience = 5000;
    EXPECT_FALSE(clan.AddExperience(-1));
    EXPECT_FALSE(clan.AddExperience(0));
    EXPECT_EQ(clan.experience, 5000);
    EXPECT_EQ(clan.level, 1);

    // Beyond the top (the server may say so): an addition leaves it there.
    clan.experience = 900000;
    // Top level 5 begins at 176000, so simply cutting the sum to the top would take experience
    // away from this clan. Both fields must stay as they were set.
    clan.level = 11;
    EXPECT_FALSE(clan.AddExperience(10)); // top level 5 without the ability
    EXPECT_EQ(clan.experience, 900000);
    EXPECT_EQ(clan.level, 11);
}

TEST(ClanRecord, ATopLevelNearTheLimitDoesNotWrap)
{
    ClanRecord clan(4, "Wolves");
    // With the base of 5, the value 32762 lands exactly on 32767, while the two larger ones would
    // pass the 16-bit limit and must be held at MaxLevel.
    for (int16_t value : {int16_t(32762), int16_t(32766), int16_t(INT16_MAX)}) {
        SetMaxLevelAbility(clan, value);
        EXPECT_EQ(clan.GetMaxLevel(), MaxLevel) << value;
    }
    // Only ten points are left to the top, so almost all of INT32_MAX is dropped, yet the call
    // still counts as a gain.
    clan.experience = ClanRecord::ExperienceForLevel(MaxLevel) - 10;
    EXPECT_TRUE(clan.AddExperience(INT32_MAX));
    EXPECT_EQ(clan.experience, ClanRecord::ExperienceForLevel(MaxLevel));
    EXPECT_EQ(clan.level, uint16_t(MaxLevel));
}

TEST(ClanRecord, LevelStepsAndIcon)
{
    struct Case {
        int32_t level;
        uint16_t steps;
    };
    // The result is the level minus one, and zero for levels below 1 instead of wrapping in the
    // unsigned type.
    for (const Case& c : {Case{1, 0}, Case{7, 6}, Case{2, 1}, Case{0, 0}, Case{-3, 0}, Case{MaxLevel, 32766}})
        EXPECT_EQ(SumLevelSteps(c.level), c.steps) << c.level;
    EXPECT_EQ(ClanIconMarkup(ClanRecord(12, "x")), "#{clan12}");
    EXPECT_EQ(ClanIconMarkup(ClanRecord(-3, "x")), "#{clan-3}");
}

TEST_F(ClanWire, BriefsAreReadInOrderAndFoundByTheirOwnType)
{
    const Bytes bytes = WireBytes()
                            .Int(int16_t(3))
                            .Append(BriefBytes(0, 9, "Nobody"))
                            .Append(BriefBytes(7, 200, "Wolves"))
                            .Append(BriefBytes(7, 3, "Second"))
                            .Bytes();
    // The value 200 shows that the byte is read as unsigned; read as signed it would come out as
    // -56.
    ClanBriefList list(*PayloadOf(bytes));
    EXPECT_EQ(Describe(list), "0:9:Nobody 7:200:Wolves 7:3:Second ");
    // Two entries share id 7, and the comparison of pointers shows that the first one wins.
    EXPECT_EQ(list.Find(7), list.GetEntries()[1]);
    EXPECT_EQ(list.Find(0), nullptr); // even though an entry has id 0
    EXPECT_EQ(list.Find(8), nullptr);
}

TEST_F(ClanWire, ABriefCountOfNoneOrAbove32767GivesAnEmptyList)
{
    // As signed 16-bit numbers, 32768 and 65535 are -32768 and -1, and such counts are treated
    // like zero. The read succeeds and replaces the old entry, leaving the bytes after the count
    // without effect.
    for (uint16_t count : {uint16_t(0), uint16_t(32768), uint16_t(65535)}) {
        ClanBriefList list(*PayloadOf(WireBytes().Int(int16_t(1)).Append(BriefBytes(5, 1, "Old")).Bytes()));
        ASSERT_TRUE(list.Read(*PayloadOf(WireBytes().Int(count).Append(BriefBytes(5, 1, "x")).Bytes())));
        EXPECT_TRUE(list.GetEntries().empty()) << count;
    }
}

TEST_F(ClanWire, CutBriefsLeaveTheList)
{
    ClanBriefList list(*PayloadOf(WireBytes().Int(int16_t(1)).Append(BriefBytes(5, 1, "Old")).Bytes()));
    ClanBrief brief;
    brief.name = "kept";
    const Bytes two = WireBytes().Int(int16_t(2)).Append(BriefBytes(1, 2, "A")).Append(BriefBytes(3, 4, "BB")).Bytes();
    // A cut may fall after the first entry is complete, so the list must not take over any entry
    // until the whole payload has been read.
    ExpectEveryCutRefused(
        two, [&](BaseFile& file) { return list.Read(file); }, [&] { return Describe(list); });
    ExpectEveryCutRefused(
        BriefBytes(3, 4, "BB"), [&](BaseFile& file) { return brief.Read(file); },
        [&] { return std::to_string(brief.id) + brief.name; });
    // A count that the bytes cannot hold is refused before any entry is read.
    LogCapture log;
    EXPECT_FALSE(list.Read(*PayloadOf(WireBytes().Int(int16_t(30000)).Append(BriefBytes(1, 2, "A")).Bytes())));
    // A single message tells the early refusal apart from a failure reported for one entry after
    // another.
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(Describe(list), "5:1:Old ");
}

TEST_F(ClanWire, AClanRecordIsReadFieldByField)
{
    ClanRecord clan(0, "");
    // The default bytes include the unknown perk 999, so this also shows that such a perk does not
    // make the read fail.
    ASSERT_TRUE(clan.Read(*PayloadOf(ClanBytes())));
    EXPECT_EQ(clan.id, 9);
    EXPECT_EQ(clan.experience, 90000);
    EXPECT_EQ(clan.level, 4);
    EXPECT_EQ(clan.name, "Wolves");
    EXPECT_EQ(clan.features.GetKind(), int32_t(ClanPerks));
    EXPECT_EQ(clan.features.GetSkill(0), 3);
    EXPECT_EQ(clan.features.GetPerks(), (std::set<uint16_t>{1, 2})); // the unknown perk is dropped
    EXPECT_EQ(clan.abilities.GetValue(PlayerAbilitySet::MaxLevel), 5);
    EXPECT_EQ(clan.GetMaxLevel(), 10);
    // The stat block follows the features: two perks of five members each.
    EXPECT_EQ(clan.stats.features[FeatureMaxMembers], 10.0f);
    EXPECT_EQ(clan.stats.skills[0], 3);
    EXPECT_EQ(clan.GetMaxMembers(), 10);
}

// A perk taken on the clan page counts at once, before any record is read
// again.
TEST_F(ClanWire, TheMemberLimitFollowsThePerksTakenSinceTheRead)
{
    ClanRecord clan(0, "");
    ASSERT_TRUE(clan.Read(*PayloadOf(ClanBytes())));
    // Replacing the features drops the limit to 0 although the stat block still says 10, so
    // GetMaxMembers must work from the features. Each of the two perks then adds five.
    clan.features = UnitStats(ClanPerks);
    EXPECT_EQ(clan.GetMaxMembers(), 0);
    clan.features.AddPerk(1);
    EXPECT_EQ(clan.GetMaxMembers(), 5);
    clan.features.AddPerk(2);
    EXPECT_EQ(clan.GetMaxMembers(), 10);
    EXPECT_EQ(clan.stats.features[FeatureMaxMembers], 10.0f) << "the read's block is left as it was";
}

TEST_F(ClanWire, ClanListsAreFoundByIdButNeverByNone)
{
    const Bytes bytes = WireBytes()
                            .Int(uint16_t(3))
                            .Append(ClanBytes(0, "Nobody"))
                            .Append(ClanBytes(5, "Wolves"))
                            .Append(ClanBytes(5, "Later"))
                            .Bytes();
    ClanList list(*PayloadOf(bytes));
    ASSERT_EQ(list.GetClans().size(), 3u);
    // Both id 5 records are kept in the list, but the search returns the earlier one. Id 0 stands
    // for no clan and finds nothing, even with such a record present.
    EXPECT_EQ(list.Find(5)->name, "Wolves");
    EXPECT_EQ(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(6), nullptr);
    ASSERT_TRUE(list.Read(*PayloadOf(WireBytes().Int(uint16_t(0)).Bytes())));
    EXPECT_TRUE(list.GetClans().empty());
}

TEST_F(ClanWire, CutClansLeaveTheRecordAndTheList)
{
    // Loaded before, so that only the cut is logged.
    StuffRepository::Instance()->FindPerk(ClanPerks, 1);
    ClanRecord clan(3, "Before");
    clan.experience = 77;
    // The unknown perk is left out here because the reader logs it, and that message would mix
    // with the one expected for the cut.
    ExpectEveryCutRefused(
        ClanBytes(9, "Wolves", false), [&](BaseFile& file) { return clan.Read(file); }, [&] { return Describe(clan); });

    ClanList list(*PayloadOf(WireBytes().Int(uint16_t(1)).Append(ClanBytes(4, "Old")).Bytes()));
    const Bytes two =
        WireBytes().Int(uint16_t(2)).Append(ClanBytes(1, "A", false)).Append(ClanBytes(2, "B", false)).Bytes();
    ExpectEveryCutRefused(
        two, [&](BaseFile& file) { return list.Read(file); }, [&] { return Describe(list); });

    LogCapture log;
    // Here the count is unsigned, so 60000 is a real count and not an empty list as it would be
    // for briefs. It is refused because one record's bytes cannot hold that many, and the old clan
    // stays.
    EXPECT_FALSE(list.Read(*PayloadOf(WireBytes().Int(uint16_t(60000)).Append(ClanBytes(9, "x", false)).Bytes())));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(list.GetClans().size(), 1u);
}
