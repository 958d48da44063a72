#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Vector.h"

// What one click on the battle map does: at most one request or one local
// action.
enum class ClickDecision : int32_t {
    None,
    // A left click while the battle waits for the server: logged, dropped.
    Ignore,
    // Right clicks: the walk stops, or without one the selection goes.
    StopWalk,
    ClearSelection,
    Select,
    Inventory,
    Attack,
    // An item's click that sends nothing; the item's mode ends all the same.
    LeaveMode,
    UseOptic,
    ApplyMedikit,
    OpenContainer,
    UseDoor,
    Walk,
    // A walk to the cell beside a door or container, which is used on arrival.
    WalkAndAct,
};

// The plain facts the click ladder decides on. The acting unit is the
// selected one, or without a selection the unit on the clicked cell; the
// target is the unit standing on the clicked cell.
struct ClickFacts {
    Point16 cell;
    bool left = true;
    bool fromWalk = false;
    bool busy = false;
    bool hasUnit = false;
    Point16 unitCell;
    bool ownUnit = false;
    bool ownTurn = false;
    bool ctrl = false;
    // The kind of the action mode's item; -1 without one.
    int32_t itemKind = -1;
    int32_t actionMode = 0;

    bool hasTarget = false;
    Point16 targetCell;
    // 0 own, 1 ally, 2 enemy.
    int32_t targetRelation = 2;
    bool targetIsSelected = false;

    bool walkRuns = false;
    bool holdPassed = true;
    // Map objects on the cell that an attack may aim at.
    bool objectsOnCell = false;
    // The weapon reaches the cell, its use is paid for and it has ammunition
    // when it needs some.
    bool attackPossible = false;
    // The optic would show a cell not seen now.
    bool opticShowsNew = false;
    // The unit carries an item of the medikit's prototype.
    bool hasMedikitItem = false;

    // A placed container on the cell, whether it is a dropped bag, and
    // whether the unit has the points to open one.
    bool containerOnCell = false;
    bool containerIsBag = false;
    bool containerAffordable = false;
    // A door whose zone covers the cell, its own cell, whether a container or
    // a type-4 item stands there, and whether the unit has the points.
    bool doorOnCell = false;
    Point16 doorCell;
    bool doorCellTaken = false;
    bool doorAffordable = false;

    bool hasDistanceMap = false;
    bool moveAllowed = false;
    bool cellUnreachable = false;
    // The cells of the path to the cell, the unit's own included.
    size_t pathLength = 0;
};

// Kinds of the action mode's item that change what a click does.
constexpr int32_t kClickWeaponKind = 1;
constexpr int32_t kClickMedikitKind = 2;
constexpr int32_t kClickOpticKind = 5;
// A medikit reaches the unit itself and the eight cells around it.
constexpr float kMedikitReach = 1.5f;

ClickDecision DecideClick(const ClickFacts& facts);

// Both coordinates at most one apart.
bool IsNextTo(const Point16& a, const Point16& b);

// Ctrl makes every unit a weapon's target, save an own unit further than a
// step from the acting one: a click opens its inventory, as without Ctrl on
// the selected unit itself.
bool CtrlOpensInventory(bool ctrl, bool ownUnit, const Point16& from, const Point16& cell);

// The special action of giving up the unit with its own grenade.
constexpr int32_t kKamikazeAction = 0;
// The common points a special action costs; -1 for an index without one.
int32_t SpecialActionCost(int32_t index);

// The text of the floating cost label beside the pointer: the cost, or with
// remaining what the points left after it would be (never below 0).
const char* const kActionPointTag = "#{ap} ";
std::string ActionPointLabelText(int32_t cost, bool remaining, int32_t pointsLeft);
