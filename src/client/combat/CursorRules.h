#pragma once

#include <cstdint>

#include "core/Vector.h"

// What the pointer shows over the hovered battle cell, decided from plain
// facts so that the choice is tested without a map or a mouse. The session
// gathers the facts (the item-dependent ones only in the mode that needs
// them, since looking them up draws previews) and applies the choice.

enum class CursorPicture : int32_t {
    Arrow,
    Hand,
    Cure,
    ArrowDisabled,
    Disabled,
    Target,
    OpenInventory,
    OpenContainer,
    Pick,
    OpenDoor,
};

// What an item of the action panel makes of the hovered cell.
enum class CursorItemMode : int32_t { None, Medikit, Optic, Weapon };

// Which text goes beside the pointer. The fixed ones are language texts; a
// unit's hint is a node built for the unit; the others are the state hint
// of the container or door, or the map object's hint.
enum class CursorHint : int32_t {
    None,
    MedikitNoTarget,
    Medikit,
    MedikitError,
    Optic,
    OpticError,
    Unit,
    Container,
    Object,
    Door,
};

// Whose cost the label beside the pointer shows.
enum class CursorCost : int32_t { None, ItemUse, WeaponUse, Container, Door };

// Relations of a unit to the own player.
constexpr int32_t OwnRelation = 0;
constexpr int32_t EnemyRelation = 2;

struct CursorItemFacts {
    // A selected own unit in the battle, on the own turn.
    bool ownSelected = false;
    bool ownTurn = false;
    // The kind of the item the action mode works with; -1 for none.
    int32_t itemKind = -1;
    // The fire-at-cell mode is on.
    bool fireAtCell = false;
    // Objects on the cell that are not the own team's (all of them with Ctrl).
    bool hasOtherObjects = false;
    bool hasUnit = false;
    int32_t unitRelation = EnemyRelation;
    bool control = false;
    // Ctrl on an own unit whose inventory a click opens: no target.
    bool unitInventory = false;
};

// A weapon only targets a cell in the fire-at-cell mode, an object or an
// enemy, or with Ctrl held anybody but an own unit whose inventory opens.
CursorItemMode ChooseItemMode(const CursorItemFacts& facts);

struct CursorFacts {
    CursorItemMode mode = CursorItemMode::None;
    bool hasUnit = false;
    int32_t unitRelation = EnemyRelation;
    bool unitIsSelected = false;
    // A click opens the unit's inventory though it is not the selected one.
    bool unitInventory = false;
    // The unit stands where the selected one's medikit reaches.
    bool unitInMedikitReach = false;
    // Optic mode: the optic would see the cell.
    bool opticSees = false;
    // Weapon mode: the attack check gave no text.
    bool attackEmpty = true;
    bool hasContainer = false;
    bool containerIsBag = false;
    bool containerHintEmpty = true;
    // The selected unit has the common points to open the container.
    bool containerAffordable = false;
    bool hasObjects = false;
    bool hasDoor = false;
};

struct CursorChoice {
    CursorPicture picture = CursorPicture::Arrow;
    CursorHint hint = CursorHint::None;
    CursorCost cost = CursorCost::None;
    // The action's cell is the door's rather than the hovered one.
    bool actionAtDoor = false;
};

CursorChoice ChooseCursor(const CursorFacts& facts);

// A medikit treats a unit whose cell lies at most 1.6 cells away, so a
// diagonal neighbour counts and one two cells off does not.
bool IsInMedikitReach(const Point16& from, const Point16& to);

// The node file of a picture; null for the arrow and the hand, which are
// the mouse's own (CursorKind).
const char* CursorNodeFile(CursorPicture picture);
// 0 arrow, 1 hand, for the pictures without a node file.
int32_t CursorKind(CursorPicture picture);
// The language key of a fixed hint; null for the others.
const char* CursorHintKey(CursorHint hint);
