#include <gtest/gtest.h>

#include "client/combat/CombatSession.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerFraming.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/MemoryBytes.h"

namespace {

class CombatSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Continue both timers from the manual clock's counter.
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        Core::Instance()->GetGameTimer()->SetRunning(true);
    }

    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }
    int64_t GameNow() const { return Core::Instance()->GetGameTimer()->GetTime(); }

    // The timers read the clock when the tasks run.
    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
    }

    ManualClock clock;
};

const int64_t kOwnPlayer = 7;
const int64_t kOtherPlayer = 8;

// A session installed on a game client without connection, whose screens
// record what they are asked and whose sent commands are recorded; the own
// player is known and a battle runs between the own player and another.
class BattleSession : public CombatSessionTest {
protected:
    BattleSession() : input(*Core::Instance()), game(input)
    {
        game.SetGuiLink(gui);
        game.SetCombatLink(session);
        game.SetCommandRecorder([this](const Command& command) { sent.push_back(command.GetId()); });
        LobbyData& lobby = game.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kOwnPlayer;
        IntrusivePtr<GamePlayerList> players(new GamePlayerList());
        for (int64_t id : {kOwnPlayer, kOtherPlayer}) {
            IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "P" + std::to_string(id), 1));
            profile->playerId = id;
            IntrusivePtr<GamePlayer> player(new GamePlayer(profile, uint8_t(id)));
            player->turnTimeLeft = 30000;
            players->Add(player);
        }
        session->SetPlayers(players);
        session->SetInCombat(true);
        gui->topScreen = CombatSession::GameScreenName;
    }

    // The command as the client unpacks it from a datagram.
    static IntrusivePtr<Command> Received(const PeerCommand& command)
    {
        return UnpackCommand(FileOf(PeerCommandToMessage(command)));
    }
    // Handed to the game client as a received command: in a battle it goes
    // to the session's queue.
    void Receive(const PeerCommand& command) { game.HandleCommand(Received(command)); }

    int32_t TurnTime(int64_t playerId) const { return session->FindGamePlayer(playerId)->turnTimeLeft; }

    InputManager input;
    GameClient game;
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<CombatSession> session{new CombatSession()};
    std::vector<int16_t> sent;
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

TEST_F(BattleSession, AnEmptyOrHeldQueueIsLeftAlone)
{
    EXPECT_FALSE(session->ProcessDatagram()) << "nothing queued";

    Receive(PeerActionDone(kOtherPlayer));
    ASSERT_EQ(session->GetQueuedCount(), 1u);
    session->HoldQueueFor(100);
    EXPECT_EQ(session->GetQueueHoldUntil(), GameNow() + 100);
    Advance(99);
    EXPECT_FALSE(session->ProcessDatagram());
    EXPECT_EQ(session->GetQueuedCount(), 1u);
    EXPECT_EQ(TurnTime(kOtherPlayer), 30000);

    Advance(1);
    EXPECT_TRUE(session->ProcessDatagram());
    EXPECT_EQ(session->GetQueuedCount(), 0u);
    EXPECT_EQ(TurnTime(kOtherPlayer), 0);
}

// Busy refuses clicks only: an exchange request's long wait never holds the
// answer back.
TEST_F(BattleSession, BusyTimeDoesNotHoldTheQueue)
{
    session->SetBusyFor(7000);
    Receive(PeerActionDone(kOtherPlayer));
    EXPECT_TRUE(session->IsBusy());
    EXPECT_TRUE(session->ProcessDatagram());
    EXPECT_EQ(TurnTime(kOtherPlayer), 0);
}

// The game clock stands while the window is inactive, and so does the hold.
TEST_F(BattleSession, TheHoldRunsOnTheGameClock)
{
    session->HoldQueueFor(100);
    Receive(PeerActionDone(kOtherPlayer));
    Core::Instance()->GetGameTimer()->SetRunning(false);
    Advance(500);
    EXPECT_FALSE(session->ProcessDatagram());
    Core::Instance()->GetGameTimer()->SetRunning(true);
    Advance(100);
    EXPECT_TRUE(session->ProcessDatagram());
}

TEST_F(BattleSession, ACommandWithoutPayloadIsDropped)
{
    LogCapture log;
    session->QueueDatagram(new Command(212));
    session->QueueDatagram(Received(PeerActionDone(kOtherPlayer)));
    EXPECT_FALSE(session->ProcessDatagram());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Packet data is NULL - ignored"), 1u);
    EXPECT_EQ(session->GetQueuedCount(), 1u) << "only the empty one went";
    EXPECT_TRUE(session->ProcessDatagram());
}

// Ids without a combat handler are consumed: a game start within a battle
// changes nothing.
TEST_F(BattleSession, IdsWithoutAHandlerAreConsumed)
{
    IntrusivePtr<MemoryFile> gameData(new MemoryFile());
    session->SetGameData(gameData);
    for (int16_t id : {200, 204, 208, 213, 214, 215, 219, 222, 225}) {
        SCOPED_TRACE(id);
        Receive(PeerCommand{id, PeerBytes{1, 2, 3, 4}});
        ASSERT_TRUE(session->HasQueuedCommand(id));
        EXPECT_TRUE(session->ProcessDatagram());
        EXPECT_FALSE(session->HasQueuedCommand(0));
    }
    EXPECT_EQ(session->GetGameData(), gameData);
    EXPECT_TRUE(session->IsInCombat());
    EXPECT_FALSE(game.IsDispatchPaused());
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(BattleSession, HasQueuedCommandAsksForAnyOrOneId)
{
    EXPECT_FALSE(session->HasQueuedCommand(0));
    Receive(PeerActionDone(kOtherPlayer));
    Receive(PeerPlayerQuit(kOtherPlayer));
    EXPECT_TRUE(session->HasQueuedCommand(0));
    EXPECT_TRUE(session->HasQueuedCommand(212));
    EXPECT_TRUE(session->HasQueuedCommand(201));
    EXPECT_FALSE(session->HasQueuedCommand(207));
    session->ClearCommandQueue();
    EXPECT_FALSE(session->HasQueuedCommand(0));
}

// The step hands one command to its handler; a turn's end of the own player
// also closes the popups.
TEST_F(BattleSession, OneCommandPerStep)
{
    Receive(PeerActionDone(kOtherPlayer));
    Receive(PeerActionDone(kOwnPlayer));
    session->CheckMapCrc();
    EXPECT_EQ(TurnTime(kOtherPlayer), 0);
    EXPECT_EQ(TurnTime(kOwnPlayer), 30000);
    EXPECT_TRUE(gui->steps.empty());

    session->CheckMapCrc();
    EXPECT_EQ(TurnTime(kOwnPlayer), 0);
    std::vector<std::string> closed;
    for (const char* name : CombatSession::ClosablePopups)
        closed.push_back(std::string("RemoveScreens ") + name);
    EXPECT_EQ(gui->steps, closed);

    // Outside a battle the step runs nothing.
    Receive(PeerActionDone(kOtherPlayer));
    session->SetInCombat(false);
    session->CheckMapCrc();
    EXPECT_TRUE(session->HasQueuedCommand(212));
}

// Each death holds the queue for 100 ms from now: two in one damage command
// hold it 100 ms, not 200.
TEST_F(BattleSession, TwoDeathsHoldTheNextCommandOneHundredMilliseconds)
{
    Receive(PeerActionDone(kOtherPlayer));
    session->HoldQueueFor(CombatSession::DeathHoldTime);
    session->HoldQueueFor(CombatSession::DeathHoldTime);
    Advance(99);
    session->CheckMapCrc();
    EXPECT_TRUE(session->HasQueuedCommand(212));
    Advance(1);
    session->CheckMapCrc();
    EXPECT_FALSE(session->HasQueuedCommand(212));
}

TEST_F(BattleSession, ClosePopupsRemovesTheBattlesPopupsOnly)
{
    for (const char* name : CombatSession::ClosablePopups)
        gui->openScreens.insert(name);
    gui->openScreens.insert("GameScreen");
    gui->openScreens.insert("LocationScreen");
    session->ClosePopups();
    EXPECT_EQ(gui->openScreens, (std::set<std::string>{"GameScreen", "LocationScreen"}));
}

TEST_F(BattleSession, ActivationRefusesClicksAndStopsTheAlert)
{
    game.SetWindowAlert(true);
    session->OnWindowActivated();
    EXPECT_EQ(session->GetBusyUntil(), Now() + CombatSession::ActivationBusyTime);
    EXPECT_FALSE(game.IsWindowAlertOn());
}

TEST_F(BattleSession, ClearKeepsTheLobbyData)
{
    LobbyData& lobby = game.GetLobbyData();
    lobby.storage = new GameContainer();
    lobby.units[1] = new Unit(kOwnPlayer, 102);
    lobby.unitContainers[1] = new GameContainer();
    lobby.lastShownLevel = 4;
    lobby.clan = new ClanRecord(3, "Clan");
    lobby.shopAssortment = new ShopAssortment();
    const LobbyData kept = lobby;
    Receive(PeerActionDone(kOtherPlayer));
    session->SetBusyFor(1000);
    session->HoldQueueFor(100);
    session->SetTurnPlayerId(kOwnPlayer);
    session->SetSelectedUnitId(102);
    session->SetOwnTeam(2);
    session->SetMoveAllowed(true);
    session->SetOpticViewChanged(true);
    session->SetExpectedCheckWord(99);
    session->SetClans(new ClanList());
    session->SetMapObjects(new MapObjectList());
    session->SetObstacleGrid(new Matrix(2, 2));
    session->GetExtraViewPoints().push_back(ViewerRecord{});

    session->Clear();

    EXPECT_FALSE(session->IsInCombat());
    EXPECT_EQ(session->GetBusyUntil(), 0);
    EXPECT_EQ(session->GetQueueHoldUntil(), 0);
    EXPECT_EQ(session->GetTurnPlayerId(), 0);
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
    EXPECT_EQ(session->GetOwnTeam(), 0);
    EXPECT_FALSE(session->IsMoveAllowed());
    EXPECT_FALSE(session->IsOpticViewChanged());
    EXPECT_EQ(session->GetExpectedCheckWord(), 0);
    EXPECT_FALSE(session->GetPlayers());
    EXPECT_FALSE(session->GetClans());
    EXPECT_FALSE(session->GetMapObjects());
    EXPECT_FALSE(session->GetObstacleGrid());
    EXPECT_TRUE(session->GetExtraViewPoints().empty());
    EXPECT_TRUE(session->HasQueuedCommand(212)) << "the queue is the game start's to clear";

    EXPECT_EQ(lobby.profile, kept.profile);
    EXPECT_EQ(lobby.storage, kept.storage);
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        EXPECT_EQ(lobby.units[slot], kept.units[slot]);
        EXPECT_EQ(lobby.unitContainers[slot], kept.unitContainers[slot]);
    }
    EXPECT_EQ(lobby.lastShownLevel, 4);
    EXPECT_EQ(lobby.clan, kept.clan);
    EXPECT_EQ(lobby.shopAssortment, kept.shopAssortment);
}

TEST_F(BattleSession, TheInventoryLockRunsOnTheSystemTimer)
{
    EXPECT_FALSE(session->IsInventoryLocked());
    session->LockInventoryFor(1000);
    Advance(999);
    EXPECT_TRUE(session->IsInventoryLocked());
    EXPECT_FALSE(session->IsBusy()) << "clicks are another matter";
    Advance(1);
    EXPECT_FALSE(session->IsInventoryLocked());
}

TEST_F(BattleSession, ClearingMarkersTurnsTheirKindOff)
{
    session->SetMarkersWanted(true);
    IntrusivePtr<SceneNode> item(new SceneNode());
    session->AddItemMarker(item);
    session->AddEnemyMarker(new SceneNode());
    session->ClearItemMarkers();
    EXPECT_EQ(session->GetItemMarkerCount(), 0u);
    EXPECT_FALSE(session->AreItemMarkersWanted());
    EXPECT_TRUE(item->HasTimedOut());
    EXPECT_EQ(session->GetEnemyMarkerCount(), 1u);
    EXPECT_TRUE(session->AreEnemyMarkersWanted());
    session->ClearEnemyMarkers();
    EXPECT_EQ(session->GetEnemyMarkerCount(), 0u);
    EXPECT_FALSE(session->AreEnemyMarkersWanted());
}

TEST_F(BattleSession, ACellIsFreeOnlyInsideALevel)
{
    EXPECT_FALSE(session->IsCellFree(Point16(1, 1))) << "no level";
    session->SetLevel(new LevelMap(4, 3));
    struct Case {
        Point16 cell;
        bool free;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{3, 2}, true}, Case{{4, 2}, false}, Case{{-1, 0}, false},
                          Case{{0, 3}, false}}) {
        SCOPED_TRACE(std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        EXPECT_EQ(session->IsCellFree(c.cell), c.free);
    }
}
