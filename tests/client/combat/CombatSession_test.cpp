#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/Log.h"
#include "gui/InputManager.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerFraming.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/MemoryBytes.h"
#include "support/TempFolder.h"

namespace {

// Base of the tests that need time but no battle. The core and its two timers outlive each test,
// so their readings may start at some value other than 0; expectations are therefore written as an
// offset from Now() or GameNow().
class CombatSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Continue both timers from the manual clock's counter.
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        // The game timer is started as well because a test may have stopped it:
        // TheHoldRunsOnTheGameClock switches it off in the middle, and holds of the queue would
        // not run out if it stayed off.
        Core::Instance()->GetGameTimer()->SetRunning(true);
    }

    // System time is what busy times and removal times of the fallen are measured in; the queue's
    // hold is measured in game time. The two can drift apart as soon as one timer is stopped, so
    // an expectation has to use the matching helper.
    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }
    int64_t GameNow() const { return Core::Instance()->GetGameTimer()->GetTime(); }

    // The timers read the clock when the tasks run; a test of the map's
    // pictures before may have taken the timers' tasks with its application,
    // so both timers are also read here.
    void Advance(int64_t milliseconds)
    {
        // The clock has to move before anything reads it, or the timers would pick up the old
        // count. Reading them twice adds nothing, since the second reading finds the clock where
        // the first one left it.
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
    }

    // As a member it is built before SetUp runs, so the timers started there already count from
    // it.
    ManualClock clock;
};

// Both ids differ from 0, because a turn player of 0 stands for nobody's turn.
const int64_t kOwnPlayer = 7;
const int64_t kOtherPlayer = 8;

// A walk's battle that only knows the walking unit.
class WalkHost : public WayPointHost {
public:
    // The walk asks its host for the unit to move. The other answers are neutral: no command is
    // queued, there is no grid, and steps are not sent, so a walk built on this host changes only
    // by the session's own handling of it.
    IntrusivePtr<CombatUnit> FindSelectedUnit() override { return unit; }
    bool HasQueuedCommand(int16_t) const override { return false; }
    const Matrix* GetOccupancyGrid() override { return nullptr; }
    bool SendMoveStep(int64_t, const Point16&) override { return false; }
    void OnClick(const Point16&, bool, bool) override {}
    void ShowPathPreview() override {}

    IntrusivePtr<CombatUnit> unit;
};

// A session installed on a game client without connection, whose screens
// record what they are asked and whose sent commands are recorded; the own
// player is known and a battle runs between the own player and another.
class BattleSession : public CombatSessionTest {
protected:
    // The link has to be installed before the lobby data is filled, because the game client hands
    // out the lobby data of the session it is linked to. The members used here are declared below
    // but are all built before this body runs.
    BattleSession() : input(*Core::Instance()), game(input)
    {
        game.SetGuiLink(gui);
        game.SetCombatLink(session);
        // Recording stands in for a connection: with it a permitted SendMoveStep returns true,
        // whereas the client in TheRequestsOfTheBattleGoThroughTheSession, without recorder or
        // connection, gets false from its requests.
        game.SetCommandRecorder([this](const Command& command) { sent.push_back(command.GetId()); });
        LobbyData& lobby = game.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kOwnPlayer;
        IntrusivePtr<GamePlayerList> players(new GamePlayerList());
        for (int64_t id : {kOwnPlayer, kOtherPlayer}) {
            IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "P" + std::to_string(id), 1));
            profile->playerId = id;
            IntrusivePtr<GamePlayer> player(new GamePlayer(profile, uint8_t(id)));
            // A handled turn's end sets this time to 0. Starting at 30000 makes that visible, so
            // many tests use TurnTime to tell whether a queued command has run.
            player->turnTimeLeft = 30000;
            players->Add(player);
        }
        session->SetPlayers(players);
        session->SetInCombat(true);
        // Two checks depend on the top screen: ending the turn for used up points and warning of
        // another level. Tests of either one change it where they need a popup or a transition.
        gui->topScreen = GameScreenName;
    }

    // The command as the client unpacks it from a datagram.
    static IntrusivePtr<Command> Received(const PeerCommand& command)
    {
        // Going through the message form and back means the handler reads its payload from a file,
        // just as for a real datagram, and not from the fields of the test's record.
        return UnpackCommand(FileOf(PeerCommandToMessage(command)));
    }
    // Handed to the game client as a received command: in a battle it goes
    // to the session's queue.
    void Receive(const PeerCommand& command) { game.HandleCommand(Received(command)); }

    // A unit of the battle with its hit points and both kinds of action
    // points.
    IntrusivePtr<CombatUnit> AddUnit(int64_t ownerId, int64_t unitId, int16_t hitPoints, int8_t points = 0)
    {
        if (!session->GetUnits())
            session->SetUnits(new CombatUnitList());
        // The list is replaced, not extended: the present units are copied into a vector, the new
        // one is appended and a fresh list is set. Handles returned earlier still point to units
        // of the battle, but a list fetched before this call lacks the new unit.
        CombatUnitList::Units units = session->GetUnits()->GetUnits();
        IntrusivePtr<CombatUnit> unit(new CombatUnit());
        unit->SetUnit(new Unit(uint64_t(ownerId), uint64_t(unitId)));
        unit->GetState().hitPoints = hitPoints;
        unit->GetState().movePoints = points;
        unit->GetState().commonPoints = points;
        units.push_back(unit);
        session->SetUnits(new CombatUnitList(units));
        return unit;
    }

    // A walk of the unit along the cells, as far as its points reach.
    IntrusivePtr<WayPointManager> Walk(const IntrusivePtr<CombatUnit>& unit, int16_t cells)
    {
        // The walks of a test share this one host, so a second call also changes the unit that an
        // earlier walk would find. The path runs along row 1 from column 0: three cells give
        // (0,1), (1,1) and (2,1).
        walkHost.unit = unit;
        std::vector<Point16> path;
        for (int16_t x = 0; x < cells; ++x)
            path.emplace_back(x, 1);
        return new WayPointManager(path, walkHost);
    }

    // Meant for the two players set up in the constructor; the result of the search is used
    // without a check, so another id must not be asked for.
    int32_t TurnTime(int64_t playerId) const { return session->FindGamePlayer(playerId)->turnTimeLeft; }

    // Must stay declared before the game client, which is constructed with a reference to it and
    // is destroyed first.
    InputManager input;
    GameClient game;
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<CombatSession> session{new CombatSession()};
    std::vector<int16_t> sent;
    WalkHost walkHost;
};

} // namespace

TEST_F(CombatSessionTest, BusyTimesRunOnTheSystemTimer)
{
    IntrusivePtr<CombatSession> session(new CombatSession());
    EXPECT_EQ(session->GetBusyUntil(), 0);
    EXPECT_FALSE(session->IsBusy());
    session->SetBusyFor(1000);
    EXPECT_EQ(session->GetBusyUntil(), Now() + 1000);
    // The end of the busy time is exclusive: with 1000 ms set, the session is still busy after 999
    // and free again at exactly 1000.
    Advance(999);
    EXPECT_TRUE(session->IsBusy());
    Advance(1);
    EXPECT_FALSE(session->IsBusy());
    // A shorter time replaces a longer one.
    session->SetBusyFor(7000);
    // The last call wins even if it shortens the wait. With 7000 and then 500, the end lies 500 ms
    // from now, not at the later of the two.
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

    // Outside a battle the request is turned down before it touches the busy time. Inside one, the
    // session becomes busy for 7000 ms although the send itself fails for lack of a connection, so
    // the return value alone does not tell whether clicks are refused.
    EXPECT_FALSE(game.SendExchangeRequest(11, 3));
    EXPECT_EQ(session->GetBusyUntil(), 0) << "outside a battle";
    session->SetInCombat(true);
    EXPECT_FALSE(game.SendExchangeRequest(11, 3)) << "not connected";
    EXPECT_EQ(session->GetBusyUntil(), Now() + 7000);

    // No battle units yet: no unit has the points for a step.
    Advance(7000);
    // The wait of the exchange request is over by now, so a busy session here could only come from
    // the step. A refused step must leave the session free.
    EXPECT_FALSE(game.SendMoveStep(11, Point16(1, 1)));
    EXPECT_FALSE(session->IsBusy());

    // Reporting the map as ready gives up the known turn player even when nothing can be sent, so
    // the turn has to be told anew afterwards.
    session->SetTurnPlayerId(5);
    EXPECT_FALSE(game.SendMapReady());
    EXPECT_EQ(session->GetTurnPlayerId(), 0);
}

// The program's session stays whole however often the game client takes it
// up and lets it go.
TEST_F(CombatSessionTest, TheProgramsSessionOutlivesTheLinksHandle)
{
    // The session is held here by a plain pointer, while the client takes and drops a counted
    // handle to it. Dropping that handle must not delete the program's one session; the calls
    // after the block would otherwise use a destroyed object.
    CombatSession* session = CombatSession::Instance();
    EXPECT_EQ(CombatSession::Instance(), session);
    {
        InputManager input(*Core::Instance());
        GameClient game(input);
        game.SetCombatLink(session);
        EXPECT_EQ(&game.GetCombatLink(), session);
        // Taking the link away does not leave the client without one: GetCombatLink still returns
        // a reference, just to a different object than the program's session.
        game.SetCombatLink(nullptr);
        EXPECT_NE(&game.GetCombatLink(), session);
        game.SetCombatLink(session);
    }
    session->SetTurnPlayerId(9);
    EXPECT_EQ(CombatSession::Instance()->GetTurnPlayerId(), 9);
    // This session is shared by the whole test program, so the turn player is set back for the
    // tests that follow.
    session->SetTurnPlayerId(0);
}

TEST_F(BattleSession, AnEmptyOrHeldQueueIsLeftAlone)
{
    EXPECT_FALSE(session->ProcessDatagram()) << "nothing queued";

    Receive(PeerActionDone(kOtherPlayer));
    ASSERT_EQ(session->GetQueuedCount(), 1u);
    session->HoldQueueFor(100);
    EXPECT_EQ(session->GetQueueHoldUntil(), GameNow() + 100);
    // The hold ends at its exact time: of 100 ms, 99 still keep the command queued and untouched,
    // and one more lets it run. Until then ProcessDatagram returns false just as it does for an
    // empty queue.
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
    // With the game timer stopped, 500 ms pass on the system timer but none on the game timer, so
    // the full 100 ms of the hold are still due once it runs again.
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
    // The missing payload is the point here, not the id: 212 is a command with a handler, as the
    // next one in the queue shows. The empty command is taken out with a logged warning while the
    // step returns false, so false does not prove that the queue is unchanged.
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
    // Each id gets four bytes of payload, since a command without any would be dropped for that
    // reason and the test would prove nothing. A true result means consumed, not acted upon; the
    // checks after the loop show that game data, battle flag, dispatch and screens are as before.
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
    // An id of 0 asks whether anything is queued at all. The later checks rely on a turn's end
    // having id 212 and a player's leaving having id 201.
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
    // Despite its name, this call is the battle's regular step: it runs one queued command, ends a
    // finished walk and compares the level's check word. That is why tests without any interest in
    // the check word call it too.
    session->CheckMapCrc();
    EXPECT_EQ(TurnTime(kOtherPlayer), 0);
    EXPECT_EQ(TurnTime(kOwnPlayer), 30000);
    EXPECT_TRUE(gui->steps.empty());

    session->CheckMapCrc();
    EXPECT_EQ(TurnTime(kOwnPlayer), 0);
    // The popups are closed by one removal per name in the order of ClosablePopups, so the
    // expected list is built from the same array and follows it when a popup is added.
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
// hold the next command 100 ms, not 200.
TEST_F(BattleSession, TwoDeathsHoldTheNextCommandOneHundredMilliseconds)
{
    // A removal time of 0 marks a unit that has not been removed. Moving the clock off a possible
    // 0 keeps the time of the fallen apart from that mark.
    Advance(10);
    // Both 0 and a negative count of hit points mean fallen. The own unit that dies is also the
    // selected one, which lets the test see the selection and the inventory screen go.
    IntrusivePtr<CombatUnit> own = AddUnit(kOwnPlayer, 101, 0);
    IntrusivePtr<CombatUnit> alive = AddUnit(kOwnPlayer, 102, 5);
    IntrusivePtr<CombatUnit> enemy = AddUnit(kOtherPlayer, 201, -20);
    session->SetSelectedUnitId(101);
    gui->openScreens.insert("UnitInventoryScreen");
    Receive(PeerActionDone(kOtherPlayer));

    // Both deaths are found in this one call, and each sets the hold to 100 ms from the same
    // moment instead of adding to it. The command queued beforehand therefore stays at 99 ms and
    // runs at 100.
    session->RemoveDeadUnits();
    EXPECT_EQ(own->GetRemovalTime(), Now());
    EXPECT_EQ(enemy->GetRemovalTime(), Now());
    EXPECT_EQ(alive->GetRemovalTime(), 0);
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
    EXPECT_EQ(gui->openScreens.count("UnitInventoryScreen"), 0u) << "an own unit fell";
    EXPECT_EQ(session->GetQueueHoldUntil(), GameNow() + CombatSession::DeathHoldTime);

    Advance(99);
    session->CheckMapCrc();
    EXPECT_TRUE(session->HasQueuedCommand(212));
    Advance(1);
    session->CheckMapCrc();
    EXPECT_FALSE(session->HasQueuedCommand(212));

    // The fallen are removed once.
    Advance(500);
    // The units are still in the list with no hit points left, but their removal time is set, so
    // they are passed over. Another removal would have moved the hold to 100 ms after now, while
    // here it still lies in the past.
    session->RemoveDeadUnits();
    EXPECT_LT(session->GetQueueHoldUntil(), GameNow());
}

// An enemy's death keeps the own popups and the selection.
TEST_F(BattleSession, AnEnemysDeathKeepsThePopups)
{
    Advance(10);
    AddUnit(kOtherPlayer, 201, 0);
    // No unit 101 is in this battle, which does not matter: the test only needs an id that would
    // be reset to 0 if the enemy's death were treated as an own one.
    session->SetSelectedUnitId(101);
    session->RemoveDeadUnits();
    EXPECT_EQ(session->GetSelectedUnitId(), 101);
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(BattleSession, ClosePopupsRemovesTheBattlesPopupsOnly)
{
    // The battle's popups are opened together with two screens that are not on the list, so the
    // check catches both a popup left open and a screen closed too much.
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
    // The copy holds the same handles as the original, so the later comparisons ask whether Clear
    // left the very same objects in place, not just equal ones. It must be taken before Clear.
    const LobbyData kept = lobby;
    // From here on, the battle's own state is given values that differ from its defaults, so each
    // check after Clear can fail if the matching field is forgotten. A field added to the
    // session's battle state needs a line here and one below.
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

TEST_F(BattleSession, ClearingMarkersTurnsTheirKindOff)
{
    // One call switches both kinds on, while clearing switches off just the kind that was cleared.
    // Cleared item markers are also timed out, which the test sees through the handle it keeps.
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
    // The level is 4 wide and 3 high, so columns 0 to 3 and rows 0 to 2 are inside. The cases take
    // both extreme corners and the first cell beyond the right, left and bottom edges.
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

// The own turn ends on its own when the time is up and no walk runs, or
// when the own units' points are used up while the game screen is on top.
TEST_F(BattleSession, TheOwnTurnEndsWhenNothingIsLeftToDo)
{
    struct Case {
        const char* name;
        int64_t turnPlayer;
        int32_t turnTime;
        int8_t pointsLeft;
        bool walking;
        const char* topScreen;
        bool ends;
    };
    const Case cases[] = {
        {"TimeUp", kOwnPlayer, 0, 4, false, "GameScreen", true},
        {"TimeUpBehindAPopup", kOwnPlayer, -5, 4, false, "PopupScreen", true},
        {"TimeUpWhileWalking", kOwnPlayer, 0, 4, true, "GameScreen", false},
        {"TimeUpWhileWalkingWithoutPoints", kOwnPlayer, 0, 0, true, "GameScreen", true},
        {"PointsUsedUp", kOwnPlayer, 30000, 0, false, "GameScreen", true},
        {"PointsUsedUpBehindAPopup", kOwnPlayer, 30000, 0, false, "PopupScreen", false},
        {"PointsLeft", kOwnPlayer, 30000, 1, false, "GameScreen", false},
        {"AnothersTurn", kOtherPlayer, 0, 0, false, "GameScreen", false},
        {"NobodysTurn", 0, 0, 0, false, "GameScreen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the list makes the next AddUnit start a new one, so units and points of the
        // previous case do not count in this one.
        session->SetUnits(nullptr);
        IntrusivePtr<CombatUnit> own = AddUnit(kOwnPlayer, 101, 10, c.pointsLeft);
        AddUnit(kOwnPlayer, 102, 0, 3); // fallen: its points count no more
        AddUnit(kOtherPlayer, 201, 10, 5);
        // The walker has no hit points, so its 3 points do not count for the player, though they
        // still carry the walk along its 4 cells. That allows the case in which a walk is running
        // and yet no points are left, where the turn ends all the same.
        session->SetWayPoints(c.walking ? Walk(AddUnit(kOwnPlayer, 103, 0, 3), 4) : nullptr);
        ASSERT_EQ(bool(session->GetWayPoints()), c.walking);
        session->FindGamePlayer(kOwnPlayer)->turnTimeLeft = c.turnTime;
        session->SetTurnPlayerId(c.turnPlayer);
        gui->topScreen = c.topScreen;
        sent.clear();
        // The look at the turn's end is paced, so each case waits a whole interval first; without
        // it a case that follows another could go unchecked and seem to send nothing.
        Advance(CombatSession::AutoEndTurnInterval);
        session->CheckAutoEndTurn();
        // A turn that ends sends exactly one command with id 212. The two cases without own turn
        // have neither time nor points left, which shows that the turn player is decisive there.
        EXPECT_EQ(sent, c.ends ? std::vector<int16_t>{212} : std::vector<int16_t>{});
    }
}

// A walk whose last cell was asked for ends at the next step; a walk with
// cells left goes on.
TEST_F(BattleSession, AWalkAtItsLastCellEndsAtTheNextStep)
{
    IntrusivePtr<CombatUnit> walker = AddUnit(kOwnPlayer, 101, 10, 5);
    // Three cells leave somewhere to go after the first, so the walk survives the step. The walk
    // of one cell below starts on its last cell and is dropped by the next step.
    session->SetWayPoints(Walk(walker, 3));
    session->CheckMapCrc();
    EXPECT_TRUE(session->GetWayPoints());
    session->SetWayPoints(Walk(walker, 1));
    session->CheckMapCrc();
    EXPECT_FALSE(session->GetWayPoints());
}

TEST_F(BattleSession, TheOwnTurnsEndIsLookedAtOnceASecond)
{
    // A living unit without points is enough to end each own turn at the next look, so the number
    // of sent commands counts the looks that were taken.
    AddUnit(kOwnPlayer, 101, 10, 0);
    Advance(CombatSession::AutoEndTurnInterval);
    session->SetTurnPlayerId(kOwnPlayer);
    session->CheckAutoEndTurn();
    ASSERT_EQ(sent.size(), 1u);

    // Within the second, even a new own turn waits.
    session->SetTurnPlayerId(kOwnPlayer);
    Advance(CombatSession::AutoEndTurnInterval - 1);
    session->CheckAutoEndTurn();
    EXPECT_EQ(sent.size(), 1u);
    Advance(1);
    session->CheckAutoEndTurn();
    EXPECT_EQ(sent.size(), 2u);

    // Another's turn does not restart the pacing: the own turn that follows
    // within the second is looked at once the second since the last look is
    // over.
    session->SetTurnPlayerId(kOtherPlayer);
    Advance(CombatSession::AutoEndTurnInterval);
    // This check falls in another's turn and must not count as a look. The last look was 1000 ms
    // ago, so 1 ms later the own turn is examined at once; had this call restarted the pacing, the
    // third command would need 999 ms more.
    session->CheckAutoEndTurn();
    session->SetTurnPlayerId(kOwnPlayer);
    Advance(1);
    session->CheckAutoEndTurn();
    EXPECT_EQ(sent.size(), 3u);
}

namespace {

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened yields an empty text, so a missing log shows up as a failed
    // comparison in the test and not as an error here.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The logged lines of the text, without the target's banner lines
// ("[ ... ]" after the time stamp).
std::vector<std::string> LoggedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(": [ ") == std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

} // namespace

// The battle log takes every line until Clear; the last battle's stays.
TEST_F(BattleSession, TheBattleLogNamesTheGameFirstAndEndsWithTheBattle)
{
    TempFolder storage;
    const std::string before = Core::Instance()->GetStoragePath();
    // The storage path belongs to the core and holds for later tests too. It is put back before
    // the first check, so even a failing assertion leaves it restored.
    Core::Instance()->SetStoragePath(storage.Path() + "/");
    // Opening the battle log moves the existing game.txt to game_old.txt. Both files exist
    // beforehand, which shows that the older one is replaced and not appended to.
    storage.WriteFile("game.txt", "last battle\n");
    storage.WriteFile("game_old.txt", "older battle\n");
    // These values have their highest bit set, because the log prints them as signed numbers:
    // 0x8000000000000005 becomes -9223372036854775803, and the seed 0xFFFFFFFE becomes -2.
    session->GetGame().gameId = 0x8000000000000005ULL;
    session->GetGame().seed = 0xFFFFFFFEu;
    session->SetExpectedCheckWord(-42);
    // Kept to show that Clear gives the log its former stream back; the line written after Clear
    // must therefore be absent from game.txt.
    const IntrusivePtr<LogStream> ownStream = Log::Instance()->GetStream();

    session->OpenBattleLog();
    LogLine(LogLevel::Hint) << "in the battle";
    session->Clear();
    LogLine(LogLevel::Hint) << "after the battle";
    Core::Instance()->SetStoragePath(before);

    EXPECT_EQ(Log::Instance()->GetStream(), ownStream);
    EXPECT_EQ(ReadText(storage.Path() + "/game_old.txt"), "last battle\n");
    const std::string log = ReadText(storage.Path() + "/game.txt");
    const std::vector<std::string> lines = LoggedLines(log);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("GameID: -9223372036854775803, seed: -2, crc: -42"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("in the battle"), std::string::npos);
    EXPECT_EQ(log.find("after the battle"), std::string::npos);
}

// The level check: a match or an expected word of 0 is silent; a mismatch
// shows one logged relaunch box, and only while the game screen is on top.
TEST_F(BattleSession, TheLevelCheckWarnsOnceOfAnotherLevel)
{
    struct Case {
        const char* name;
        int32_t expected;
        int32_t generated;
        size_t boxes;
    };
    const Case cases[] = {
        {"Match", 1234, 1234, 0},
        {"NothingExpected", 0, 1234, 0},
        {"Mismatch", 1234, 99, 1},
    };
    session->GetGame().mapSettingId = 3;
    // Shown as a signed number in the warning: 0xFFFFFFF9 reads as -7.
    session->GetGame().seed = 0xFFFFFFF9u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui->boxes.clear();
        IntrusivePtr<LevelMap> level(new LevelMap(4, 4));
        level->SetCheckWord(c.generated);
        session->SetLevel(level);
        session->SetExpectedCheckWord(c.expected);
        // On a screen other than the game screen the comparison is put off, not used up: the
        // expected word stays, and the same mismatch is reported once the game screen is on top.
        gui->topScreen = "TransitionScreen";
        session->CheckMapCrc();
        EXPECT_TRUE(gui->boxes.empty()) << "not before the game screen is on top";
        gui->topScreen = GameScreenName;
        // The first call shows the box and sets the expected word to 0, which means nothing is
        // expected, so the second call stays silent. Without that reset, each step of the battle
        // would open another box.
        session->CheckMapCrc();
        session->CheckMapCrc();
        ASSERT_EQ(gui->boxes.size(), c.boxes);
        if (c.boxes == 0)
            continue;
        EXPECT_EQ(gui->boxes[0].text, "Warning: Map generator CRC error.\nSetting id: 3, Gen: -7");
        EXPECT_TRUE(gui->boxes[0].log);
        EXPECT_TRUE(gui->boxes[0].relaunch);
        EXPECT_EQ(session->GetExpectedCheckWord(), 0);
    }
}

// The session runs handlers only on the game client it is installed on; a
// client that goes, or installs another link, leaves it on none.
TEST_F(CombatSessionTest, ASessionOnNoGameClientRunsNothing)
{
    IntrusivePtr<CombatSession> session(new CombatSession());
    session->SetInCombat(true);
    // The payload is empty but present, so the command is not dropped as one without data. It must
    // still be queued at the end, because without a client the step leaves the queue alone.
    session->QueueDatagram(new Command(201, new MemoryFile()));
    {
        InputManager input(*Core::Instance());
        GameClient game(input);
        game.SetCombatLink(session);
        game.SetCombatLink(nullptr);
        EXPECT_FALSE(session->ProcessDatagram()) << "replaced";
        // The client is installed again so that it is destroyed at the end of this block while
        // linked. The session has to forget it then, or the calls below would reach a client that
        // no longer exists.
        game.SetCombatLink(session);
    }
    EXPECT_FALSE(session->ProcessDatagram()) << "the client is gone";
    EXPECT_TRUE(session->HasQueuedCommand(201));
    session->ClosePopups();
    // Without a client there is no alert to stop and no popup to close, but the session's own part
    // still happens: it becomes busy.
    session->OnWindowActivated();
    EXPECT_TRUE(session->IsBusy());
}

// Paths and the map.

TEST_F(BattleSession, TheDistanceMapIsRebuiltOnlyForTheSelectedUnitOnTheOwnTurn)
{
    // The cells are chosen around the start (1,1): an obstacle at (2,2), a living enemy at (3,1)
    // and a fallen one at (1,3). The first two must be unreachable. The start counts 1 and each
    // step adds 1, so (1,3), two steps away, has the value 3.
    IntrusivePtr<CombatUnit> walker = AddUnit(kOwnPlayer, 21, 10);
    walker->SetCell(Point16(1, 1));
    AddUnit(kOtherPlayer, 22, 10)->SetCell(Point16(3, 1));
    AddUnit(kOtherPlayer, 23, 0)->SetCell(Point16(1, 3));
    IntrusivePtr<Matrix> grid(new Matrix(6, 5));
    grid->At(2, 2) = 3;
    const struct {
        const char* what;
        bool grid;
        int64_t selected;
        int64_t turn;
        bool rebuilt;
    } cases[] = {
        {"own turn", true, 21, kOwnPlayer, true},
        {"no obstacle grid", false, 21, kOwnPlayer, false},
        {"nobody selected", true, 0, kOwnPlayer, false},
        {"selected unit not in the battle", true, 99, kOwnPlayer, false},
        {"another's turn", true, 21, kOtherPlayer, false},
        {"no turn", true, 21, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session->SetObstacleGrid(grid);
        session->SetSelectedUnitId(21);
        session->SetTurnPlayerId(kOwnPlayer);
        session->RebuildDistanceMap();
        // Each case first builds a valid map and keeps a handle to it. A refused rebuild must
        // leave this very object in place, and because the handle keeps it alive, a new map cannot
        // turn up at the same address.
        const IntrusivePtr<DistanceMap> old = session->GetDistanceMap();
        ASSERT_NE(old, nullptr);

        session->SetObstacleGrid(c.grid ? grid : nullptr);
        session->SetSelectedUnitId(c.selected);
        session->SetTurnPlayerId(c.turn);
        session->RebuildDistanceMap();
        if (!c.rebuilt) {
            EXPECT_EQ(session->GetDistanceMap(), old);
            continue;
        }
        ASSERT_NE(session->GetDistanceMap(), old);
        const DistanceMap& map = *session->GetDistanceMap();
        EXPECT_EQ(map.GetStart(), Point16(1, 1));
        EXPECT_EQ(map.GetValue(Point16(1, 1)), 1);
        EXPECT_TRUE(map.IsUnreachable(Point16(2, 2)));
        EXPECT_TRUE(map.IsUnreachable(Point16(3, 1)));
        // A fallen unit no longer blocks.
        EXPECT_EQ(map.GetValue(Point16(1, 3)), 3);
    }
}

TEST_F(BattleSession, AWalkWaitsWhileAMapItemUpdateIsQueued)
{
    IntrusivePtr<CombatUnit> walker = AddUnit(kOwnPlayer, 21, 10, 3);
    walker->SetCell(Point16(1, 1));
    session->SetSelectedUnitId(21);
    session->SetObstacleGrid(new Matrix(6, 5));
    // Here the session itself is the walk's host, so the walk finds its unit through the selected
    // id and sees the real command queue; both have to be set up before it is built.
    WayPointManager walk({{1, 1}, {2, 1}, {3, 1}}, *session);
    EXPECT_EQ(walk.GetSourceUnit(), walker);
    Receive(PeerMapItems({PeerMapItem()}));
    ASSERT_TRUE(session->HasQueuedCommand(210));
    // With command 210 waiting, the step changes nothing: the walk stays at (1,1) with two cells
    // to go. Once the queue is cleared, the same call moves it on to (2,1).
    walk.Step();
    EXPECT_EQ(walk.GetWayPoints().size(), 2u);
    EXPECT_EQ(walk.GetCurrentWayPoint(), Point16(1, 1));
    session->ClearCommandQueue();
    walk.Step();
    EXPECT_EQ(walk.GetCurrentWayPoint(), Point16(2, 1));
}

TEST_F(BattleSession, TheMapSizeIsTheLevelsAndClearDropsTheBattlesPaths)
{
    EXPECT_EQ(session->GetMapSize(), Point16(0, 0));
    session->SetLevel(new LevelMap(80, 64));
    EXPECT_EQ(session->GetMapSize(), Point16(80, 64));

    AddUnit(kOwnPlayer, 21, 10)->SetCell(Point16(1, 1));
    session->SetSelectedUnitId(21);
    session->SetTurnPlayerId(kOwnPlayer);
    // The grid is 6 by 5 while the level is 80 by 64, so the map size cannot have come from the
    // grid.
    session->SetObstacleGrid(new Matrix(6, 5));
    session->RebuildDistanceMap();
    session->SetWayPoints(new WayPointManager({{1, 1}, {2, 1}}, *session));
    ASSERT_NE(session->GetDistanceMap(), nullptr);
    session->Clear();
    EXPECT_EQ(session->GetDistanceMap(), nullptr);
    EXPECT_EQ(session->GetWayPoints(), nullptr);
}

// A step goes out only for an active living unit with the point it costs.
TEST_F(BattleSession, AStepIsSentOnlyForAUnitWithThePointsItCosts)
{
    const struct {
        const char* name;
        int16_t hitPoints;
        int8_t points;
        bool sent;
    } cases[] = {
        {"points left", 20, 1, true},
        {"no points", 20, 0, false},
        {"dead", 0, 3, false},
    };
    int64_t unitId = 700;
    for (const auto& c : cases) {
        // Units of earlier cases stay in the battle's list, so each case takes a new id; with a
        // repeated one, the search could find a unit with the points of an earlier case. The
        // profile's first team slot follows the id.
        ++unitId;
        game.GetLobbyData().profile->teamUnitIds[0] = uint64_t(unitId);
        AddUnit(kOwnPlayer, unitId, c.hitPoints, c.points);
        sent.clear();
        EXPECT_EQ(game.SendMoveStep(unitId, Point16(2, 2)), c.sent) << c.name;
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u) << c.name;
    }
    EXPECT_FALSE(session->HasStepPoints(999)) << "no such unit";
}

// The battle's result goes on to the screens whole, in the queue's order.
TEST_F(BattleSession, TheBattlesResultReachesTheScreens)
{
    PeerGameResult result;
    result.unitsKilled = 3;
    result.outcome = 2;
    result.experience = 120;
    result.elapsedTime = 3725000;
    // The other player's turn end is queued first and touches no screen, so an empty list after
    // the first step shows that the result has not overtaken it.
    Receive(PeerActionDone(kOtherPlayer));
    Receive(PeerGameFinished(result));
    session->CheckMapCrc();
    EXPECT_TRUE(gui->steps.empty());
    session->CheckMapCrc();
    ASSERT_EQ(gui->steps, std::vector<std::string>{"OpenGameFinishScreen 2"});
    EXPECT_EQ(gui->finishResult.unitsKilled, 3);
    EXPECT_EQ(gui->finishResult.experience, 120);
    EXPECT_EQ(gui->finishResult.elapsedTime, 3725000);
}
