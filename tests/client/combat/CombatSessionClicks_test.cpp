#include "client/combat/CombatSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/MapFixtures.h"
#include "client/items/ItemFixtures.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/ClientLoopback.h"
#include "demo/RecordingGameClient.h"
#include "gui/InputManager.h"
#include "gui/TextFixture.h"
#include "peer/PeerPayload.h"

namespace {

const int64_t kOwnPlayer = 7;
const int64_t kOtherPlayer = 8;
const uint8_t kOwnTeam = 1;
// Own units: the selected one on (5, 5), a team-mate on (9, 9) and one in
// team slot 2 on (5, 3); an ally beside the selected unit (6, 6) and one two
// cells away (7, 5); an enemy three away (5, 8).
const int64_t kSelected = 11;
const int64_t kMate = 12;
const int64_t kNearMate = 13;
const int64_t kAlly = 21;
const int64_t kFarAlly = 22;
const int64_t kEnemy = 31;
// Sample prototypes: a pistol (1 to 9 cells, 2 points, ammunition 400), a
// knife (one cell), a medkit and an optic.
const uint16_t kPistol = 200;
const uint16_t kKnife = 209;
const uint16_t kAmmo = 400;
const uint16_t kMedkit = 300;
const int64_t kMedkitStuff = 7001;

PeerBytes UnitCellItem(int64_t unit, Point16 cell, uint16_t prototype)
{
    return PeerWriter().Int(unit).Int(cell.x).Int(cell.y).Int(prototype).Get();
}

PeerBytes Ids(std::initializer_list<int64_t> ids)
{
    PeerWriter writer;
    for (int64_t id : ids)
        writer.Int(id);
    return writer.Get();
}

// A battle on the own turn without a level: the units above with their
// figures, the own ones in the lobby's team, the selected one carrying a
// medkit; sent commands are recorded with their payloads.
class ClickSession : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        view.SetMapSize(12, 12, nullptr);
        fonts = std::make_unique<FixtureFonts>(font);
        input = std::make_unique<InputManager>(*Core::Instance());
        client = std::make_unique<RecordingGameClient>(*input);
        client->SetGuiLink(gui);
        client->SetCombatLink(session);
        LobbyData& lobby = client->GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kOwnPlayer;
        const int64_t team[] = {kSelected, kMate, kNearMate};
        for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
            lobby.profile->teamUnitIds[slot] = team[slot];
            lobby.units[slot] = new Unit(uint64_t(kOwnPlayer), uint64_t(team[slot]));
        }
        session->SetInCombat(true);
        session->SetOwnTeam(kOwnTeam);
        session->SetTurnPlayerId(kOwnPlayer);
        selected = AddUnit(kSelected, 0, Point16(5, 5));
        AddUnit(kMate, 0, Point16(9, 9));
        AddUnit(kNearMate, 0, Point16(5, 3));
        AddUnit(kAlly, 1, Point16(6, 6));
        AddUnit(kFarAlly, 1, Point16(7, 5));
        AddUnit(kEnemy, 2, Point16(5, 8));
        IntrusivePtr<StuffItem> medkit = MakeItem(kMedkit, kMedkitStuff);
        selected->GetContainer()->AddStuff(medkit, -1);
        session->SetSelectedUnitId(kSelected);
    }
    void TearDown() override
    {
        session->Clear();
        client.reset();
        input.reset();
        fonts.reset();
        MapSceneTest::TearDown();
    }

    IntrusivePtr<CombatUnit> AddUnit(int64_t id, int32_t relation, Point16 cell)
    {
        if (!session->GetUnits())
            session->SetUnits(new CombatUnitList());
        CombatUnitList::Units units = session->GetUnits()->GetUnits();
        IntrusivePtr<CombatUnit> unit(new CombatUnit());
        const int64_t owner = relation == 0 ? kOwnPlayer : kOtherPlayer;
        unit->SetUnit(new Unit(uint64_t(owner), uint64_t(id)));
        unit->SetRelation(relation);
        unit->SetTeam(relation == 2 ? uint8_t(kOwnTeam + 1) : kOwnTeam);
        unit->GetState().hitPoints = 20;
        unit->GetState().commonPoints = 6;
        unit->GetState().movePoints = 4;
        unit->SetContainer(new GameContainer());
        unit->SetCell(cell);
        unit->CreateNode();
        units.push_back(unit);
        session->SetUnits(new CombatUnitList(units));
        return unit;
    }

    // The ids of the sent commands, in order.
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const RecordingGameClient::SentCommand& sent : client->GetSent())
            ids.push_back(sent.id);
        return ids;
    }
    void ExpectOneSent(int16_t id, const PeerBytes& payload)
    {
        ASSERT_EQ(client->GetSent().size(), 1u) << "one request per click";
        EXPECT_EQ(client->GetSent()[0].id, id);
        EXPECT_EQ(client->GetSent()[0].payload, payload);
    }

    ItemPrototypes prototypes;
    IntrusivePtr<Font> font = new Font(kMonoFont);
    std::unique_ptr<FixtureFonts> fonts;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<RecordingGameClient> client;
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<CombatSession> session{new CombatSession()};
    IntrusivePtr<CombatUnit> selected;
};

} // namespace

TEST_F(ClickSession, ABusyLeftClickIsLoggedAndDropped)
{
    session->SetBusyFor(1000);
    session->OnClick(Point16(6, 6), true, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Click ignored"), 1u);
    EXPECT_TRUE(client->GetSent().empty());
    EXPECT_EQ(session->GetSelectedUnitId(), kSelected);

    session->OnClick(Point16(9, 9), true, false);
    EXPECT_EQ(session->GetSelectedUnitId(), kSelected) << "no selection while busy";

    session->SetActionMode(CombatSession::FireAtCellMode, kPistol);
    session->OnClick(Point16(9, 9), false, false);
    EXPECT_EQ(session->GetSelectedUnitId(), 0) << "a right click is not refused";
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Click ignored"), 2u);
}

TEST_F(ClickSession, ARightClickStopsAWalkAndKeepsTheSelection)
{
    session->SetObstacleGrid(new Matrix(12, 12));
    session->RebuildDistanceMap();
    session->SetWayPoints(new WayPointManager({Point16(5, 5), Point16(5, 6)}, *session));
    session->SetActionMode(CombatSession::MedikitTargetMode, kMedkit);
    session->OnClick(Point16(2, 2), false, false);
    EXPECT_EQ(session->GetWayPoints(), nullptr);
    EXPECT_EQ(session->GetSelectedUnitId(), kSelected);
    EXPECT_NE(session->GetDistanceMap(), nullptr);
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    EXPECT_EQ(session->GetItemPrototypeId(), 0);
    EXPECT_TRUE(client->GetSent().empty());

    session->OnClick(Point16(2, 2), false, false);
    EXPECT_EQ(session->GetSelectedUnitId(), 0) << "without a walk the selection goes";
}

TEST_F(ClickSession, ClicksSelectOwnUnitsAndOpenInventories)
{
    const struct {
        const char* what;
        int64_t selectedBefore;
        bool ctrl;
        Point16 cell;
        int64_t selectedAfter;
        const char* inventory;
    } cases[] = {
        {"another own unit is selected", kSelected, false, Point16(9, 9), kMate, nullptr},
        {"the selected unit's inventory", kSelected, false, Point16(5, 5), kSelected, "OpenUnitInventory 0"},
        {"a distant own unit's inventory with Ctrl", kSelected, true, Point16(9, 9), kSelected, "OpenUnitInventory 1"},
        {"nothing selected: an own unit", 0, false, Point16(5, 3), kNearMate, nullptr},
        {"nothing selected: an enemy does nothing", 0, false, Point16(5, 8), 0, nullptr},
        {"nothing selected: an ally does nothing", 0, false, Point16(6, 6), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gui->steps.clear();
        session->SetSelectedUnitId(c.selectedBefore);
        session->SetCtrlHeld(c.ctrl);
        session->OnClick(c.cell, true, false);
        EXPECT_EQ(session->GetSelectedUnitId(), c.selectedAfter);
        const std::vector<std::string> expected = c.inventory ? std::vector<std::string>{c.inventory}
                                                              : std::vector<std::string>{};
        EXPECT_EQ(gui->steps, expected);
        EXPECT_TRUE(client->GetSent().empty());
    }
}

TEST_F(ClickSession, AMedikitReachesTheNeighbourCellsOnly)
{
    const struct {
        const char* what;
        Point16 cell;
        bool sent;
    } cases[] = {
        {"ally diagonally beside (1.414)", Point16(6, 6), true},
        {"ally two cells away (2.0)", Point16(7, 5), false},
        {"the unit itself", Point16(5, 5), true},
        {"enemy", Point16(5, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client->ClearSent();
        session->SetActionMode(CombatSession::MedikitTargetMode, kMedkit);
        session->OnClick(c.cell, true, false);
        if (!c.sent) {
            EXPECT_TRUE(client->GetSent().empty());
            EXPECT_EQ(session->GetActionMode(), CombatSession::MedikitTargetMode) << "the mode waits for a target";
            continue;
        }
        const int64_t target = int64_t(session->GetUnits()->FindActiveUnitAt(c.cell)->GetUnitId());
        ExpectOneSent(221, Ids({kSelected, target, kMedkitStuff}));
        EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    }
}

TEST_F(ClickSession, AWeaponAttacksWhatItAimsAtAndTheModeEndsEvenWhenNothingGoes)
{
    selected->GetUnit()->SetEquippedStuffId(1, 5001);
    const struct {
        const char* what;
        uint16_t weapon;
        bool ammo;
        bool ctrl;
        Point16 cell;
        bool sent;
    } cases[] = {
        {"enemy in range", kPistol, true, false, Point16(5, 8), true},
        {"ally with Ctrl", kPistol, true, true, Point16(6, 6), true},
        {"enemy out of the knife's range", kKnife, false, false, Point16(5, 8), false},
        {"enemy without ammunition", kPistol, false, false, Point16(5, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client->ClearSent();
        session->SetBusyFor(0);
        session->SetCtrlHeld(c.ctrl);
        selected->GetContainer()->Clear();
        if (c.ammo)
            selected->GetContainer()->AddStuff(MakeItem(kAmmo, 6001), -1);
        session->SetActionMode(CombatSession::NoActionMode, c.weapon);
        session->OnClick(c.cell, true, false);
        if (c.sent)
            ExpectOneSent(219, UnitCellItem(kSelected, c.cell, c.weapon));
        else
            EXPECT_TRUE(client->GetSent().empty());
        EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
        EXPECT_EQ(session->GetItemPrototypeId(), 0) << "the mode's item goes too";
    }
}

TEST_F(ClickSession, TheInventoryOpensOnlyForAnOwnUnitOnTheMapWhenNothingHoldsIt)
{
    const struct {
        const char* what;
        int64_t unit;
        int32_t busy;
        int32_t locked;
        const char* opened;
    } cases[] = {
        {"own unit", kMate, 0, 0, "OpenUnitInventory 1"},
        {"busy", kMate, 1000, 0, nullptr},
        {"an exchange just opened", kMate, 0, 1000, nullptr},
        {"an ally", kAlly, 0, 0, nullptr},
        {"an unknown unit", 99, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gui->steps.clear();
        session->SetBusyFor(c.busy);
        session->LockInventoryFor(c.locked);
        session->OpenInventory(c.unit);
        const std::vector<std::string> expected = c.opened ? std::vector<std::string>{c.opened}
                                                           : std::vector<std::string>{};
        EXPECT_EQ(gui->steps, expected);
    }
}

TEST_F(ClickSession, TheInventoryNeedsTheUnitsFigureAndContainer)
{
    IntrusivePtr<CombatUnit> mate = session->GetUnits()->FindActiveUnit(uint64_t(kMate));
    mate->SetContainer(nullptr);
    session->OpenInventory(kMate);
    IntrusivePtr<CombatUnit> figureless(new CombatUnit());
    figureless->SetUnit(new Unit(uint64_t(kOwnPlayer), uint64_t(kNearMate)));
    figureless->GetState().hitPoints = 20;
    figureless->SetContainer(new GameContainer());
    session->SetUnits(new CombatUnitList({figureless}));
    session->OpenInventory(kNearMate);
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(ClickSession, TheWeaponSwapNeedsAWeaponThePointsAndTheOwnTurn)
{
    const int16_t cost = selected->GetActionCost(CombatUnit::ActionSwitchWeapon);
    const struct {
        const char* what;
        uint64_t slot1;
        uint64_t slot2;
        int8_t points;
        int64_t turn;
        int64_t selectedId;
        bool sent;
    } cases[] = {
        {"first slot", 5001, 0, int8_t(cost), kOwnPlayer, kSelected, true},
        {"second slot", 0, 5002, int8_t(cost), kOwnPlayer, kSelected, true},
        {"no weapon in either slot", 0, 0, 6, kOwnPlayer, kSelected, false},
        {"a point short", 5001, 0, int8_t(cost - 1), kOwnPlayer, kSelected, false},
        {"another's turn", 5001, 0, 6, kOtherPlayer, kSelected, false},
        {"nothing selected", 5001, 0, 6, kOwnPlayer, 0, false},
        {"an ally selected", 5001, 0, 6, kOwnPlayer, kAlly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client->ClearSent();
        for (const int64_t id : {kSelected, kAlly}) {
            IntrusivePtr<CombatUnit> unit = session->GetUnits()->FindActiveUnit(uint64_t(id));
            unit->GetUnit()->SetEquippedStuffId(1, c.slot1);
            unit->GetUnit()->SetEquippedStuffId(2, c.slot2);
            unit->GetState().commonPoints = c.points;
        }
        session->SetTurnPlayerId(c.turn);
        session->SetSelectedUnitId(c.selectedId);
        EXPECT_EQ(session->RequestSwitchWeapon(), c.sent);
        if (c.sent)
            ExpectOneSent(218, Ids({kSelected}));
        else
            EXPECT_TRUE(client->GetSent().empty());
    }
}

TEST_F(ClickSession, OnlySpecialActionsWithAKnownCostAreAskedFor)
{
    const struct {
        int32_t index;
        int8_t points;
        int64_t turn;
        bool sent;
    } cases[] = {
        {0, 1, kOwnPlayer, true}, {0, 0, kOwnPlayer, false}, {0, 6, kOtherPlayer, false},
        {-1, 6, kOwnPlayer, false}, {1, 6, kOwnPlayer, false}, {5, 6, kOwnPlayer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        client->ClearSent();
        selected->GetState().commonPoints = c.points;
        session->SetTurnPlayerId(c.turn);
        EXPECT_EQ(session->RequestSpecialAction(c.index), c.sent);
        if (c.sent)
            ExpectOneSent(222, PeerWriter().Int(kSelected).Int(c.index).Get());
        else
            EXPECT_TRUE(client->GetSent().empty());
    }
}

TEST_F(ClickSession, AnExchangeButtonAsksForTheTeamMateOfItsSlot)
{
    const struct {
        const char* what;
        int32_t slot;
        int64_t walker;
        bool sent;
    } cases[] = {
        {"slot 2", 2, 0, true},
        {"slot 1", 1, 0, true},
        {"the selected unit's own slot", 0, 0, false},
        {"slot -1", -1, 0, false},
        {"slot 3", 3, 0, false},
        {"the selected unit walks", 2, kSelected, false},
        {"the team-mate walks", 2, kNearMate, false},
        {"another unit walks", 1, kNearMate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client->ClearSent();
        session->SetBusyFor(0);
        session->SetWayPoints(nullptr);
        if (c.walker != 0) {
            session->SetSelectedUnitId(c.walker);
            session->SetWayPoints(new WayPointManager({Point16(1, 1), Point16(1, 2)}, *session));
            session->SetSelectedUnitId(kSelected);
        }
        session->OnTeamSlotClick(c.slot);
        if (c.sent) {
            const int64_t mate = int64_t(client->GetLobbyData().units[c.slot]->GetUnitId());
            ExpectOneSent(214, Ids({kSelected, mate}));
        } else {
            EXPECT_TRUE(client->GetSent().empty());
        }
    }
}

TEST_F(ClickSession, TheCostLabelFloatsBesideThePointerOnTheOwnTurn)
{
    selected->GetState().commonPoints = 3;
    selected->GetState().movePoints = 2;
    session->ShowActionPointLabel(Vector2(100.0f, 50.0f), false, 3, true);
    const IntrusivePtr<SceneNode> label = session->GetActionPointLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(IsDrawn(label));
    const Vector3 position = label->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 102.0f);
    EXPECT_FLOAT_EQ(position.y, 40.0f);
    EXPECT_FLOAT_EQ(position.z, -100.0f);
    EXPECT_FALSE(label->SnapshotChildren().empty()) << "the text's glyphs";

    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 0, false);
    EXPECT_EQ(session->GetActionPointLabel(), nullptr) << "a cost of 0 shows none";
    EXPECT_FALSE(IsDrawn(label)) << "the old label left the draw set";

    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    ASSERT_NE(session->GetActionPointLabel(), nullptr);
    session->SetTurnPlayerId(kOtherPlayer);
    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    EXPECT_EQ(session->GetActionPointLabel(), nullptr) << "none on another's turn";

    session->SetTurnPlayerId(kOwnPlayer);
    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    const IntrusivePtr<SceneNode> last = session->GetActionPointLabel();
    session->Clear();
    EXPECT_FALSE(IsDrawn(last)) << "the battle's end takes it away";
}
