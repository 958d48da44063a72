/*
 * Feeds hand-written byte messages to Unit, UnitStats and EquippedStuffInfo and checks what they
 * keep, refuse and write back. Stats builds a stats record, UnitMessage puts a unit in front of
 * it, and Payload turns the bytes into a MemoryFile to read from. Written and Describe go the
 * other way and turn objects into comparable values. The later tests add assignment between stats
 * and the summing of perks, skills and level values in Apply. Known perks come from the shared
 * StuffRepository, which the fixture points at its own folder around each test.
 */
#include "client/units/Unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/units/EquippedStuffInfo.h"
#include "client/items/SkillPreset.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerPayload.h"
#include "support/LogCapture.h"

namespace {

// Unit perks 1 (hp 10, pistol 3, knockout 2), 2 (an implant: carrying
// weight 5.5) and 3 (melee -5, accuracy 0.25); clan perk 1 (member limit 10,
// hp 100).
class UnitTest : public testing::Test {
protected:
    // Has to run before any stats are read, because the reader asks the repository which perk ids
    // exist.
    void SetUp() override
    {
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/units");
    }
    // Goes back to the standard folder constant, so tests that follow in the same process do not
    // look up perks in these fixtures.
    void TearDown() override
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }

    // Writing leaves the position at the end of the file, so it is moved back to the start.
    // Otherwise the first read would find no data.
    static IntrusivePtr<MemoryFile> Payload(const PeerBytes& bytes)
    {
        IntrusivePtr<MemoryFile> file = new MemoryFile();
        file->Write(bytes.data(), long(bytes.size()));
        file->Seek(0, BaseFile::SeekBegin);
        return file;
    }

    // Skill s has the value skills[s]; then the perk count and the ids.
    static PeerBytes Stats(const std::vector<int16_t>& skills, int16_t count, const std::vector<uint16_t>& perks)
    {
        // Writes UnitStats::SkillCount values of 16 bits however many are given, filling up with
        // zeros. A short list such as {1, 2} therefore still gives a record of full length.
        PeerWriter writer;
        for (size_t skill = 0; skill < UnitStats::SkillCount; ++skill)
            writer.Int(skill < skills.size() ? skills[skill] : int16_t(0));
        // The count is passed in and not taken from the list, so tests can announce more or fewer
        // perks than actually follow.
        writer.Int(count);
        for (uint16_t id : perks)
            writer.Int(id);
        return writer.Get();
    }

    // Owner 0x0102030405060708, unit 77, "Vera", armour 11, weapons 12 and
    // 13, a face with base 5 in slot 6, then the flag and the stats.
    static PeerBytes UnitMessage(uint8_t statsOmitted, const PeerBytes& stats)
    {
        // The two ids take 16 bytes, the name 2 for its length and 4 for its letters, the three
        // equipped ids 24, and the face 208. AMessageCutShortChangesNothing derives its offsets
        // from this layout, so both have to change together.
        PeerWriter writer;
        writer.Int(uint64_t(0x0102030405060708ULL)).Int(uint64_t(77)).String("Vera");
        writer.Int(uint64_t(11)).Int(uint64_t(12)).Int(uint64_t(13));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            writer.Int(int32_t(slot == 6 ? 5 : 0));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            writer.Int(int32_t(0));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            writer.Int(int64_t(slot == 6 ? 1 : 0));
        writer.Int(statsOmitted);
        // The stats bytes are appended whatever the flag says. With flag 1 they stand for data
        // that belongs to the next record.
        return writer.Bytes(stats).Get();
    }

    // Copies the bytes out of the buffer, because the local file is gone when the function
    // returns.
    static PeerBytes Written(const UnitStats& stats)
    {
        MemoryFile file;
        stats.Write(file);
        return PeerBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    }

    // Everything a unit holds, stats by value.
    static std::string Describe(const Unit& unit)
    {
        std::string text = std::to_string(unit.GetOwnerId()) + "/" + std::to_string(unit.GetUnitId()) + "/" +
                           unit.GetName();
        for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot)
            text += "/" + std::to_string(unit.GetEquippedStuffId(slot));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            text += "/" + std::to_string(unit.GetFace().base[slot]) + "," + std::to_string(unit.GetFace().expiry[slot]);
        // Uses the serialized form, so a change to any skill or perk shows up without listing them
        // one by one.
        const PeerBytes stats = Written(*unit.GetStats());
        return text + "/" + std::string(stats.begin(), stats.end());
    }
};

} // namespace

// The stats exist from construction on and are of the unit kind. They hold perk 0 as a
// placeholder, which HasPerk reports but CountPerks leaves out.
TEST_F(UnitTest, AFreshUnitOwnsFreshStats)
{
    Unit unit(4, 5);
    EXPECT_EQ(unit.GetOwnerId(), 4u);
    EXPECT_EQ(unit.GetUnitId(), 5u);
    ASSERT_TRUE(unit.GetStats());
    EXPECT_EQ(unit.GetStats()->GetKind(), int32_t(UnitPerks));
    EXPECT_TRUE(unit.GetStats()->HasPerk(0));
    EXPECT_EQ(unit.GetStats()->CountPerks(), 0) << "the placeholder is not a perk";
    // A unit has three equipped ids, in slots 0 to 2, so slot 3 lies outside and must give 0.
    EXPECT_EQ(unit.GetEquippedStuffId(3), 0u);

    // The placeholder travels as a count of 1 and the id 0.
    EXPECT_EQ(Written(*unit.GetStats()), Stats({}, 1, {0}));
}

// Perks arrive as 9, 2, 1, 1: the unknown 9 is dropped, the repeated 1 is stored once, and the
// placeholder disappears. CountPerks gives 1 because it skips the implant 2. SumPositiveValues
// adds 7 and 300 and ignores the -4.
TEST_F(UnitTest, ReadsEveryFieldAndOnlyTheKnownPerks)
{
    IntrusivePtr<MemoryFile> payload = Payload(UnitMessage(0, Stats({-4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300}, 4, {9, 2, 1, 1})));
    Unit unit;
    ASSERT_TRUE(unit.Read(*payload));
    // The position must reach the end even though ids were dropped or repeated on the way.
    EXPECT_EQ(payload->GetPosition(), payload->GetSize());
    EXPECT_EQ(unit.GetOwnerId(), 0x0102030405060708ULL);
    EXPECT_EQ(unit.GetUnitId(), 77u);
    EXPECT_EQ(unit.GetName(), "Vera");
    EXPECT_EQ(unit.GetEquippedStuffId(0), 11u);
    EXPECT_EQ(unit.GetEquippedStuffId(2), 13u);
    EXPECT_EQ(unit.GetFace().base[6], 5);
    EXPECT_EQ(unit.GetFace().expiry[6], 1);
    const UnitStats& stats = *unit.GetStats();
    EXPECT_EQ(stats.GetSkill(0), -4);
    EXPECT_EQ(stats.GetSkill(11), 300);
    EXPECT_EQ(stats.GetPerks(), std::set<uint16_t>({1, 2})) << "unknown 9 dropped, the placeholder gone";
    EXPECT_EQ(stats.CountPerks(), 1) << "perk 2 is an implant";
    EXPECT_EQ(stats.SumPositiveValues(), 307);
}

TEST_F(UnitTest, TheStatsOmittedFlagKeepsTheOldStats)
{
    Unit unit;
    ASSERT_TRUE(unit.Read(*Payload(UnitMessage(0, Stats({1, 2}, 1, {3})))));
    // Holding on to the pointer allows two checks: that the unit still has the same object, and
    // that its contents are unchanged. Code that kept the stats pointer of a unit would lose touch
    // with it if Read swapped the object.
    IntrusivePtr<UnitStats> stats = unit.GetStats();
    const PeerBytes before = Written(*stats);
    // A flag without stats, and after it a further unit's bytes that must
    // stay unread.
    IntrusivePtr<MemoryFile> payload = Payload(UnitMessage(1, Stats({9, 9}, 1, {1})));
    ASSERT_TRUE(unit.Read(*payload));
    // The stats record built here serves only for its length, 24 + 2 + 2 = 28 bytes, which is what
    // must remain unread.
    EXPECT_EQ(payload->GetSize() - payload->GetPosition(), long(Stats({}, 1, {1}).size()));
    EXPECT_EQ(unit.GetStats(), stats);
    EXPECT_EQ(Written(*unit.GetStats()), before);

    // Flag 0: the same stats object takes the new values.
    ASSERT_TRUE(unit.Read(*Payload(UnitMessage(0, Stats({9, 9}, 1, {1})))));
    EXPECT_EQ(unit.GetStats(), stats);
    EXPECT_EQ(stats->GetSkill(0), 9);
    EXPECT_EQ(stats->GetPerks(), std::set<uint16_t>({1}));
}

// Every cut leaves the unit as it was, stats included.
TEST_F(UnitTest, AMessageCutShortChangesNothing)
{
    const PeerBytes full = UnitMessage(0, Stats({5, 6}, 3, {1, 2, 3}));
    Unit unit(1, 2);
    // The unit starts with stats other than those in the full message, perk 3 and skill 0 at 1, so
    // stats taken from a message that is later refused would show.
    ASSERT_TRUE(unit.Read(*Payload(UnitMessage(0, Stats({1}, 1, {3})))));
    const std::string before = Describe(unit);
    // In the owner id, after the ids, in the name's length and bytes, in
    // the equipped ids, in the face, before the flag, before the stats, in
    // the skills, in the count, in the perk ids.
    const size_t name = 16;
    // The name's length field starts at 16, so the face starts at 16 + 2 + 4 + 24 = 46 and the
    // flag stands at 46 + 208 = 254. The stats follow at 255, and the whole message is 287 bytes
    // long.
    const size_t face = name + 2 + 4 + 24;
    const size_t flag = face + 208;
    // A cut at n keeps the bytes 0 to n - 1. With flag + 25 the skills are complete and the count
    // is missing, with flag + 27 the count is there but no perk id, and the last cut lacks one
    // byte of the final id.
    const size_t cuts[] = {0,        3,        name,     name + 1, name + 4, name + 6, face - 1,
                           face + 1, flag - 1, flag,     flag + 1, flag + 20, flag + 25, flag + 27, full.size() - 1};
    for (size_t cut : cuts) {
        IntrusivePtr<MemoryFile> payload = Payload(PeerBytes(full.begin(), full.begin() + long(cut)));
        EXPECT_FALSE(unit.Read(*payload)) << cut;
        EXPECT_EQ(Describe(unit), before) << cut;
    }
    // The complete message is still accepted after all the refusals, and the description then
    // changes, which shows that Describe can see the difference.
    EXPECT_TRUE(unit.Read(*Payload(full)));
    EXPECT_NE(Describe(unit), before);
}

// The count is checked against the bytes left before any id is read: 30000 ids would need 60000
// bytes and 4 remain. Skill 0 stays at 0 although its value arrived intact, so skills are stored
// only once the count has been accepted.
TEST_F(UnitTest, APerkCountBeyondThePayloadReadsNothing)
{
    UnitStats stats(UnitPerks);
    LogCapture log;
    PeerBytes bytes = Stats({3}, 30000, {1, 3});
    ASSERT_EQ(bytes.size(), 24u + 2u + 4u);
    IntrusivePtr<MemoryFile> payload = Payload(bytes);
    EXPECT_FALSE(stats.Read(*payload));
    EXPECT_EQ(stats.GetSkill(0), 0);
    EXPECT_EQ(stats.GetPerks(), std::set<uint16_t>({0}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "UnitStats: 30000 perks cannot fit in 4 bytes"));

    // A count of 0 or below reads no ids.
    for (int16_t count : {int16_t(0), int16_t(-5)}) {
        UnitStats none(UnitPerks);
        // Such a record is valid: the skills are taken and the perk set ends up empty, without
        // even the placeholder. The id that follows the count is left alone.
        EXPECT_TRUE(none.Read(*Payload(Stats({3}, count, {1}))));
        EXPECT_TRUE(none.GetPerks().empty());
        EXPECT_EQ(none.GetSkill(0), 3);
    }
}

TEST_F(UnitTest, WriteAndAssignKeepOnlyKnownPerksAscending)
{
    UnitStats stats(UnitPerks);
    ASSERT_TRUE(stats.Read(*Payload(Stats({1, -2}, 2, {3, 1}))));
    // AddPerk accepts an id the repository does not know, and Write sends it along with the
    // others. The filter sits in Read and in Assign, which is why the copy below loses 9.
    stats.AddPerk(9);
    EXPECT_EQ(Written(stats), Stats({1, -2}, 3, {1, 3, 9}));

    // Starting from the clan kind shows that Assign takes over the kind as well. Perk 3 is known
    // only for units, so finding it in the copy means it was looked up under the new kind.
    UnitStats copy(ClanPerks);
    copy.Assign(stats);
    EXPECT_EQ(copy.GetKind(), int32_t(UnitPerks));
    EXPECT_EQ(copy.GetPerks(), std::set<uint16_t>({1, 3})) << "the repository does not know 9";
    EXPECT_EQ(copy.GetSkill(1), -2);
}

// Apply adds up three sources: the bonuses of the held perks, the unit's own skills and the level
// values. Skill 0 ends at 2 - 5 = -3 and pistol at 4 + 3 = 7, so skill values are not held at
// zero.
TEST_F(UnitTest, ApplySumsPerksSkillsAndLevels)
{
    const SkillPreset& preset = *SkillPreset::Instance();
    SkillPreset::LevelValues rows;
    // The expected sums start at level 2, since level 1 contributes nothing. They are taken from
    // the preset and not written as numbers, so new level values do not break the test.
    for (int16_t level = 2; level <= 5; ++level) {
        rows.hp += preset.SumLevelValues(level, false).hp;
        rows.force += preset.SumLevelValues(level, false).force;
    }
    // If the preset were empty, both sums would be 0 and the checks below would pass without
    // proving that levels count.
    ASSERT_NE(rows.hp, 0) << "the sample preset fills the rows";

    UnitStats stats(UnitPerks);
    ASSERT_TRUE(stats.Read(*Payload(Stats({2, 4}, 3, {1, 2, 3}))));
    StatBlock block;
    block.features[5] = 99.0f; // the block is zeroed first
    stats.Apply(block, 5);
    const int32_t pistol = FindName(SkillNames, "pistol");
    const int32_t knockout = FindName(SkillEffectNames, "knockout");
    EXPECT_FLOAT_EQ(block.features[FeatureHp], 10.0f + float(rows.hp));
    // The force of the levels goes into the carrying weight, on top of the 5.5 from perk 2.
    EXPECT_FLOAT_EQ(block.features[FeatureMaxStuffWeight], 5.5f + float(rows.force));
    EXPECT_FLOAT_EQ(block.features[FindName(UnitStatNames, "accuracy")], 0.25f);
    EXPECT_EQ(block.features[5], 0.0f);
    EXPECT_EQ(block.skills[0], 2 - 5);
    EXPECT_EQ(block.skills[pistol], 4 + 3);
    EXPECT_EQ(block.effects[knockout], 2);

    // Level 1 adds no level values.
    stats.Apply(block, 1);
    EXPECT_FLOAT_EQ(block.features[FeatureHp], 10.0f);
    EXPECT_FLOAT_EQ(block.features[FeatureMaxStuffWeight], 5.5f);

    // A clan's perks come from the clan family and its level counts for
    // nothing.
    UnitStats clan(ClanPerks);
    ASSERT_TRUE(clan.Read(*Payload(Stats({1}, 1, {1}))));
    // The block still holds the unit's values at this point. Hp of exactly 100 and a carrying
    // weight of 0 show that they were cleared, and that level 5 added nothing.
    clan.Apply(block, 5);
    EXPECT_FLOAT_EQ(block.features[FeatureHp], 100.0f);
    EXPECT_FLOAT_EQ(block.features[FeatureMaxMembers], 10.0f);
    EXPECT_EQ(block.features[FeatureMaxStuffWeight], 0.0f);
    EXPECT_EQ(block.skills[0], 1);
}

// Upgrades are numbered from their weapon, 101 to 105 and 201 to 205, so a value names its own
// place. The total is 2 * 15 + 5 = 35 bytes.
TEST_F(UnitTest, EquippedStuffInfoIsReadFieldByField)
{
    PeerWriter writer;
    for (int16_t weapon = 1; weapon <= 2; ++weapon) {
        writer.Int(int16_t(100 * weapon));
        for (int16_t upgrade = 0; upgrade < EquippedStuffInfo::UpgradeCount; ++upgrade)
            writer.Int(int16_t(100 * weapon + upgrade + 1));
        writer.Int(uint8_t(weapon)).Int(uint8_t(0x80)).Int(uint8_t(0xFF));
    }
    writer.Int(int16_t(-300)).Int(uint8_t(7)).Int(uint8_t(8)).Int(uint8_t(9));
    const PeerBytes wire = writer.Get();
    ASSERT_EQ(wire.size(), size_t(EquippedStuffInfo::WireSize));

    EquippedStuffInfo info;
    ASSERT_TRUE(info.Read(*Payload(wire)));
    EXPECT_EQ(info.weapons[0].prototypeId, 100);
    EXPECT_EQ(info.weapons[0].upgradeIds[0], 101);
    EXPECT_EQ(info.weapons[0].upgradeIds[4], 105);
    EXPECT_EQ(info.weapons[0].modifications[0], 1);
    EXPECT_EQ(info.weapons[1].prototypeId, 200);
    EXPECT_EQ(info.weapons[1].upgradeIds[2], 203);
    // Modifications are unsigned bytes: 0x80 must arrive as 128 and not as -128. The armour id
    // below is signed and keeps its -300.
    EXPECT_EQ(info.weapons[1].modifications[1], 0x80);
    EXPECT_EQ(info.weapons[1].modifications[2], 0xFF);
    EXPECT_EQ(info.armorId, -300);
    EXPECT_EQ(info.armorModifications[0], 7);
    EXPECT_EQ(info.armorModifications[2], 9);

    // Only the last byte is missing, so both weapons are complete in the payload. They must still
    // not be taken: the record is accepted whole or not at all.
    EquippedStuffInfo cut;
    EXPECT_FALSE(cut.Read(*Payload(PeerBytes(wire.begin(), wire.end() - 1))));
    EXPECT_EQ(cut.weapons[0].prototypeId, 0) << "nothing taken from a record cut short";
    EXPECT_EQ(cut.armorId, 0);
}
