/*
 * Checks how CombatUnitList finds, counts and selects units by id, cell, team and owner. Tests
 * describe their units as rows, which the fixture turns into a list in the same order, so
 * positions in GetUnits() match the rows. PlayLeaveEffect is what takes a unit out of the battle:
 * the unit stays in the list, but the look-ups for active units pass over it, and its removal time
 * decides how long its cell still reports it. That time comes from the shared system timer, which
 * the fixture drives through a manual clock.
 */
#include "client/combat/CombatUnitList.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Core.h"
#include "support/ManualClock.h"

namespace {

// The owner and the team are separate columns because the selections by owner and by team must not
// be mixed up.
struct UnitRow {
    uint64_t ownerId;
    uint64_t unitId;
    uint8_t team;
    int16_t hitPoints;
    Point16 cell;
};

// Units are placed by MoveTo without a figure: SetCell is the session's.
class CombatUnitListTest : public testing::Test {
protected:
    void SetUp() override
    {
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        // Far enough from the clock's start that 0 is no recent removal.
        Advance(10000);
    }

    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        // The clock has to move first, since the timer takes over its time in Update.
        Core::Instance()->GetSystemTimer()->Update();
    }

    static IntrusivePtr<CombatUnit> Make(const UnitRow& row)
    {
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->SetUnit(new Unit(row.ownerId, row.unitId));
        unit->SetTeam(row.team);
        unit->GetState().hitPoints = row.hitPoints;
        unit->SetCell(row.cell);
        return unit;
    }

    static IntrusivePtr<CombatUnitList> MakeList(const std::vector<UnitRow>& rows)
    {
        CombatUnitList::Units units;
        // Row order becomes list order, which the tests for the first match rely on.
        for (const UnitRow& row : rows)
            units.push_back(Make(row));
        return new CombatUnitList(units);
    }

    static std::vector<uint64_t> Ids(const CombatUnitList& list)
    {
        std::vector<uint64_t> ids;
        // List order is kept, so comparing ids also checks the order of a selection.
        for (const IntrusivePtr<CombatUnit>& unit : list.GetUnits())
            ids.push_back(unit->GetUnitId());
        return ids;
    }

    ManualClock clock;
};

} // namespace

TEST_F(CombatUnitListTest, LookUpsTakeTheFirstMatchAndSkipRemovedUnits)
{
    // Id 11 and cell (3, 4) each occur twice, so a look-up has to choose between two candidates.
    IntrusivePtr<CombatUnitList> list = MakeList({
        {1, 10, 1, 20, {3, 4}},
        {1, 11, 1, 20, {5, 5}},
        {2, 11, 2, 20, {6, 6}},
        {2, 12, 2, 20, {3, 4}},
    });
    const CombatUnitList::Units& units = list->GetUnits();
    EXPECT_EQ(list->FindUnit(11), units[1]);
    EXPECT_FALSE(list->FindUnit(99));
    EXPECT_EQ(list->FindActiveUnitAt({3, 4}), units[0]);
    EXPECT_FALSE(list->FindActiveUnitAt({0, 0}));

    // With the first unit of each pair removed, the active look-ups must move on to the second:
    // units[2] for id 11 and units[3] for cell (3, 4).
    units[1]->PlayLeaveEffect();
    units[0]->PlayLeaveEffect();
    EXPECT_EQ(list->FindUnit(11), units[1]) << "removed units stay in the list";
    EXPECT_EQ(list->FindActiveUnit(11), units[2]);
    EXPECT_EQ(list->FindActiveUnitAt({3, 4}), units[3]);
    EXPECT_FALSE(list->FindActiveUnitAt({5, 5}));
    // Id 10 occurs once, so no other unit can take its place.
    EXPECT_FALSE(list->FindActiveUnit(10));
}

TEST_F(CombatUnitListTest, ARemovedUnitIsRecentOnItsCellFor1250Milliseconds)
{
    // Unit 10 has 0 hit points from the start, yet it is not a removed unit until the leave effect
    // has run.
    IntrusivePtr<CombatUnitList> list = MakeList({{1, 10, 1, 0, {3, 4}}, {1, 11, 1, 20, {5, 5}}});
    IntrusivePtr<CombatUnit> dying = list->GetUnits()[0];
    EXPECT_FALSE(list->FindRecentlyRemovedAt({3, 4})) << "still in the battle";
    EXPECT_FALSE(list->FindRecentlyRemovedAt({5, 5})) << "still in the battle";
    dying->PlayLeaveEffect();
    EXPECT_EQ(dying->GetRemovalTime(), Core::Instance()->GetSystemTimer()->GetTime());
    struct Step {
        int64_t advance;
        bool recent;
    };
    // The advances add up, so the checks run at 0, 1249, 1250, 1251 and 6251 ms after the removal.
    // The limit of 1250 is still recent.
    const Step steps[] = {{0, true}, {1249, true}, {1, true}, {1, false}, {5000, false}};
    for (const Step& step : steps) {
        Advance(step.advance);
        SCOPED_TRACE(Core::Instance()->GetSystemTimer()->GetTime() - dying->GetRemovalTime());
        EXPECT_EQ(list->FindRecentlyRemovedAt({3, 4}), step.recent ? dying : nullptr);
        EXPECT_FALSE(list->FindRecentlyRemovedAt({3, 5}));
    }
}

TEST_F(CombatUnitListTest, LeavingSetsTheLeftFlagOnlyBelowMinus3000HitPoints)
{
    const int16_t hitPoints[] = {0, -3000, -3001, -10000};
    for (int16_t hp : hitPoints) {
        SCOPED_TRACE(hp);
        IntrusivePtr<CombatUnit> unit = Make({1, 1, 1, hp, {1, 1}});
        unit->PlayLeaveEffect();
        EXPECT_EQ(unit->HasLeft(), hp < -3000);
        // A removal time of 0 means still in the battle, so this relies on SetUp having moved the
        // clock away from 0.
        EXPECT_GT(unit->GetRemovalTime(), 0);
        EXPECT_FALSE(unit->GetMapNode());
    }
}

TEST_F(CombatUnitListTest, CountsAndSelectionsTakeOnlyLivingUnits)
{
    // Units 13 and 15 are in a different team from the other units of their owners, so a mix-up of
    // owner and team changes the results. Units 11 and 13, at 0 and -5 hit points, are not living.
    IntrusivePtr<CombatUnitList> list = MakeList({
        {1, 10, 1, 20, {0, 0}},
        {1, 11, 1, 0, {0, 1}},
        {2, 12, 2, 1, {0, 2}},
        {2, 13, 1, -5, {0, 3}},
        {3, 14, 2, 7, {0, 4}},
        {1, 15, 2, 9, {0, 5}},
    });
    struct Case {
        uint8_t team;
        int32_t count;
        std::vector<uint64_t> ids;
    };
    const Case teams[] = {
        {1, 1, {10}},
        {2, 3, {12, 14, 15}},
        {3, 0, {}},
        // Team 0 counts only a team 0, but selects every living unit.
        {0, 0, {10, 12, 14, 15}},
    };
    for (const Case& c : teams) {
        SCOPED_TRACE(int(c.team));
        EXPECT_EQ(list->CountAliveInTeam(c.team), c.count);
        EXPECT_EQ(Ids(*list->GetAliveInTeam(c.team)), c.ids);
    }
    // Here the team field carries an owner id. Owner 1 has units 10, 11 and 15, but 11 has no hit
    // points, which leaves two.
    const Case owners[] = {{1, 2, {10, 15}}, {2, 1, {12}}, {3, 1, {14}}, {4, 0, {}}};
    for (const Case& c : owners) {
        SCOPED_TRACE(int(c.team));
        EXPECT_EQ(list->CountAliveOfOwner(c.team), c.count);
        EXPECT_EQ(Ids(*list->GetAliveOfOwner(c.team)), c.ids);
    }
}
