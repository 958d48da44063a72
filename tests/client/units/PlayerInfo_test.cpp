/*
 * Tests player entries, the two lists that hold them, the order of a location list, and the rank
 * worked out from a profile's games. EntryWire and EntryBytes make the payloads in a long and a
 * short form; Describe and Names turn an entry or a list back into text to compare. Lists are read
 * either whole with Read, or by BeginRead followed by ReadMore until IsReading turns false, and
 * both ways must end alike. Several tests fill the object first, because a refused read has to
 * leave the old content in place.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"
#include "client/items/PlayerProfile.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerList.h"
#include "client/units/PlayerRank.h"
#include "gui/LanguageManager.h"
#include "gui/TextFixture.h"

namespace {

struct EntryWire {
    std::string name = "Ann";
    uint8_t level = 7;
    int8_t rank = -2;
    uint16_t clanId = 300;
    uint8_t flags = 4;
    uint8_t male = 0;
    uint8_t afk = 1;
    uint8_t status = 2;
    int64_t silencedUntil = 1234567890123;
    int16_t areaId = 5;
    std::string gameName = "Duel";
};

// The short form ends after the flags. In the long form the game name follows only when areaId is
// 0 or more, so a reader has to decode areaId before it knows whether a text comes next.
std::vector<uint8_t> EntryBytes(const EntryWire& wire, bool shortForm)
{
    WireBytes bytes;
    bytes.Text(wire.name).Int(wire.level).Int(wire.rank).Int(wire.clanId).Int(wire.flags);
    if (shortForm)
        return bytes.Bytes();
    bytes.Int(wire.male).Int(wire.afk).Int(wire.status).Int(wire.silencedUntil).Int(wire.areaId);
    if (wire.areaId >= 0)
        bytes.Text(wire.gameName);
    return bytes.Bytes();
}

EntryWire Named(const std::string& name, uint8_t status, uint8_t flags = 0)
{
    EntryWire wire;
    wire.name = name;
    wire.status = status;
    wire.flags = flags;
    return wire;
}

std::string Describe(const PlayerInfo& e)
{
    std::ostringstream text;
    text << e.name << ' ' << int(e.level) << ' ' << int(e.rank) << ' ' << e.clanId << ' ' << int(e.flags) << ' '
         << int(e.male) << ' ' << int(e.afk) << ' ' << e.status << ' ' << e.silencedUntil << ' ' << e.areaId << " '"
         << e.gameName << "'";
    return text.str();
}

// Works for both list classes because it uses GetAt alone, and relies on GetAt giving null one
// place past the end to stop.
template <class List>
std::string Names(const List& list)
{
    std::string names;
    for (int32_t i = 0; list.GetAt(i); ++i)
        names += (names.empty() ? "" : ",") + list.GetAt(i)->name;
    return names;
}

class PlayerInfoTest : public WireTest {};

TEST_F(PlayerInfoTest, LongAndShortForms)
{
    PlayerInfo entry;
    ASSERT_TRUE(entry.Read(*PayloadOf(EntryBytes(EntryWire{}, false)), false));
    EXPECT_EQ(Describe(entry), "Ann 7 -2 300 4 0 1 2 1234567890123 5 'Duel'");
    EXPECT_TRUE(entry.IsClanLeader());
    EXPECT_FALSE(entry.IsModerator());

    // No area: no game name on the wire, and none kept.
    EntryWire nowhere;
    nowhere.areaId = -1;
    std::vector<uint8_t> bytes = EntryBytes(nowhere, false);
    // The constant leaves out the letters of the name, so the three of Ann come on top; no bytes
    // for a game name are counted.
    EXPECT_EQ(bytes.size(), size_t(PlayerInfo::kLongWireSize + 3));
    ASSERT_TRUE(entry.Read(*PayloadOf(bytes), false));
    EXPECT_EQ(entry.gameName, "");

    PlayerInfo brief;
    EntryWire moderator;
    moderator.flags = 64;
    ASSERT_TRUE(brief.Read(*PayloadOf(EntryBytes(moderator, true)), true));
    // From male on, the short form brings nothing: the wire struct holds male 0, afk 1 and status
    // 2, while the entry shows its defaults 1, 0 and 0.
    EXPECT_EQ(Describe(brief), "Ann 7 -2 300 64 1 0 0 0 -1 ''");
    EXPECT_TRUE(brief.IsModerator());
    brief.Reset();
    EXPECT_EQ(Describe(brief), Describe(PlayerInfo()));
}

TEST_F(PlayerInfoTest, EveryCutOfAnEntryOrAListIsRefusedOnce)
{
    PlayerInfo entry;
    ASSERT_TRUE(entry.Read(*PayloadOf(EntryBytes(Named("Old", 0), false)), false));
    for (bool shortForm : {false, true})
        ExpectEveryCutRefused(
            EntryBytes(EntryWire{}, shortForm), [&](BaseFile& file) { return entry.Read(file, shortForm); },
            [&] { return Describe(entry); });

    LocationPlayerList location;
    // The old list has one entry and the new one two; a list that took Bob before failing on Cid
    // would show up in Names.
    ASSERT_TRUE(location.Read(*PayloadOf(WireBytes().Int(uint16_t(1)).Append(EntryBytes(Named("Old", 0), false)).Bytes())));
    ExpectEveryCutRefused(
        WireBytes()
            .Int(uint16_t(2))
            .Append(EntryBytes(Named("Bob", 0), false))
            .Append(EntryBytes(Named("Cid", 1), false))
            .Bytes(),
        [&](BaseFile& file) { return location.Read(file); }, [&] { return Names(location); });

    PlayerList page;
    ASSERT_TRUE(page.Read(*PayloadOf(WireBytes().Int(uint8_t(1)).Int(uint16_t(1)).Append(EntryBytes(Named("Old", 0), true)).Bytes())));
    for (uint8_t shortForm : {uint8_t(0), uint8_t(1)})
        ExpectEveryCutRefused(
            WireBytes()
                .Int(shortForm)
                .Int(uint16_t(2))
                .Append(EntryBytes(Named("Bob", 0), shortForm != 0))
                .Append(EntryBytes(Named("Cid", 0), shortForm != 0))
                .Bytes(),
            [&](BaseFile& file) { return page.Read(file); }, [&] { return Names(page); });
}

// A list read a slice at a time: the list keeps what it held until the last
// entry has come, then holds what one read gives; a cut in a later slice
// leaves it as it was.
TEST_F(PlayerInfoTest, AListReadInSlicesEndsAsOneReadAndACutInALaterSliceChangesNothing)
{
    WireBytes wire;
    wire.Int(uint8_t(1)).Int(uint16_t(7));
    for (int32_t i = 0; i < 7; ++i)
        wire.Append(EntryBytes(Named("P" + std::to_string(i), 0), true));
    const std::vector<uint8_t> bytes = wire.Bytes();
    PlayerList whole;
    ASSERT_TRUE(whole.Read(*PayloadOf(bytes)));
    const std::vector<uint8_t> old =
        WireBytes().Int(uint8_t(1)).Int(uint16_t(1)).Append(EntryBytes(Named("Old", 0), true)).Bytes();

    for (int64_t slice : {int64_t(1), int64_t(3), int64_t(7)}) {
        SCOPED_TRACE(slice);
        PlayerList page;
        ASSERT_TRUE(page.Read(*PayloadOf(old)));
        IntrusivePtr<MemoryFile> file = PayloadOf(bytes);
        ASSERT_TRUE(page.BeginRead(*file));
        int32_t slices = 0;
        while (page.IsReading()) {
            EXPECT_EQ(Names(page), "Old") << "nothing is taken before the last entry";
            // The budget counts entries and is set anew for each call, so a slice of 3 takes the
            // seven entries as 3, 3 and 1.
            int64_t budget = slice;
            ASSERT_TRUE(page.ReadMore(*file, budget));
            ++slices;
        }
        // Seven divided by the slice, rounded up: 7 calls for 1, (7 + 3 - 1) / 3 = 3 calls for 3,
        // and 1 call for 7. The last entry ends the reading by itself, with no extra empty call.
        EXPECT_EQ(slices, int32_t((7 + slice - 1) / slice));
        EXPECT_EQ(Names(page), Names(whole));
        EXPECT_EQ(file->GetPosition(), long(bytes.size()));
    }

    LogCapture log;
    PlayerList page;
    ASSERT_TRUE(page.Read(*PayloadOf(old)));
    // Each short entry ends with a two-byte clan id and one byte of flags. Leaving off two bytes
    // therefore breaks the seventh entry and leaves the first six whole.
    IntrusivePtr<MemoryFile> file = PayloadOf(bytes, bytes.size() - 2);
    ASSERT_TRUE(page.BeginRead(*file));
    int64_t budget = 3;
    // Three entries come through whole. The budget of 10 afterwards is more than the four left, so
    // the second call reaches the broken one.
    EXPECT_TRUE(page.ReadMore(*file, budget));
    budget = 10;
    EXPECT_FALSE(page.ReadMore(*file, budget));
    // A failed slice also ends the reading, so a loop on IsReading stops.
    EXPECT_FALSE(page.IsReading());
    EXPECT_EQ(Names(page), "Old");
    EXPECT_EQ(log.Messages().size(), 1u) << "the cut is logged once";
}

// A location list read a slice at a time is put in its order once, after
// the last entry, the same order one read gives: equals keep their arrival.
TEST_F(PlayerInfoTest, ALocationListReadInSlicesTakesItsEntriesInTheirPlacesAfterTheLast)
{
    // Statuses 0, 2 and 4 mix with a moderator and a name that comes three times. The two entries
    // of status 2, Bob and bob, compare equal, so their order can come only from arrival.
    const EntryWire arrivals[] = {Named("cid", 4), Named("Bob", 2), Named("amy", 0),
                                  Named("Bob", 0), Named("Dan", 0, 64), Named("bob", 2)};
    WireBytes wire;
    wire.Int(uint16_t(6));
    for (const EntryWire& entry : arrivals)
        wire.Append(EntryBytes(entry, false));
    const std::vector<uint8_t> bytes = wire.Bytes();
    LocationPlayerList whole;
    ASSERT_TRUE(whole.Read(*PayloadOf(bytes)));
    // Reading keeps both entries named Bob, whereas Add replaces an entry of the same name. Dan
    // leads as moderator, and cid comes last as offline.
    EXPECT_EQ(Names(whole), "Dan,amy,Bob,Bob,bob,cid");
    EXPECT_EQ(whole.GetAt(2)->status, 0) << "the Bob in the location first";

    for (int64_t slice : {int64_t(1), int64_t(4), int64_t(6)}) {
        SCOPED_TRACE(slice);
        LocationPlayerList list;
        ASSERT_TRUE(list.Read(*PayloadOf(WireBytes().Int(uint16_t(1)).Append(EntryBytes(Named("Old", 0), false)).Bytes())));
        IntrusivePtr<MemoryFile> file = PayloadOf(bytes);
        ASSERT_TRUE(list.BeginRead(*file));
        while (list.IsReading()) {
            EXPECT_EQ(Names(list), "Old");
            int64_t budget = slice;
            ASSERT_TRUE(list.ReadMore(*file, budget));
        }
        EXPECT_EQ(Names(list), Names(whole));
        EXPECT_EQ(list.GetAt(2)->status, 0);
    }
}

TEST_F(PlayerInfoTest, ACountBeyondTheBytesLeftReadsNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> one = EntryBytes(EntryWire{}, true);
    // The location list claims 30000 entries with bytes for one, the page claims three with bytes
    // for two. Both counts can be refused before an entry is parsed.
    const Case cases[] = {
        {"location", WireBytes().Int(int16_t(30000)).Append(EntryBytes(EntryWire{}, false)).Bytes()},
        {"page", WireBytes().Int(uint8_t(1)).Int(uint16_t(3)).Append(one).Append(one).Bytes()},
    };
    for (const Case& c : cases) {
        LogCapture log;
        IntrusivePtr<MemoryFile> file = PayloadOf(c.bytes);
        bool read = std::string(c.name) == "location" ? LocationPlayerList().Read(*file) : PlayerList().Read(*file);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(log.Messages().size(), 1u) << c.name;
        EXPECT_LE(file->GetPosition(), 3) << c.name;
    }
}

// Counts are signed: a negative one reads as an empty list, replacing what
// the list held, and reads no entry.
TEST_F(PlayerInfoTest, ANegativeCountIsAnEmptyList)
{
    const std::vector<uint8_t> entry = EntryBytes(EntryWire{}, false);
    const std::vector<uint8_t> shortEntry = EntryBytes(EntryWire{}, true);
    // These are the two ends of the negative range. Taken as unsigned they would ask for 65535 and
    // 32768 entries and be refused for want of bytes.
    for (int16_t count : {int16_t(-1), int16_t(-32768)}) {
        SCOPED_TRACE(count);
        LogCapture log;
        LocationPlayerList location;
        ASSERT_TRUE(location.Read(*PayloadOf(WireBytes().Int(int16_t(1)).Append(entry).Bytes())));
        ASSERT_EQ(Names(location), "Ann");
        IntrusivePtr<MemoryFile> file = PayloadOf(WireBytes().Int(count).Append(entry).Bytes());
        EXPECT_TRUE(location.Read(*file));
        EXPECT_EQ(Names(location), "");
        EXPECT_EQ(file->GetPosition(), 2);

        PlayerList page;
        ASSERT_TRUE(page.Read(*PayloadOf(WireBytes().Int(uint8_t(1)).Int(int16_t(1)).Append(shortEntry).Bytes())));
        ASSERT_EQ(Names(page), "Ann");
        EXPECT_TRUE(page.Read(*PayloadOf(WireBytes().Int(uint8_t(1)).Int(count).Append(shortEntry).Bytes())));
        EXPECT_EQ(Names(page), "");
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST_F(PlayerInfoTest, LocationListsKeepTheirOrderAndReplaceByName)
{
    // Offline last, the location's own first, moderators first, then names
    // without regard to case.
    LocationPlayerList list(*PayloadOf(WireBytes()
                                           .Int(uint16_t(6))
                                           .Append(EntryBytes(Named("zed", 4), false))
                                           .Append(EntryBytes(Named("bob", 1), false))
                                           .Append(EntryBytes(Named("Cid", 0), false))
                                           .Append(EntryBytes(Named("amy", 0), false))
                                           .Append(EntryBytes(Named("Mod", 0, 64), false))
                                           .Append(EntryBytes(Named("al", 3), false))
                                           .Bytes()));
    // al has status 3 and bob status 1, yet al comes first: the statuses between in the location
    // and offline don't rank among themselves, and the names decide.
    EXPECT_EQ(Names(list), "Mod,amy,Cid,al,bob,zed");

    IntrusivePtr<PlayerInfo> moved(new PlayerInfo);
    moved->name = "Cid";
    moved->status = StatusOffline;
    // Add takes out the old Cid, who was in the location, and puts the new one in its sorted place
    // among the offline, before zed.
    list.Add(moved);
    EXPECT_EQ(Names(list), "Mod,amy,al,bob,Cid,zed");
    EXPECT_EQ(list.FindByName("Cid"), moved);
    // Sorting ignores case, but looking up and removing by name do not.
    EXPECT_EQ(list.FindByName("cid"), nullptr);
    EXPECT_FALSE(list.RemoveByName("AMY"));
    EXPECT_TRUE(list.RemoveByName("amy"));
    EXPECT_EQ(Names(list), "Mod,al,bob,Cid,zed");
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(5), nullptr);
    EXPECT_EQ(list.FindClanLeader(), nullptr);
    IntrusivePtr<PlayerInfo> leader(new PlayerInfo);
    leader->name = "Lea";
    leader->flags = 4;
    list.Add(leader);
    EXPECT_EQ(list.FindClanLeader(), leader);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PlayerOrder, NamesCompareUpperCasedAsUnsignedBytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // The entries differ in name alone, so nothing else decides. Equal names give false both ways,
    // as a strict ordering must for sorting. z becomes Z, 0x5A, and lies below 0xC0, which a
    // signed char would turn into a negative value and put first. 0xE0 isn't upper-cased to 0xC0,
    // or it would come before 0xC1.
    const Case cases[] = {
        {"abc", "ABD", true}, {"ABD", "abc", false}, {"ab", "AB", false}, {"AB", "ab", false},
        {"ab", "abc", true},  {"z", "\xC0", true},   {"\xC0", "z", false}, {"\xE0", "\xC1", false},
    };
    for (const Case& c : cases) {
        PlayerInfo a;
        PlayerInfo b;
        a.name = c.a;
        b.name = c.b;
        EXPECT_EQ(ComparePlayerEntries(a, b), c.before) << c.a << " " << c.b;
    }
}

TEST_F(PlayerInfoTest, PagesKeepTheOrderReadAndTheShortFormKeepsTheDefaults)
{
    PlayerList page(*PayloadOf(WireBytes()
                                   .Int(uint8_t(1))
                                   .Int(uint16_t(3))
                                   .Append(EntryBytes(Named("zed", 4), true))
                                   .Append(EntryBytes(Named("amy", 0, 4), true))
                                   .Append(EntryBytes(Named("Bob", 0, 4), true))
                                   .Bytes()));
    // zed stays first although built as offline: a page isn't sorted, and its short entries don't
    // carry the status.
    EXPECT_EQ(Names(page), "zed,amy,Bob");
    EXPECT_EQ(page.FindClanLeader(), page.GetAt(1));
    IntrusivePtr<PlayerInfo> first = page.GetAt(0);
    EXPECT_EQ(first->male, 1);
    EXPECT_EQ(first->status, StatusInLocation);
    EXPECT_EQ(first->areaId, -1);
}

PlayerProfile Games(int32_t wins, int32_t losses, int32_t quits)
{
    PlayerProfile profile(0, "", 1);
    profile.gamesWon = wins;
    profile.gamesLost = losses;
    profile.gamesQuit = quits;
    return profile;
}

TEST(PlayerRank, RanksAndPenalties)
{
    struct Case {
        int32_t wins, losses, quits;
        int8_t penalty, rank;
    };
    // The rank column is what is left after the penalty. The penalty grows with quits divided by
    // the larger of losses and 100: 900 wins, 100 losses and 80 quits give 0.8 and penalty 9, so
    // the rank of 5 stands for 14 earned by the games.
    const Case cases[] = {
        {19, 0, 0, 0, 0},
        {20, 0, 0, 0, 1},
        {30, 10, 0, 0, 2},
        {3600, 1400, 0, 0, 19}, // 5000 games at 0.72
        {3600, 2400, 0, 0, 10}, // 6000 games at 0.60
        {0, 0, 0, 0, 0},
        {6, 0, 6, 0, 0},
        {30, 20, 10, 2, 0},   // 10 / max (20, 100) = 0.1
        {900, 100, 80, 9, 5}, // 0.8
        {20, 1, 5, 0, 1},     // five quits never count
        {20, 0, 3, 0, 1},
    };
    for (const Case& c : cases) {
        PlayerProfile profile = Games(c.wins, c.losses, c.quits);
        EXPECT_EQ(GetQuitPenalty(profile), c.penalty) << c.wins << "/" << c.losses << "/" << c.quits;
        EXPECT_EQ(ComputeRatingRank(profile, nullptr), c.rank) << c.wins << "/" << c.losses << "/" << c.quits;
    }
    // Starts at an impossible value to show that the function writes the ratio even with no games,
    // where wins divided by games would be 0 / 0.
    float ratio = -1.0f;
    EXPECT_EQ(ComputeRatingRank(Games(0, 0, 0), &ratio), 0);
    EXPECT_EQ(ratio, 0.0f);
    ComputeRatingRank(Games(30, 10, 0), &ratio);
    EXPECT_EQ(ratio, 0.75f);
    // Negative counts are huge unsigned ones: no overflow of the sum.
    EXPECT_EQ(ComputeRatingRank(Games(-1, -1, 0), &ratio), 4);
    // Each count is taken as 4294967295. Their sum, 8589934590, needs more than 32 bits; wrapped
    // to 32 bits it would be 4294967294 and the ratio about 1.
    EXPECT_EQ(ratio, 0.5f);
}

// Texts come from the language of a test application, never the program's.
using PlayerRankText = TextTest;

TEST_F(PlayerRankText, RankOneLessThreeShowsNoRank)
{
    PlayerProfile three = Games(35, 100, 15);   // 135 games, ratio 0.26: rank 1; 15 / 100: penalty 3
    EXPECT_EQ(GetQuitPenalty(three), 3);
    int8_t rank = ComputeRatingRank(three, nullptr);
    EXPECT_EQ(rank, -2);
    // A rank below zero is shown as a dash in both the icon and the stage, while 0 is still shown
    // as a number.
    EXPECT_EQ(FormatRankIcon(rank), "#{r-}");
    EXPECT_EQ(FormatRankStage(rank), LanguageManager::Instance()->GetLocalText("rank.stage") + "-");
    EXPECT_EQ(FormatRankIcon(5), "#{r5}");
    EXPECT_EQ(FormatRankStage(0), LanguageManager::Instance()->GetLocalText("rank.stage") + "0");
}

TEST(PlayerRank, AnEntryFromAProfileTakesItsRank)
{
    PlayerProfile profile = Games(30, 10, 0);
    profile.name = "Ann";
    // The profile's level is wider than the entry's: 0x0107 is 263, and the low byte, 7, is what
    // the entry keeps.
    profile.level = 0x0107;
    profile.clanId = 12;
    profile.male = 0;
    profile.flags = 4;
    profile.silencedUntil = 99;
    profile.away = 1;
    PlayerInfo entry(profile, StatusOffline);
    EXPECT_EQ(Describe(entry), "Ann 7 2 12 4 0 1 4 99 -1 ''");
}

} // namespace
