/*
 * Checks which units a combat session lets exchange items and that the cost comes out of their
 * common points. The fixture starts the shared system timer on a manual clock and hands the
 * session three prepared units, which the tests then address by id. A second suite asks the same
 * of a session that was given no units.
 */
#include "client/combat/CombatSession.h"

#include <gtest/gtest.h>

#include "core/Core.h"
#include "support/ManualClock.h"

namespace {

// Three own units in a battle: 31 alive with 4 common points, 32 dead,
// 33 alive but gone from the battle.
class SessionExchange : public ::testing::Test {
protected:
    SessionExchange()
    {
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        clock.Advance(5000);
        Core::Instance()->GetSystemTimer()->Update();
        CombatUnitList::Units units;
        for (int64_t id : {31, 32, 33}) {
            IntrusivePtr<CombatUnit> unit(new CombatUnit());
            unit->SetUnit(new Unit(7, uint64_t(id)));
            unit->GetState().hitPoints = id == 32 ? 0 : 20;
            unit->GetState().commonPoints = 4;
            units.push_back(unit);
        }
        // Unit 33 keeps its 20 hit points, so only the leave effect can make IsActiveUnitAlive
        // refuse it.
        units[2]->PlayLeaveEffect();
        session->SetUnits(new CombatUnitList(units));
    }

    int32_t CommonPoints(int64_t id) const
    {
        return session->GetUnits()->FindUnit(uint64_t(id))->GetActionPoints(CombatUnit::PointsCommon);
    }

    ManualClock clock;
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

} // namespace

TEST_F(SessionExchange, OnlyAnActiveLivingUnitExchangesAndPaysForIt)
{
    EXPECT_TRUE(session->IsActiveUnitAlive(31));
    EXPECT_FALSE(session->IsActiveUnitAlive(32)) << "dead";
    EXPECT_FALSE(session->IsActiveUnitAlive(33)) << "no longer in the battle";
    EXPECT_FALSE(session->IsActiveUnitAlive(34)) << "unknown";

    const int16_t cost = session->GetUnits()->FindUnit(31)->GetActionCost(CombatUnit::ActionExchange);
    // A cost of 0 would let the later check on unit 33 pass even if it were charged.
    ASSERT_GT(cost, 0);
    session->SpendActionCost(31, CombatUnit::ActionExchange);
    EXPECT_EQ(CommonPoints(31), 4 - cost);
    session->SpendActionCost(33, CombatUnit::ActionExchange);
    EXPECT_EQ(CommonPoints(33), 4) << "a unit gone pays nothing";
    // No unit has id 34, so there are no points to compare: the call only has to return.
    session->SpendActionCost(34, CombatUnit::ActionExchange);
}

TEST(SessionWithoutBattle, HasNoUnitToExchange)
{
    IntrusivePtr<CombatSession> session(new CombatSession());
    EXPECT_FALSE(session->IsActiveUnitAlive(31));
    session->SpendActionCost(31, CombatUnit::ActionExchange);
}
