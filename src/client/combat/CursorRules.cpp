/*
 * Decides what the pointer shows over a battle cell, as plain functions without state.
 * ChooseItemMode turns the item in use into a mode, which goes into the facts for ChooseCursor.
 * That function lets the item speak first, then the unit, container, objects and door of the cell,
 * and returns picture, hint, cost and action place together. The remaining look-ups turn a picture
 * into a node file or mouse cursor kind, and a fixed hint into its language key.
 */
#include "client/combat/CursorRules.h"

#include <cmath>
#include <cstdlib>

#include "client/items/StuffPrototype.h"

namespace {

const float MedikitReach = 1.6f;

} // namespace

CursorItemMode ChooseItemMode(const CursorItemFacts& facts)
{
    // Without a selected own unit on its own turn no item acts, and the cell is judged as if none
    // were chosen.
    if (!facts.ownSelected || !facts.ownTurn)
        return CursorItemMode::None;
    switch (facts.itemKind) {
    case StuffMedkit:
        return CursorItemMode::Medikit;
    case StuffOptic:
        return CursorItemMode::Optic;
    case StuffWeapon: {
        // The hasUnit test has to guard the relation, which defaults to enemy: without it an empty
        // cell would count as a target. Fire-at-cell mode and other objects need no unit.
        const bool unitTarget =
            facts.hasUnit && ((facts.control && !facts.unitInventory) || facts.unitRelation == EnemyRelation);
        return facts.fireAtCell || facts.hasOtherObjects || unitTarget ? CursorItemMode::Weapon
                                                                      : CursorItemMode::None;
    }
    default:
        return CursorItemMode::None;
    }
}

CursorChoice ChooseCursor(const CursorFacts& facts)
{
    CursorChoice choice;
    // Whether a text is already chosen: later sources only fill an empty one.
    bool hasText = true;
    // Medikit and optic settle the hint here, and hasText stays true so that the sources below are
    // skipped. Weapon and None clear it, which leaves the cell free to offer its own actions.
    switch (facts.mode) {
    case CursorItemMode::Medikit:
        choice.cost = CursorCost::ItemUse;
        // With no unit under the pointer the arrow stays and the hint just explains the medikit.
        if (!facts.hasUnit) {
            choice.hint = CursorHint::MedikitNoTarget;
        } else if (facts.unitInMedikitReach && facts.unitRelation != EnemyRelation) {
            choice.picture = CursorPicture::Cure;
            choice.hint = CursorHint::Medikit;
        } else {
            choice.picture = CursorPicture::ArrowDisabled;
            choice.hint = CursorHint::MedikitError;
        }
        break;
    case CursorItemMode::Optic:
        choice.cost = CursorCost::ItemUse;
        if (facts.opticSees) {
            choice.hint = CursorHint::Optic;
        } else {
            choice.picture = CursorPicture::Disabled;
            choice.hint = CursorHint::OpticError;
        }
        break;
    case CursorItemMode::Weapon:
        choice.cost = CursorCost::WeaponUse;
        // A provisional picture: when the attack check gave no text, an own unit, container or
        // door below may replace it.
        choice.picture = CursorPicture::Target;
        hasText = false;
        break;
    case CursorItemMode::None:
        hasText = false;
        break;
    }

    bool unitHint = false;
    // The unit's hint is only noted here and applied at the end, so a door can still set picture
    // and cost. A friendly unit in a doorway thus gives the door's picture and cost with the
    // unit's hint.
    if (!hasText && facts.hasUnit) {
        unitHint = true;
        if (facts.unitRelation == OwnRelation && facts.attackEmpty)
            choice.picture =
                facts.unitIsSelected || facts.unitInventory ? CursorPicture::OpenInventory : CursorPicture::Hand;
    }
    const bool cellActions = !hasText && facts.attackEmpty;
    if (cellActions && facts.hasContainer) {
        // The cost is set even if the container shows no hint. In that case hasText stays false,
        // and a door further down may put its own cost in place.
        choice.cost = CursorCost::Container;
        if (!facts.hasUnit && !facts.containerHintEmpty) {
            choice.picture = CursorPicture::OpenContainer;
            choice.hint = CursorHint::Container;
            hasText = true;
        }
        // The selected unit on a bag picks it up; its hint is the bag's, not
        // the unit's, or the pick cursor would come without its text.
        if (facts.containerIsBag && facts.hasUnit && facts.unitRelation == OwnRelation && facts.unitIsSelected &&
            facts.containerAffordable) {
            // Replaces the open-inventory picture chosen above for the selected unit.
            choice.picture = CursorPicture::Pick;
            choice.hint = CursorHint::Container;
            hasText = !facts.containerHintEmpty;
            unitHint = false;
        }
    }
    // Objects add only a hint, but by setting hasText they keep a door on the same cell from being
    // offered.
    if (cellActions && !hasText && facts.hasObjects) {
        choice.hint = CursorHint::Object;
        hasText = true;
    }
    if (cellActions && !hasText && facts.hasDoor) {
        choice.cost = CursorCost::Door;
        choice.actionAtDoor = true;
        choice.picture = CursorPicture::OpenDoor;
        choice.hint = CursorHint::Door;
    }
    if (unitHint)
        choice.hint = CursorHint::Unit;
    return choice;
}

bool IsInMedikitReach(const Point16& from, const Point16& to)
{
    // Widened before subtracting, so far apart cells cannot overflow 16 bits.
    const float dx = float(int32_t(to.x) - int32_t(from.x));
    const float dy = float(int32_t(to.y) - int32_t(from.y));
    // A diagonal neighbour is about 1.41 away and passes; a step of one by two is about 2.24 and
    // fails. The same cell gives 0, so a unit can reach itself.
    return std::sqrt(dx * dx + dy * dy) <= MedikitReach;
}

const char* CursorNodeFile(CursorPicture picture)
{
    // Each picture is listed instead of using a default, so a compiler that checks enum switches
    // can point out a newly added one.
    switch (picture) {
    case CursorPicture::Cure:
        return "/object/cursor/cure.xml";
    case CursorPicture::ArrowDisabled:
        return "/object/cursor/arrowdisabled.xml";
    case CursorPicture::Disabled:
        return "/object/cursor/disabled.xml";
    case CursorPicture::Target:
        return "/object/cursor/target.xml";
    case CursorPicture::OpenInventory:
        return "/object/cursor/openinventory.xml";
    case CursorPicture::OpenContainer:
        return "/object/cursor/opencontainer.xml";
    case CursorPicture::Pick:
        return "/object/cursor/pick.xml";
    case CursorPicture::OpenDoor:
        return "/object/cursor/opendoor.xml";
    case CursorPicture::Arrow:
    case CursorPicture::Hand:
        break;
    }
    return nullptr;
}

int32_t CursorKind(CursorPicture picture)
{
    // Pictures with a node file also give 0, so CursorNodeFile has to be asked first to tell them
    // from the arrow.
    return picture == CursorPicture::Hand ? 1 : 0;
}

const char* CursorHintKey(CursorHint hint)
{
    switch (hint) {
    case CursorHint::MedikitNoTarget:
        return "hint.usemedikithint";
    case CursorHint::Medikit:
        return "hint.usemedikit";
    case CursorHint::MedikitError:
        return "hint.usemedikiterror";
    case CursorHint::Optic:
        return "hint.useoptic";
    case CursorHint::OpticError:
        return "hint.useopticerror";
    case CursorHint::None:
    case CursorHint::Unit:
    case CursorHint::Container:
    case CursorHint::Object:
    case CursorHint::Door:
        break;
    }
    return nullptr;
}
