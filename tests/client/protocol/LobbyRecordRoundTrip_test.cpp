/*
 * Checks that lobby records keep their values between the test peer's encoding and the client's.
 * Most tests fill a peer record, encode it, let the client's reader take the bytes and compare
 * field by field; the game and team tests also go the other way, from the client's writer to the
 * peer's reader. The values are chosen to expose a wrong width, sign or order, with negative
 * numbers, set top bits and differing bytes. Some tests also shorten the bytes or falsify a count,
 * to see what a reader does with input that does not add up.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/items/StuffRepository.h"
#include "client/protocol/UserAccount.h"
#include "client/units/ApprovalRequest.h"
#include "client/units/ClanBrief.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameInfo.h"
#include "client/units/GameTeam.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerList.h"
#include "client/units/TeamSlotTable.h"
#include "client/WireBytes.h"
#include "client/PeerRoundTrip.h"
#include "peer/PeerLobbyRecords.h"
#include "support/ManualClock.h"

// The test peer's lobby records, written from the wire layouts, read by the
// client's readers (and the client's writers read back by the peer): every
// field the client keeps arrives where it was sent.

namespace {

class LobbyRecordRoundTrip : public WireTest {
protected:
    ManualClock clock;
};

// Every field a distinct value; the long form's too.
PeerPlayerInfo DistinctPlayer(const std::string& name, uint8_t seed)
{
    PeerPlayerInfo entry = PeerPlayerInfo::Named(name);
    entry.level = uint8_t(seed + 1);
    // Always negative, for example -5 for seed 3, so a rank read as unsigned would not match.
    entry.rank = int8_t(-int(seed) - 2);
    // Above 0x7FFF, so an id read as a signed 16-bit number would come out negative.
    entry.clanId = uint16_t(0xF000 + seed);
    entry.flags = uint8_t(64 + seed);
    entry.male = 0;
    entry.afk = 1;
    // Keeps the status within 0 to 4. Location lists sort by it, so the seed also decides where an
    // entry ends up.
    entry.status = uint8_t(seed % 5);
    // Needs all eight bytes, and they differ from each other, so a shortened or reversed value is
    // noticed.
    entry.silencedUntil = 0x0102030405060708 + seed;
    entry.areaId = int16_t(seed);
    entry.gameName = "game of " + name;
    return entry;
}

// Compares one entry in the form it was sent in. The short form carries only the name, level,
// rank, clan and flags; of the rest, the sex, status and area are checked to have kept their
// defaults.
void ExpectPlayer(const PlayerInfo& entry, const PeerPlayerInfo& sent, bool shortForm)
{
    SCOPED_TRACE(sent.name);
    EXPECT_EQ(entry.name, sent.name);
    EXPECT_EQ(entry.level, sent.level);
    EXPECT_EQ(entry.rank, sent.rank);
    EXPECT_EQ(entry.clanId, sent.clanId);
    EXPECT_EQ(entry.flags, sent.flags);
    if (shortForm) {
        // The defaults come from a fresh entry and not from written-out numbers, so the check
        // follows the class if they change.
        PlayerInfo defaults;
        EXPECT_EQ(entry.male, defaults.male);
        EXPECT_EQ(entry.status, defaults.status);
        EXPECT_EQ(entry.areaId, defaults.areaId);
        return;
    }
    EXPECT_EQ(entry.male, sent.male);
    EXPECT_EQ(entry.afk, sent.afk);
    EXPECT_EQ(entry.status, sent.status);
    EXPECT_EQ(entry.silencedUntil, sent.silencedUntil);
    EXPECT_EQ(entry.areaId, sent.areaId);
    // A game name is kept only for an entry that is in an area: with area 3 it arrives, with area
    // -2 the client's entry has an empty one although the peer's record has a name.
    EXPECT_EQ(entry.gameName, sent.areaId >= 0 ? sent.gameName : "");
}

TEST_F(LobbyRecordRoundTrip, TheAccountArrivesFieldByField)
{
    PeerUserAccount sent;
    sent.first = 9;
    // Negative and wider than 32 bits, so both the sign and the upper half must survive.
    sent.cash = -0x0102030405060708;
    // The values 2, 3 and 4 show that these fields keep the number sent and are not reduced to 0
    // or 1.
    sent.shopEnabled = 2;
    sent.playLocked = 3;
    sent.fifth = 4;
    sent.shopAccess = 0;
    sent.affiliate = "aff";
    sent.ref = "r";
    sent.hash = "5e55";
    sent.last = "end";
    PeerBytes bytes = PeerEncode(sent);
    UserAccount account;
    ASSERT_TRUE(ReadsWhole(bytes, [&account](BaseFile& file) { return account.Read(file); }));
    EXPECT_EQ(account.first, 9);
    EXPECT_EQ(account.cash, sent.cash);
    EXPECT_EQ(account.shopEnabled, 2);
    EXPECT_EQ(account.playLocked, 3);
    EXPECT_EQ(account.fifth, 4);
    EXPECT_EQ(account.shopAccess, 0);
    EXPECT_EQ(account.affiliate, "aff");
    EXPECT_EQ(account.ref, "r");
    EXPECT_EQ(account.hash, "5e55");
    EXPECT_EQ(account.last, "end");
}

// Covers four combinations, an entry in an area and one outside any, each in the long and the
// short form. The reader has to be told the form, since here the entry stands alone without a list
// that states it.
TEST_F(LobbyRecordRoundTrip, PlayerEntriesArriveInBothForms)
{
    PeerPlayerInfo inGame = DistinctPlayer("Ann", 3);
    PeerPlayerInfo nowhere = DistinctPlayer("Bo", 4);
    nowhere.areaId = -2;
    for (const PeerPlayerInfo& sent : {inGame, nowhere}) {
        for (bool shortForm : {false, true}) {
            PeerWriter writer;
            sent.Write(writer, shortForm);
            PlayerInfo entry;
            ASSERT_TRUE(ReadsWhole(writer.Get(),
                                   [&entry, shortForm](BaseFile& file) { return entry.Read(file, shortForm); }))
                << sent.name << " short " << shortForm;
            ExpectPlayer(entry, sent, shortForm);
        }
    }
}

TEST_F(LobbyRecordRoundTrip, APlayerListKeepsItsOrderInEitherForm)
{
    for (uint8_t shortForm : {1, 0}) {
        PeerPlayerList sent;
        sent.shortForm = shortForm;
        // The names are deliberately not in alphabetical order, so a list that sorted its entries
        // would fail.
        sent.entries = {DistinctPlayer("Zed", 1), DistinctPlayer("Ann", 2), DistinctPlayer("Moe", 3)};
        PeerBytes bytes = PeerEncode(sent);
        PlayerList list;
        ASSERT_TRUE(ReadsWhole(bytes, [&list](BaseFile& file) { return list.Read(file); }));
        ASSERT_EQ(list.GetCount(), 3);
        for (int32_t i = 0; i < 3; ++i)
            ExpectPlayer(*list.GetAt(i), sent.entries[size_t(i)], shortForm != 0);

        // Announces four entries while the bytes hold three. The reader runs out of data at the
        // fourth and must refuse the whole list without touching the three from the good read.
        sent.count = 4;
        LogCapture log;
        EXPECT_FALSE(list.Read(*PayloadOf(PeerEncode(sent))));
        EXPECT_EQ(list.GetCount(), 3) << "a count beyond the bytes leaves the list as it was";
    }
}

TEST_F(LobbyRecordRoundTrip, ALocationListHoldsEveryEntryInItsOwnOrder)
{
    PeerLocationPlayerList sent;
    // The seeds set the status through seed % 5: "Zed" and "ann" get 0, "Moe" 4 and "Kai" 1. "ann"
    // has to come before "Zed" at equal status, which also shows that case is ignored, since by
    // plain character codes "Z" sorts before "a".
    sent.entries = {DistinctPlayer("Zed", 0), DistinctPlayer("ann", 5), DistinctPlayer("Moe", 4),
                    DistinctPlayer("Kai", 1)};
    PeerBytes bytes = PeerEncode(sent);
    LocationPlayerList list;
    ASSERT_TRUE(ReadsWhole(bytes, [&list](BaseFile& file) { return list.Read(file); }));
    ASSERT_EQ(list.GetCount(), 4);
    for (const PeerPlayerInfo& entry : sent.entries) {
        // The client sorts this list, so the entries are matched by name and not by the index they
        // were sent at.
        IntrusivePtr<PlayerInfo> found = list.FindByName(entry.name);
        ASSERT_TRUE(found) << entry.name;
        ExpectPlayer(*found, entry, false);
    }
    // Status 0 first, then the others; "Moe" (status 4) is offline and last.
    EXPECT_EQ(list.GetAt(0)->name, "ann");
    EXPECT_EQ(list.GetAt(3)->name, "Moe");

    sent.count = 5;
    LogCapture log;
    EXPECT_FALSE(list.Read(*PayloadOf(PeerEncode(sent))));
    EXPECT_EQ(list.GetCount(), 4);
}

// Points the shared StuffRepository at the test data, which the clan's perks and member limit are
// taken from. The former folder is kept and put back in TearDown, which GoogleTest also runs after
// a failed assertion, so other tests do not see the change.
class ClanRoundTrip : public LobbyRecordRoundTrip {
protected:
    void SetUp() override
    {
        LobbyRecordRoundTrip::SetUp();
        m_folder = StuffRepository::Instance()->GetFolder();
        // Clan perk 1: member limit 10.
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/units");
    }
    void TearDown() override
    {
        StuffRepository::Instance()->SetFolder(m_folder);
        LobbyRecordRoundTrip::TearDown();
    }

private:
    std::string m_folder;
};

TEST_F(ClanRoundTrip, AClanArrivesWithItsFeaturesAndAbilities)
{
    PeerClanRecord sent;
    sent.id = -5;
    sent.experience = 0x0102030405060708;
    // Above 0x7FFF, so it arrives intact only if read as unsigned.
    sent.level = 0xF003;
    sent.name = "Owls";
    // Gives -7, 3, 13 and so on. For s = 0 the unsigned subtraction wraps, and the cast to int16_t
    // brings it back to -7.
    for (size_t s = 0; s < PeerUnitStats::kSkills; ++s)
        sent.features.skills[s] = int16_t(10 * s - 7);
    // Both perks are sent, but the test data knows only perk 1 as a clan's, so 2 must be dropped.
    // The member limit of 10 then follows from perk 1.
    sent.features.perks = {2, 1};
    // Ability -1 tests a negative key and 300 a value too large for one byte. The expected map
    // lists -1 first because std::map orders by key.
    sent.abilities.entries = {{30, 4}, {-1, 300}};
    PeerBytes bytes = PeerEncode(sent);
    // Starts with an id and a name other than those sent, so that matching values can only come
    // from the bytes.
    ClanRecord clan(0, "");
    ASSERT_TRUE(ReadsWhole(bytes, [&clan](BaseFile& file) { return clan.Read(file); }));
    EXPECT_EQ(clan.id, -5);
    EXPECT_EQ(clan.experience, sent.experience);
    EXPECT_EQ(clan.level, 0xF003);
    EXPECT_EQ(clan.name, "Owls");
    for (size_t s = 0; s < UnitStats::SkillCount; ++s)
        EXPECT_EQ(clan.features.GetSkill(s), sent.features.skills[s]) << "skill " << s;
    EXPECT_EQ(clan.features.GetPerks(), std::set<uint16_t>({1})) << "only the clan's perks are known";
    EXPECT_EQ(clan.GetMaxMembers(), 10);
    EXPECT_EQ(clan.abilities.GetValues(), (std::map<int32_t, int16_t>{{-1, 300}, {30, 4}}));
}

TEST_F(LobbyRecordRoundTrip, ClanLinesArriveInOrderAndCountsOfZeroOrBelowHoldNone)
{
    PeerClanBriefList sent;
    // The middle line has a negative id, a zero value and an empty name, and must still count as a
    // line. The 200 would turn negative in a signed byte.
    sent.entries = {{7, 200, "Owls"}, {-3, 0, ""}, {9, 1, "Hawks"}};
    PeerBytes bytes = PeerEncode(sent);
    ClanBriefList list;
    ASSERT_TRUE(ReadsWhole(bytes, [&list](BaseFile& file) { return list.Read(file); }));
    ASSERT_EQ(list.GetEntries().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetEntries()[i]->id, sent.entries[i].id);
        EXPECT_EQ(list.GetEntries()[i]->value, sent.entries[i].value);
        EXPECT_EQ(list.GetEntries()[i]->name, sent.entries[i].name);
    }
    // The list still holds the three lines read above, so the first pass also shows that a good
    // read without lines empties it. Unlike a count that is too high, a negative one is no error:
    // the read succeeds.
    for (int16_t count : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        sent.count = count;
        ASSERT_TRUE(list.Read(*PayloadOf(PeerEncode(sent)))) << count;
        EXPECT_TRUE(list.GetEntries().empty()) << count;
    }
}

TEST_F(LobbyRecordRoundTrip, AnApprovalRequestArrivesWithItsKindAfterTheText)
{
    PeerApprovalRequest sent;
    sent.number = 0x01020304;
    // Negative and wider than 32 bits, to test the sign and the full width of the id.
    sent.id = -0x0A0B0C0D0E0F;
    sent.text = "Ann";
    sent.kind = 2;
    // Beyond 32767, so a signed 16-bit timeout could not hold it.
    sent.timeout = 45000;
    PeerBytes bytes = PeerEncode(sent);
    // Built with other values than those sent, so that a field the reader skipped would be
    // noticed.
    ApprovalRequest request(0, 0, -1);
    ASSERT_TRUE(ReadsWhole(bytes, [&request](BaseFile& file) { return request.Read(file); }));
    EXPECT_EQ(request.number, sent.number);
    EXPECT_EQ(request.id, sent.id);
    EXPECT_EQ(request.text, "Ann");
    EXPECT_EQ(request.kind, 2);
    EXPECT_TRUE(request.IsKind2());
    EXPECT_EQ(request.timeout, 45000);
}

PeerGameInfo DistinctGame()
{
    PeerGameInfo sent;
    // The top bit is set and all eight bytes differ, which shows both a signed reading and a wrong
    // byte order.
    sent.gameId = 0x8877665544332211ULL;
    sent.entryFlag = 3;
    sent.kind = 2;
    sent.gameType = 1;
    sent.teamCount = 4;
    sent.turnTime = 95;
    sent.creator = "Ann";
    sent.name = "Dusk";
    sent.extraByte = 7;
    // Negative and outside the range of one byte.
    sent.extraValue = -300;
    sent.password = "pw";
    sent.mapSettingId = 0xF001;
    // The top bit is set, so a seed read as signed would come out negative.
    sent.seed = 0x80000001;
    return sent;
}

// Covers only what the base form carries. The password, map setting and seed belong to the whole
// form, so callers check those themselves. It serves both directions, whether the peer or the
// client was the writer.
void ExpectGameBase(const GameInfo& game, const PeerGameInfo& sent)
{
    EXPECT_EQ(game.gameId, sent.gameId);
    EXPECT_EQ(game.entryFlag, sent.entryFlag);
    EXPECT_EQ(game.kind, sent.kind);
    EXPECT_EQ(game.gameType, sent.gameType);
    EXPECT_EQ(game.teamCount, sent.teamCount);
    EXPECT_EQ(game.turnTime, sent.turnTime);
    EXPECT_EQ(game.creator, sent.creator);
    EXPECT_EQ(game.name, sent.name);
    EXPECT_EQ(game.extraByte, sent.extraByte);
    EXPECT_EQ(game.extraValue, sent.extraValue);
}

TEST_F(LobbyRecordRoundTrip, GamesArriveInTheBaseAndTheWholeForm)
{
    PeerGameInfo sent = DistinctGame();
    PeerWriter base;
    sent.WriteBase(base);
    GameInfo game;
    ASSERT_TRUE(ReadsWhole(base.Get(), [&game](BaseFile& file) { return game.ReadBase(file); }));
    ExpectGameBase(game, sent);
    EXPECT_EQ(game.password, "") << "the base form carries no password";

    PeerBytes whole = PeerEncode(sent);
    // A fresh object, so nothing read from the base form can stand in for a field missing here.
    GameInfo full;
    ASSERT_TRUE(ReadsWhole(whole, [&full](BaseFile& file) { return full.Read(file); }));
    ExpectGameBase(full, sent);
    EXPECT_EQ(full.password, "pw");
    EXPECT_EQ(full.mapSettingId, 0xF001);
    EXPECT_EQ(full.seed, 0x80000001u);
}

TEST_F(LobbyRecordRoundTrip, TheClientsGamesReadBackOnThePeer)
{
    GameInfo game;
    // The client's game is itself filled from the peer's bytes, so the test relies on the reader
    // checked in the test above.
    ASSERT_TRUE(game.Read(*PayloadOf(PeerEncode(DistinctGame()))));

    PeerBytes base = WrittenBy([&game](BaseFile& file) { game.WriteBase(file); });
    PeerGameInfo read;
    // A marker: reading the base form must leave the password alone, neither clearing nor
    // overwriting it.
    read.password = "untouched";
    ASSERT_TRUE(PeerReadsWhole(base, [&read](PeerReader& reader) { return read.ReadBase(reader); }));
    ExpectGameBase(game, read);
    EXPECT_EQ(read.password, "untouched");

    PeerBytes whole = WrittenBy([&game](BaseFile& file) { game.Write(file); });
    ASSERT_TRUE(PeerReadsWhole(whole, [&read](PeerReader& reader) { return read.Read(reader); }));
    // Comparing the encoded bytes covers every field the whole form writes, including the
    // password, which must have replaced the marker.
    EXPECT_EQ(PeerEncode(read), PeerEncode(DistinctGame()));
}

TEST_F(LobbyRecordRoundTrip, TheSlotTableCarriesOccupantsOnlyInOccupiedSlots)
{
    PeerTeamSlotTable sent;
    sent.slots[0] = {1, DistinctPlayer("Ann", 1)};
    sent.slots[1].state = -1;
    // State 2 is not occupied, so this player must not be written although the record holds one.
    // Were it written, the client would misread everything from there on.
    sent.slots[2] = {2, DistinctPlayer("Never", 2)};
    sent.slots[5] = {1, DistinctPlayer("Bo", 3)};
    sent.slots[9] = {1, DistinctPlayer("Cy", 4)};
    // The flags do not depend on the slots: slot 3 is ready without an occupant, slot 5 has an
    // occupant but is not ready, and -1 must keep its sign.
    sent.readyFlags = {1, 1, 0, 1, 0, 0, 0, 0, 0, -1};
    PeerBytes bytes = PeerEncode(sent);
    TeamSlotTable table;
    ASSERT_TRUE(ReadsWhole(bytes, [&table](BaseFile& file) { return table.Read(file); }));
    for (size_t slot = 0; slot < PeerTeamSlotTable::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(table.slots[slot], sent.slots[slot].state);
        if (sent.slots[slot].state == 1) {
            ASSERT_TRUE(table.occupants[slot]);
            ExpectPlayer(*table.occupants[slot], sent.slots[slot].occupant, false);
        } else {
            EXPECT_FALSE(table.occupants[slot]);
        }
        EXPECT_EQ(table.readyFlags[slot], sent.readyFlags[slot]);
    }
}

TEST_F(LobbyRecordRoundTrip, TheClientsNewTeamReadsBackOnThePeer)
{
    GameTeam team;
    team.name = "Wolves";
    // The empty name in the middle must still take its place, or the third name would move up to
    // the second unit.
    const char* names[] = {"Ada", "", "Cyd"};
    for (int32_t unit = 0; unit < GameTeam::UnitCount; ++unit) {
        team.unitNames[unit] = names[unit];
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
            // Unit and slot can both be read off the number: slot 1 of unit 2 gets 201 in base and
            // -201 in overlay, so swapped units, slots or arrays would not match.
            team.faces[unit].base[slot] = 100 * unit + slot;
            team.faces[unit].overlay[slot] = -(100 * unit + slot);
            // Widened before the shift because the results outgrow 32 bits: 3 << 30 for the third
            // unit is already 3221225472.
            team.faces[unit].expiry[slot] = int64_t(unit + 1) << (slot + 30);
        }
    }
    PeerBytes bytes = WrittenBy([&team](BaseFile& file) { team.Write(file); });
    PeerGameTeam read;
    ASSERT_TRUE(PeerReadsWhole(bytes, [&read](PeerReader& reader) { return read.Read(reader); }));
    EXPECT_EQ(read.name, "Wolves");
    for (size_t unit = 0; unit < PeerGameTeam::kUnits; ++unit) {
        EXPECT_EQ(read.unitNames[unit], names[unit]);
        for (size_t slot = 0; slot < PeerUnitFace::kSlots; ++slot) {
            EXPECT_EQ(read.faces[unit].base[slot], team.faces[unit].base[slot]);
            EXPECT_EQ(read.faces[unit].overlay[slot], team.faces[unit].overlay[slot]);
            EXPECT_EQ(read.faces[unit].expiry[slot], team.faces[unit].expiry[slot]);
        }
    }
    // Encoding the peer's copy again must give the client's exact bytes, which ties the two
    // writers to one layout.
    EXPECT_EQ(PeerEncode(read), bytes);
    // Tries lengths 0, 7, 14 and so on, all below the full size, so each attempt lacks at least
    // one byte and has to fail wherever the cut falls. Only the result counts here; what is left
    // in read is not looked at.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        PeerBytes shorter(bytes.begin(), bytes.begin() + long(cut));
        PeerReader shortReader(shorter);
        EXPECT_FALSE(read.Read(shortReader)) << "cut at " << cut;
    }
}

} // namespace
