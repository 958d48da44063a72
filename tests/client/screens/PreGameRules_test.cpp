/*
 * Checks the rules behind the pre-game room as plain functions, with no screen or client involved.
 * DistributeCount fills a TeamSizes table from a player and a team count, and the layout,
 * readiness and slot-action rules read that table, so their tests call it first. Slot tables come
 * from short text patterns. One test runs many cases in a loop, which is why the checks print the
 * slot or the case they failed on.
 */
#include "client/screens/lobby/PreGameRules.h"

#include <gtest/gtest.h>

#include <initializer_list>


namespace {

TEST(PreGameRules, ExtraExperienceWorkedInSinglePrecision)
{
    // Level 6 fits T = 0.2: base = 0.4, so one unit gives q = 0.6 and 0.6 / 0.4 = 1.5, which is
    // 50, while three units give q = 1.0 and 150. Level 40 expects the same 150 as level 6, levels
    // 0 and -5 must still give a result, and no units makes q equal to base, so 0.
    struct Case {
        int32_t level;
        int32_t units;
        int32_t percent;
    };
    // Worked by hand: base = 1 - 3T, q = nT + base, floor((q / base - 1) * 100 + 0.5).
    for (const Case c : {Case{1, 1, 1}, Case{2, 2, 7}, Case{4, 2, 29}, Case{5, 3, 82}, Case{6, 1, 50},
                         Case{6, 3, 150}, Case{40, 3, 150}, Case{3, 0, 0}, Case{0, 1, 1}, Case{-5, 2, 2}})
        EXPECT_EQ(ExtraExperiencePercent(c.level, c.units), c.percent) << c.level << ", " << c.units;
}

TEST(PreGameRules, SevenPlayersInTwoTeamsStandInTwoTitledGroups)
{
    TeamSizes sizes;
    DistributeCount(7, 2, sizes);
    ASSERT_EQ(sizes[0], 4);
    ASSERT_EQ(sizes[1], 3);
    const SlotColumn column = LayoutSlotColumn(sizes, 7, false);
    // A title takes 20 and a slot 32: team 1 stands at 20, 52, 84 and 116 and ends at 148, so the
    // first slot of team 2 lies at 148 + 20 = 168.
    const float ys[] = {20, 52, 84, 116, 168, 200, 232};
    for (int32_t slot = 0; slot < 7; ++slot) {
        EXPECT_TRUE(column[size_t(slot)].visible) << slot;
        EXPECT_FLOAT_EQ(column[size_t(slot)].y, ys[slot]) << slot;
        EXPECT_EQ(column[size_t(slot)].titled, slot == 0 || slot == 4) << slot;
        EXPECT_EQ(column[size_t(slot)].team, slot < 4 ? 1 : 2) << slot;
    }
    for (int32_t slot = 7; slot < kGameSlots; ++slot)
        EXPECT_FALSE(column[size_t(slot)].visible) << slot;
}

TEST(PreGameRules, TeamSizesAndTitlesFollowTheTeamCount)
{
    struct Case {
        int32_t players;
        int32_t teams;
        std::initializer_list<int8_t> sizes;
    };
    // Left-over players go to the first teams, so 7 in 3 is 3, 2, 2. No teams counts as one team
    // of everybody, and twelve teams for ten players end as ten teams of one.
    for (const Case& c : {Case{7, 3, {3, 2, 2}}, Case{10, 0, {10}}, Case{10, 12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{5, 2, {3, 2}}}) {
        TeamSizes sizes;
        DistributeCount(c.players, c.teams, sizes);
        // The last argument, not the sizes, decides about titles: with false even the one-slot
        // teams of 10/12 get one, which puts slot 1 at 20 + 32 + 20 = 72.
        const SlotColumn column = LayoutSlotColumn(sizes, c.players, false);
        int32_t first = 0;
        float y = 0.0f;
        for (size_t team = 0; team < c.sizes.size(); ++team) {
            const int8_t size = c.sizes.begin()[team];
            EXPECT_EQ(sizes[team], size) << c.players << "/" << c.teams << ", team " << team + 1;
            y += 20.0f;
            for (int32_t slot = first; slot < first + size; ++slot) {
                EXPECT_EQ(column[size_t(slot)].titled, slot == first) << slot;
                EXPECT_FLOAT_EQ(column[size_t(slot)].y, y) << slot;
                y += 32.0f;
            }
            first += size;
        }
    }
}

TEST(PreGameRules, OneSlotTeamsHaveNoTitlesAndStartLower)
{
    TeamSizes sizes;
    DistributeCount(8, 8, sizes);
    const SlotColumn column = LayoutSlotColumn(sizes, 8, true);
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        EXPECT_FALSE(column[size_t(slot)].titled) << slot;
        // Hidden slots are placed as well: the step of 32 goes on past slot 7, the last one shown.
        EXPECT_FLOAT_EQ(column[size_t(slot)].y, 20.0f + 32.0f * float(slot)) << slot;
        EXPECT_EQ(column[size_t(slot)].visible, slot < 8) << slot;
    }
}

TEST(PreGameRules, TeamCountButtonsOfferOnePerTeamThenTwoTeamsUpwards)
{
    struct Case {
        int32_t maxPlayers;
        int32_t maxTeams;
        int32_t teamCount;
        bool isHost;
        int32_t selected;
    };
    // Choice 0 means one player per team, so its value is maxPlayers and a team count of 8 for 8
    // players selects it alone. Nine teams where five are allowed match no shown choice: nothing
    // is selected, and the host finds them all enabled.
    for (const Case c : {Case{8, 5, 8, true, 0}, Case{7, 3, 2, true, 1}, Case{7, 3, 3, false, 2},
                         Case{10, 5, 9, true, -1}, Case{10, 5, 4, true, 3}}) {
        const TeamCountChoices choices = ChooseTeamCounts(c.maxPlayers, c.maxTeams, c.teamCount, c.isHost);
        for (int32_t k = 0; k < kGameTeams; ++k) {
            const TeamCountChoice& choice = choices[size_t(k)];
            EXPECT_EQ(choice.value, k == 0 ? c.maxPlayers : k + 1) << k;
            EXPECT_EQ(choice.visible, k < c.maxTeams) << k;
            EXPECT_EQ(choice.selected, k == c.selected) << c.maxPlayers << "/" << c.teamCount << ", " << k;
            EXPECT_EQ(choice.enabled, c.isHost && k != c.selected) << k;
        }
    }
}

// Slots of the given states: 'p' a player not ready, 'r' a ready one, '.' empty, 'x' closed.
TeamSlotTable Slots(const char* states)
{
    TeamSlotTable table;
    // A pattern longer than kGameSlots is cut, and slots after the end of a shorter one keep the
    // table's defaults.
    for (int32_t slot = 0; states[slot] != '\0' && slot < kGameSlots; ++slot) {
        const char state = states[slot];
        table.slots[size_t(slot)] = state == 'x' ? TeamSlotTable::kClosed : state == '.' ? TeamSlotTable::kEmpty : 1;
        if (state == 'p' || state == 'r') {
            table.occupants[size_t(slot)] = new PlayerInfo();
            table.occupants[size_t(slot)]->name = "P" + std::to_string(slot);
        }
        table.readyFlags[size_t(slot)] = state == 'r' ? 1 : 0;
    }
    return table;
}

TEST(PreGameRules, NotReadyCountsEveryPlayerAndStartNeedsTwoTeams)
{
    struct Case {
        const char* states;
        int32_t players;
        int32_t teams;
        int32_t notReady;
        bool fewTeams;
        bool canStart;
    };
    // Four players in two teams put slots 0-1 in team 1 and slots 2-3 in team 2. In "rr.."
    // everybody is ready but on one side, so fewTeams prevents the start; "r.r." has both sides
    // and may start; in "p.r." one unready player is enough to prevent it.
    for (const Case c : {Case{"rppr", 4, 2, 2, false, false}, Case{"rr..", 4, 2, 0, true, false},
                         Case{"r.r.", 4, 2, 0, false, true}, Case{"p.r.", 4, 2, 1, false, false},
                         // A player beyond the area's slots counts but never as ready.
                         Case{"r.r.r", 4, 2, 1, false, false}, Case{"..........", 4, 2, 0, true, false}}) {
        TeamSizes sizes;
        DistributeCount(c.players, c.teams, sizes);
        const RoomReadiness readiness = CountReadiness(Slots(c.states), sizes, c.players);
        EXPECT_EQ(readiness.notReady, c.notReady) << c.states;
        EXPECT_EQ(readiness.fewTeams, c.fewTeams) << c.states;
        EXPECT_EQ(readiness.canStart, c.canStart) << c.states;
    }
}

TEST(PreGameRules, TheHostsSlotActionPicksUpMovesOpensAndCloses)
{
    TeamSizes sizes;
    DistributeCount(6, 2, sizes);
    // Team 1: slots 0-2, team 2: slots 3-5.
    const TeamSlotTable slots = Slots("pp.xp.");
    // A dragged of -1 means nobody is held, and -1 in from or to marks an end the decision does
    // not use: a pick-up has no target, opening and closing have no source.
    struct Case {
        const char* what;
        bool isHost;
        bool oneSlotTeams;
        int32_t hostSlot;
        int32_t dragged;
        int32_t slot;
        SlotDecision::Kind kind;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {"a guest's press", false, false, 0, -1, 1, SlotDecision::Nothing, -1, -1},
        {"no slot", true, false, 0, -1, -10, SlotDecision::Nothing, -1, -1},
        {"a player is picked up", true, false, 0, -1, 1, SlotDecision::PickUp, 1, -1},
        {"the host may pick himself up", true, false, 0, -1, 0, SlotDecision::PickUp, 0, -1},
        {"not with one-slot teams", true, true, 0, -1, 0, SlotDecision::Nothing, -1, -1},
        {"others still with one-slot teams", true, true, 0, -1, 1, SlotDecision::PickUp, 1, -1},
        {"dropped on another slot", true, false, 0, 1, 5, SlotDecision::Move, 1, 5},
        {"dropped on a player", true, false, 0, 1, 4, SlotDecision::Move, 1, 4},
        {"dropped where it was", true, false, 0, 1, 1, SlotDecision::PutBack, 1, 1},
        {"a closed slot opens", true, false, 0, -1, 3, SlotDecision::Open, -1, 3},
        {"an empty slot closes", true, false, 0, -1, 2, SlotDecision::Close, -1, 2},
    };
    for (const Case& c : cases) {
        const SlotDecision decision =
            DecideSlotAction(SlotRoom{slots, sizes, c.isHost, c.oneSlotTeams, c.hostSlot, c.dragged}, c.slot);
        EXPECT_EQ(decision.kind, c.kind) << c.what;
        // Without an action from and to carry no meaning, so they are left unchecked.
        if (c.kind == SlotDecision::Nothing)
            continue;
        EXPECT_EQ(decision.from, c.from) << c.what;
        EXPECT_EQ(decision.to, c.to) << c.what;
    }
}

TEST(PreGameRules, TheLastOpenSlotsOfATeamStayOpen)
{
    TeamSizes sizes;
    DistributeCount(4, 2, sizes);
    // Team 2 keeps only slot 3 open besides nothing else: closing it would leave one team.
    const TeamSlotTable slots = Slots("p.x.");
    // Slot 2 is closed already, so closing slot 3 would shut the whole of team 2 and is refused.
    // Slot 1 may close, because the player in slot 0 keeps team 1 alive.
    const SlotDecision closeLast = DecideSlotAction(SlotRoom{slots, sizes, true, false, 0, -1}, 3);
    EXPECT_EQ(closeLast.kind, SlotDecision::Nothing);
    const SlotDecision closeOther = DecideSlotAction(SlotRoom{slots, sizes, true, false, 0, -1}, 1);
    EXPECT_EQ(closeOther.kind, SlotDecision::Close);
}

TEST(PreGameRules, AReleaseActsOnlyAwayFromThePressedSlot)
{
    // The press has already acted on its own slot, so a release there must do nothing, or one
    // click would pick a player up and put him straight back. With -10, no remembered press, the
    // release acts.
    EXPECT_FALSE(ReleaseActs(2, 2));
    EXPECT_TRUE(ReleaseActs(5, 2));
    EXPECT_TRUE(ReleaseActs(2, -10));
}

} // namespace
