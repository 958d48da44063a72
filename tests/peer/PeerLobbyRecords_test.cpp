/*
 * Encodes each lobby record through PeerEncode or a PeerWriter and compares the bytes, the total
 * size or a few telling offsets with values worked out by hand. Integers are expected low byte
 * first and texts behind a two-byte length. Games and new teams, which can also be read, go
 * through a round trip that must leave no byte over. Each test builds its own records, so the
 * order of the tests does not matter.
 */
#include "peer/PeerLobbyRecords.h"

#include <gtest/gtest.h>

// Known answers from the wire layouts, byte by byte or by size, so that the
// encoders are checked against the layouts and not against the client.

TEST(PeerLobbyRecords, APlayerEntryCarriesItsGameNameOnlyWithAnArea)
{
    PeerPlayerInfo entry = PeerPlayerInfo::Named("Al");
    entry.level = 7;
    entry.rank = -1;
    entry.clanId = 0x0102;
    entry.flags = 4;
    entry.male = 0;
    entry.afk = 1;
    entry.status = 3;
    entry.silencedUntil = 0x0A;
    entry.gameName = "g";
    // The short form stops after the flags, so the sex, afk and status values set above must not
    // show up. Rank -1 travels as FF.
    PeerBytes shortForm = {0x02, 0x00, 'A', 'l', 7, 0xFF, 0x02, 0x01, 4};
    PeerWriter writer;
    entry.Write(writer, true);
    EXPECT_EQ(writer.Get(), shortForm);

    PeerBytes noArea = shortForm;
    // The 13 bytes of the long tail: male, afk and status, eight for silencedUntil, two for area
    // -1.
    noArea.insert(noArea.end(), {0, 1, 3, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(PeerEncode(entry), noArea) << "area -1: no game name";

    entry.areaId = 0;
    PeerBytes inArea = noArea;
    inArea[inArea.size() - 2] = 0;
    inArea[inArea.size() - 1] = 0;
    inArea.insert(inArea.end(), {0x01, 0x00, 'g'});
    EXPECT_EQ(PeerEncode(entry), inArea) << "area 0: the game name follows";
}

TEST(PeerLobbyRecords, ListsWriteTheirFormAndCount)
{
    PeerPlayerList list;
    list.entries = {PeerPlayerInfo::Named("A"), PeerPlayerInfo::Named("B")};
    PeerBytes bytes = PeerEncode(list);
    // A short entry with a one-letter name takes 8 bytes: 3 for the name, then level, rank, two
    // for the clan id, flags.
    ASSERT_EQ(bytes.size(), 1u + 2u + 2 * 8u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    list.shortForm = 0;
    // An explicit count replaces the real number of entries in the header but not the entries
    // written: two still follow, while the high byte 3 lands at offset 2.
    list.count = 0x0300;
    bytes = PeerEncode(list);
    EXPECT_EQ(bytes.size(), 1u + 2u + 2 * (8u + 13u)) << "long form, area -1";
    EXPECT_EQ(bytes[2], 3);

    PeerLocationPlayerList location;
    location.entries = list.entries;
    EXPECT_EQ(PeerEncode(location).size(), 2u + 2 * 21u);

    PeerClanBriefList clans;
    clans.entries = {{-2, 9, "O"}};
    EXPECT_EQ(PeerEncode(clans), (PeerBytes{1, 0, 0xFE, 0xFF, 9, 1, 0, 'O'}));
}

TEST(PeerLobbyRecords, AClanCarriesItsFeaturesThenItsAbilities)
{
    PeerClanRecord clan;
    clan.name = "";
    clan.features.perks = {1};
    clan.abilities.entries = {{30, 2}};
    PeerBytes bytes = PeerEncode(clan);
    // id, experience, level, name, 12 skills, perk count, one perk, then the
    // ability count and one ability.
    ASSERT_EQ(bytes.size(), 2u + 8u + 2u + 2u + 24u + 2u + 2u + 2u + 3u);
    // The perk count starts at 2 + 8 + 2 + 2 + 24 = 38; each later offset is two further, as
    // counts and perk ids take two bytes.
    EXPECT_EQ(bytes[38], 1) << "the perk count";
    EXPECT_EQ(bytes[40], 1) << "the perk id";
    EXPECT_EQ(bytes[42], 1) << "the ability count";
    EXPECT_EQ(bytes[44], 30) << "the ability type";
}

TEST(PeerLobbyRecords, AnApprovalRequestPutsItsKindAfterTheText)
{
    PeerApprovalRequest request;
    request.number = 2;
    request.id = 3;
    request.text = "x";
    request.kind = 4;
    request.timeout = 5;
    // Kind 4 lies outside the kinds listed for the record, and the encoder is expected to write it
    // as it stands.
    EXPECT_EQ(PeerEncode(request),
              (PeerBytes{2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'x', 4, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(PeerLobbyRecords, GamesReadBackInBothForms)
{
    PeerGameInfo game;
    game.gameId = 0x0102030405060708;
    game.gameType = -3;
    game.turnTime = 300;
    game.creator = "c";
    game.name = "n";
    game.password = "p";
    game.seed = 0xAABBCCDD;
    PeerWriter base;
    game.WriteBase(base);
    // id 8, entry flag, kind, type, team count, turn time 2, creator 3,
    // name 3, extra byte, extra value 2.
    ASSERT_EQ(base.Get().size(), 8u + 4u + 2u + 3u + 3u + 1u + 2u);
    // Offset 10 follows the eight id bytes, the entry flag and the kind; -3 is FD in one byte.
    EXPECT_EQ(base.Get()[10], 0xFD) << "the game type as its low byte";
    PeerBytes whole = PeerEncode(game);
    ASSERT_EQ(whole.size(), base.Get().size() + 3u + 2u + 4u);
    EXPECT_EQ(whole.back(), 0xAA);

    PeerReader reader(whole);
    PeerGameInfo read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    // Encoding the copy again compares all the written fields at once.
    EXPECT_EQ(PeerEncode(read), whole);
    // Losing one byte cuts into the seed, the last field, so the whole read must fail.
    PeerBytes cut(whole.begin(), whole.end() - 1);
    PeerReader cutReader(cut);
    EXPECT_FALSE(read.Read(cutReader));
}

TEST(PeerLobbyRecords, TheSlotTableWritesOccupantsOnlyForStateOne)
{
    PeerTeamSlotTable table;
    EXPECT_EQ(PeerEncode(table), PeerBytes(20, 0)) << "ten empty slots, nobody ready";
    table.readyFlags[1] = 1;
    EXPECT_EQ(PeerEncode(table).at(11), 1) << "the ready flags follow the ten slots";
    table.slots[3] = {1, PeerPlayerInfo::Named("A")};
    // State 2 has an occupant set that must not be written; it would add another 21 bytes.
    table.slots[4] = {2, PeerPlayerInfo::Named("B")};
    table.slots[5].state = -1;
    PeerBytes bytes = PeerEncode(table);
    ASSERT_EQ(bytes.size(), 20u + 21u);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[4], 1) << "the occupant of slot 3 comes right after its state";
    EXPECT_EQ(bytes[6], 'A');
    // The occupant of slot 3 fills offsets 4 to 24, which moves the state of slot 4 from 4 to 25.
    EXPECT_EQ(bytes[25], 2);
    EXPECT_EQ(bytes[26], 0xFF);
}

TEST(PeerLobbyRecords, ANewTeamReadsBack)
{
    PeerGameTeam team;
    team.unitNames = {"a", "bb", ""};
    team.faces[1].expiry[12] = -1;
    PeerBytes bytes = PeerEncode(team);
    // Each text costs two bytes plus its letters: "Team" 6, "a" 3, "bb" 4 and the empty name 2.
    ASSERT_EQ(bytes.size(), 6u + 3u + 4u + 2u + 3 * PeerUnitFace::kSize);
    PeerReader reader(bytes);
    PeerGameTeam read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    EXPECT_EQ(read.unitNames, team.unitNames);
    EXPECT_EQ(read.faces[1].expiry[12], -1);
}

TEST(PeerLobbyRecords, TheAccountWritesItsSixFixedFieldsThenFourTexts)
{
    PeerUserAccount account;
    account.cash = 0x0102;
    account.hash = "h";
    EXPECT_EQ(PeerEncode(account),
              (PeerBytes{1, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 'h', 0, 0}));
}
