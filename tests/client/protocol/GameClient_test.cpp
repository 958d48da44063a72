/*
 * Exercises GameClient's step: dispatching received commands, handing battle commands to the
 * combat link, flushing what was queued, and watching the window alert, the player's idleness and
 * the connection. Tests that need a live connection use ConnectedGameClient, which pairs the
 * client with a peer and records handled ids; CombatDispatch and the lobby data test build an
 * unconnected client of their own. Core and its timers are shared by the tests of a run, so a test
 * that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Log.h"
#include "client/protocol/ClientLoopback.h"
#include "gui/GUIComponent.h"
#include "support/LogCapture.h"

namespace {

// A game client connected to the peer (connection 0) with handlers that
// record the ids they were given, in order.
class ConnectedGameClient : public ClientLoopback {
protected:
    void SetUp() override
    {
        ClientLoopback::SetUp();
        ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
        // Handlers for three ids; 99 and 32, used below, get none here, so what happens to them is
        // the client's own doing.
        for (int16_t id : {9, 15, 204})
            game->RegisterHandler(id, [this](IntrusivePtr<Command> command) {
                handled.push_back(command->GetId());
                return true;
            });
    }

    // Looks into the channel's receive queue directly, so that waiting commands can be counted
    // before they are dispatched. A missing channel counts as an empty queue.
    size_t Queued() const
    {
        IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance()->FindChannel(GameChannel);
        return channel ? channel->received.GetCount() : 0;
    }

    // Sends the commands and steps, dispatch paused, until all have arrived.
    void Deliver(const std::vector<int16_t>& ids)
    {
        // Pausing has to come first: the steps would otherwise take commands out while others
        // arrive, and the queue might not hold all of them at once. The dispatch is still paused
        // on return, and the caller resumes it.
        game->SetDispatchPaused(true);
        for (int16_t id : ids)
            peer.Send(0, PeerCommand{id, {1, 2, 3}});
        // A failure here ends this helper and not the test that called it.
        ASSERT_TRUE(StepUntil([&] { return Queued() == ids.size(); }));
    }

    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }

    std::vector<int16_t> handled;
};

} // namespace

TEST_F(ConnectedGameClient, PausedDispatchHoldsCommandsBackAndReleasesOnePerStepInOrder)
{
    // One handled id, one unknown, another handled one and one that is dropped. After the pause
    // four steps take 9, 99, 15 and 32 in turn, so a command without a handler uses up a step as
    // well.
    Deliver({9, 99, 15, 32});
    Step();
    Step();
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(Queued(), 4u);

    LogCapture log;
    game->SetDispatchPaused(false);
    Step();
    EXPECT_EQ(handled, (std::vector<int16_t>{9}));
    EXPECT_EQ(Queued(), 3u);
    Step();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Client: unknown command: 99"));
    Step();
    Step();
    EXPECT_EQ(handled, (std::vector<int16_t>{9, 15}));
    EXPECT_EQ(Queued(), 0u);
    // 32 is dropped without a word; every command's arrival is logged.
    EXPECT_TRUE(log.Has(LogLevel::Hint, "----- Command: 32, size: 5"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Client: unknown command: 32"), 0u);
    // The 2-byte id and 3 bytes of payload make 5 per command, 20 in all; the unknown and the
    // dropped command count too.
    EXPECT_EQ(game->GetReceivedBytes(), 4 * 5);
}

namespace {

// One command id with the battle on or off, and the outcome expected of HandleCommand.
struct CombatCase {
    const char* name;
    bool inCombat;
    int16_t id;
    // Passed to the combat link, in which case the handler must not run.
    bool queued;
    bool pauses;
    // Stands for two things that have to agree: the result of HandleCommand and whether the
    // handler for 204 ran.
    bool handled;
    // No handler at all: logged as an unknown command.
    bool unknown;
};

// Names the case in test listings.
void PrintTo(const CombatCase& test, std::ostream* out)
{
    *out << test.name;
}

class CombatDispatch : public ::testing::TestWithParam<CombatCase> {};

} // namespace

TEST_P(CombatDispatch, CombatCommandsGoToTheBattleWhileOneRuns)
{
    const CombatCase& test = GetParam();
    InputManager input(*Core::Instance());
    GameClient game(input);
    IntrusivePtr<RecordingCombat> combat(new RecordingCombat());
    combat->inCombat = test.inCombat;
    game.SetCombatLink(combat);
    std::vector<int16_t> handled;
    game.RegisterHandler(204, [&](IntrusivePtr<Command> command) {
        handled.push_back(command->GetId());
        return true;
    });
    LogCapture log;
    // Called directly, so neither a connection nor the receive queue plays a part.
    EXPECT_EQ(game.HandleCommand(new Command(test.id)), test.handled);
    EXPECT_EQ(combat->queued.size(), test.queued ? 1u : 0u);
    EXPECT_EQ(game.IsDispatchPaused(), test.pauses);
    EXPECT_EQ(handled.size(), test.handled ? 1u : 0u);
    EXPECT_EQ(log.Has(LogLevel::Warning, "Client: unknown command: " + std::to_string(test.id)), test.unknown);
}

// While a battle runs, ids 200 to 225 go to its queue, and 226 takes the normal way and is unknown
// there. 202 also pauses the dispatch. In the lobby 202 and 217 come back false but without the
// warning, which sets them apart from an unknown id. The last argument builds the test names,
// which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ids, CombatDispatch,
                         ::testing::Values(CombatCase{"GameEndInBattle", true, 202, true, true, false, false},
                                           CombatCase{"GameStartInBattle", true, 204, true, false, false, false},
                                           CombatCase{"FirstCombatId", true, 200, true, false, false, false},
                                           CombatCase{"LastCombatId", true, 225, true, false, false, false},
                                           CombatCase{"BeyondTheCombatIds", true, 226, false, false, false, true},
                                           CombatCase{"GameStartInTheLobby", false, 204, false, false, true, false},
                                           CombatCase{"GameEndInTheLobby", false, 202, false, false, false, false},
                                           CombatCase{"InventoryInTheLobbyMeetsItsHandler", false, 217, false, false, false, false}),
                         [](const ::testing::TestParamInfo<CombatCase>& info) { return info.param.name; });

TEST_F(ConnectedGameClient, EveryStepChecksTheMapAndFlushesWhatWasQueued)
{
    IntrusivePtr<RecordingCombat> combat(new RecordingCombat());
    game->SetCombatLink(combat);
    // Queued with the game channel's threshold: nothing leaves before the step.
    ASSERT_TRUE(game->SendCommand(new Command(38)));
    // The peer runs here without a client step; a command sent at once would show up in this time.
    peer.RunFor(20);
    EXPECT_TRUE(peer.GetReceived().empty());
    Step();
    EXPECT_GE(combat->checks, 1);
    ASSERT_TRUE(AwaitReceived(1));
    EXPECT_EQ(peer.GetReceived()[0].command.id, 38);
    // A command without a payload is just its 2-byte id.
    EXPECT_EQ(game->GetSentBytes(), 2);
}

// The game time each combat check saw.
class GameTimeCombat : public RecordingCombat {
public:
    void CheckMapCrc() override { seen.push_back(Core::Instance()->GetGameTimer()->GetTime()); }
    std::vector<int64_t> seen;
};

// The battle's camera steps in the combat check: on a fixed step the game
// clock moves exactly once before each, however long the frames were.
TEST_F(ConnectedGameClient, OnAFixedGameStepEachStepMovesTheGameClockOnceBeforeTheCombatCheck)
{
    IntrusivePtr<GameTimeCombat> combat(new GameTimeCombat());
    game->SetCombatLink(combat);
    Timer& gameClock = *Core::Instance()->GetGameTimer();
    // The game timer belongs to Core and outlives the test, so its running state is kept for
    // restoring.
    const bool wasRunning = gameClock.IsRunning();
    gameClock.SetRunning(true);
    gameClock.SetFixedStep(7);
    // None of the frames lasts 7, so a clock that followed the frames would give other
    // differences.
    for (int64_t frame : {10, 45, 12, 300, 11})
        Step(frame);
    // Restored before the fatal assertion, which would leave the test early and the clock on its
    // fixed step.
    gameClock.SetFixedStep(0);
    gameClock.SetRunning(wasRunning);
    ASSERT_EQ(combat->seen.size(), 5u);
    // Five checks give four differences, and the clock's unknown start value drops out of them.
    for (size_t check = 1; check < combat->seen.size(); ++check)
        EXPECT_EQ(combat->seen[check] - combat->seen[check - 1], 7) << "check " << check;
}

TEST_F(ConnectedGameClient, TheWindowFlashesEvery1100MillisecondsWhileAlerted)
{
    // Puts more than one interval behind the client before the alert, which then flashes on the
    // next step. After that flash 1000 + 100 = 1100 is not enough, and 10 more bring the second
    // one: the interval has to be exceeded.
    Step(1200);
    game->SetWindowAlert(true);
    Step(10);
    EXPECT_EQ(graphics->GetFlashes(), 1);
    Step(1000);
    game->SetWindowAlert(true); // asked again: the rhythm goes on
    Step(100);
    EXPECT_EQ(graphics->GetFlashes(), 1);
    Step(10);
    EXPECT_EQ(graphics->GetFlashes(), 2);
    game->SetWindowAlert(false);
    Step(5000);
    EXPECT_EQ(graphics->GetFlashes(), 2);
}

TEST_F(ConnectedGameClient, IdleInputMakesThePlayerAwayAndAnActivationBringsThemBack)
{
    Core& core = *Core::Instance();
    // Idle time is counted from here. At exactly AwayTime the player is still present; one
    // Interval more makes them away.
    input.SetLastInputTime(Now());
    Step(GameClient::AwayTime); // exactly five minutes: not yet
    EXPECT_FALSE(game->IsAway());
    Step(GameClient::Interval);
    EXPECT_TRUE(game->IsAway());

    // Back with the window active, without a key pressed.
    core.SetActive(false);
    core.SetActive(true);
    Step(GameClient::Interval);
    EXPECT_FALSE(game->IsAway());
    // The activation moved the last input time to the present. Had the old one stayed, the next
    // check would find the player idle for over five minutes again.
    EXPECT_EQ(input.GetLastInputTime(), Now());
    Step(GameClient::Interval);
    EXPECT_FALSE(game->IsAway());

    ASSERT_TRUE(AwaitReceived(2));
    const auto& received = peer.GetReceived();
    EXPECT_EQ(received[0].command.id, 41);
    EXPECT_EQ(received[0].command.payload, PeerBytes{1});
    EXPECT_EQ(received[1].command.id, 41);
    EXPECT_EQ(received[1].command.payload, PeerBytes{0});
}

TEST_F(ConnectedGameClient, AnInactiveWindowCountsAsAwayAfterFiveMinutes)
{
    Core& core = *Core::Instance();
    core.SetActive(false);
    // A last input in the future rules out idleness, so the inactive window is the one reason left
    // for being away.
    input.SetLastInputTime(Now() + 2 * GameClient::AwayTime); // input does not count here
    Step(GameClient::AwayTime + 1);
    EXPECT_TRUE(game->IsAway());
    // Input while the window stays inactive does not bring the player back.
    input.SetLastInputTime(Now());
    Step(GameClient::Interval);
    EXPECT_TRUE(game->IsAway());
    // Core is shared, so the window is made active again for the tests that follow.
    core.SetActive(true);
}

TEST_F(ConnectedGameClient, ALostConnectionIsReportedOnceAndClosesTheScreens)
{
    IntrusivePtr<RecordingCombat> combat(new RecordingCombat());
    game->SetCombatLink(combat);
    peer.Close(0);
    ASSERT_TRUE(StepUntil([&] { return !gui->boxes.empty(); }));
    // More steps on the lost connection, which must not report it a second time.
    for (int i = 0; i < 5; ++i)
        Step();
    ASSERT_EQ(gui->boxes.size(), 1u);
    EXPECT_EQ(gui->boxes[0].text, "Connection failed");
    EXPECT_TRUE(gui->boxes[0].log);
    EXPECT_TRUE(gui->boxes[0].relaunch);
    EXPECT_EQ(gui->removals, 1);
    EXPECT_EQ(combat->clears, 1);

    LogCapture log;
    EXPECT_FALSE(game->SendCommand(new Command(38)));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cannot send data: game is not connected to server"));
}

TEST_F(ConnectedGameClient, ConnectingGivesButtonsTheGamesSounds)
{
    // SetUp has already called Init once, so the sounds are overwritten first; otherwise the
    // checks could pass on values left by that call.
    DefaultClickSound = DefaultMouseInSound = DefaultMouseOutSound = "/sound/none.wav";
    ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
    EXPECT_EQ(DefaultMouseInSound, "/sound/mouseover.ogg");
    EXPECT_EQ(DefaultMouseOutSound, "") << "leaving is silent";
    EXPECT_EQ(DefaultClickSound, "/sound/mouseclick.ogg");
    // The path is relative, so the test has to run in the directory that holds data.
    for (const std::string& sound : {DefaultMouseInSound, DefaultClickSound})
        EXPECT_TRUE(std::ifstream("data" + sound).good()) << sound;
}

TEST_F(ConnectedGameClient, DisconnectLogsOutAndCloses)
{
    // Set so that the check below can see Disconnect clear it.
    game->SetEntered(true);
    game->Disconnect();
    EXPECT_FALSE(game->IsConnected());
    EXPECT_FALSE(game->IsEntered());
    // The logout has to leave before the connection closes, or the peer would see the closing
    // alone.
    ASSERT_TRUE(AwaitReceived(1));
    EXPECT_EQ(peer.GetReceived()[0].command.id, 35);
    EXPECT_TRUE(peer.GetReceived()[0].command.payload.empty());
    EXPECT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));

    // Not connected: no logout, no warning.
    LogCapture log;
    game->SendLogout();
    game->Disconnect();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameClientLobbyData, TheLobbyDataLivesInTheInstalledLinkAndANullLinkGivesAFreshBase)
{
    InputManager input(*Core::Instance());
    GameClient game(input);
    // Before a link is installed the client still answers with one that reports no battle and has
    // no profile.
    EXPECT_FALSE(game.GetCombatLink().IsInCombat());
    EXPECT_FALSE(game.GetLobbyData().profile);
    IntrusivePtr<RecordingCombat> combat(new RecordingCombat());
    combat->GetLobbyData().lastShownLevel = 7;
    game.SetCombatLink(combat);
    EXPECT_EQ(&game.GetLobbyData(), &combat->GetLobbyData());
    EXPECT_EQ(game.GetLobbyData().lastShownLevel, 7);
    game.SetCombatLink(nullptr);
    // The test's own pointer keeps the old link alive, so its address cannot have been reused and
    // the comparison is meaningful.
    EXPECT_NE(&game.GetLobbyData(), &combat->GetLobbyData());
    EXPECT_EQ(game.GetLobbyData().lastShownLevel, 0);
}
