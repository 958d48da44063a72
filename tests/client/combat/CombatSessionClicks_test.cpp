/*
 * Drives CombatSession's clicks and requests in the fixture's world and checks what comes out: the
 * messages sent, the inventory steps, the selection and the action mode. A case typically clears
 * the records, places units, sets the mode or Ctrl, clicks, and compares the one message sent with
 * a payload built by the helpers. A walk also needs a distance map and an allowed move, so a click
 * made without PrepareWalk shows the other rules alone. Steps of a walk leave the session busy,
 * which has to be lifted before the next left click can count.
 */
#include "client/combat/CombatSession.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "client/combat/BattleFixture.h"
#include "support/LogCapture.h"

namespace {

// The payload of an attack, message 219. It names the cell and the weapon's prototype, not the
// unit that is hit.
PeerBytes UnitCellItem(int64_t unit, Point16 cell, uint16_t prototype)
{
    return PeerWriter().Int(unit).Int(cell.x).Int(cell.y).Int(prototype).Get();
}

// The payload of a walk step, 208, and of using a door, 213.
PeerBytes UnitCell(int64_t unit, Point16 cell)
{
    return PeerWriter().Int(unit).Int(cell.x).Int(cell.y).Get();
}

// The payload of messages made of ids alone. The order counts, because the bytes are compared as a
// whole: the acting unit comes first.
PeerBytes Ids(std::initializer_list<int64_t> ids)
{
    PeerWriter writer;
    for (int64_t id : ids)
        writer.Int(id);
    return writer.Get();
}

// Null stands for no inventory step, so a table can hold both outcomes in one column.
std::vector<std::string> Steps(const char* step)
{
    return step ? std::vector<std::string>{step} : std::vector<std::string>{};
}

// The scenario world; each case starts without anything sent, busy or held.
class Clicks : public BattleFixture {
protected:
    // Leaves the selection, the action mode, points, turn, unit cells and a running walk as they
    // are. A case that depends on one of these has to set it itself, after this call if it is Ctrl
    // or the busy time.
    void Reset()
    {
        sent.clear();
        gui->steps.clear();
        session->SetBusyFor(0);
        HoldCtrl(false);
    }
    void ExpectSent(int16_t id, const PeerBytes& payload)
    {
        // This assertion guards the access to the first element. It leaves only this helper, so
        // the calling test goes on after a failure.
        ASSERT_EQ(sent.size(), 1u) << "one request per click";
        EXPECT_EQ(sent[0].id, id);
        EXPECT_EQ(sent[0].payload, payload);
    }
    // The unit's walk grid, with a move to the hovered cell allowed.
    void PrepareWalk()
    {
        // The grid belongs to the cell where the unit stands now, so a test that moves the unit
        // places it first.
        session->RebuildDistanceMap();
        session->SetMoveAllowed(true);
    }
};

} // namespace

// Two left clicks that would otherwise select a unit and open an inventory leave only warnings in
// the log. The right click then has its usual effect and adds no warning.
TEST_F(Clicks, ABusyLeftClickIsLoggedAndDropped)
{
    LogCapture log;
    session->SetBusyFor(1000);
    session->OnClick(OwnBCell(), true, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Click ignored"), 1u);
    EXPECT_EQ(session->GetSelectedUnitId(), kOwnA) << "the other unit is not selected";
    session->OnClick(OwnACell(), true, false);
    EXPECT_TRUE(gui->steps.empty()) << "no inventory";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Click ignored"), 2u);

    session->OnClick(OwnBCell(), false, false);
    EXPECT_EQ(session->GetSelectedUnitId(), 0) << "a right click is not refused";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Click ignored"), 2u);
    EXPECT_TRUE(sent.empty());
}

// The same right click is made three times. The first finds a walk and stops it, the second finds
// none and drops the selection, the third has nothing left to drop. The action mode ends whether
// or not a walk was running.
TEST_F(Clicks, ARightClickEndsTheModeAndStopsAWalkOrDropsTheSelection)
{
    PrepareWalk();
    session->SetWayPoints(new WayPointManager({OwnACell(), Point16(3, 2), Point16(4, 3)}, *session));
    // Holding the old map keeps it alive, so the new one cannot get the same address and the
    // comparison below means something.
    const IntrusivePtr<DistanceMap> before = session->GetDistanceMap();
    session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit);

    session->OnClick(Point16(9, 9), false, false);
    EXPECT_EQ(session->GetWayPoints(), nullptr);
    EXPECT_EQ(session->GetSelectedUnitId(), kOwnA) << "the walk stops, the selection stays";
    EXPECT_NE(session->GetDistanceMap(), before) << "the walk grid is made again";
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    EXPECT_NE(session->GetItemPrototypeId(), kMedikit) << "the medikit is put away";

    session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit);
    session->OnClick(Point16(9, 9), false, false);
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    session->OnClick(Point16(9, 9), false, false);
    EXPECT_EQ(session->GetSelectedUnitId(), 0) << "nothing selected stays so";
    EXPECT_TRUE(sent.empty());
}

TEST_F(Clicks, OwnUnitsAreSelectedOrTheirInventoryOpens)
{
    const struct {
        const char* what;
        int64_t selectedBefore;
        bool ctrl;
        Point16 cell;
        int64_t selectedAfter;
        // The number in the step is the team slot and not the unit id: kOwnA is in slot 0, kOwnB
        // in slot 1.
        const char* inventory;
    } cases[] = {
        {"another own unit is selected", kOwnA, false, OwnBCell(), kOwnB, nullptr},
        {"the selected unit's own inventory", kOwnA, false, OwnACell(), kOwnA, "OpenUnitInventory 0"},
        {"with Ctrl, a distant own unit's inventory", kOwnA, true, OwnBCell(), kOwnA, "OpenUnitInventory 1"},
        {"nothing selected: an own unit", 0, false, OwnBCell(), kOwnB, nullptr},
        {"nothing selected: an enemy does nothing", 0, false, EnemyCell(), 0, nullptr},
        {"nothing selected: an ally does nothing", 0, false, AllyCell(), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // An id of 0 means that nothing is selected.
        session->SetSelectedUnitId(c.selectedBefore);
        // Comes after Reset, which releases Ctrl.
        HoldCtrl(c.ctrl);
        session->OnClick(c.cell, true, false);
        EXPECT_EQ(session->GetSelectedUnitId(), c.selectedAfter);
        EXPECT_EQ(gui->steps, Steps(c.inventory));
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(Clicks, AMedikitReachesTheUnitAndTheCellsAroundItOnly)
{
    const int64_t medikit = Give(kOwnA, kMedikit);
    // Moves the enemy beside the unit, so that the relation and not the distance is what refuses
    // it.
    Place(kEnemy, Point16(1, 2));
    const struct {
        const char* what;
        Point16 cell;
        // A target of 0 means that the click must send nothing.
        int64_t target;
    } cases[] = {
        {"ally diagonally beside (1.414)", AllyCell(), kAlly},
        {"own unit two cells away (2.0)", OwnBCell(), 0},
        {"the unit itself", OwnACell(), kOwnA},
        {"an enemy beside", Point16(1, 2), 0},
        {"an empty cell beside", Point16(1, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Set again for each row, since a medikit that was used ends the mode.
        session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit);
        session->OnClick(c.cell, true, false);
        // The own unit two cells away must not be selected in place of being healed.
        EXPECT_EQ(session->GetSelectedUnitId(), kOwnA);
        if (c.target == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(session->GetActionMode(), CombatSession::MedikitTargetMode) << "still waiting for a target";
            continue;
        }
        // Message 221 carries the healer, the healed unit and the id of the medikit item itself,
        // not its prototype. When the unit heals itself, its id appears twice.
        ExpectSent(221, Ids({kOwnA, c.target, medikit}));
        EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    }
}

// The rifle is the unit's active weapon; another weapon's mode falls back
// to it when it ends.
TEST_F(Clicks, AWeaponAttacksWhatItAimsAtAndItsModeEndsEvenWhenNothingGoes)
{
    // One cell serves two rows: it is within the rifle's range and beyond the knife's reach.
    Place(kEnemy, Point16(5, 5));
    const struct {
        const char* what;
        uint16_t weapon;
        bool ammo;
        bool ctrl;
        int32_t mode;
        Point16 cell;
        bool sent;
    } cases[] = {
        {"enemy in range", kRifle, true, false, 0, Point16(5, 5), true},
        {"ally with Ctrl", kRifle, true, true, 0, AllyCell(), true},
        {"enemy's trap", kPistol, false, false, 0, TrapCell(), true},
        {"empty cell in the fire-at-cell mode", kPistol, false, false, CombatSession::FireAtCellMode, Point16(4, 4),
         true},
        {"enemy beyond the knife's reach", kKnife, false, false, 0, Point16(5, 5), false},
        {"enemy without ammunition, aimed at the cell", kRifle, false, false, CombatSession::FireAtCellMode,
         Point16(5, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Emptying the container takes away weapons and ammunition of the earlier rows. Otherwise
        // the last row would find the rifle rounds of the first ones and could fire.
        UnitOf(kOwnA)->GetContainer()->Clear();
        // The rifle goes into slot 1 in each row, because the weapon's mode has to fall back to it
        // at the end.
        Give(kOwnA, kRifle, 1, 1);
        if (c.weapon != kRifle)
            Give(kOwnA, c.weapon);
        if (c.ammo)
            Give(kOwnA, kRifleAmmo, 30);
        HoldCtrl(c.ctrl);
        session->SetActionMode(c.mode, c.weapon);
        session->OnClick(c.cell, true, false);
        if (c.sent)
            ExpectSent(219, UnitCellItem(kOwnA, c.cell, c.weapon));
        else
            EXPECT_TRUE(sent.empty());
        // Checked for attacks that went out and for those that did not, as both must end the mode.
        EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
        EXPECT_EQ(session->GetItemPrototypeId(), kRifle) << "back to the active weapon";
    }
}

// Every unit carries a weapon, if only its fists, so Ctrl always aims: at a
// team-mate beside the unit, but not at one two cells away, whose inventory
// opens.
TEST_F(Clicks, CtrlOnAnOwnUnitTwoAwayOpensItsInventoryWithAWeaponInHand)
{
    Give(kOwnA, kRifle, 1, 1);
    Give(kOwnA, kRifleAmmo, 30);
    const struct {
        const char* what;
        Point16 cell;
        // Null where the click attacks, since then no inventory may open.
        const char* inventory;
        bool attack;
    } cases[] = {
        {"two cells away: its inventory", OwnBCell(), "OpenUnitInventory 1", false},
        {"beside: an attack", Point16(2, 3), nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The team-mate is moved to the clicked cell, so the distance to the selected unit is the
        // only thing that differs between the rows.
        Place(kOwnB, c.cell);
        // With no mode and prototype 0 the session takes the weapon from the unit's hand; the next
        // line makes sure of it.
        session->SetActionMode(CombatSession::NoActionMode, 0);
        ASSERT_EQ(session->GetItemPrototypeId(), kRifle) << "the hand's weapon aims";
        HoldCtrl(true);
        session->OnClick(c.cell, true, false);
        EXPECT_EQ(gui->steps, Steps(c.inventory));
        if (c.attack)
            ExpectSent(219, UnitCellItem(kOwnA, c.cell, kRifle));
        else
            EXPECT_TRUE(sent.empty());
        // Neither outcome may change the selection to the team-mate.
        EXPECT_EQ(session->GetSelectedUnitId(), kOwnA);
    }
}

// The same click is made twice. Without a walk grid it does nothing and the pistol stays chosen;
// once the grid exists it becomes a walk, so the weapon never claimed the click.
TEST_F(Clicks, AWeaponOnAnEmptyCellIsNoAttackAndKeepsItsMode)
{
    Give(kOwnA, kPistol, 1, 1);
    session->SetActionMode(CombatSession::NoActionMode, kPistol);
    session->OnClick(Point16(1, 1), true, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(session->GetItemPrototypeId(), kPistol);

    PrepareWalk();
    session->OnClick(Point16(1, 1), true, false);
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{208})) << "it walks instead";
    // The cell is a single step away, so the first step already names the clicked cell.
    EXPECT_EQ(sent[0].payload, UnitCell(kOwnA, Point16(1, 1)));
}

TEST_F(Clicks, ABagOpensOnlyFromItsOwnCellAChestFromBesideIt)
{
    const struct {
        const char* what;
        Point16 stand;
        Point16 cell;
        // The id of the container that must open, or 0 when nothing may be sent.
        int64_t opened;
    } cases[] = {
        {"bag beside", Point16(2, 6), BagCell(), 0},
        {"standing on the bag", BagCell(), BagCell(), kBagId},
        {"chest beside", Point16(3, 1), ChestCell(), kChestId},
        {"chest two cells away", OwnACell(), ChestCell(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Place(kOwnA, c.stand);
        // No walk grid is made in this test, so a container out of reach leads to no message at
        // all and not to a walk towards it.
        session->OnClick(c.cell, true, false);
        if (c.opened == 0)
            EXPECT_TRUE(sent.empty());
        else
            ExpectSent(214, Ids({kOwnA, c.opened}));
        // Matters most for the unit standing on the bag: the click also hits the selected unit,
        // yet the bag wins over its own inventory.
        EXPECT_TRUE(gui->steps.empty()) << "no inventory";
    }
}

TEST_F(Clicks, ADoorIsUsedFromBesideIt)
{
    Place(kOwnA, Point16(4, 5));
    session->OnClick(DoorCell(), true, false);
    // The message names the cell of the door item, whichever of its cells was clicked.
    ExpectSent(213, UnitCell(kOwnA, DoorItem()->GetCell()));

    // Without this the first request would still be in the list and the check for none would fail.
    Reset();
    // One point less than the action costs, read from the unit so that the test does not repeat
    // the number.
    SetPoints(kOwnA, 10, int8_t(UnitOf(kOwnA)->GetActionCost(CombatUnit::ActionCellObject) - 1));
    session->OnClick(DoorCell(), true, false);
    EXPECT_TRUE(sent.empty()) << "a point short";
}

// From (1, 2) the way leads over (2, 2) and (3, 2) to the chest. The click sends the first step at
// once and leaves the other two cells in the walk. Each later Step sends the next one, but the
// last cell is blocked by the chest, so there the walk opens it instead of entering.
TEST_F(Clicks, AChestThreeAwayIsWalkedToAndOpenedOnArrival)
{
    Place(kOwnA, Point16(1, 2));
    PrepareWalk();
    session->OnClick(ChestCell(), true, false);
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{208}));
    EXPECT_EQ(sent[0].payload, UnitCell(kOwnA, Point16(2, 2)));
    // The last Step makes the session drop the walk, so the test holds its own reference to go on
    // using it.
    const IntrusivePtr<WayPointManager> walk = session->GetWayPoints();
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->GetActAtDestination());
    EXPECT_EQ(walk->GetWayPoints(), (std::vector<Point16>{Point16(3, 2), ChestCell()}));

    // The server puts the unit on each cell; the walk's step follows.
    Place(kOwnA, Point16(2, 2));
    walk->Step();
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{208, 208}));
    EXPECT_EQ(sent[1].payload, UnitCell(kOwnA, Point16(3, 2)));
    Place(kOwnA, Point16(3, 2));
    // The opening below must get through although the session is busy, which a click by the player
    // would not.
    ASSERT_TRUE(session->IsBusy()) << "the steps made the battle wait";
    walk->Step();
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{208, 208, 214}));
    // The destination gives message 214 with the chest's id in place of another step.
    EXPECT_EQ(sent[2].payload, Ids({kOwnA, kChestId}));
    EXPECT_EQ(session->GetWayPoints(), nullptr) << "the walk is over";
}

TEST_F(Clicks, AWalkNeedsTheMoveAllowedAndNoOtherWalk)
{
    // Clicked before PrepareWalk on purpose, to see the missing grid refuse the walk.
    session->OnClick(Point16(4, 4), true, false);
    EXPECT_TRUE(sent.empty()) << "no walk grid yet";
    PrepareWalk();
    session->SetMoveAllowed(false);
    session->OnClick(Point16(4, 4), true, false);
    EXPECT_TRUE(sent.empty()) << "the preview found it too far";
    session->SetMoveAllowed(true);
    session->OnClick(Point16(4, 4), true, false);
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{208}));
    // Lifts the wait left by the first step, so that the second click is refused by the running
    // walk and not by being busy.
    session->SetBusyFor(0);
    session->OnClick(Point16(9, 9), true, false);
    EXPECT_EQ(SentIds(), (std::vector<int16_t>{208})) << "one walk at a time";
}

TEST_F(Clicks, TheInventoryOpensForAnOwnTeamUnitWithAContainerWhateverElseRuns)
{
    // A third own unit whose figure is not on the map.
    IntrusivePtr<CombatUnit> hidden(new CombatUnit());
    hidden->SetUnit(new ::Unit(uint64_t(kOwnPlayer), 1103));
    hidden->GetState().hitPoints = 50;
    hidden->SetContainer(new GameContainer(1103, 10));
    // The units are copied into a new list that takes the place of the session's old one.
    CombatUnitList::Units units = session->GetUnits()->GetUnits();
    units.push_back(hidden);
    session->SetUnits(new CombatUnitList(units));
    LobbyData& lobby = game.GetLobbyData();
    // A team slot needs both the id in the profile and the unit record; the end of the test takes
    // the id away and keeps the record.
    lobby.profile->teamUnitIds[2] = 1103;
    lobby.units[2] = hidden->GetUnit();

    const struct {
        const char* what;
        int64_t unit;
        // OpenInventory is called directly and not through a click, so the busy time that drops
        // left clicks must not stop it.
        int32_t busy;
        bool walking;
        const char* opened;
    } cases[] = {
        {"own unit", kOwnB, 0, false, "OpenUnitInventory 1"},
        {"busy, as after a step or an exchange", kOwnB, 1000, false, "OpenUnitInventory 1"},
        {"a walk runs", kOwnA, 0, true, "OpenUnitInventory 0"},
        {"no figure on the map", 1103, 0, false, "OpenUnitInventory 2"},
        {"an ally", kAlly, 0, false, nullptr},
        {"an enemy", kEnemy, 0, false, nullptr},
        {"an unknown unit", 99, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        session->SetBusyFor(c.busy);
        // Rows without a walk set null, which also ends the walk of the row before.
        session->SetWayPoints(c.walking ? new WayPointManager({OwnACell(), Point16(3, 2)}, *session) : nullptr);
        session->OpenInventory(c.unit);
        EXPECT_EQ(gui->steps, Steps(c.opened));
    }
    session->SetWayPoints(nullptr);
    Reset();
    // Being an own team unit is not enough: without a container there is nothing to show.
    UnitOf(kOwnB)->SetContainer(nullptr);
    session->OpenInventory(kOwnB);
    EXPECT_TRUE(gui->steps.empty()) << "no container";
    // A unit record in a slot that the own profile no longer lists.
    Reset();
    // The unit, its container and its record are all still there, so only the profile's list can
    // refuse it now.
    lobby.profile->teamUnitIds[2] = 0;
    session->OpenInventory(1103);
    EXPECT_TRUE(gui->steps.empty()) << "not one of the own team units";
}

// The swap works with a weapon in either slot and with exactly as many points as it costs. One
// point less refuses it, and so does each of the other conditions when it alone fails.
TEST_F(Clicks, TheWeaponSwapNeedsAWeaponThePointsAndTheOwnTurn)
{
    const int16_t cost = UnitOf(kOwnA)->GetActionCost(CombatUnit::ActionSwitchWeapon);
    const struct {
        const char* what;
        uint64_t slot1;
        uint64_t slot2;
        int8_t points;
        int64_t turn;
        int64_t selectedId;
        bool sent;
    } cases[] = {
        {"first slot", 5001, 0, int8_t(cost), kOwnPlayer, kOwnA, true},
        {"second slot", 0, 5002, int8_t(cost), kOwnPlayer, kOwnA, true},
        {"no weapon in either slot", 0, 0, 10, kOwnPlayer, kOwnA, false},
        {"a point short", 5001, 0, int8_t(cost - 1), kOwnPlayer, kOwnA, false},
        {"another's turn", 5001, 0, 10, kEnemyPlayer, kOwnA, false},
        {"nothing selected", 5001, 0, 10, kOwnPlayer, 0, false},
        {"an ally selected", 5001, 0, 10, kOwnPlayer, kAlly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The ally gets the same slots and points as the own unit. Its row is then refused for not
        // being an own unit, and not for lacking a weapon.
        for (const int64_t id : {kOwnA, kAlly}) {
            UnitOf(id)->GetUnit()->SetEquippedStuffId(1, c.slot1);
            UnitOf(id)->GetUnit()->SetEquippedStuffId(2, c.slot2);
            SetPoints(id, 10, c.points);
        }
        SetTurn(c.turn);
        session->SetSelectedUnitId(c.selectedId);
        // The return value has to agree with whether a message went out.
        EXPECT_EQ(session->RequestSwitchWeapon(), c.sent);
        if (c.sent)
            ExpectSent(218, Ids({kOwnA}));
        else
            EXPECT_TRUE(sent.empty());
    }
}

// Index 0 costs 1 point, so 1 is enough and 0 is not. The other indexes are refused with 10 points
// to spend, which shows that the missing cost and not the points stops them.
TEST_F(Clicks, OnlySpecialActionsWithAKnownCostAreAskedFor)
{
    const struct {
        int32_t index;
        int8_t points;
        int64_t turn;
        bool sent;
    } cases[] = {
        {0, 1, kOwnPlayer, true},   {0, 0, kOwnPlayer, false},   {0, 10, kEnemyPlayer, false},
        {-1, 10, kOwnPlayer, false}, {1, 10, kOwnPlayer, false}, {6, 10, kOwnPlayer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Reset();
        SetPoints(kOwnA, 10, c.points);
        SetTurn(c.turn);
        // The index goes into the message as it is, which is one more reason to refuse unknown
        // ones here.
        EXPECT_EQ(session->RequestSpecialAction(c.index), c.sent);
        if (c.sent)
            ExpectSent(222, PeerWriter().Int(kOwnA).Int(c.index).Get());
        else
            EXPECT_TRUE(sent.empty());
    }
}

// Slot 2 has no unit, and -1 and 3 lie outside the team's slots; all of them are refused without a
// message. So is the unit's own slot, as it cannot exchange with itself.
TEST_F(Clicks, AnExchangeButtonAsksForTheTeamMateOfItsSlot)
{
    const struct {
        const char* what;
        int32_t slot;
        // The unit that is walking when the button is pressed, or 0 for none.
        int64_t walker;
        bool sent;
    } cases[] = {
        {"the team-mate's slot", 1, 0, true},
        {"the selected unit's own slot", 0, 0, false},
        {"an empty slot", 2, 0, false},
        {"slot -1", -1, 0, false},
        {"slot 3", 3, 0, false},
        {"the selected unit walks", 1, kOwnA, false},
        {"the team-mate walks", 1, kOwnB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Reset does not end a walk, so the one from the row before is removed here.
        session->SetWayPoints(nullptr);
        if (c.walker != 0) {
            // A walk belongs to the unit selected when it is made. The walker is therefore
            // selected first, and kOwnA again afterwards, so that the button is pressed for the
            // same unit in each row.
            session->SetSelectedUnitId(c.walker);
            const Point16 from = UnitOf(c.walker)->GetCell();
            session->SetWayPoints(new WayPointManager({from, Point16(from.x + 1, from.y)}, *session));
            session->SetSelectedUnitId(kOwnA);
        }
        session->OnTeamSlotClick(c.slot);
        // The exchange uses the same message as opening a chest, with the team-mate's id in the
        // container's place.
        if (c.sent)
            ExpectSent(214, Ids({kOwnA, kOwnB}));
        else
            EXPECT_TRUE(sent.empty());
    }
}

TEST_F(Clicks, TheCostLabelFloatsBesideThePointerOnTheOwnTurn)
{
    // Has to stay in scope while labels are made, as their text needs the font.
    const FixtureFonts fonts(font);
    SetPoints(kOwnA, 2, 3);
    session->ShowActionPointLabel(Vector2(100.0f, 50.0f), false, 3, true);
    // The test keeps its own reference to the label, so it can still ask whether it is drawn after
    // the session has let go of it.
    const IntrusivePtr<SceneNode> label = session->GetActionPointLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(IsDrawn(label));
    const Vector3 position = label->GetPosition();
    // The pointer was at (100, 50), so the label stands 2 to the right of it and its y is 10 less.
    EXPECT_FLOAT_EQ(position.x, 102.0f);
    EXPECT_FLOAT_EQ(position.y, 40.0f);
    EXPECT_FLOAT_EQ(position.z, -100.0f);
    EXPECT_FALSE(label->SnapshotChildren().empty()) << "the text's glyphs";

    // Each call replaces the label before it, so a call that shows nothing still has to take the
    // old one away.
    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 0, false);
    EXPECT_EQ(session->GetActionPointLabel(), nullptr) << "a cost of 0 shows none";
    EXPECT_FALSE(IsDrawn(label)) << "the old label left the draw set";

    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    ASSERT_NE(session->GetActionPointLabel(), nullptr);
    // A label is up at this point, so the next call must remove it and not merely refuse to make a
    // new one.
    SetTurn(kEnemyPlayer);
    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    EXPECT_EQ(session->GetActionPointLabel(), nullptr) << "none on another's turn";

    SetTurn(kOwnPlayer);
    session->ShowActionPointLabel(Vector2(0.0f, 0.0f), false, 2, false);
    const IntrusivePtr<SceneNode> last = session->GetActionPointLabel();
    ASSERT_NE(last, nullptr);
    // Dropping the session's pointer would not be enough: the label must also leave the draw set,
    // or it would stay on the screen after the battle.
    session->Clear();
    EXPECT_FALSE(IsDrawn(last)) << "the battle's end takes it away";
}
