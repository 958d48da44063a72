/*
 * Checks how a game's ten slots are shared out among its teams and how the slot table is read from
 * the server's bytes. Team sizes alone decide which slots a team owns: teams are numbered from 1
 * and take consecutive slots from 0, so FindTeamOfSlot and GetTeamSlotRange must agree. The open
 * and occupied team counts combine those sizes with the slot states. The wire tests build a
 * payload with TableBytes(), read it into a table that may already hold data, and compare the
 * result through Describe().
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"
#include "client/units/TeamSlotTable.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An occupant in the long form, in a game of the area.
Bytes LongEntry(const std::string& name)
{
    // The order and width of the fields must match what TeamSlotTable::Read takes. The 64-bit
    // number arrives as silencedUntil and the last text as gameName.
    return WireBytes()
        .Text(name)
        .Int(uint8_t(12))      // level
        .Int(int8_t(3))        // rank
        .Int(uint16_t(44))     // clan
        .Int(uint8_t(4))       // flags
        .Int(uint8_t(0))       // male
        .Int(uint8_t(1))       // afk
        .Int(uint8_t(1))       // status: in combat
        .Int(int64_t(123456789))
        .Int(int16_t(21))      // area
        .Text("Night raid")
        .Bytes();
}

// Slot 0 occupied, 1 closed, 2 occupied, the rest empty; teams of 2 and 3.
Bytes TableBytes()
{
    WireBytes bytes;
    // An occupant's entry follows directly on a state of 1; the closed slot is its state byte
    // alone.
    bytes.Int(int8_t(1)).Append(LongEntry("Ann")).Int(int8_t(-1)).Int(int8_t(1)).Append(LongEntry("Bo"));
    for (int slot = 3; slot < kGameSlots; ++slot)
        bytes.Int(int8_t(0));
    // The closing bytes, one per team, are read into readyFlags.
    bytes.Int(int8_t(2)).Int(int8_t(3));
    for (int team = 2; team < kGameTeams; ++team)
        bytes.Int(int8_t(0));
    return bytes.Bytes();
}

// Puts slot states, occupant names and ready flags in one line, with "-" for a slot without
// occupant, so that two states of a table can be compared as text.
std::string Describe(const TeamSlotTable& table)
{
    std::ostringstream text;
    for (int slot = 0; slot < kGameSlots; ++slot)
        text << table.slots[size_t(slot)] << ':' << (table.occupants[size_t(slot)] ? table.occupants[size_t(slot)]->name : "-")
             << ' ';
    for (int8_t ready : table.readyFlags)
        text << int(ready) << ',';
    return text.str();
}

class TeamSlotWire : public WireTest {};

// Teams not listed get size 0. std::copy checks no bounds, so the list must not be longer than
// TeamSizes.
TeamSizes Sizes(std::initializer_list<int8_t> first)
{
    TeamSizes sizes{};
    std::copy(first.begin(), first.end(), sizes.begin());
    return sizes;
}

} // namespace

TEST(DistributeCount, DealsPlayersToTeamsInTurn)
{
    struct Case {
        int32_t count;
        int32_t teams;
        TeamSizes expected;
    };
    // The remainder goes to the first teams: 7 over 3 is 3, 2, 2. A team count of zero or less
    // acts as one team, a negative player count deals nobody, and a size stops at 127, the most an
    // int8_t holds.
    const Case cases[] = {
        {7, 3, Sizes({3, 2, 2})},         {5, 0, Sizes({5})},  {4, 12, Sizes({1, 1, 1, 1})},
        {3, -2, Sizes({3})},              {0, 4, Sizes({})},   {-5, 4, Sizes({})},
        {20, 10, Sizes({2, 2, 2, 2, 2, 2, 2, 2, 2, 2})},       {2000, 1, Sizes({127})},
    };
    for (const Case& c : cases) {
        // Old sizes are put in first, to show that DistributeCount also clears the teams that get
        // nobody.
        TeamSizes sizes = Sizes({9, 9, 9});
        DistributeCount(c.count, c.teams, sizes);
        EXPECT_EQ(sizes, c.expected) << c.count << " over " << c.teams;
    }
}

TEST(TeamSlots, SlotsFallInTheirTeams)
{
    const TeamSizes sizes = Sizes({3, 3});
    struct Case {
        int32_t slot;
        int8_t team;
    };
    // Team 1 has slots 0 to 2 and team 2 slots 3 to 5. Slots after them, or outside the table,
    // belong to team 0, meaning none.
    for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{5, 2}, Case{6, 0}, Case{9, 0}, Case{-1, 0},
                          Case{10, 0}})
        EXPECT_EQ(FindTeamOfSlot(c.slot, sizes), c.team) << c.slot;

    int32_t first = -1;
    int32_t last = -1;
    ASSERT_TRUE(GetTeamSlotRange(2, sizes, first, last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    ASSERT_TRUE(GetTeamSlotRange(1, sizes, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // Teams 3 and 10 exist but have size 0; 0, 11 and -1 are no teams at all. Either way there is
    // no range.
    for (int32_t team : {0, 3, 10, 11, -1})
        EXPECT_FALSE(GetTeamSlotRange(team, sizes, first, last)) << team;
}

TEST(TeamSlots, BadSizesFromTheServerNeverGiveASlotOutsideTheTable)
{
    const TeamSizes cases[] = {
        Sizes({-3, 4}), Sizes({-128, -128, 5}), Sizes({8, 8, 8}), Sizes({127, 127, 127, 127}),
        Sizes({5, -1, 7}), Sizes({0, 0, 0, 0, 0, 0, 0, 0, 0, 127}),
    };
    for (const TeamSizes& sizes : cases) {
        for (int32_t team = 1; team <= kGameTeams; ++team) {
            int32_t first = -1;
            int32_t last = -1;
            // A team left without slots has no range, which is a valid answer here.
            if (!GetTeamSlotRange(team, sizes, first, last))
                continue;
            EXPECT_GE(first, 0);
            EXPECT_LE(first, last);
            EXPECT_LT(last, kGameSlots);
            for (int32_t slot = first; slot <= last; ++slot)
                EXPECT_EQ(FindTeamOfSlot(slot, sizes), team) << slot;
        }
        TeamSlotTable table;
        // With every slot occupied the count is as high as the sizes allow, and it still may not
        // exceed the number of slots.
        table.slots.fill(1);
        EXPECT_LE(table.CountOccupiedTeams(sizes), kGameSlots);
    }
    // A negative size holds no slot: team 2 starts at slot 0.
    int32_t first = -1;
    int32_t last = -1;
    EXPECT_FALSE(GetTeamSlotRange(1, Sizes({-3, 4}), first, last));
    ASSERT_TRUE(GetTeamSlotRange(2, Sizes({-3, 4}), first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    // Sizes beyond ten slots: the later teams are cut or have none.
    ASSERT_TRUE(GetTeamSlotRange(2, Sizes({8, 8, 8}), first, last));
    // Team 2 starts after the 8 slots of team 1 and would reach 15, so it is cut at 9, the last
    // slot. Team 3 would start at 16 and gets nothing.
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 9);
    EXPECT_FALSE(GetTeamSlotRange(3, Sizes({8, 8, 8}), first, last));
}

TEST(TeamSlotTable, SlotStates)
{
    TeamSlotTable table;
    table.slots[1] = TeamSlotTable::kClosed;
    table.slots[2] = 1;
    // A non-zero state other than closed reads as occupied, so 77 gives 1. Slot numbers outside
    // the table read as closed.
    table.slots[3] = 77;
    EXPECT_EQ(table.GetSlotState(0), 0);
    EXPECT_EQ(table.GetSlotState(1), -1);
    EXPECT_EQ(table.GetSlotState(2), 1);
    EXPECT_EQ(table.GetSlotState(3), 1);
    EXPECT_EQ(table.GetSlotState(10), -1);
    EXPECT_EQ(table.GetSlotState(-1), -1);
}

TEST(TeamSlotTable, OpenTeamsDecideWhetherASlotMayClose)
{
    const TeamSizes sizes = Sizes({2, 2});
    TeamSlotTable table;
    // The result is whether at least two teams still have a slot that is not closed. The first
    // argument is a slot to leave out, as if it were closed; -1 leaves out none.
    EXPECT_TRUE(table.CountOpenTeams(-1, sizes));
    // Team 2 keeps slot 3 only; excluding it leaves one open team.
    table.slots[2] = TeamSlotTable::kClosed;
    EXPECT_TRUE(table.CountOpenTeams(0, sizes));
    EXPECT_FALSE(table.CountOpenTeams(3, sizes));
    table.slots[3] = 1; // occupied still counts as open
    EXPECT_TRUE(table.CountOpenTeams(1, sizes));
    table.slots[3] = TeamSlotTable::kClosed;
    // Slots 4 to 9 are still open but belong to no team, so they do not stand in for the second
    // one.
    EXPECT_FALSE(table.CountOpenTeams(-1, sizes));
}

TEST(TeamSlotTable, OccupiedTeamsCountSlotsBeyondAllTeamsAsOne)
{
    const TeamSizes sizes = Sizes({2, 2});
    TeamSlotTable table;
    EXPECT_EQ(table.CountOccupiedTeams(sizes), 0);
    table.slots[0] = 1;
    table.slots[1] = 1;
    EXPECT_EQ(table.CountOccupiedTeams(sizes), 1);
    table.slots[3] = 1;
    EXPECT_EQ(table.CountOccupiedTeams(sizes), 2);
    // Slots 6 and 9 lie beyond both teams and together add one: team 1, team 2 and the rest make
    // 3.
    table.slots[6] = 1;
    table.slots[9] = 1;
    table.slots[2] = TeamSlotTable::kClosed;
    EXPECT_EQ(table.CountOccupiedTeams(sizes), 3);
}

TEST_F(TeamSlotWire, OccupantsArriveInTheLongForm)
{
    TeamSlotTable table;
    // Slot 5 starts out occupied, and the payload has it empty: Read must clear both its state and
    // its occupant.
    table.slots[5] = 1;
    table.occupants[5] = new PlayerInfo;
    ASSERT_TRUE(table.Read(*PayloadOf(TableBytes())));
    EXPECT_EQ(Describe(table), "1:Ann -1:- 1:Bo 0:- 0:- 0:- 0:- 0:- 0:- 0:- 2,3,0,0,0,0,0,0,0,0,");
    const PlayerInfo& ann = *table.occupants[0];
    EXPECT_EQ(ann.level, 12);
    EXPECT_EQ(ann.rank, 3);
    EXPECT_EQ(ann.clanId, 44);
    EXPECT_EQ(ann.flags, 4);
    EXPECT_EQ(ann.male, 0);
    EXPECT_EQ(ann.afk, 1);
    EXPECT_EQ(ann.status, StatusInCombat);
    EXPECT_EQ(ann.silencedUntil, 123456789);
    EXPECT_EQ(ann.areaId, 21);
    EXPECT_EQ(ann.gameName, "Night raid");
    EXPECT_EQ(table.GetSlotState(1), -1);
}

TEST_F(TeamSlotWire, AStateOtherThanOneCarriesNoOccupant)
{
    Bytes bytes = WireBytes().Int(int8_t(2)).Int(int8_t(-5)).Bytes();
    // One state byte per slot and one byte per team, with no occupant entries: if Read expected an
    // entry after 2 or -5, the payload would be too short.
    bytes.resize(kGameSlots + kGameTeams, 0);
    TeamSlotTable table;
    ASSERT_TRUE(table.Read(*PayloadOf(bytes)));
    EXPECT_EQ(table.slots[0], 2);
    EXPECT_EQ(table.slots[1], -5); // sign-extended
    EXPECT_EQ(table.occupants[0], nullptr);
    // The raw states stay in slots, while GetSlotState reports both as occupied, even with no
    // occupant stored.
    EXPECT_EQ(table.GetSlotState(0), 1);
    EXPECT_EQ(table.GetSlotState(1), 1);
}

TEST_F(TeamSlotWire, EveryCutPayloadIsRefusedAndLeavesTheTable)
{
    TeamSlotTable table;
    // The table starts with a closed slot, a named occupant and a ready flag, all different from
    // the payload, so that a partly applied read shows in Describe().
    table.slots[9] = TeamSlotTable::kClosed;
    table.slots[4] = 1;
    table.occupants[4] = new PlayerInfo;
    table.occupants[4]->name = "Before";
    table.readyFlags[0] = 1;
    ExpectEveryCutRefused(
        TableBytes(), [&](BaseFile& file) { return table.Read(file); }, [&] { return Describe(table); });
}
