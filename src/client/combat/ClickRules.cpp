/*
 * Decides what one click on the battle map does, from facts gathered beforehand, without touching
 * the battle itself. DecideClick is a ladder whose first matching step wins: dropped clicks, right
 * clicks, selection, the item in hand, containers and doors, the inventory and last the walk. The
 * order of the steps is therefore part of the rules. Two small helpers price special actions and
 * write the cost label.
 */
#include "client/combat/ClickRules.h"

#include <cstdlib>

namespace {

// The action mode that aims a weapon at a cell, whatever stands on it.
const int32_t kFireAtCellMode = 3;
const int32_t kOwnRelation = 0;
const int32_t kEnemyRelation = 2;
// Special actions by index: only the first has a cost.
const int32_t kSpecialActionCosts[] = {1};

// A right click: the walk stops, or without one the selection goes.
ClickDecision DecideRightClick(const ClickFacts& facts)
{
    return facts.walkRuns ? ClickDecision::StopWalk : ClickDecision::ClearSelection;
}

// The cell actions of an own unit: a container beside it (a bag only from
// its own cell), then a door reached from beside its cell or the clicked one.
bool DecideCellAction(const ClickFacts& facts, ClickDecision& decision)
{
    const bool near = IsNextTo(facts.cell, facts.unitCell);
    const bool onSelf = facts.cell == facts.unitCell;
    if (near && facts.containerOnCell && facts.containerAffordable && (!facts.containerIsBag || onSelf)) {
        decision = ClickDecision::OpenContainer;
        return true;
    }
    const bool doorReached = IsNextTo(facts.unitCell, facts.doorCell) || near;
    if (facts.doorOnCell && doorReached && facts.doorAffordable) {
        // A taken door cell still ends the ladder: true with None uses up the click, so it does
        // not turn into an inventory or a walk.
        decision = facts.doorCellTaken ? ClickDecision::None : ClickDecision::UseDoor;
        return true;
    }
    return false;
}

ClickDecision DecideWalk(const ClickFacts& facts)
{
    // The path counts the unit's own cell, so fewer than two cells means there is no step to take.
    if (facts.pathLength < 2)
        return ClickDecision::None;
    const bool usable = (facts.containerOnCell && !facts.containerIsBag) || facts.doorOnCell;
    return facts.cellUnreachable && usable ? ClickDecision::WalkAndAct : ClickDecision::Walk;
}

} // namespace

bool IsNextTo(const Point16& a, const Point16& b)
{
    return std::abs(int32_t(a.x) - int32_t(b.x)) <= 1 && std::abs(int32_t(a.y) - int32_t(b.y)) <= 1;
}

bool CtrlOpensInventory(bool ctrl, bool ownUnit, const Point16& from, const Point16& cell)
{
    return ctrl && ownUnit && !IsNextTo(from, cell);
}

ClickDecision DecideClick(const ClickFacts& facts)
{
    // A click carried on from a walk and a right click pass even while the battle is busy.
    if (facts.left && !facts.fromWalk && facts.busy)
        return ClickDecision::Ignore;
    if (!facts.hasUnit)
        return ClickDecision::None;
    if (!facts.left)
        return DecideRightClick(facts);

    // Off the own turn, or with a foreign unit, all three item modes are off and the click is
    // judged as if no item were in hand.
    const bool itemTurn = facts.ownUnit && facts.ownTurn;
    const bool weaponMode = itemTurn && facts.itemKind == kClickWeaponKind;
    const bool medikitMode = itemTurn && facts.itemKind == kClickMedikitKind;
    const bool opticMode = itemTurn && facts.itemKind == kClickOpticKind;
    const bool ownTarget = facts.hasTarget && facts.targetRelation == kOwnRelation;

    // Comes before the weapon, so an armed unit's click on a comrade selects him unless Ctrl is
    // held. The medikit is left out because its click must reach the comrade as a patient.
    if (!facts.ctrl && !medikitMode && ownTarget && !facts.targetIsSelected)
        return ClickDecision::Select;
    if (medikitMode) {
        // A length beyond the 16-bit square is NaN: out of reach too.
        const bool inReach = (facts.targetCell - facts.unitCell).Length() < kMedikitReach;
        // A diagonal neighbour is about 1.41 away and within the reach of 1.5; two cells straight
        // on are 2 and out of it.
        if (!facts.hasTarget || facts.targetRelation == kEnemyRelation || !inReach)
            return ClickDecision::None;
    }
    if (opticMode && !facts.opticShowsNew)
        return ClickDecision::None;

    const bool free = facts.holdPassed && !facts.walkRuns;
    const bool ctrlAims = facts.ctrl && !CtrlOpensInventory(facts.ctrl, ownTarget, facts.unitCell, facts.cell);
    const bool aimed = facts.actionMode == kFireAtCellMode || facts.objectsOnCell ||
                       (facts.hasTarget && (ctrlAims || facts.targetRelation == kEnemyRelation));
    // An aimed click ends here even when the attack is impossible, so it does not become a walk
    // towards the target.
    if (weaponMode && aimed && free)
        return facts.attackPossible ? ClickDecision::Attack : ClickDecision::LeaveMode;
    if (opticMode && free)
        return ClickDecision::UseOptic;
    if (medikitMode && free)
        return facts.hasMedikitItem ? ClickDecision::ApplyMedikit : ClickDecision::LeaveMode;

    ClickDecision decision = ClickDecision::None;
    if (facts.ownUnit && DecideCellAction(facts, decision))
        return decision;
    const bool near = IsNextTo(facts.cell, facts.unitCell);
    // An own unit on a neighbouring cell is passed over here; the unit's own cell and cells
    // further off open the inventory.
    if (ownTarget && (!near || facts.cell == facts.unitCell))
        return ClickDecision::Inventory;
    if (facts.ownUnit && facts.hasDistanceMap && free && facts.moveAllowed)
        return DecideWalk(facts);
    return ClickDecision::None;
}

int32_t SpecialActionCost(int32_t index)
{
    const int32_t count = int32_t(sizeof(kSpecialActionCosts) / sizeof(kSpecialActionCosts[0]));
    return index >= 0 && index < count ? kSpecialActionCosts[index] : -1;
}

std::string ActionPointLabelText(int32_t cost, bool remaining, int32_t pointsLeft)
{
    std::string text = kActionPointTag;
    // 64 bits keep the subtraction from overflowing. With 10 points left a cost of 3 shows +7,
    // with 2 left it shows +0.
    int64_t value = cost;
    if (remaining) {
        text += "+";
        value = int64_t(pointsLeft) - cost;
    }
    return text + std::to_string(value < 0 ? 0 : value);
}
