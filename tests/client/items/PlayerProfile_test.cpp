/*
 * Feeds hand-built bytes to PlayerProfile and PlayerAbilitySet and checks what they hold
 * afterwards, then tests the experience curve that turns totals into levels. ProfileWire supplies
 * default field values, which a test changes before ProfileBytes encodes them. Describe flattens a
 * profile into one string, so that the tests with truncated records can compare its whole state
 * before and after. The curve is checked against fixed totals and a closed form, and AddExperience
 * is tried at the same thresholds.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"
#include "client/items/ProfileBytes.h"
#include "client/items/ExperienceCurve.h"
#include "client/items/PlayerProfile.h"

namespace {

// Byte-sized fields are cast to int because a stream would print them as characters. The quotes
// keep an empty name visible, and abilities appear as stored, without the bases that GetValue
// adds.
std::string Describe(const PlayerProfile& p)
{
    std::ostringstream text;
    text << p.extraValue << ' ' << p.playerId << ' ' << p.teamUnitIds[0] << ' ' << p.teamUnitIds[1] << ' '
         << p.teamUnitIds[2] << ' ' << int(p.flags) << ' ' << p.areaId << ' ' << p.clanId << ' ' << int(p.male) << " '"
         << p.name << "' " << p.experience << ' ' << p.level << ' ' << p.bannedUntil << ' ' << p.silencedUntil << ' '
         << p.tillTime << ' ' << p.unitsKilled << ' ' << p.unitsLost << ' ' << p.gamesWon << ' ' << p.gamesLost << ' '
         << p.gamesQuit << ' ' << p.damageGiven << ' ' << p.damageTaken << ' ' << p.statisticD << ' '
         << int(p.donationMark) << ' ' << int(p.away) << " [";
    for (const auto& entry : p.abilities->GetValues())
        text << entry.first << '=' << entry.second << ' ';
    return text.str() + "]";
}

class PlayerProfileTest : public WireTest {};

TEST_F(PlayerProfileTest, EmptyNameAndNoAbilitiesIs122BytesAndReadsInWireOrder)
{
    std::vector<uint8_t> bytes = ProfileBytes(ProfileWire{});
    ASSERT_EQ(bytes.size(), 122u);
    PlayerProfile profile(0, "", 1);
    // The record does not carry this field, so the 1 must still be there after the read; it is the
    // last number before the brackets in the expected text.
    profile.away = 1;
    IntrusivePtr<MemoryFile> file = PayloadOf(bytes);
    ASSERT_TRUE(profile.Read(*file));
    EXPECT_EQ(file->GetPosition(), 122);
    // The run 21 22 25 26 27 23 24 28 is not a mix-up: Describe prints the games before the
    // damage, so its order differs from the ascending values of the record.
    EXPECT_EQ(Describe(profile), "0 77 101 102 103 4 12 13 0 '' 3300 3 -1 500 600 21 22 25 26 27 23 24 28 0 1 []");
}

TEST_F(PlayerProfileTest, LastFlagCarriesTheExtraValueAndKeepsTheDonationMark)
{
    PlayerProfile profile(0, "", 1);
    ProfileWire marked;
    marked.donationMark = 1;
    ASSERT_TRUE(profile.Read(*PayloadOf(ProfileBytes(marked))));
    EXPECT_EQ(profile.donationMark, 1);

    ProfileWire extra;
    extra.lastFlag = 1;
    extra.extraValue = 0x1122334455667788;
    extra.name = "Ann";
    std::vector<uint8_t> bytes = ProfileBytes(extra);
    // Three bytes for the name, and seven because an extra value of eight bytes takes the place of
    // the donation mark's single byte.
    EXPECT_EQ(bytes.size(), 122u + 3 + 7);
    ASSERT_TRUE(profile.Read(*PayloadOf(bytes)));
    EXPECT_EQ(profile.extraValue, 0x1122334455667788);
    // Still the mark from the first read, since the second record brought none.
    EXPECT_EQ(profile.donationMark, 1);
    EXPECT_EQ(profile.name, "Ann");
}

TEST_F(PlayerProfileTest, AbilitiesAreReplacedInTheSetTheProfileHolds)
{
    PlayerProfile profile(0, "", 1);
    // A second reference to the set, standing in for any holder that expects to see later reads
    // without fetching the set again.
    IntrusivePtr<PlayerAbilitySet> held = profile.abilities;
    ProfileWire wire;
    // The layout is a 16-bit count, then for each entry a signed byte for the type and 16 bits for
    // the value.
    wire.abilities = WireBytes().Int(uint16_t(2)).Int(int8_t(3)).Int(int16_t(10)).Int(int8_t(-2)).Int(int16_t(4)).Bytes();
    ASSERT_TRUE(profile.Read(*PayloadOf(ProfileBytes(wire))));
    EXPECT_EQ(profile.abilities, held);
    // The stored 10 plus the base of 5 for this type. Type -2 has no base, so its 4 comes back
    // unchanged.
    EXPECT_EQ(held->GetValue(PlayerAbilitySet::Friend), 15);
    EXPECT_EQ(held->GetValue(-2), 4);
    wire.abilities = WireBytes().Int(uint16_t(0)).Bytes();
    ASSERT_TRUE(profile.Read(*PayloadOf(ProfileBytes(wire))));
    EXPECT_TRUE(held->GetValues().empty());
}

TEST_F(PlayerProfileTest, EveryCutIsRefusedOnceAndLeavesTheProfile)
{
    // Filled by a successful read first, so that a refused one has real abilities and a name to
    // spoil. The next record differs in id, name, abilities and extra value, so a partly applied
    // read would change the description.
    PlayerProfile profile(5, "Old", 1);
    ProfileWire old;
    old.abilities = WireBytes().Int(uint16_t(1)).Int(int8_t(30)).Int(int16_t(5)).Bytes();
    old.name = "Old";
    ASSERT_TRUE(profile.Read(*PayloadOf(ProfileBytes(old))));
    ProfileWire next;
    next.playerId = 99;
    next.name = "Newer";
    next.abilities = WireBytes().Int(uint16_t(2)).Int(int8_t(3)).Int(int16_t(1)).Int(int8_t(4)).Int(int16_t(2)).Bytes();
    next.lastFlag = 1;
    next.extraValue = 9;
    ExpectEveryCutRefused(
        ProfileBytes(next), [&profile](BaseFile& file) { return profile.Read(file); },
        [&profile] { return Describe(profile); });
}

TEST_F(PlayerProfileTest, EveryCutOfAnAbilitySetIsRefusedOnceAndLeavesTheSet)
{
    PlayerAbilitySet set;
    ASSERT_TRUE(set.Read(*PayloadOf(WireBytes().Int(uint16_t(1)).Int(int8_t(30)).Int(int16_t(5)).Bytes())));
    auto describe = [&set] {
        std::string text;
        for (const auto& entry : set.GetValues())
            text += std::to_string(entry.first) + "=" + std::to_string(entry.second) + " ";
        return text;
    };
    ExpectEveryCutRefused(
        WireBytes().Int(uint16_t(2)).Int(int8_t(3)).Int(int16_t(1)).Int(int8_t(4)).Int(int16_t(2)).Bytes(),
        [&set](BaseFile& file) { return set.Read(file); }, describe);
    // Fixes the actual contents as well, since a set that was empty all along would also compare
    // as unchanged.
    EXPECT_EQ(describe(), "30=5 ");
}

TEST_F(PlayerProfileTest, AnAbilityCountBeyondTheBytesLeftReadsNothing)
{
    PlayerAbilitySet set;
    LogCapture log;
    // 30000 entries of three bytes need 90000 bytes, and only three follow the count.
    IntrusivePtr<MemoryFile> file = PayloadOf(WireBytes().Int(uint16_t(30000)).Int(int8_t(3)).Int(int16_t(1)).Bytes());
    EXPECT_FALSE(set.Read(*file));
    EXPECT_EQ(log.Messages().size(), 1u);
    // Just the two bytes of the count were taken; no entry was touched.
    EXPECT_EQ(file->GetPosition(), 2);
    EXPECT_TRUE(set.GetValues().empty());
}

TEST_F(PlayerProfileTest, AbilitiesAddTheirBasesAndConsumeDownToZero)
{
    PlayerAbilitySet set;
    // The set is still empty, so these are the bare bases that GetValue adds to a stored value.
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::StorageSize), 50);
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::Friend), 5);
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::Ignore), 20);
    EXPECT_EQ(set.GetValue(0), 0);
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::MaxLevel), 0);
    // A repeated type keeps its last value; types are signed bytes.
    ASSERT_TRUE(set.Read(*PayloadOf(WireBytes()
                                        .Int(uint16_t(4))
                                        .Int(int8_t(3)).Int(int16_t(7))
                                        .Int(int8_t(3)).Int(int16_t(10))
                                        .Int(uint8_t(0xFF)).Int(int16_t(5))
                                        .Int(int8_t(2)).Int(int16_t(32760))
                                        .Bytes())));
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::Friend), 15);
    // Sent as the byte 0xFF, which is -1 as a signed type.
    EXPECT_EQ(set.GetValue(-1), 5);
    // 32760 plus the base of 50 is 32810, more than 16 signed bits hold, so the sum stops at 32767
    // and does not wrap to a negative size.
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::StorageSize), INT16_MAX);
    // Taking 7 from 5 ends at 0, not at -2.
    set.Consume(-1, 7);
    EXPECT_EQ(set.GetValue(-1), 0);
    // The visible value drops from 15 to 11, the base of 5 included.
    set.Consume(PlayerAbilitySet::Friend, 4);
    EXPECT_EQ(set.GetValue(PlayerAbilitySet::Friend), 11);
    // Consuming a type that the set does not hold must not create an entry for it.
    set.Consume(7, 1);
    EXPECT_EQ(set.GetValues().count(7), 0u);
}

TEST_F(PlayerProfileTest, TeamUnitsAndExperience)
{
    PlayerProfile profile(0, "", 1);
    ASSERT_TRUE(profile.Read(*PayloadOf(ProfileBytes(ProfileWire{}))));
    int32_t slot = -1;
    EXPECT_TRUE(profile.FindTeamUnit(102, slot));
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(profile.FindTeamUnit(5, slot));

    PlayerProfile fresh(0, "", 1);
    // Zero and negative amounts are turned down and leave the total at 0.
    EXPECT_FALSE(fresh.AddExperience(0));
    EXPECT_FALSE(fresh.AddExperience(-5));
    EXPECT_EQ(fresh.experience, 0);
    // The result tells whether the level rose: 1199 is one short of level 2, and the single point
    // after it reaches 1200.
    EXPECT_FALSE(fresh.AddExperience(1199));
    EXPECT_EQ(fresh.level, 1);
    EXPECT_TRUE(fresh.AddExperience(1));
    EXPECT_EQ(fresh.level, 2);
    // Adding 100 here would overflow 64 bits; the total stops at the largest value and the level
    // at its top.
    fresh.experience = INT64_MAX - 1;
    EXPECT_TRUE(fresh.AddExperience(100));
    EXPECT_EQ(fresh.experience, INT64_MAX);
    EXPECT_EQ(fresh.level, MaxLevel);
}

TEST(ExperienceCurve, LevelsOfTotals)
{
    struct Case {
        int64_t experience;
        int16_t level;
    };
    // Level 3 starts at 3240, which is 1200 for the first step plus 2040 for the second. A
    // negative total gives level 0, below the 1 that a total of zero gives.
    for (const Case& c : {Case{0, 1}, Case{1199, 1}, Case{1200, 2}, Case{3239, 2}, Case{3240, 3}, Case{14400, 6},
                          Case{-1, 0}, Case{INT64_MIN, 0}, Case{INT64_MAX, 32767}})
        EXPECT_EQ(LevelForXp(c.experience), c.level) << c.experience;
}

TEST(ExperienceCurve, EveryLevelStartsWhereTheClosedFormSays)
{
    // For level 6 this is 1200 * 5 + 420 * 5 * 4 = 14400. The parameter is 64 bits wide because
    // the product for level 32766 is over 450 billion.
    auto closedForm = [](int64_t level) { return 1200 * (level - 1) + 420 * (level - 1) * (level - 2); };
    // Each step is checked against the closed form, so the running sum covers
    // every level without summing from level 2 again for each one.
    int64_t start = 0;
    // The counter is wider than the 16-bit levels, so it can step past MaxLevel and end the loop
    // even if that is the highest value the narrower type holds.
    for (int32_t level = 2; level <= MaxLevel; ++level) {
        start += XpStep(level, PlayerXpBase, PlayerXpFactor);
        // Stops at the first wrong step, because the running sum would carry the error into the
        // levels after it.
        ASSERT_EQ(start, closedForm(level)) << level;
    }
    // Levels below 1 need their own case: the closed form gives -360 for level 0, while XpForLevel
    // returns 0.
    for (int16_t level : {int16_t(-3), int16_t(0), int16_t(1), int16_t(2), int16_t(3), int16_t(6), int16_t(1000),
                          int16_t(32766), MaxLevel})
        EXPECT_EQ(XpForLevel(level, PlayerXpBase, PlayerXpFactor), level < 1 ? 0 : closedForm(level)) << level;
    // The top level's start is reached exactly, and one short of it is not.
    EXPECT_EQ(LevelForXp(closedForm(MaxLevel)), MaxLevel);
    EXPECT_EQ(LevelForXp(closedForm(MaxLevel) - 1), MaxLevel - 1);
}

} // namespace
