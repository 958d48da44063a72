#include <gtest/gtest.h>

#include "client/combat/CombatSession.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "support/ManualClock.h"

namespace {

class CombatSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Continue the system timer from the manual clock's counter.
        Core::Instance()->GetSystemTimer()->SetRunning(true);
    }

    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }

    // The timers read the clock when the tasks run.
    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
    }

    ManualClock clock;
};

} // namespace

TEST_F(CombatSessionTest, BusyTimesRunOnTheSystemTimer)
{
    IntrusivePtr<CombatSession> session(new CombatSession());
    EXPECT_EQ(session->GetBusyUntil(), 0);
    EXPECT_FALSE(session->IsBusy());
    session->SetBusyFor(1000);
    EXPECT_EQ(session->GetBusyUntil(), Now() + 1000);
    Advance(999);
    EXPECT_TRUE(session->IsBusy());
    Advance(1);
    EXPECT_FALSE(session->IsBusy());
    // A shorter time replaces a longer one.
    session->SetBusyFor(7000);
    session->SetBusyFor(500);
    EXPECT_EQ(session->GetBusyUntil(), Now() + 500);
}

// The session as the game client's link: the requests read its battle flag
// and turn, and make it busy.
TEST_F(CombatSessionTest, TheRequestsOfTheBattleGoThroughTheSession)
{
    InputManager input(*Core::Instance());
    GameClient game(input);
    IntrusivePtr<CombatSession> session(new CombatSession());
    game.SetCombatLink(session);
    LobbyData& lobby = game.GetLobbyData();
    EXPECT_EQ(&lobby, &session->GetLobbyData());
    lobby.profile = new PlayerProfile(0, "Ilse", 1);
    lobby.profile->playerId = 5;
    lobby.profile->teamUnitIds[0] = 11;

    EXPECT_FALSE(game.SendExchangeRequest(11, 3));
    EXPECT_EQ(session->GetBusyUntil(), 0) << "outside a battle";
    session->SetInCombat(true);
    EXPECT_FALSE(game.SendExchangeRequest(11, 3)) << "not connected";
    EXPECT_EQ(session->GetBusyUntil(), Now() + 7000);

    // No battle units yet: no unit has the points for a step.
    Advance(7000);
    EXPECT_FALSE(game.SendMoveStep(11, Point16(1, 1)));
    EXPECT_FALSE(session->IsBusy());

    session->SetTurnPlayerId(5);
    EXPECT_FALSE(game.SendMapReady());
    EXPECT_EQ(session->GetTurnPlayerId(), 0);
}

// The program's session stays whole however often the game client takes it
// up and lets it go.
TEST_F(CombatSessionTest, TheProgramsSessionOutlivesTheLinksHandle)
{
    CombatSession* session = CombatSession::Instance();
    EXPECT_EQ(CombatSession::Instance(), session);
    {
        InputManager input(*Core::Instance());
        GameClient game(input);
        game.SetCombatLink(session);
        EXPECT_EQ(&game.GetCombatLink(), session);
        game.SetCombatLink(nullptr);
        EXPECT_NE(&game.GetCombatLink(), session);
        game.SetCombatLink(session);
    }
    session->SetTurnPlayerId(9);
    EXPECT_EQ(CombatSession::Instance()->GetTurnPlayerId(), 9);
    session->SetTurnPlayerId(0);
}
