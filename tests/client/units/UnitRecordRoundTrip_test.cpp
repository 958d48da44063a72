/*
 * Encodes unit, stats, face and equipped-stuff records on the peer's side, reads them with the
 * client's readers and compares both sides field by field. For stats and faces the way back runs
 * too: the client writes and a PeerReader decodes. The Distinct helpers build records whose values
 * tell positions apart, and the Expect helpers compare them with what was read. The fixture points
 * the shared StuffRepository at its own folder during a test, because the perks that survive a
 * read depend on it. Truncated records go through ExpectEveryCutRefused, which takes a reader and
 * a function describing the state that must not change.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/items/StuffRepository.h"
#include "client/units/EquippedStuffInfo.h"
#include "client/units/Unit.h"
#include "client/units/UnitFace.h"
#include "client/units/UnitStats.h"
#include "client/WireBytes.h"
#include "peer/PeerItemRecords.h"

// The test peer's unit records, written from the wire layouts, read by the
// client's readers (and the client's writers read back by the peer): every
// field the client keeps arrives where it was sent.

namespace {

// Unit perks 1, 2 and 3 and clan perk 1 are known.
class UnitRecordRoundTrip : public WireTest {
protected:
    // The repository is a singleton, so the folder in force before the test is remembered here and
    // put back in TearDown. Without that, later tests in the same process would look up perks in
    // these fixtures.
    void SetUp() override
    {
        WireTest::SetUp();
        m_folder = StuffRepository::Instance()->GetFolder();
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/units");
    }
    // Undoes SetUp in reverse order: the folder first, the base fixture last.
    void TearDown() override
    {
        StuffRepository::Instance()->SetFolder(m_folder);
        WireTest::TearDown();
    }

private:
    std::string m_folder;
};


// Even skills get 100 + s and odd ones -s, so skill 2 is 102 and skill 3 is -3. Neighbours
// therefore differ in size and sign, and a shifted or unsigned read shows at once. The perks keep
// the order given, which lets a test send them unsorted.
PeerUnitStats DistinctStats(std::vector<uint16_t> perks)
{
    PeerUnitStats stats;
    for (size_t s = 0; s < PeerUnitStats::kSkills; ++s)
        stats.skills[s] = int16_t(s % 2 == 0 ? 100 + s : -int16_t(s));
    stats.perks = perks;
    return stats;
}

// The perks are passed separately from the sent record because the client drops the ids it does
// not know, so the kept set can be smaller than the sent list.
void ExpectStats(const UnitStats& stats, const PeerUnitStats& sent, const std::set<uint16_t>& perks)
{
    for (size_t s = 0; s < UnitStats::SkillCount; ++s)
        EXPECT_EQ(stats.GetSkill(s), sent.skills[s]) << "skill " << s;
    EXPECT_EQ(stats.GetPerks(), perks);
}

// Base, overlay and expiry use separate number ranges, so swapping two of the arrays or two slots
// cannot go unnoticed.
PeerUnitFace DistinctFace()
{
    PeerUnitFace face;
    for (size_t slot = 0; slot < PeerUnitFace::kSlots; ++slot) {
        face.base[slot] = int32_t(1000 + slot);
        face.overlay[slot] = -int32_t(2000 + slot);
        // Both ends of the 64-bit value carry the slot: slot 2 gives 0x0300000000000002. A reader
        // that took only 32 bits, or swapped the halves, would fail.
        face.expiry[slot] = int64_t(0x0100000000000000) * int64_t(slot + 1) + int64_t(slot);
    }
    return face;
}

void ExpectFace(const UnitFace& face, const PeerUnitFace& sent)
{
    for (size_t slot = 0; slot < PeerUnitFace::kSlots; ++slot) {
        EXPECT_EQ(face.base[slot], sent.base[slot]) << "base " << slot;
        EXPECT_EQ(face.overlay[slot], sent.overlay[slot]) << "overlay " << slot;
        EXPECT_EQ(face.expiry[slot], sent.expiry[slot]) << "expiry " << slot;
    }
}

// The owner id and the second equipped id have their top bit set, which checks that 64-bit ids
// survive unsigned. The perks are sent as 3, 1 and are expected back as the set {1, 3}.
PeerUnit DistinctUnit()
{
    PeerUnit sent;
    sent.ownerId = 0x8102030405060708ULL;
    sent.unitId = 77;
    sent.name = "Vera";
    sent.equippedIds = {11, 0xF000000000000012ULL, 13};
    sent.face = DistinctFace();
    sent.stats = DistinctStats({3, 1});
    return sent;
}

// Flattens the ids, name, equipment, face and stats into one string, so that a single comparison
// before and after a refused read covers them all. A field added to Unit has to be added here too,
// or a partial change to it would pass unseen.
std::string Describe(const Unit& unit)
{
    std::string text = std::to_string(unit.GetOwnerId()) + "/" + std::to_string(unit.GetUnitId()) + "/" +
                       unit.GetName();
    for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot)
        text += "/" + std::to_string(unit.GetEquippedStuffId(slot));
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
        text += "/" + std::to_string(unit.GetFace().base[slot]) + "," + std::to_string(unit.GetFace().overlay[slot]) +
                "," + std::to_string(unit.GetFace().expiry[slot]);
    for (size_t s = 0; s < UnitStats::SkillCount; ++s)
        text += "/" + std::to_string(unit.GetStats()->GetSkill(s));
    for (uint16_t perk : unit.GetStats()->GetPerks())
        text += "/p" + std::to_string(perk);
    return text;
}

// The same bytes are read by both kinds, 0 for units and 1 for clans. Of 3, 99, 1, 2 the unit
// keeps {1, 2, 3} and the clan only {1}, since each kind looks its perks up in its own family.
TEST_F(UnitRecordRoundTrip, UnitStatsKeepEveryKnownPerkOfTheirKind)
{
    PeerUnitStats sent = DistinctStats({3, 99, 1, 2});
    PeerBytes bytes = PeerEncode(sent);

    UnitStats unit(0);
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    ASSERT_TRUE(unit.Read(*payload));
    // Dropped ids still have to be consumed. If the reader stopped early at 99, whatever follows
    // the stats in a larger message would be read from the wrong offset.
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    ExpectStats(unit, sent, {1, 2, 3});

    UnitStats clan(1);
    ASSERT_TRUE(clan.Read(*PayloadOf(bytes)));
    ExpectStats(clan, sent, {1});
}

// Runs the full circle: peer encodes, client reads and writes, peer decodes. Sending 2, 1, 3 shows
// that the client's output is sorted by id and does not echo the order of arrival.
TEST_F(UnitRecordRoundTrip, TheClientsUnitStatsReadBackOnThePeer)
{
    for (int32_t kind : {0, 1}) {
        UnitStats stats(kind);
        PeerUnitStats sent = DistinctStats({2, 1, 3});
        ASSERT_TRUE(stats.Read(*PayloadOf(PeerEncode(sent))));
        IntrusivePtr<MemoryFile> written(new MemoryFile());
        stats.Write(*written);
        PeerBytes bytes = BytesOf(written);
        PeerReader reader(bytes);
        PeerUnitStats read;
        ASSERT_TRUE(read.Read(reader)) << "kind " << kind;
        EXPECT_EQ(reader.Left(), 0u);
        EXPECT_EQ(read.skills, sent.skills);
        EXPECT_EQ(read.perks, kind == 0 ? std::vector<uint16_t>({1, 2, 3}) : std::vector<uint16_t>({1}))
            << "ascending, known perks only";
    }
    // A set that was never read still holds the placeholder perk 0, and Write sends it like an
    // ordinary id: a count of 1 followed by 0.
    UnitStats fresh(0);
    IntrusivePtr<MemoryFile> written(new MemoryFile());
    fresh.Write(*written);
    PeerBytes bytes = BytesOf(written);
    PeerReader reader(bytes);
    PeerUnitStats read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(read.perks, std::vector<uint16_t>({0})) << "a fresh set holds its placeholder";
}

// The stats start out fresh and each cut has to leave them so. The describing function joins the
// skills and the number of perks, because a refused read may touch neither.
TEST_F(UnitRecordRoundTrip, UnitStatsCutShortOrInflatedLeaveTheStatsAsTheyWere)
{
    PeerUnitStats sent = DistinctStats({1, 2});
    UnitStats stats(0);
    ExpectEveryCutRefused(PeerEncode(sent), [&stats](MemoryFile& file) { return stats.Read(file); },
                      [&stats]() {
                          std::string text;
                          for (size_t s = 0; s < UnitStats::SkillCount; ++s)
                              text += std::to_string(stats.GetSkill(s)) + ",";
                          return text + std::to_string(stats.GetPerks().size());
                      });
    // Overrides the count so that the record announces three perks while only two ids follow. The
    // read must fail as a whole, and the placeholder set {0} seen below proves that not even the
    // two present ids were taken.
    sent.count = 3;
    LogCapture log;
    EXPECT_FALSE(stats.Read(*PayloadOf(PeerEncode(sent))));
    EXPECT_EQ(stats.GetPerks(), std::set<uint16_t>({0}));
}

// Checks the face in both directions, the client's read first and then its write as decoded by the
// peer.
TEST_F(UnitRecordRoundTrip, AFaceArrivesSlotBySlotAndTheClientWritesItBackTheSame)
{
    PeerUnitFace sent = DistinctFace();
    PeerBytes bytes = PeerEncode(sent);
    UnitFace face;
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    ASSERT_TRUE(face.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    ExpectFace(face, sent);
    ExpectEveryCutRefused(bytes, [&face](MemoryFile& file) { return face.Read(file); },
                      [&face]() {
                          return std::to_string(face.base[0]) + "/" + std::to_string(face.overlay[12]) + "/" +
                                 std::to_string(face.expiry[12]);
                      });

    IntrusivePtr<MemoryFile> written(new MemoryFile());
    face.Write(*written);
    PeerBytes back = BytesOf(written);
    PeerReader reader(back);
    PeerUnitFace read;
    ASSERT_TRUE(read.Read(reader));
    // Encoding the decoded face again and comparing bytes covers the three arrays at once,
    // including their order on the wire.
    EXPECT_EQ(PeerEncode(read), bytes);
}

// Reads a complete unit in one go. The position check matters as much as the fields: the name has
// a variable length and the stats come last, so a wrong size anywhere before them would shift the
// rest.
TEST_F(UnitRecordRoundTrip, AUnitWithItsStatsArrivesWhole)
{
    PeerUnit sent = DistinctUnit();
    PeerBytes bytes = PeerEncode(sent);
    Unit unit;
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    ASSERT_TRUE(unit.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    EXPECT_EQ(unit.GetOwnerId(), sent.ownerId);
    EXPECT_EQ(unit.GetUnitId(), sent.unitId);
    EXPECT_EQ(unit.GetName(), sent.name);
    for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot)
        EXPECT_EQ(unit.GetEquippedStuffId(slot), sent.equippedIds[slot]) << "slot " << slot;
    ExpectFace(unit.GetFace(), sent.face);
    ExpectStats(*unit.GetStats(), sent.stats, {1, 3});
}

// Any nonzero flag means that no stats follow, hence 1, 7 and 255 and not just 1. The identity
// fields are still replaced.
TEST_F(UnitRecordRoundTrip, AUnitWithoutStatsKeepsTheStatsItHad)
{
    Unit unit;
    ASSERT_TRUE(unit.Read(*PayloadOf(PeerEncode(DistinctUnit()))));
    for (uint8_t flag : {1, 7, 255}) {
        PeerUnit sent = DistinctUnit();
        sent.unitId = 78 + flag;
        sent.name = "Ode";
        sent.statsOmitted = flag;
        // These stats differ from the ones already held: perk 2 against {1, 3}, and skill 0 at 5
        // against 100. Finding the old values after the read shows that nothing of them got
        // through.
        sent.stats = DistinctStats({2});
        sent.stats.skills[0] = 5;
        PeerBytes bytes = PeerEncode(sent);
        IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
        ASSERT_TRUE(unit.Read(*payload)) << "flag " << int(flag);
        EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
        EXPECT_EQ(unit.GetUnitId(), sent.unitId);
        EXPECT_EQ(unit.GetName(), "Ode");
        ExpectStats(*unit.GetStats(), DistinctUnit().stats, {1, 3});
    }
}

// Both forms of the message are cut, with stats and without, since they end at different places.
TEST_F(UnitRecordRoundTrip, UnitsCutShortAreRefusedAndLeftAsTheyWere)
{
    Unit unit;
    ASSERT_TRUE(unit.Read(*PayloadOf(PeerEncode(DistinctUnit()))));
    for (uint8_t flag : {0, 1}) {
        PeerUnit sent;
        sent.statsOmitted = flag;
        // The unit under test holds perks 1 and 3, so taking over perk 2 from a message that is
        // then refused would change its description.
        sent.stats.perks = {2};
        ExpectEveryCutRefused(PeerEncode(sent), [&unit](MemoryFile& file) { return unit.Read(file); },
                          [&unit]() { return Describe(unit); });
    }
}

// A distinct byte at every offset of the 35: each field must come from its
// own offsets, little-endian.
TEST_F(UnitRecordRoundTrip, TheEquippedStuffBlockIsDecodedFieldByField)
{
    // The bytes run from 0xA0 at offset 0 to 0xC2 at offset 34 without repeating, so a value
    // identifies the offset it was read from.
    PeerBytes bytes;
    for (size_t offset = 0; offset < PeerEquippedStuff::kSize; ++offset)
        bytes.push_back(uint8_t(0xA0 + offset));
    // Joins two bytes with the low one first. At offset 0 that is 0xA0 and 0xA1, giving 0xA1A0,
    // which as a signed 16-bit value is -24160.
    auto word = [&bytes](size_t offset) { return int16_t(bytes[offset] | (bytes[offset + 1] << 8)); };

    EquippedStuffInfo info;
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    ASSERT_TRUE(info.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(PeerEquippedStuff::kSize));
    // A weapon takes 15 bytes: a 2-byte prototype id, five 2-byte upgrades and three single-byte
    // modifications. The second weapon thus starts at 15, the armour id at 30 and the armour
    // modifications at 32.
    for (size_t w = 0; w < 2; ++w) {
        const size_t entry = 15 * w;
        EXPECT_EQ(info.weapons[w].prototypeId, word(entry)) << "weapon " << w;
        for (size_t u = 0; u < 5; ++u)
            EXPECT_EQ(info.weapons[w].upgradeIds[u], word(entry + 2 + 2 * u)) << "weapon " << w << " upgrade " << u;
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(info.weapons[w].modifications[m], bytes[entry + 12 + m]) << "weapon " << w << " mod " << m;
    }
    EXPECT_EQ(info.armorId, word(30));
    for (size_t m = 0; m < 3; ++m)
        EXPECT_EQ(info.armorModifications[m], bytes[32 + m]) << "armour mod " << m;
}

// Complements the offset test with a block encoded by the peer. Empty upgrade slots between filled
// ones must stay in place, so 800, 0, 702 may not close up, and the prototype id -2 must keep its
// sign.
TEST_F(UnitRecordRoundTrip, TheEquippedStuffBlockOfThePeerArrivesWhole)
{
    PeerEquippedStuff sent;
    sent.weapons[0] = {201, {800, 0, 702, 0, 900}, {3, 0, 5}};
    sent.weapons[1] = {-2, {1, 2, 3, 4, 5}, {6, 7, 8}};
    sent.armorId = 100;
    sent.armorModifications = {28, 29, 30};
    EquippedStuffInfo info;
    ASSERT_TRUE(info.Read(*PayloadOf(PeerEncode(sent))));
    for (size_t w = 0; w < 2; ++w) {
        EXPECT_EQ(info.weapons[w].prototypeId, sent.weapons[w].prototypeId);
        for (size_t u = 0; u < 5; ++u)
            EXPECT_EQ(info.weapons[w].upgradeIds[u], sent.weapons[w].upgradeIds[u]);
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(info.weapons[w].modifications[m], sent.weapons[w].modifications[m]);
    }
    EXPECT_EQ(info.armorId, 100);
    for (size_t m = 0; m < 3; ++m)
        EXPECT_EQ(info.armorModifications[m], sent.armorModifications[m]);

    // The cuts are made from a default block while info still holds the one read above. The
    // watched values are the second weapon's last upgrade, 5, and the armour id, 100.
    ExpectEveryCutRefused(
        PeerEncode(PeerEquippedStuff()), [&info](MemoryFile& file) { return info.Read(file); },
        [&info]() { return std::to_string(info.weapons[1].upgradeIds[4]) + "/" + std::to_string(info.armorId); });
}

} // namespace
