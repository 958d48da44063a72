/*
 * Tests DecideClick, which turns a set of facts about one click into a single decision, and two
 * small helpers for action costs. Each table row starts from the same base facts, changes what its
 * case is about, and has the result compared by CheckAll. Rows that set several facts at once show
 * which rule wins, for instance a medikit over the selection of an own unit. The decisions need no
 * session, map or server, because everything they depend on is a field of the facts.
 */
#include "client/combat/ClickRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const Point16 kUnitCell(5, 5);

// The selected own unit on (5, 5) on the own turn, nothing held, no walk,
// a distance map that allows the move; the click goes to an empty cell
// three away with a path of four cells.
ClickFacts OwnTurnClick()
{
    // Fields not set here keep their defaults. The rows that clear left and holdPassed count on
    // both being true at the start.
    ClickFacts facts;
    facts.cell = Point16(8, 5);
    facts.hasUnit = true;
    facts.unitCell = kUnitCell;
    facts.ownUnit = true;
    facts.ownTurn = true;
    facts.hasDistanceMap = true;
    facts.moveAllowed = true;
    // The path includes the unit's own cell: (5, 5), (6, 5), (7, 5) and (8, 5) make 4. A length of
    // 1 therefore means that there is no step to take.
    facts.pathLength = 4;
    return facts;
}

// Puts a unit on the clicked cell; relation 0 is own, 1 ally, 2 enemy. It does not set
// targetIsSelected, so a row that clicks the acting unit itself has to do that too.
void Target(ClickFacts& facts, Point16 cell, int32_t relation)
{
    facts.cell = cell;
    facts.hasTarget = true;
    facts.targetCell = cell;
    facts.targetRelation = relation;
}

// Sets both the mode and the presence of an item, since the mode can outlast the last medikit.
void Medikit(ClickFacts& facts)
{
    facts.itemKind = kClickMedikitKind;
    facts.hasMedikitItem = true;
}

// A bag lies on a cell that can be entered, while another container blocks its cell, hence
// cellUnreachable is the opposite of bag. Points for opening are granted; a row that lacks them
// clears the flag afterwards.
void Container(ClickFacts& facts, Point16 cell, bool bag)
{
    facts.cell = cell;
    facts.containerOnCell = true;
    facts.containerIsBag = bag;
    facts.containerAffordable = true;
    facts.cellUnreachable = !bag;
}

// The clicked cell and the door's own cell are separate, because a door can be clicked on a zone
// cell other than the one it stands on. Being beside either of them is enough to use it.
void Door(ClickFacts& facts, Point16 zoneCell, Point16 doorCell)
{
    facts.cell = zoneCell;
    facts.doorOnCell = true;
    facts.doorCell = doorCell;
    facts.doorAffordable = true;
    facts.cellUnreachable = true;
}

// One row: a label for failure messages, the change made to the base facts, and the decision that
// must follow.
struct ClickCase {
    const char* what;
    std::function<void(ClickFacts&)> change;
    ClickDecision expected;
};

// Builds new facts for each row, so that no change leaks into the next one. The decisions are
// compared as integers, which makes a failure print readable numbers.
void CheckAll(const std::vector<ClickCase>& cases)
{
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClickFacts facts = OwnTurnClick();
        c.change(facts);
        EXPECT_EQ(int32_t(DecideClick(facts)), int32_t(c.expected));
    }
}

} // namespace

// Busy is looked at before the acting unit: both together give Ignore, while a missing unit alone
// gives None. A right click and the click that ends a walk get past it.
TEST(ClickRules, BusyRefusesOnlyLeftClicksFromTheMap)
{
    CheckAll({
        {"left while busy", [](ClickFacts& f) { f.busy = true; }, ClickDecision::Ignore},
        {"busy before any unit is known",
         [](ClickFacts& f) {
             f.busy = true;
             f.hasUnit = false;
         },
         ClickDecision::Ignore},
        {"the end of a walk while busy",
         [](ClickFacts& f) {
             f.busy = true;
             // A finished walk clicks its destination itself. Its own steps may have left the
             // battle busy, so refusing this click would lose the action the walk was made for.
             f.fromWalk = true;
             Container(f, Point16(6, 5), false);
         },
         ClickDecision::OpenContainer},
        {"right while busy",
         [](ClickFacts& f) {
             f.busy = true;
             f.left = false;
         },
         ClickDecision::ClearSelection},
        {"no acting unit", [](ClickFacts& f) { f.hasUnit = false; }, ClickDecision::None},
    });
}

// For a right click only a running walk makes a difference. A weapon that could hit the enemy
// under the pointer changes nothing.
TEST(ClickRules, ARightClickStopsTheWalkOrDropsTheSelection)
{
    CheckAll({
        {"no walk", [](ClickFacts& f) { f.left = false; }, ClickDecision::ClearSelection},
        {"during a walk",
         [](ClickFacts& f) {
             f.left = false;
             f.walkRuns = true;
         },
         ClickDecision::StopWalk},
        {"in weapon mode on an enemy",
         [](ClickFacts& f) {
             f.left = false;
             f.itemKind = kClickWeaponKind;
             f.attackPossible = true;
             Target(f, Point16(6, 5), 2);
         },
         ClickDecision::ClearSelection},
    });
}

TEST(ClickRules, OwnUnitsAreSelectedOrTheirInventoryOpens)
{
    CheckAll({
        {"another own unit", [](ClickFacts& f) { Target(f, Point16(6, 6), 0); }, ClickDecision::Select},
        {"the selected unit itself",
         [](ClickFacts& f) {
             Target(f, kUnitCell, 0);
             // This flag, not the equal cells, separates opening the inventory from selecting a
             // unit.
             f.targetIsSelected = true;
         },
         ClickDecision::Inventory},
        {"a distant own unit with Ctrl",
         [](ClickFacts& f) {
             Target(f, Point16(9, 9), 0);
             f.ctrl = true;
         },
         ClickDecision::Inventory},
        {"an own unit beside with Ctrl walks no further than the path",
         [](ClickFacts& f) {
             // Ctrl opens the inventory of a distant own unit, not of one beside. Here the click
             // falls through to the walk, and a path of 1 leaves nothing to walk.
             Target(f, Point16(6, 5), 0);
             f.ctrl = true;
             f.cellUnreachable = true;
             f.pathLength = 1;
         },
         ClickDecision::None},
        {"nothing selected, an enemy clicked (it is the acting unit)",
         [](ClickFacts& f) {
             Target(f, Point16(8, 5), 2);
             // With nothing selected the clicked unit becomes the acting one, so both cells are
             // the same. Since it is not an own unit, no rule may act for it.
             f.unitCell = f.cell;
             f.ownUnit = false;
         },
         ClickDecision::None},
    });
}

// The reach lies between a diagonal step, the root of 1 + 1 or 1.414, and two cells in a line,
// 2.0. A target that cannot be healed gives None and not a walk, so a missed click does not move
// the unit.
TEST(ClickRules, AMedikitReachesTheCellsAroundTheUnitOnly)
{
    CheckAll({
        {"ally diagonally beside (1.414)",
         [](ClickFacts& f) {
             Medikit(f);
             Target(f, Point16(6, 6), 1);
         },
         ClickDecision::ApplyMedikit},
        {"ally two away (2.0)",
         [](ClickFacts& f) {
             Medikit(f);
             Target(f, Point16(7, 5), 1);
         },
         ClickDecision::None},
        {"enemy beside",
         [](ClickFacts& f) {
             Medikit(f);
             Target(f, Point16(5, 6), 2);
         },
         ClickDecision::None},
        {"own unit beside is healed, not selected",
         [](ClickFacts& f) {
             Medikit(f);
             Target(f, Point16(4, 4), 0);
         },
         ClickDecision::ApplyMedikit},
        {"the unit itself",
         [](ClickFacts& f) {
             Medikit(f);
             Target(f, kUnitCell, 0);
             f.targetIsSelected = true;
         },
         ClickDecision::ApplyMedikit},
        {"an empty cell",
         [](ClickFacts& f) {
             Medikit(f);
             // Only the cell is set, so there is no target; the medikit mode still uses up the
             // click.
             f.cell = Point16(6, 5);
         },
         ClickDecision::None},
        {"no such item left",
         [](ClickFacts& f) {
             Medikit(f);
             // Without an item the mode has no purpose, so it is left even though the ally is
             // within reach.
             f.hasMedikitItem = false;
             Target(f, Point16(6, 6), 1);
         },
         ClickDecision::LeaveMode},
        {"another player's turn: no medikit mode, an ally is no own unit",
         [](ClickFacts& f) {
             Medikit(f);
             f.ownTurn = false;
             Target(f, Point16(6, 6), 1);
         },
         ClickDecision::Walk},
        {"far beyond the 16-bit square",
         [](ClickFacts& f) {
             Medikit(f);
             // The distance is 195 cells, and its square, 38025, is more than a signed 16-bit
             // number can hold. Cut to 16 bits it would become -27511 and pass for a near target.
             Target(f, Point16(5, 200), 1);
         },
         ClickDecision::None},
    });
}

// An impossible attack on an enemy ends the mode instead of turning into a walk. An ally needs
// Ctrl to be aimed at. Where the weapon does not aim at anything, the click goes on to the later
// rules, which is how an empty cell becomes a walk.
TEST(ClickRules, AWeaponAttacksWhatItAimsAtAndLeavesItsModeEitherWay)
{
    const auto weapon = [](ClickFacts& f) {
        f.itemKind = kClickWeaponKind;
        f.attackPossible = true;
    };
    CheckAll({
        {"enemy",
         [&](ClickFacts& f) {
             weapon(f);
             Target(f, Point16(8, 5), 2);
         },
         ClickDecision::Attack},
        {"enemy out of range or too dear",
         [&](ClickFacts& f) {
             weapon(f);
             f.attackPossible = false;
             Target(f, Point16(8, 5), 2);
         },
         ClickDecision::LeaveMode},
        {"ally with Ctrl",
         [&](ClickFacts& f) {
             weapon(f);
             f.ctrl = true;
             Target(f, Point16(8, 5), 1);
         },
         ClickDecision::Attack},
        {"ally without Ctrl walks",
         [&](ClickFacts& f) {
             weapon(f);
             Target(f, Point16(8, 5), 1);
         },
         ClickDecision::Walk},
        {"own unit beside with Ctrl",
         [&](ClickFacts& f) {
             weapon(f);
             f.ctrl = true;
             Target(f, Point16(6, 5), 0);
         },
         ClickDecision::Attack},
        {"own unit two away with Ctrl: its inventory",
         [&](ClickFacts& f) {
             weapon(f);
             // Ctrl on an own unit has two meanings that distance tells apart: beside the unit it
             // aims the weapon, from two cells on it opens the inventory.
             f.ctrl = true;
             Target(f, Point16(7, 5), 0);
         },
         ClickDecision::Inventory},
        {"own unit two away with Ctrl in the fire-at-cell mode",
         [&](ClickFacts& f) {
             weapon(f);
             f.ctrl = true;
             // In mode 3 the cell itself is the target, so the distance rule for own units no
             // longer applies.
             f.actionMode = 3;
             Target(f, Point16(7, 5), 0);
         },
         ClickDecision::Attack},
        {"enemy two away with Ctrl",
         [&](ClickFacts& f) {
             weapon(f);
             f.ctrl = true;
             Target(f, Point16(7, 5), 2);
         },
         ClickDecision::Attack},
        {"empty cell walks", weapon, ClickDecision::Walk},
        {"empty cell in the fire-at-cell mode",
         [&](ClickFacts& f) {
             weapon(f);
             f.actionMode = 3;
         },
         ClickDecision::Attack},
        {"a trap on the cell",
         [&](ClickFacts& f) {
             weapon(f);
             // An object on the cell is enough to aim at, with no unit there.
             f.objectsOnCell = true;
         },
         ClickDecision::Attack},
        {"hold not passed: no attack, no walk",
         [&](ClickFacts& f) {
             weapon(f);
             // The walk needs the hold as well, so the click does not fall through to one.
             f.holdPassed = false;
             Target(f, Point16(8, 5), 2);
         },
         ClickDecision::None},
        {"a walk runs",
         [&](ClickFacts& f) {
             weapon(f);
             f.walkRuns = true;
             Target(f, Point16(8, 5), 2);
         },
         ClickDecision::None},
        {"another player's turn",
         [&](ClickFacts& f) {
             weapon(f);
             // Outside the own turn there is no weapon mode, and the enemy's cell is treated like
             // any other destination.
             f.ownTurn = false;
             Target(f, Point16(8, 5), 2);
         },
         ClickDecision::Walk},
    });
}

// An optic that shows nothing new, or whose hold has not passed, gives None and no walk. An item
// kind without a rule, such as 4, leaves the click to the later rules.
TEST(ClickRules, AnOpticIsUsedOnlyWhereItShowsSomethingNew)
{
    const auto optic = [](ClickFacts& f) {
        f.itemKind = kClickOpticKind;
        f.opticShowsNew = true;
    };
    CheckAll({
        {"new cells", optic, ClickDecision::UseOptic},
        {"nothing new",
         [&](ClickFacts& f) {
             optic(f);
             f.opticShowsNew = false;
         },
         ClickDecision::None},
        {"hold not passed",
         [&](ClickFacts& f) {
             optic(f);
             f.holdPassed = false;
         },
         ClickDecision::None},
        {"an unknown kind is no mode", [](ClickFacts& f) { f.itemKind = 4; }, ClickDecision::Walk},
    });
}

// Beside includes the diagonal, so (6, 6) counts from (5, 5). Farther containers and doors give
// WalkAndAct, which acts on arrival. A bag is opened from its own cell only, and from anywhere
// else the click is a plain walk onto it.
TEST(ClickRules, ContainersAndDoorsAreUsedFromBesideThem)
{
    CheckAll({
        {"container beside", [](ClickFacts& f) { Container(f, Point16(6, 6), false); }, ClickDecision::OpenContainer},
        {"container beside, too few points",
         [](ClickFacts& f) {
             Container(f, Point16(6, 6), false);
             f.containerAffordable = false;
             // Next to the container the path is only the own cell, so no walk can stand in for
             // the opening that is too dear.
             f.pathLength = 1;
         },
         ClickDecision::None},
        {"container three away", [](ClickFacts& f) { Container(f, Point16(8, 5), false); }, ClickDecision::WalkAndAct},
        {"bag beside", [](ClickFacts& f) { Container(f, Point16(6, 5), true); }, ClickDecision::Walk},
        {"bag under the unit", [](ClickFacts& f) { Container(f, kUnitCell, true); }, ClickDecision::OpenContainer},
        {"bag three away", [](ClickFacts& f) { Container(f, Point16(8, 5), true); }, ClickDecision::Walk},
        {"door beside", [](ClickFacts& f) { Door(f, Point16(6, 5), Point16(6, 5)); }, ClickDecision::UseDoor},
        {"door's zone clicked beside, its cell further",
         [](ClickFacts& f) { Door(f, Point16(6, 6), Point16(7, 7)); },
         ClickDecision::UseDoor},
        {"door's cell beside, its zone further",
         [](ClickFacts& f) { Door(f, Point16(7, 7), Point16(6, 6)); },
         ClickDecision::UseDoor},
        {"door three away", [](ClickFacts& f) { Door(f, Point16(8, 5), Point16(8, 5)); }, ClickDecision::WalkAndAct},
        {"door beside with a container on its cell",
         [](ClickFacts& f) {
             Door(f, Point16(6, 5), Point16(6, 5));
             // A container on the door's cell blocks the door, and the result is None although the
             // path is still 4.
             f.doorCellTaken = true;
         },
         ClickDecision::None},
        {"door beside, too few points",
         [](ClickFacts& f) {
             Door(f, Point16(6, 5), Point16(6, 5));
             f.doorAffordable = false;
             f.pathLength = 1;
         },
         ClickDecision::None},
    });
}

// Each row takes away one condition of the walk. The path must be longer than 1, as its first cell
// is where the unit stands. An unreachable cell still gives a plain Walk when nothing on it can be
// used.
TEST(ClickRules, AWalkNeedsTheMapTheTimeAndTheMoveAllowed)
{
    CheckAll({
        {"plain walk", [](ClickFacts&) {}, ClickDecision::Walk},
        {"move not allowed", [](ClickFacts& f) { f.moveAllowed = false; }, ClickDecision::None},
        {"no distance map", [](ClickFacts& f) { f.hasDistanceMap = false; }, ClickDecision::None},
        {"hold not passed", [](ClickFacts& f) { f.holdPassed = false; }, ClickDecision::None},
        {"another walk runs", [](ClickFacts& f) { f.walkRuns = true; }, ClickDecision::None},
        {"no way there", [](ClickFacts& f) { f.pathLength = 0; }, ClickDecision::None},
        {"only the own cell", [](ClickFacts& f) { f.pathLength = 1; }, ClickDecision::None},
        {"unreachable wall: to beside it, nothing to do there",
         [](ClickFacts& f) { f.cellUnreachable = true; },
         ClickDecision::Walk},
    });
}

TEST(ClickRules, SpecialActionsHaveACostOnlyInTheirTable)
{
    EXPECT_EQ(SpecialActionCost(0), 1);
    // -1 stands for no known cost. The extreme values check that the index is tested against both
    // ends of the table before it is used.
    for (int32_t index : {-1, 1, 2, 7, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SpecialActionCost(index), -1);
    }
}

// With remaining set, the label shows left minus cost, never below zero: 5 - 3 gives "+2", 2 - 3
// gives "+0". Otherwise it shows the bare cost and left plays no part. In the last row the
// difference does not fit in 32 bits, so a plain subtraction would overflow.
TEST(ClickRules, TheCostLabelShowsTheCostOrWhatRemains)
{
    const struct {
        int32_t cost;
        bool remaining;
        int32_t left;
        const char* number;
    } cases[] = {
        {3, true, 5, "+2"}, {3, true, 2, "+0"}, {3, true, 3, "+0"}, {3, false, 5, "3"}, {3, false, 0, "3"},
        {12, false, 1, "12"}, {INT32_MAX, true, INT32_MIN, "+0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cost) + " " + std::to_string(c.left));
        EXPECT_EQ(ActionPointLabelText(c.cost, c.remaining, c.left), std::string(kActionPointTag) + c.number);
    }
}
