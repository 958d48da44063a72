/*
 * Encodes records with chosen values and compares the bytes, the sizes or single offsets with
 * numbers worked out by hand from the layouts. Records that can be read are also taken back
 * through a PeerReader and either compared field by field or encoded again. Truncated input, false
 * counts and unknown kinds must make Read return false. KindOfFixture stands in for the prototype
 * table that an item's Read needs.
 */
#include "peer/PeerItemRecords.h"

#include <gtest/gtest.h>

#include <string>

// Known answers from the wire layouts, byte by byte or by size, so that the
// encoders are checked against the layouts and not against the client.

namespace
{

// The 16-bit little-endian value at an offset.
int16_t Word(const PeerBytes& bytes, size_t offset)
{
    // The bytes 0x84, 0x03 give 0x0384, or 900. The offset is not checked, so both bytes must
    // exist.
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

PeerBytes Joined(PeerBytes head, const PeerBytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

int32_t KindOfFixture(uint16_t prototypeId)
{
    // The hundreds pick the kind: 201 / 100 is 2, a weapon, and 1000 / 100 is 10, a note. An id
    // such as 500 is unknown.
    switch (prototypeId / 100)
    {
    case 1: return PeerArmor;
    case 2: return PeerWeapon;
    case 3: return PeerMedikit;
    case 10: return PeerNote;
    default: return -1;
    }
}

} // namespace

TEST(PeerItemRecords, EachKindWritesItsOwnTail)
{
    PeerBytes head = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // id
                      0xC8, 0x00,                                     // prototype 200
                      0x02, 0x00, 0x5A, 0x00};                        // count 2, attrition 90
    // 0x0320 and 0x0384 have two different bytes each, so a swapped byte order in the upgrade ids
    // would show.
    PeerStuffItem weapon = PeerStuffItem::Weapon(0x0102030405060708, 200, {0x0320, 0, 0, 0, 0x0384}, {3, 0, 7});
    weapon.count = 2;
    weapon.attrition = 90;
    EXPECT_EQ(PeerEncode(weapon), Joined(head, {0x20, 0x03, 0, 0, 0, 0, 0, 0, 0x84, 0x03, 0x03, 0x00, 0x07}));

    // Only the kind changes; the upgrade ids stay set in the copy and must not reach the wire.
    PeerStuffItem armour = weapon;
    armour.kind = PeerArmor;
    EXPECT_EQ(PeerEncode(armour), Joined(head, {0x03, 0x00, 0x07})) << "armour carries only its modifications";

    PeerStuffItem note = weapon;
    note.kind = PeerNote;
    note.note = "hi";
    // The text comes after its length as a 16-bit value, here 2.
    EXPECT_EQ(PeerEncode(note), Joined(head, {0x02, 0x00, 'h', 'i'}));

    for (int32_t kind : {PeerMedikit, PeerTrap, PeerSupply, PeerOptic, PeerImplant, PeerUpgrade, PeerSilencer,
                         PeerLaserPointer})
    {
        // Copied from the note, so text, upgrade ids and modifications are all set and must all be
        // left out.
        PeerStuffItem plain = note;
        plain.kind = kind;
        EXPECT_EQ(PeerEncode(plain), head) << "kind " << kind << " has no tail";
    }
}

TEST(PeerItemRecords, AContainerOfAMedikitAndAWeaponIsTwelvePlusFourteenPlusTwentySevenBytes)
{
    PeerContainer container;
    // An empty container is its id, capacity and count: 8 + 2 + 2.
    EXPECT_EQ(PeerEncode(container).size(), 12u);
    container.items.push_back(PeerStuffItem::Plain(1, 300, PeerMedikit, 3));
    container.items.push_back(PeerStuffItem::Weapon(2, 200));
    PeerBytes bytes = PeerEncode(container);
    // The weapon's 27 bytes are the 14 fixed ones, five upgrade ids of 2 bytes and three
    // modifications.
    EXPECT_EQ(bytes.size(), 12u + 14u + 27u);
    EXPECT_EQ(Word(bytes, 10), 2) << "the count follows the id and the capacity";

    container.count = 5;
    EXPECT_EQ(Word(PeerEncode(container), 10), 5) << "a count set by the test is written as it is";
}

TEST(PeerItemRecords, ContainersReadBackWithTheKindsOfTheirPrototypes)
{
    PeerContainer sent;
    sent.id = -9;
    sent.capacity = 12;
    // One item of each tail form, with the plain one last: a tail read at the wrong length would
    // shift what follows.
    sent.items = {PeerStuffItem::Armor(4, 100, {1, 2, 3}), PeerStuffItem::Weapon(5, 201, {1, 2, 3, 4, 5}, {6, 7, 8}),
                  PeerStuffItem::Note(6, 1000, "note"), PeerStuffItem::Plain(7, 300, PeerMedikit, 4)};
    PeerBytes bytes = PeerEncode(sent);
    PeerReader reader(bytes);
    PeerContainer read;
    ASSERT_TRUE(read.Read(reader, KindOfFixture));
    EXPECT_EQ(reader.Left(), 0u);
    // The structs have no equality operator, so encoding again stands in for comparing them.
    EXPECT_EQ(PeerEncode(read), bytes);

    // The bytes are complete, so only the lookup of prototype 500 can make the read fail. The trap
    // kind set here is not on the wire.
    PeerBytes unknown = PeerEncode(PeerContainer{1, 1, {PeerStuffItem::Plain(1, 500, PeerTrap)}, {}});
    PeerReader unknownReader(unknown);
    EXPECT_FALSE(read.Read(unknownReader, KindOfFixture)) << "an item of an unknown kind cannot be framed";

    // The cuts fall in the container's head, in the items' fixed parts and in their tails, and
    // none may pass for a shorter container.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        PeerBytes shorter(bytes.begin(), bytes.begin() + cut);
        PeerReader shortReader(shorter);
        EXPECT_FALSE(read.Read(shortReader, KindOfFixture)) << "cut at " << cut;
    }
}

TEST(PeerItemRecords, AProfileWithoutAbilitiesAndNameIs122Bytes)
{
    PeerProfile profile;
    profile.name.clear();
    PeerBytes bytes = PeerEncode(profile);
    // An empty name still takes its 2 length bytes and an empty ability set its 2 count bytes.
    EXPECT_EQ(bytes.size(), 122u);
    EXPECT_EQ(bytes.back(), 0) << "last flag 0, then the donation mark";

    profile.lastFlag = 1;
    profile.extraValue = 0x0102030405060708;
    bytes = PeerEncode(profile);
    // The 121 bytes up to and including the last flag stay; 8 bytes of extra value replace the
    // single mark.
    ASSERT_EQ(bytes.size(), 129u);
    EXPECT_EQ(bytes[120], 1);
    EXPECT_EQ(bytes[121], 0x08);
    EXPECT_EQ(bytes[128], 0x01);

    profile.abilities.entries = {{-2, 0x0304}, {30, 5}};
    // Each ability adds 3 bytes, one for the type and two for the value.
    EXPECT_EQ(PeerEncode(profile).size(), 129u + 6u);
}

TEST(PeerItemRecords, TheProfileWritesDamageBeforeTheGameCounts)
{
    PeerProfile profile;
    profile.name = "A";
    profile.damageGiven = 0x11;
    profile.gamesWon = 0x22;
    PeerBytes bytes = PeerEncode(profile);
    // id 8, abilities 2, team 24, flags 1, area 2, clan 2, name 3, male 1,
    // level 2, experience 8, three times 24, units killed and lost 8.
    const size_t damage = 8 + 2 + 24 + 1 + 2 + 2 + 3 + 1 + 2 + 8 + 24 + 8;
    EXPECT_EQ(bytes[damage], 0x11);
    // The damage given and the damage taken, 8 bytes each, lie between the two offsets.
    EXPECT_EQ(bytes[damage + 16], 0x22);
}

TEST(PeerItemRecords, AUnitWithoutStatsEndsAtItsFlag)
{
    PeerUnit unit;
    unit.name = "Vera";
    // The 6 is the name "Vera" with its 2 length bytes, and the 24 is three equipped ids of 8
    // bytes; the whole head is 255 bytes.
    const size_t head = 8 + 8 + 6 + 24 + PeerUnitFace::kSize + 1;
    EXPECT_EQ(PeerUnitFace::kSize, 208u);
    EXPECT_EQ(PeerEncode(unit).size(), head + 24 + 2) << "flag 0: the stats follow";
    unit.stats.perks = {1, 3};
    EXPECT_EQ(PeerEncode(unit).size(), head + 24 + 2 + 4);
    // The two perks stay set, which shows that the flag alone leaves the stats out.
    unit.statsOmitted = 1;
    PeerBytes bytes = PeerEncode(unit);
    EXPECT_EQ(bytes.size(), head);
    EXPECT_EQ(bytes.back(), 1);
}

TEST(PeerItemRecords, UnitStatsReadBackAndRefuseACountBeyondTheirBytes)
{
    PeerUnitStats sent;
    for (size_t s = 0; s < PeerUnitStats::kSkills; ++s)
        sent.skills[s] = static_cast<int16_t>(100 + s);
    // Unsorted ids show that the order is kept, and 0xFFFF that the highest id is an ordinary
    // perk.
    sent.perks = {9, 2, 0xFFFF};
    PeerBytes bytes = PeerEncode(sent);
    ASSERT_EQ(bytes.size(), 24u + 2u + 6u);
    PeerReader reader(bytes);
    PeerUnitStats read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(read.skills, sent.skills);
    EXPECT_EQ(read.perks, sent.perks);

    // Four perks need 8 bytes, but only the 6 of the three real ones follow.
    sent.count = 4;
    PeerBytes inflated = PeerEncode(sent);
    PeerReader inflatedReader(inflated);
    EXPECT_FALSE(read.Read(inflatedReader));

    // A negative count is valid and means no perks; the three ids behind it stay unread.
    sent.count = -1;
    PeerBytes negative = PeerEncode(sent);
    PeerReader negativeReader(negative);
    ASSERT_TRUE(read.Read(negativeReader));
    EXPECT_TRUE(read.perks.empty());
}

// Bytes 0x01 to 0x23: every field of the block shows where it was taken from.
TEST(PeerItemRecords, TheEquippedStuffBlockHasEveryFieldAtItsOffset)
{
    PeerBytes bytes;
    for (size_t i = 0; i < PeerEquippedStuff::kSize; ++i)
        bytes.push_back(static_cast<uint8_t>(i + 1));
    PeerReader reader(bytes);
    PeerEquippedStuff block;
    ASSERT_TRUE(block.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    for (size_t w = 0; w < 2; ++w)
    {
        // Within an entry the prototype id is at 0, the upgrade ids at 2 to 11 and the
        // modifications at 12 to 14.
        const size_t entry = 15 * w;
        EXPECT_EQ(block.weapons[w].prototypeId, Word(bytes, entry));
        for (size_t u = 0; u < 5; ++u)
            EXPECT_EQ(block.weapons[w].upgradeIds[u], Word(bytes, entry + 2 + 2 * u)) << "weapon " << w << " upgrade " << u;
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(block.weapons[w].modifications[m], bytes[entry + 12 + m]);
    }
    // The armour follows the two entries, at 2 * 15; its bytes 0x1F and 0x20 give 0x201F.
    EXPECT_EQ(block.armorId, Word(bytes, 30));
    for (size_t m = 0; m < 3; ++m)
        EXPECT_EQ(block.armorModifications[m], bytes[32 + m]);
    EXPECT_EQ(PeerEncode(block), bytes);

    // One byte less cuts the last armour modification, so the failure must come from the very last
    // field.
    PeerBytes shorter(bytes.begin(), bytes.end() - 1);
    PeerReader shortReader(shorter);
    EXPECT_FALSE(block.Read(shortReader));
}

TEST(PeerItemRecords, FacesWriteBaseThenOverlayThenExpiry)
{
    PeerUnitFace face;
    face.base[0] = 0x01020304;
    face.overlay[12] = 0x05;
    face.expiry[12] = -2;
    PeerBytes bytes = PeerEncode(face);
    ASSERT_EQ(bytes.size(), PeerUnitFace::kSize);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    // The overlay starts after 13 * 4 = 52 bytes, and its slot 12 lies 12 * 4 = 48 further on.
    EXPECT_EQ(bytes[52 + 48], 0x05);
    // The expiry times start at 2 * 52 = 104, with slot 12 at 12 * 8 = 96 after that. As a 64-bit
    // value, -2 is 0xFE followed by seven bytes of 0xFF, the last at 207.
    EXPECT_EQ(bytes[104 + 96], 0xFE);
    EXPECT_EQ(bytes[207], 0xFF);
    PeerReader reader(bytes);
    PeerUnitFace read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(PeerEncode(read), bytes);
}
