#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/mapview/MapEffect.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/units/UnitFaceRepository.h"
#include "scene/PackedNodeSet.h"
#include "scene/TextureKey.h"
#include "client/screens/battle/GameFinishScreen.h"
#include "client/screens/battle/GameScreen.h"
#include "client/screens/battle/ToolbarActions.h"
#include "client/screens/battle/ToolbarButtonSet.h"
#include "client/screens/unit/ChangeStuffScreen.h"
#include "e2e/PeerProcess.h"
#include "gui/KeyCodes.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenCheck.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoFight.h"
#include "peer/PeerDemoMap.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"
#include "support/TempFolder.h"

namespace {

using core_process::PeerProcess;
using core_process::PeerTraceCommand;

// The peer plays the battle this long; under the sanitizers the level and
// the frames take a while.
const char kPeerSeconds[] = "600";
// A frame of the client: the game client's task runs every 10 ms.
const int64_t kFrameMs = 20;
// Enough frames for the log-in, the battle's start and every answer.
const int kMaxFrames = 3000;
const int kLeftButton = 1;
// Where a figure's legs are: this far above its feet, which stand on the
// middle of its cell (a cell reaches 15 above it).
const float kLegsAboveFeet = 12.0f;
// A figure's standing parts rise at least this far; its shadow and ring lie
// flat around its feet.
const float kStandingHeight = 40.0f;

const int64_t kRifleman = DemoBattleUnitId(DemoBattlePlayerId, 0);
const int64_t kTarget = DemoBattleUnitId(DemoBattleEnemyId, 0);

bool SameCell(const Point16& a, const Point16& b)
{
    return a.x == b.x && a.y == b.y;
}

std::string CellText(const Point16& cell)
{
    return std::to_string(cell.x) + "," + std::to_string(cell.y);
}

PeerBytes MoveStep(const Point16& cell)
{
    return PeerWriter().Int(kRifleman).Int(cell.x).Int(cell.y).Get();
}

PeerBytes Attack(const Point16& cell)
{
    return PeerWriter().Int(kRifleman).Int(cell.x).Int(cell.y).Int(DemoFightRifleId).Get();
}

// The program's battle in this process, on the null device, against
// "talvik-testpeer --battle" as a process of its own: the demo's log-in, the
// own squad, the battle's start on sample map 1, the units' places and the
// own turn. The test plays through the input layer: the pointer moves and
// the left button goes down and up over the map, frame by frame.
class ScriptedBattle : public ScreenTest {
protected:
    ScriptedBattle() : stuffFolder(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        // The language's icons, on this test's device: an earlier test's
        // end took them away with its own.
        for (const std::string& iconSet : LanguageManager::Instance()->GetIconSetPaths())
            IconSet::RegistryInstance()->Load(iconSet);
        // The player has just been busy: tests sharing the system timer
        // cannot have made them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        oldStorage = Core::Instance()->GetStoragePath();
        Core::Instance()->SetStoragePath(storage.Path() + "/");
        // The battle's own screens (change-stuff) serve this client and session.
        game.SetGuiLink(new ScreenGuiLink(game, *session));
        game.SetCombatLink(session);
        GameScreen::InstallIn(*session, game, *LocationManager::Instance());
        game.SetAccountName("demo");
    }
    ~ScriptedBattle() override
    {
        graphics->Hold(kLeftButton, false);
        game.Disconnect();
        DatagramManager::Instance()->CloseChannel(GameClient::Channel);
        session->Clear();
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        session->SetLevel(nullptr);
        MapView::Instance()->Reset();
        StuffRepository::Instance()->SetFolder(stuffFolder);
        Core::Instance()->SetStoragePath(oldStorage);
        // The units' faces hold pictures of this test's graphics device.
        UnitFaceRepository::Instance()->SetFolder(UnitFaceRepository::Instance()->GetFolder());
    }

    // The peer's battle: the short one, which rests in the other player's
    // turn after the shot.
    virtual std::vector<std::string> PeerArguments() const { return {"--battle", kPeerSeconds}; }

    void SetUp() override
    {
        ASSERT_TRUE(peer.Start(PeerArguments(), peerFolder.Path() + "/peer.txt")) << peer.Output();
        GiveLoginRecord(game, PeerLogin(), uint16_t(std::stoi(peer.GetPort())));
    }

    // A frame as the program's loop runs it: the clocks, then the tasks.
    void Tick()
    {
        Frame(kFrameMs);
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
    }

    // Frames, each with a moment of real time for the loopback, until done
    // or the limit.
    bool RunUntil(const std::function<bool()>& done, int frames = kMaxFrames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done())
                return true;
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Run(int frames)
    {
        RunUntil([] { return false; }, frames);
    }

    IntrusivePtr<CombatUnit> UnitOf(int64_t id) const
    {
        return session->GetUnits() ? session->GetUnits()->FindActiveUnit(uint64_t(id)) : nullptr;
    }
    Point16 CellOf(int64_t id) const
    {
        IntrusivePtr<CombatUnit> unit = UnitOf(id);
        return unit ? unit->GetCell() : Point16(-1000, -1000);
    }
    // The rifle ammunition the rifleman carries.
    int16_t AmmoLeft() const
    {
        IntrusivePtr<CombatUnit> unit = UnitOf(kRifleman);
        if (!unit || !unit->GetContainer())
            return 0;
        IntrusivePtr<StuffItem> ammo = unit->GetContainer()->FindStuff(DemoFightAmmoItemId);
        return ammo ? ammo->GetCount() : 0;
    }
    int64_t GameNow() const { return Core::Instance()->GetGameTimer()->GetTime(); }
    // Every line once the battle runs.
    std::string BattleLog() const { return core_process::Read(storage.Path() + "/game.txt"); }
    size_t BattleLogCount(const std::string& part) const { return core_process::Count(BattleLog(), part); }

    // The entry, then the squad, the battle's start behind its transition,
    // the units' places and the own turn.
    void EnterTheBattle()
    {
        ASSERT_TRUE(game.ConnectToGameServer());
        ASSERT_TRUE(RunUntil([&] { return game.IsEntered(); })) << peer.Output();
        // What the intro would do once its pictures are over.
        game.SetDispatchPaused(false);
        ASSERT_TRUE(RunUntil([&] {
            return session->GetGameScreen() && session->GetTurnPlayerId() == DemoBattlePlayerId &&
                   CellOf(kTarget).x >= 0 && CellOf(kRifleman).x >= 0;
        })) << testing::PrintToString(log.Messages()) << BattleLog();
        ASSERT_TRUE(SettleCamera());
    }
    // The camera stops a few pixels short of its target.
    bool SettleCamera()
    {
        MapView* view = MapView::Instance();
        return RunUntil([&] { return (view->GetScrollPosition() - view->GetScrollTarget()).Length() < 4.0f; });
    }

    // The pointer onto the cell, and a frame for the screen to see it.
    void PointAt(const Point16& cell)
    {
        const Vector2 at = MapView::Instance()->CellToScreen(cell, true);
        MoveMouse(at.x, at.y);
        Tick();
        ASSERT_TRUE(SameCell(MapView::Instance()->ScreenToCell(at, true), cell)) << CellText(cell);
    }
    // The pointer onto the unit's figure, on its legs: above its feet, on
    // the figure's picture, and still over the unit's own cell.
    void PointAtBody(int64_t unitId)
    {
        const IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        ASSERT_TRUE(unit && unit->GetMapNode());
        const Point16 cell = unit->GetCell();
        const Vector2 feet = MapView::Instance()->CellToScreen(cell, true);
        const Vector2 at(feet.x, feet.y - kLegsAboveFeet);
        MoveMouse(at.x, at.y);
        Tick();
        ASSERT_TRUE(SameCell(MapView::Instance()->ScreenToCell(at, true), cell)) << CellText(cell);
        // A standing part of the figure's picture (not the flat shadow or
        // ring at its feet) covers the point.
        const IntrusivePtr<SceneNode>& face = unit->GetMapNode()->GetFaceNode();
        ASSERT_TRUE(face && face->GetChildren() && !face->GetChildren()->nodes.empty());
        bool covered = false;
        for (const IntrusivePtr<HierarchyNode>& child : face->GetChildren()->nodes)
            if (const auto* frame = dynamic_cast<const SceneNode*>(child.Get()))
                covered = covered || StandingPartCovers(*frame, at, feet.y);
        EXPECT_TRUE(covered) << "the point lies on the figure of " << unitId;
    }
    // Whether a part of the frame that rises at least kStandingHeight above
    // the feet is drawn over the view point.
    static bool StandingPartCovers(const SceneNode& frame, const Vector2& at, float feetY)
    {
        if (!frame.GetChildren())
            return false;
        for (const IntrusivePtr<HierarchyNode>& child : frame.GetChildren()->nodes) {
            const auto* part = dynamic_cast<const SceneNode*>(child.Get());
            if (!part)
                continue;
            Vector2 minimum;
            Vector2 maximum;
            part->GetBounds(minimum, maximum);
            const Vector3& place = part->GetWorldPosition();
            const float top = place.y + minimum.y;
            if (top <= feetY - kStandingHeight && at.x >= place.x + minimum.x && at.x <= place.x + maximum.x &&
                at.y >= top && at.y <= place.y + maximum.y)
                return true;
        }
        return false;
    }
    // The left button down for a frame and up again over the pointer's cell.
    void ClickLeft()
    {
        graphics->Hold(kLeftButton, true);
        Tick();
        graphics->Hold(kLeftButton, false);
        Tick();
    }
    // The pointer onto a component and a left click there.
    void ClickOn(const IntrusivePtr<GUIComponent>& component)
    {
        ASSERT_TRUE(component);
        const Vector3 at = component->GetWorldPosition();
        MoveMouse(at.x, at.y);
        Tick();
        ClickLeft();
    }
    void PressKey(int key)
    {
        graphics->Hold(KeyCodeToVirtualKey(key), true);
        Tick();
        graphics->Hold(KeyCodeToVirtualKey(key), false);
        Tick();
    }
    // Nothing keeps a click from acting: no busy time, no hold, no walk.
    bool ReadyForAClick() const
    {
        return session->IsReadyForClick();
    }

    // A hit took what the client previews for the rifle from the shooter's
    // cell at the target's.
    static void ExpectPreviewedDamage(int32_t taken, const Point16& from, const Point16& at)
    {
        const float distance = Vector2(float(at.x - from.x), float(at.y - from.y)).Length();
        const std::optional<PeerDamageRange> range = DemoFightDamageAt(DemoFightRifleId, distance);
        ASSERT_TRUE(range) << distance;
        EXPECT_GE(taken, range->minimum) << distance;
        EXPECT_LE(taken, range->maximum) << distance;
    }

    // The battle's commands the peer received, in order.
    std::vector<PeerTraceCommand> BattleRequests() const
    {
        std::vector<PeerTraceCommand> requests;
        for (const PeerTraceCommand& command : peer.Received())
            if (command.id >= 200 && command.id <= 225)
                requests.push_back(command);
        return requests;
    }

    std::string stuffFolder;
    std::string oldStorage;
    TempFolder storage;
    TempFolder peerFolder;
    TempFolder settingsFolder;
    UserConfig config{settingsFolder.Path() + "/"};
    ChatLog chat;
    PeerProcess peer;
    GameClient game{input};
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

} // namespace

// Two cells' walk, then the enemy: one step request per confirmed step, one
// attack however often the button goes up, and nothing in the other
// player's turn.
TEST_F(ScriptedBattle, AWalkAndAShotTakeOneRequestEachAndTheOtherTurnNone)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());
    const Point16 start = CellOf(kRifleman);
    const Point16 target = CellOf(kTarget);
    const Point16 walkEnd(int16_t(start.x + 2), start.y);
    ASSERT_TRUE(session->IsCellFree(Point16(int16_t(start.x + 1), start.y)) && session->IsCellFree(walkEnd))
        << "open ground to walk on";
    const int16_t targetHitPoints = UnitOf(kTarget)->GetState().hitPoints;
    const int8_t movePoints = UnitOf(kRifleman)->GetState().movePoints;
    const int8_t commonPoints = UnitOf(kRifleman)->GetState().commonPoints;

    // The rifleman is the one acting.
    PressKey(KEY_1);
    ASSERT_EQ(session->GetSelectedUnitId(), kRifleman);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera()) << "on the rifleman";

    // The walk: each step goes out once the server placed the unit.
    ASSERT_NO_FATAL_FAILURE(PointAt(walkEnd));
    EXPECT_TRUE(session->IsMoveAllowed()) << "the path preview allows the walk";
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return SameCell(CellOf(kRifleman), walkEnd) && ReadyForAClick(); }))
        << CellText(CellOf(kRifleman)) << "\n" << peer.Output() << BattleLog();
    EXPECT_EQ(UnitOf(kRifleman)->GetState().movePoints, movePoints - 2);
    EXPECT_EQ(UnitOf(kRifleman)->GetState().commonPoints, commonPoints);

    // The shot: the button goes up twice over the enemy.
    ASSERT_EQ(AmmoLeft(), DemoFightAmmoCount);
    ASSERT_NO_FATAL_FAILURE(PointAt(target));
    ClickLeft();
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return AmmoLeft() < DemoFightAmmoCount; })) << peer.Output();
    EXPECT_EQ(AmmoLeft(), DemoFightAmmoCount - DemoFightBulletsPerShot);
    EXPECT_EQ(UnitOf(kRifleman)->GetState().commonPoints, commonPoints - DemoFightShotCost);
    // The damage waits until the shot's hold is over.
    const int64_t holdUntil = session->GetQueueHoldUntil();
    EXPECT_GT(holdUntil, GameNow()) << "the shot holds the queue";
    EXPECT_EQ(UnitOf(kTarget)->GetState().hitPoints, targetHitPoints);
    ASSERT_TRUE(RunUntil([&] {
        const bool hit = UnitOf(kTarget)->GetState().hitPoints != targetHitPoints;
        EXPECT_TRUE(!hit || GameNow() >= holdUntil) << "the damage came before the hold's end";
        return hit;
    }));
    ExpectPreviewedDamage(targetHitPoints - UnitOf(kTarget)->GetState().hitPoints, walkEnd, target);
    ASSERT_TRUE(RunUntil([&] { return session->GetTurnPlayerId() == DemoBattleEnemyId; }));

    // The other player's turn: a walk and a shot ask for nothing.
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_NO_FATAL_FAILURE(PointAt(Point16(walkEnd.x, int16_t(walkEnd.y + 1))));
    ClickLeft();
    ASSERT_NO_FATAL_FAILURE(PointAt(target));
    ClickLeft();
    Run(100);

    // Two steps, the second onto the walk's end, and the attack.
    const std::vector<PeerTraceCommand> requests = BattleRequests();
    ASSERT_EQ(requests.size(), 3u) << peer.Output();
    EXPECT_EQ(requests[0].id, 208);
    PeerReader firstStep(requests[0].payload);
    int64_t unitId = 0;
    Point16 step;
    ASSERT_TRUE(firstStep.Int(unitId) && firstStep.Int(step.x) && firstStep.Int(step.y));
    EXPECT_EQ(unitId, kRifleman);
    EXPECT_EQ(firstStep.Left(), 0u);
    EXPECT_TRUE(std::abs(step.x - start.x) <= 1 && std::abs(step.y - start.y) <= 1 &&
                std::abs(step.x - walkEnd.x) <= 1 && std::abs(step.y - walkEnd.y) <= 1)
        << CellText(step);
    EXPECT_EQ(requests[1].id, 208);
    EXPECT_EQ(requests[1].payload, MoveStep(walkEnd));
    EXPECT_EQ(requests[2].id, 219);
    EXPECT_EQ(requests[2].payload, Attack(target));
    EXPECT_TRUE(SameCell(CellOf(kRifleman), walkEnd));
    EXPECT_EQ(UnitOf(kRifleman)->GetState().movePoints, movePoints - 2);
    EXPECT_EQ(AmmoLeft(), DemoFightAmmoCount - DemoFightBulletsPerShot);
    EXPECT_EQ(BattleLogCount("Click ignored"), 1u) << "the second release over the enemy";
    EXPECT_EQ(BattleLogCount("Warning: "), 1u) << "the ignored click alone";
}

// The figures stand on their cells: the pointer on an own unit's body (its
// legs, above its feet and its ring's middle) selects it and asks the
// server for nothing; on the enemy's body it shoots, once.
TEST_F(ScriptedBattle, AClickOnAFiguresBodySelectsAnOwnUnitAndShootsAnEnemy)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());
    const int64_t mate = DemoBattleUnitId(DemoBattlePlayerId, 1);
    ASSERT_TRUE(UnitOf(mate) && CellOf(mate).x >= 0);
    PressKey(KEY_1);
    ASSERT_EQ(session->GetSelectedUnitId(), kRifleman);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera());

    // The team-mate's body: the selection moves to it, nothing is sent.
    ASSERT_NO_FATAL_FAILURE(PointAtBody(mate));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return session->GetSelectedUnitId() == mate && ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera()) << "on the team-mate";
    EXPECT_TRUE(BattleRequests().empty()) << "a selection is no walk: no 208";

    // Back to the rifleman by his body, then the enemy's body.
    ASSERT_NO_FATAL_FAILURE(PointAtBody(kRifleman));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return session->GetSelectedUnitId() == kRifleman && ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera());
    ASSERT_EQ(AmmoLeft(), DemoFightAmmoCount);
    ASSERT_NO_FATAL_FAILURE(PointAtBody(kTarget));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return AmmoLeft() < DemoFightAmmoCount; })) << peer.Output();
    Run(20);
    const std::vector<PeerTraceCommand> requests = BattleRequests();
    ASSERT_EQ(requests.size(), 1u) << peer.Output();
    EXPECT_EQ(requests[0].id, 219);
    EXPECT_EQ(requests[0].payload, Attack(CellOf(kTarget)));
}

namespace {

// The whole battle the peer plays with --whole: turns, the other side's
// turns, the result and the location after it.
class ScriptedWholeBattle : public ScriptedBattle {
protected:
    std::vector<std::string> PeerArguments() const override { return {"--battle", "--whole", kPeerSeconds}; }

    IntrusivePtr<ScreenBase> Top() const { return screens->GetTopScreen(); }
    std::string TopName() const { return Top() ? Top()->GetName() : std::string(); }

    // The end button, then the question's yes.
    void EndTheTurn()
    {
        GameScreen* screen = dynamic_cast<GameScreen*>(screens->FindScreen("GameScreen").Get());
        ASSERT_TRUE(screen);
        ASSERT_NO_FATAL_FAILURE(ClickAndSayYes(screen->GetComponent("endbutton")));
        EXPECT_EQ(session->GetTurnPlayerId(), 0) << "the turn is given up";
    }
    // A click on the button, and yes to the question it asks.
    void ClickAndSayYes(const IntrusivePtr<GUIComponent>& button)
    {
        ClickOn(button);
        ASSERT_TRUE(RunUntil([&] { return TopName() != "GameScreen"; }));
        Screen* question = dynamic_cast<Screen*>(Top().Get());
        ASSERT_TRUE(question) << TopName();
        // The box takes clicks once it has come up.
        Run(10);
        ClickOn(question->GetComponent("yesbutton"));
        ASSERT_TRUE(RunUntil([&] { return Top().Get() != question; }));
    }
    // The rifleman at the unit, and the unit's hit points after the hit.
    int16_t ShootAt(int64_t unitId)
    {
        const int16_t before = UnitOf(unitId)->GetState().hitPoints;
        PointAt(CellOf(unitId));
        ClickLeft();
        RunUntil([&] { return !UnitOf(unitId) || UnitOf(unitId)->GetState().hitPoints != before; });
        return UnitOf(unitId) ? UnitOf(unitId)->GetState().hitPoints : 0;
    }
    size_t Sent(int16_t id) const
    {
        size_t count = 0;
        for (const PeerTraceCommand& command : peer.Received())
            count += command.id == id ? 1 : 0;
        return count;
    }
};

} // namespace

// The peer's knowledge of the sample map agrees with the level the client
// generated: the same cells block, and the doors stand where it has them.
// A container the server has not shown yet does not block on the client.
TEST_F(ScriptedWholeBattle, ThePeersMapIsTheClientsLevel)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());
    const int32_t containerType = 2;
    std::vector<std::string> differences;
    for (int16_t y = -1; y <= PeerDemoMapHeight; ++y)
        for (int16_t x = -1; x <= PeerDemoMapWidth; ++x) {
            const bool peerFree = !PeerDemoMapBlocks(x, y) && !PeerDemoMapIsDoor(x, y);
            const bool unseenContainer = session->GetLevel()->FindItemAtCell(Point16(x, y), containerType, false) != nullptr;
            EXPECT_FALSE(unseenContainer && peerFree) << "the peer blocks a container's cell";
            if (session->IsCellFree(Point16(x, y)) != (peerFree || unseenContainer))
                differences.push_back(CellText(Point16(x, y)));
        }
    EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
}

// Two shots over two turns each take what the rifle's preview over the
// distance promised, and a click on the shed's door walks a unit there and
// opens it; the turns go back and forth until the battle ends with its
// result, whose screen closes onto the location.
TEST_F(ScriptedWholeBattle, TheBattleIsPlayedToItsResultAndTheLocation)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());
    const int16_t full = UnitOf(kTarget)->GetState().hitPoints;
    PressKey(KEY_1);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera());

    EXPECT_EQ(full, UnitOf(kTarget)->GetRoundedFeature(FeatureHp)) << "the enemy starts unhurt";
    const int16_t afterFirst = ShootAt(kTarget);
    ExpectPreviewedDamage(full - afterFirst, CellOf(kRifleman), CellOf(kTarget));
    EXPECT_EQ(session->GetTurnPlayerId(), DemoBattlePlayerId) << "a shot leaves the turn with the player";
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));

    // The second unit walks to the shed's door and opens it.
    const PeerMapCell shedDoor = PeerDemoMapDoors().at(0);
    const Point16 door(shedDoor.x, shedDoor.y);
    const int32_t doorType = 1;
    ASSERT_TRUE(session->GetLevel()->FindItemAtCell(door, doorType, false));
    EXPECT_EQ(session->GetLevel()->FindItemAtCell(door, doorType, false)->GetState(), 0);
    PressKey(KEY_2);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera());
    ASSERT_NO_FATAL_FAILURE(PointAt(door));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return session->GetLevel()->FindItemAtCell(door, doorType, false)->GetState() == 1; }))
        << peer.Output() << BattleLog();
    EXPECT_EQ(session->GetLevel()->FindItemAtCell(door, doorType, false)->GetId(), DemoFightFirstDoorId);
    EXPECT_EQ(Sent(213), 1u);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    const Point16 enemyBefore = CellOf(kTarget);
    ASSERT_NO_FATAL_FAILURE(EndTheTurn());
    ASSERT_TRUE(RunUntil([&] { return Sent(212) == 1 && session->GetTurnPlayerId() == DemoBattlePlayerId; }))
        << peer.Output();
    EXPECT_FALSE(SameCell(CellOf(kTarget), enemyBefore)) << "the enemy stepped nearer";
    EXPECT_EQ(UnitOf(kRifleman)->GetState().commonPoints, DemoFightCommonPoints) << "full points again";

    PressKey(KEY_1);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_TRUE(SettleCamera());
    const Point16 from = CellOf(kRifleman);
    const Point16 at = CellOf(kTarget);
    const int16_t afterSecond = ShootAt(kTarget);
    ExpectPreviewedDamage(afterFirst - afterSecond, from, at);

    // The turns until the end.
    for (int turn = 0; turn < DemoFightTurnLimit && TopName() == "GameScreen"; ++turn) {
        ASSERT_TRUE(RunUntil([&] { return ReadyForAClick() || TopName() != "GameScreen"; }));
        if (TopName() != "GameScreen" || session->GetTurnPlayerId() != DemoBattlePlayerId)
            break;
        ASSERT_NO_FATAL_FAILURE(EndTheTurn());
        ASSERT_TRUE(RunUntil([&] {
            return session->GetTurnPlayerId() == DemoBattlePlayerId || TopName() == "GameFinishScreen";
        })) << peer.Output();
    }
    ASSERT_TRUE(RunUntil([&] { return TopName() == "GameFinishScreen"; }))
        << TopName() << peer.Output();
    GameFinishScreen* finish = dynamic_cast<GameFinishScreen*>(Top().Get());
    ASSERT_TRUE(finish);
    EXPECT_EQ(LastGameResult().unitsKilled, 0);
    EXPECT_EQ(LastGameResult().damageGiven, full - afterSecond);
    ClickOn(finish->GetComponent("panel"));
    ASSERT_TRUE(RunUntil([&] { return finish->IsFinished(); }));
    Run(10);
    ClickOn(finish->GetComponent("okbutton"));
    // The location opens (the lobby may greet the player over it).
    ASSERT_TRUE(RunUntil([&] { return screens->FindScreen(LocationScreenName) != nullptr; }))
        << TopName() << testing::PrintToString(log.Messages());
    EXPECT_EQ(game.GetLobbyData().profile->experience, LastGameResult().experience)
        << "the squad came back with the battle's experience";
    // A confirmed end of turn asks the box for no edit box it has none of.
    EXPECT_EQ(BattleLogCount("Warning: "), 0u) << BattleLog();
}

namespace {

const int64_t kMedic = DemoBattleUnitId(DemoBattlePlayerId, 1);
const int64_t kGrenadier = DemoBattleUnitId(DemoBattlePlayerId, 2);
const char kTreatsMateTexture[] = "/texture/status/special_mode.png";

// The whole battle with the squad's items, played from the toolbar.
class ScriptedItemBattle : public ScriptedWholeBattle {
protected:
    GameScreen* Battle() const { return dynamic_cast<GameScreen*>(screens->FindScreen("GameScreen").Get()); }
    // The toolbar's button of the item's prototype; -1 when it shows none.
    int32_t ButtonOf(uint16_t prototypeId) const
    {
        const ToolbarButtonSet& toolbar = *Battle()->GetToolbar();
        for (int32_t i = 0; i < toolbar.GetButtonCount(); ++i)
            if (toolbar.GetAction(i).prototypeId == prototypeId)
                return i;
        return -1;
    }
    std::string CountOf(uint16_t prototypeId) const
    {
        const int32_t button = ButtonOf(prototypeId);
        return button < 0 ? "none" : Battle()->GetToolbar()->GetCountLabel(button);
    }
    // The item's count in the unit's stuff as the client holds it; 0 when gone.
    int16_t Carried(int64_t unitId, int64_t itemId) const
    {
        const IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        const IntrusivePtr<StuffItem> item =
            unit && unit->GetContainer() ? unit->GetContainer()->FindStuff(itemId) : nullptr;
        return item ? item->GetCount() : 0;
    }
    // Whether a picture of the texture is drawn under the node.
    static bool Shows(const SceneNode& node, const std::string& texture)
    {
        if (node.IsVisible() && node.GetTextureName() == texture)
            return true;
        if (!node.GetChildren())
            return false;
        for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
            if (const auto* inner = dynamic_cast<const SceneNode*>(child.Get()); inner && Shows(*inner, texture))
                return true;
        return false;
    }
    // The toolbar's button of the special action; -1 when it shows none.
    int32_t SpecialButton(int32_t index) const
    {
        const ToolbarButtonSet& toolbar = *Battle()->GetToolbar();
        for (int32_t i = 0; i < toolbar.GetButtonCount(); ++i)
            if (toolbar.GetAction(i).prototypeId == 0 && toolbar.GetAction(i).value == index)
                return i;
        return -1;
    }
    // Whether a picture of the unit's figure is drawn, and not faded away.
    bool FigureDrawn(int64_t unitId) const
    {
        const IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        return unit && unit->GetMapNode() && unit->GetMapNode()->GetFaceNode() &&
               AnyPictureDrawn(*unit->GetMapNode()->GetFaceNode());
    }
    // Whether a picture of the figure is cut from the sheet of a face
    // element's part: the parts are drawn from textures made of the sheets.
    bool FigureDraws(int64_t unitId, const std::string& sheet) const
    {
        const IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        const IntrusivePtr<PackedNodeSet> set = UnitFaceRepository::Instance()->GetPackedNodes().GetSet(sheet, 0);
        const IntrusivePtr<SceneNode> part = set ? set->GetNode(0) : nullptr;
        if (!unit || !unit->GetMapNode() || !unit->GetMapNode()->GetFaceNode() || !part)
            return false;
        for (const IntrusivePtr<HierarchyNode>& frame : unit->GetMapNode()->GetFaceNode()->SnapshotChildren())
            for (const IntrusivePtr<HierarchyNode>& picture : frame->SnapshotChildren()) {
                const IntrusivePtr<TextureKey> key = static_cast<const SceneNode&>(*picture).GetTextureKey();
                if (key && *key == *part->GetTextureKey())
                    return true;
            }
        return false;
    }
    static bool AnyPictureDrawn(const SceneNode& node)
    {
        if (!node.IsVisible())
            return false;
        if (!node.GetQuad().IsEmpty() && node.GetDisplayedAlpha(0) > 0)
            return true;
        if (!node.GetChildren())
            return false;
        for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
            if (const auto* inner = dynamic_cast<const SceneNode*>(child.Get()); inner && AnyPictureDrawn(*inner))
                return true;
        return false;
    }
    // The exchange button the battle put over a team-mate; null when none.
    IntrusivePtr<GUIComponent> ExchangeButton() const
    {
        for (const IntrusivePtr<GUIComponent>& child : Battle()->GetRootNode()->GetChildren())
            if (child->GetCaption() == "#{btn_change}")
                return child;
        return nullptr;
    }
    // What the panel draws of a unit: its point row and count (their
    // captions; an empty one draws a blank), a weapon in a slot or under
    // Swap, an action button; empty when it shows none.
    std::vector<std::string> PanelDraws() const
    {
        std::vector<std::string> drawn;
        GameScreen& battle = *Battle();
        for (const char* name : {"value_ap", "value_ap_counter"}) {
            const IntrusivePtr<GUIComponent> label = battle.GetComponent(name);
            if (label->IsVisible() && !label->GetCaption().empty())
                drawn.push_back(name);
        }
        for (const char* name : {"weaponslot1", "weaponslot2", "secondweaponicon"}) {
            const IntrusivePtr<SceneNode> picture = battle.GetComponent(name)->GetNode();
            if (!picture || !picture->IsVisible() || !picture->GetChildren())
                continue;
            for (const IntrusivePtr<HierarchyNode>& child : picture->GetChildren()->nodes)
                if (const auto* inner = dynamic_cast<const SceneNode*>(child.Get()); inner && AnyPictureDrawn(*inner)) {
                    drawn.push_back(name);
                    break;
                }
        }
        const ToolbarButtonSet& toolbar = *battle.GetToolbar();
        if (toolbar.GetToolbar()->IsVisible())
            for (int32_t i = 0; i < toolbar.GetButtonCount(); ++i)
                if (AnyPictureDrawn(*toolbar.GetButton(i)->GetNode()))
                    drawn.push_back("button " + std::to_string(i));
        return drawn;
    }
    // The pops on the cell that have grown to their size, as drawn: the most
    // seen at once, and each two that cover each other. The scene is drawn
    // first, as the program's frame does, which also lets pictures that
    // joined it since play their keys.
    struct PopWatch {
        size_t most = 0;
        std::vector<std::string> overlaps;
    };
    void WatchPops(const Point16& cell, PopWatch& watch)
    {
        Draw();
        const IntrusivePtr<MapEffect> effect = MapView::Instance()->GetEffects()->FindOrAdd(cell, false);
        if (!effect)
            return;
        std::vector<ViewBox> boxes;
        for (const IntrusivePtr<HierarchyNode>& child : effect->GetGroup()->SnapshotChildren()) {
            const auto* pop = dynamic_cast<const SceneNode*>(child.Get());
            ViewBox box;
            if (pop && pop->IsAlive() && pop->GetScale().x == 1.0f && pop->GetAlpha() == 255 && DrawnBox(*pop, box))
                boxes.push_back(box);
        }
        watch.most = std::max(watch.most, boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].Overlaps(boxes[j], 0.5f))
                    watch.overlaps.push_back(boxes[i].Describe() + " and " + boxes[j].Describe());
    }
    void Select(int key, int64_t unitId)
    {
        PressKey(key);
        ASSERT_EQ(session->GetSelectedUnitId(), unitId);
        ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
        ASSERT_TRUE(SettleCamera());
    }
};

} // namespace

// The squad's items against the demo peer, through the pointer and keys
// only: the grenadier swaps his grenade into his hand, and with his perk it
// has its button on the action panel, from which he throws it at the
// enemies; the gunner lays his trap from the toolbar; the medic walks beside
// the gunner, whose bandage button then carries the team-mate mark, and
// treats him; then the exchange button over the gunner opens change-stuff,
// where the bandage goes over to him, and its close hands it over. The
// toolbar's counts follow each.
TEST_F(ScriptedItemBattle, AGrenadeATrapATreatmentAndAnExchangeFromTheToolbar)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());

    // The grenade: a swap, its button, a click on the enemy.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_3, kGrenadier));
    ASSERT_EQ(Carried(kGrenadier, DemoFightGrenadeItemId), DemoFightGrenadeCount);
    PressKey(KEY_Q);
    ASSERT_TRUE(RunUntil([&] {
        return UnitOf(kGrenadier)->GetUnit()->GetEquippedStuffId(1) == uint64_t(DemoFightGrenadeItemId) &&
               ReadyForAClick() && ButtonOf(DemoFightGrenadeId) >= 0;
    })) << "the grenade's button" << peer.Output();
    // The button counts the grenades' items, and the three are one stack.
    EXPECT_EQ(CountOf(DemoFightGrenadeId), "");
    const IntrusivePtr<GUIComponent> grenade = Battle()->GetToolbar()->GetButton(ButtonOf(DemoFightGrenadeId));
    EXPECT_TRUE(grenade->IsEnabled()) << "the perk's grenade skill allows the throw from the panel";
    ClickOn(grenade);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    EXPECT_EQ(session->GetActionMode(), CombatSession::FireAtCellMode) << "the throw's targeting";
    const int16_t enemyBefore = UnitOf(kTarget)->GetState().hitPoints;
    ASSERT_NO_FATAL_FAILURE(PointAt(CellOf(kTarget)));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return !UnitOf(kTarget) || UnitOf(kTarget)->GetState().hitPoints < enemyBefore; }))
        << peer.Output() << BattleLog();
    EXPECT_EQ(Sent(218), 1u);
    EXPECT_EQ(Sent(219), 1u);
    EXPECT_EQ(Carried(kGrenadier, DemoFightGrenadeItemId), DemoFightGrenadeCount - 1) << "one grenade thrown";
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    EXPECT_GE(ButtonOf(DemoFightGrenadeId), 0) << "grenades left: the button stays";

    // The trap: its button, then it is gone from the toolbar.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_1, kRifleman));
    ASSERT_GE(ButtonOf(DemoFightTrapId), 0) << "the gunner's trap on the toolbar";
    EXPECT_EQ(CountOf(DemoFightTrapId), "") << "one trap: no count";
    ClickOn(Battle()->GetToolbar()->GetButton(ButtonOf(DemoFightTrapId)));
    ASSERT_TRUE(RunUntil([&] { return Sent(223) == 1 && Carried(kRifleman, DemoFightTrapItemId) == 0; }))
        << peer.Output() << BattleLog();
    ASSERT_TRUE(RunUntil([&] { return ButtonOf(DemoFightTrapId) < 0 && ReadyForAClick(); })) << "laid: no button";

    // The medic beside the gunner: the bandage button marks the team-mate.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_2, kMedic));
    ASSERT_GE(ButtonOf(DemoFightBandageId), 0);
    EXPECT_EQ(CountOf(DemoFightBandageId), std::to_string(DemoFightBandageUses));
    const Point16 gunner = CellOf(kRifleman);
    const Point16 beside(int16_t(gunner.x + 1), gunner.y);
    ASSERT_NO_FATAL_FAILURE(PointAt(beside));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return SameCell(CellOf(kMedic), beside) && ReadyForAClick(); }))
        << CellText(CellOf(kMedic)) << peer.Output();
    ASSERT_TRUE(RunUntil([&] { return ButtonOf(DemoFightBandageId) >= 0; }));
    const IntrusivePtr<GUIComponent> bandage = Battle()->GetToolbar()->GetButton(ButtonOf(DemoFightBandageId));
    EXPECT_TRUE(Shows(*bandage->GetNode(), kTreatsMateTexture)) << "the team-mate mark on the bandage";
    ClickOn(bandage);
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    ASSERT_NO_FATAL_FAILURE(PointAt(gunner));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return Sent(221) == 1 && CountOf(DemoFightBandageId) == ""; }))
        << peer.Output() << BattleLog();
    EXPECT_EQ(Carried(kMedic, DemoFightBandageItemId), DemoFightBandageUses - 1) << "one use left";
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));

    // The exchange with the gunner: its button over him opens change-stuff.
    IntrusivePtr<GUIComponent> exchange;
    ASSERT_TRUE(RunUntil([&] { return (exchange = ExchangeButton()) != nullptr; }))
        << "an exchange button over the team-mate beside";
    EXPECT_EQ(exchange->GetWidth(), 22);
    EXPECT_EQ(exchange->GetHeight(), 22);
    ClickOn(exchange);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "ChangeStuffScreen" && dynamic_cast<Screen*>(Top().Get())->IsShown(); }))
        << TopName() << peer.Output() << BattleLog();
    EXPECT_EQ(Sent(214), 1u);
    const IntrusivePtr<ChangeStuffScreen> change(dynamic_cast<ChangeStuffScreen*>(Top().Get()));
    ASSERT_TRUE(change);
    // The box takes clicks once it has come up.
    Run(10);
    // The medic's stuff on the left, the gunner's on the right, drawn in
    // their frames.
    const IntrusivePtr<GameContainer> medicStuff = change->GetContainer(0);
    const IntrusivePtr<GameContainer> gunnerStuff = change->GetContainer(1);
    ASSERT_TRUE(medicStuff && gunnerStuff);
    EXPECT_EQ(medicStuff->GetId(), UnitOf(kMedic)->GetContainer()->GetId());
    EXPECT_EQ(gunnerStuff->GetId(), UnitOf(kRifleman)->GetContainer()->GetId());
    ASSERT_EQ(change->GetList(0)->GetItemCount(), 1) << "the bandage alone";
    const int32_t gunnerItems = change->GetList(1)->GetItemCount();
    ASSERT_GT(gunnerItems, 0);
    for (int32_t side = 0; side < ChangeStuffScreen::kSideCount; ++side) {
        ViewBox frame;
        ASSERT_TRUE(DrawnBox(*change->GetComponent(side == 0 ? "leftframe" : "rightframe")->GetNode(), frame));
        ViewBox item;
        ASSERT_TRUE(DrawnBox(*change->GetList(side)->GetCell(0)->GetNode(), item)) << "side " << side;
        EXPECT_TRUE(Inside(item, frame)) << item.Describe() << " in " << frame.Describe();
    }
    // The bandage over to the gunner: picked up from its cell and put down on
    // the gunner's first empty one.
    ClickOn(change->GetList(0)->GetCell(0));
    ASSERT_TRUE(change->GetHeld().IsHeld());
    ClickOn(change->GetList(1)->GetCell(gunnerItems));
    ASSERT_FALSE(change->GetHeld().IsHeld());
    EXPECT_EQ(change->GetList(0)->GetItemCount(), 0);
    EXPECT_EQ(change->GetList(1)->GetItemCount(), gunnerItems + 1);
    ViewBox moved;
    EXPECT_TRUE(DrawnBox(*change->GetList(1)->GetCell(gunnerItems)->GetNode(), moved)) << "drawn on the right";
    // Closed: the exchange goes out, and the server's inventories come back.
    ClickOn(change->GetComponent("okbutton"));
    ASSERT_TRUE(RunUntil([&] { return TopName() == "GameScreen" && Sent(215) == 1; })) << TopName();
    ASSERT_TRUE(RunUntil([&] {
        return Carried(kMedic, DemoFightBandageItemId) == 0 && Carried(kRifleman, DemoFightBandageItemId) == 1 &&
               ReadyForAClick();
    })) << peer.Output() << BattleLog();
    ASSERT_TRUE(RunUntil([&] { return ButtonOf(DemoFightBandageId) < 0; })) << "the medic's bandage is gone";
    ASSERT_NO_FATAL_FAILURE(Select(KEY_1, kRifleman));
    ASSERT_GE(ButtonOf(DemoFightBandageId), 0) << "the gunner's bandage";
    EXPECT_EQ(CountOf(DemoFightBandageId), "") << "one use: no count";
    EXPECT_EQ(core_process::Count(peer.Output(), "refused"), 0u) << peer.Output();
}

namespace {

const int64_t kScout = DemoBattleUnitId(DemoBattleEnemyId, DemoFightScoutSlot);
const char kRifleSheet[] = "/object/face/rifle.xml";

} // namespace

// What the demo's server now plays, through the pointer and keys only: every
// figure holds its weapon and the gunner's hint has its weapon line; the
// gunner's scope looks at a place beyond the squad's sight, which then lies
// open; the grenadier blows himself up with the grenade of his second slot
// and leaves the battle; the other side's scout walks out of sight, its
// figure no longer drawn, and back onto its cell, drawn again.
TEST_F(ScriptedItemBattle, TheScopeLooksFarTheGrenadierBlowsHimselfUpAndTheScoutComesBack)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());

    // The weapons in the figures' hands.
    ASSERT_TRUE(RunUntil([&] {
        return UnitOf(kScout) && UnitOf(kScout)->GetEquipment().weapons[0].prototypeId == int16_t(DemoFightRifleId);
    })) << peer.Output();
    for (int64_t id : {kRifleman, kTarget, kScout})
        EXPECT_TRUE(FigureDraws(id, kRifleSheet)) << id;
    EXPECT_FALSE(FigureDraws(kMedic, kRifleSheet)) << "the medic's fists";
    EXPECT_EQ(UnitOf(kGrenadier)->GetEquipment().weapons[1].prototypeId, int16_t(DemoFightGrenadeId));
    const std::string gunnerHint = UnitOf(kRifleman)->BuildUnitHintText("", 0);
    EXPECT_NE(gunnerHint.find("#{s_assaultrifle}"), std::string::npos) << gunnerHint;

    // The scope at a place ten cells west, whose view reaches cells beyond
    // every unit's sight.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_1, kRifleman));
    ASSERT_GE(ButtonOf(DemoFightScopeId), 0);
    ClickOn(Battle()->GetToolbar()->GetButton(ButtonOf(DemoFightScopeId)));
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    const Point16 far(int16_t(CellOf(kRifleman).x - 10), CellOf(kRifleman).y);
    const Point16 beyond(int16_t(far.x - 3), far.y);
    EXPECT_FALSE(session->IsCellSeen(beyond));
    ASSERT_NO_FATAL_FAILURE(PointAt(far));
    ClickLeft();
    ASSERT_TRUE(RunUntil([&] { return Sent(220) == 1 && session->IsCellSeen(beyond) && ReadyForAClick(); }))
        << peer.Output() << BattleLog();

    // The grenadier's suicide, asked and confirmed.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_3, kGrenadier));
    ASSERT_GE(SpecialButton(kKamikazeAction), 0) << "the perk's suicide with a grenade in the second slot";
    ASSERT_NO_FATAL_FAILURE(ClickAndSayYes(Battle()->GetToolbar()->GetButton(SpecialButton(kKamikazeAction))));
    ASSERT_TRUE(RunUntil([&] { return !UnitOf(kGrenadier) && ReadyForAClick(); })) << peer.Output() << BattleLog();
    EXPECT_EQ(Sent(222), 1u);

    // The scout out of sight: no cell, no figure; then back on its cell.
    const Point16 scoutStart = CellOf(kScout);
    ASSERT_GE(scoutStart.x, 0);
    EXPECT_TRUE(FigureDrawn(kScout));
    ASSERT_NO_FATAL_FAILURE(EndTheTurn());
    ASSERT_TRUE(RunUntil([&] { return session->GetTurnPlayerId() == DemoBattlePlayerId && ReadyForAClick(); }))
        << peer.Output();
    EXPECT_LT(CellOf(kScout).x, 0) << "out of sight";
    ASSERT_TRUE(RunUntil([&] { return !FigureDrawn(kScout); })) << "no figure left behind out of sight";
    ASSERT_NO_FATAL_FAILURE(EndTheTurn());
    ASSERT_TRUE(RunUntil([&] {
        return session->GetTurnPlayerId() == DemoBattlePlayerId && ReadyForAClick() && FigureDrawn(kScout);
    })) << peer.Output();
    EXPECT_TRUE(SameCell(CellOf(kScout), scoutStart)) << CellText(CellOf(kScout));
    EXPECT_EQ(core_process::Count(peer.Output(), "refused"), 0u) << peer.Output();
}

namespace {

const char kOutOfAmmoTexture[] = "/texture/status/eff_out_of_ammo.png";

} // namespace

// The grenadier's round as a player plays it, through the pointer and keys:
// a grenade thrown from the panel pops no "Out of ammo!" while grenades
// remain; the pointer onto Swap straight from the map lights the swap's
// point; the suicide, whose answer comes while his path is drawn, leaves
// no path, ghost or cost label at his cell, however the pointer moves on.
TEST_F(ScriptedItemBattle, AGrenadeLeavesNoOutOfAmmoSwapLightsFromTheMapAndTheKamikazeLeavesNoPath)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheBattle());
    const IntrusivePtr<SceneNode>& mapLayer = MapView::Instance()->GetMapLayer();
    ASSERT_TRUE(mapLayer);

    // The throw, from the pack by the perk's button.
    ASSERT_NO_FATAL_FAILURE(Select(KEY_3, kGrenadier));
    ASSERT_GE(ButtonOf(DemoFightGrenadeId), 0);
    ClickOn(Battle()->GetToolbar()->GetButton(ButtonOf(DemoFightGrenadeId)));
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));
    const int16_t enemyBefore = UnitOf(kTarget)->GetState().hitPoints;
    ASSERT_NO_FATAL_FAILURE(PointAt(CellOf(kTarget)));
    ClickLeft();
    bool outOfAmmo = false;
    ASSERT_TRUE(RunUntil([&] {
        outOfAmmo = outOfAmmo || Shows(*mapLayer, kOutOfAmmoTexture);
        return !UnitOf(kTarget) || UnitOf(kTarget)->GetState().hitPoints < enemyBefore;
    })) << peer.Output() << BattleLog();
    // The pops rise as the grenade lands, and stay a while.
    RunUntil([&] { return (outOfAmmo = outOfAmmo || Shows(*mapLayer, kOutOfAmmoTexture)); }, 100);
    EXPECT_EQ(Carried(kGrenadier, DemoFightGrenadeItemId), DemoFightGrenadeCount - 1);
    EXPECT_FALSE(outOfAmmo) << "grenades remain";
    ASSERT_TRUE(RunUntil([&] { return ReadyForAClick(); }));

    // From the map straight onto Swap: the swap's point lights, and stays.
    const IntrusivePtr<GUIComponent> row = Battle()->GetComponent("value_ap");
    const Point16 grenadier = CellOf(kGrenadier);
    ASSERT_NO_FATAL_FAILURE(PointAt(Point16(int16_t(grenadier.x), int16_t(grenadier.y - 2))));
    Run(5);
    ASSERT_EQ(row->GetCaption().find("#{ap_common_h}"), std::string::npos) << row->GetCaption();
    const Vector3 swap = Battle()->GetComponent("swapweaponbutton")->GetWorldPosition();
    MoveMouse(swap.x, swap.y);
    Tick();
    EXPECT_NE(row->GetCaption().find("#{ap_common_h}"), std::string::npos) << row->GetCaption();
    Run(10);
    EXPECT_NE(row->GetCaption().find("#{ap_common_h}"), std::string::npos) << "resting on Swap: " << row->GetCaption();

    // The suicide, its question answered with the pointer going on to a cell
    // beside him. The server's answer is held, as a slow server's would be,
    // until his path to that cell is drawn while he still stands; the
    // answer then takes him, and his path must go with him.
    const Point16 aside(int16_t(grenadier.x + 2), grenadier.y);
    ASSERT_GE(SpecialButton(kKamikazeAction), 0);
    ASSERT_NE(PanelDraws(), std::vector<std::string>{}) << "the grenadier's panel";
    game.SetDispatchPaused(true);
    ASSERT_NO_FATAL_FAILURE(ClickAndSayYes(Battle()->GetToolbar()->GetButton(SpecialButton(kKamikazeAction))));
    ASSERT_NO_FATAL_FAILURE(PointAt(aside));
    const bool drawn = RunUntil([&] { return session->GetPathPreview() != nullptr; });
    const IntrusivePtr<SceneNode> path = session->GetPathPreview();
    game.SetDispatchPaused(false);
    ASSERT_TRUE(drawn) << "his path to " << CellText(aside) << " while he stands";
    PopWatch pops;
    ASSERT_TRUE(RunUntil([&] {
        WatchPops(grenadier, pops);
        return !UnitOf(kGrenadier) && ReadyForAClick();
    })) << peer.Output() << BattleLog();
    // His pops ("Kamikaze!", "Killer!") stand one above the other, each read whole.
    RunUntil(
        [&] {
            WatchPops(grenadier, pops);
            return false;
        },
        100);
    EXPECT_GE(pops.most, 2u) << "the suicide's pops over his cell";
    EXPECT_TRUE(pops.overlaps.empty()) << testing::PrintToString(pops.overlaps);
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
    EXPECT_FALSE(path->GetParent()) << "the path drawn while he stood is still on the map";
    // The panel shows no unit after the suicide, nor after the dead unit's key.
    EXPECT_EQ(PanelDraws(), std::vector<std::string>{}) << "after the kamikaze";
    PressKey(KEY_3);
    Run(5);
    EXPECT_EQ(PanelDraws(), std::vector<std::string>{}) << "after the dead grenadier's key";
    for (const Point16& cell : {aside, Point16(grenadier.x, int16_t(grenadier.y + 2))}) {
        ASSERT_NO_FATAL_FAILURE(PointAt(cell));
        Run(5);
        EXPECT_FALSE(session->GetPathPreview()) << CellText(cell);
        EXPECT_FALSE(session->GetActionPointLabel()) << CellText(cell);
    }
    EXPECT_EQ(core_process::Count(peer.Output(), "refused"), 0u) << peer.Output();
}
