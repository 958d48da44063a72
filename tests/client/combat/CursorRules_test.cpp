/*
 * Checks the choices behind the combat cursor in two separate stages: which mode the item gives,
 * and which picture, hint and cost follow from a mode and from what lies on the cell. ItemFacts
 * and its variants fill the input of ChooseItemMode, while Mode and the With helpers build that of
 * ChooseCursor, so the mode in the second stage is set by hand and not computed by the first. Two
 * tests pin the distance checks between cells, up to the ends of the 16-bit range. The last one
 * also opens the cursor node files, so it needs the game's data within reach of DiskFile.
 */
#include "client/combat/CursorRules.h"

#include <gtest/gtest.h>

#include <string>

#include "client/combat/ClickRules.h"
#include "client/items/StuffPrototype.h"
#include "core/util/file/DiskFile.h"

namespace {

// A relation that must differ from both OwnRelation and EnemyRelation: over a bag it gives Arrow
// where an own unit gives Hand, and a near medikit cures it where an enemy gives ArrowDisabled.
const int32_t Ally = 1;

struct ItemModeCase {
    const char* name;
    CursorItemFacts facts;
    CursorItemMode expected;
};

// Starts from own turn and own unit selected, so that neither guard blocks the item and a row
// depends on its arguments alone. unitInventory is left at its default; OwnInventory sets it
// afterwards.
CursorItemFacts ItemFacts(int32_t kind, bool hasUnit, int32_t relation, bool control, bool objects = false,
                          bool fireAtCell = false)
{
    CursorItemFacts facts;
    facts.ownSelected = true;
    facts.ownTurn = true;
    facts.itemKind = kind;
    facts.hasUnit = hasUnit;
    facts.unitRelation = relation;
    facts.control = control;
    facts.hasOtherObjects = objects;
    facts.fireAtCell = fireAtCell;
    return facts;
}

// The table's medikit row gets its mode even over an empty cell, so None for these facts points to
// the turn and not to the target.
CursorItemFacts NotOwnTurn()
{
    CursorItemFacts facts = ItemFacts(StuffMedkit, true, Ally, false);
    facts.ownTurn = false;
    return facts;
}

// Ctrl over an own unit whose inventory a click opens.
CursorItemFacts OwnInventory(bool fireAtCell)
{
    // These are the facts that give Weapon in the plain Ctrl row. With unitInventory added the
    // result becomes None, unless fireAtCell is set too, which brings Weapon back.
    CursorItemFacts facts = ItemFacts(StuffWeapon, true, OwnRelation, true, false, fireAtCell);
    facts.unitInventory = true;
    return facts;
}

// Takes away the other guard, the selected own unit, while the turn stays own. The item is an
// optic, so a missing target is not what a weapon's rules would make of it.
CursorItemFacts NoOwnSelected()
{
    CursorItemFacts facts = ItemFacts(StuffOptic, false, Ally, false);
    facts.ownSelected = false;
    return facts;
}

// One row for ChooseCursor. The expected actionAtDoor has no column, because the loop derives it
// from the cost.
struct CursorCase {
    const char* name;
    CursorFacts facts;
    CursorPicture picture;
    CursorHint hint;
    CursorCost cost;
};

// Facts with a mode and an otherwise default cell. The helpers below take such facts by value and
// return the changed copy, so they can be nested and the shared bases in the table stay as they
// are.
CursorFacts Mode(CursorItemMode mode)
{
    CursorFacts facts;
    facts.mode = mode;
    return facts;
}

// Both flags default to false, so a row that omits them means an unselected unit out of medikit
// reach.
CursorFacts WithUnit(CursorFacts facts, int32_t relation, bool selected = false, bool inReach = false)
{
    facts.hasUnit = true;
    facts.unitRelation = relation;
    facts.unitIsSelected = selected;
    facts.unitInMedikitReach = inReach;
    return facts;
}

// affordable decides whether the selected unit on a bag gets Pick or falls back to OpenInventory,
// and hintEmpty turns OpenContainer into a plain Arrow. The cost stays Container in each of these
// rows.
CursorFacts WithContainer(CursorFacts facts, bool bag, bool affordable, bool hintEmpty = false)
{
    facts.hasContainer = true;
    facts.containerIsBag = bag;
    facts.containerAffordable = affordable;
    facts.containerHintEmpty = hintEmpty;
    return facts;
}

// Needed for a weapon to show Target at all. Without it the attack check counts as empty, and the
// weapon rows fall through to what lies on the cell, such as a container.
CursorFacts WithAttack(CursorFacts facts)
{
    facts.attackEmpty = false;
    return facts;
}

CursorFacts Seeing(CursorFacts facts, bool sees)
{
    facts.opticSees = sees;
    return facts;
}

CursorFacts WithObjects(CursorFacts facts)
{
    facts.hasObjects = true;
    return facts;
}

CursorFacts WithInventory(CursorFacts facts)
{
    facts.unitInventory = true;
    return facts;
}

CursorFacts WithDoor(CursorFacts facts)
{
    facts.hasDoor = true;
    return facts;
}

} // namespace

TEST(CursorRules, AWeaponTargetsOnlyWhatItMayHitUnlessCtrlIsHeld)
{
    // Ctrl lifts the ban on own units but is not enough by itself, since Ctrl over an empty cell
    // still gives None. An empty cell becomes a target through another object on it or through the
    // fire-at-cell mode.
    const ItemModeCase cases[] = {
        {"own unit without Ctrl", ItemFacts(StuffWeapon, true, OwnRelation, false), CursorItemMode::None},
        {"own unit with Ctrl", ItemFacts(StuffWeapon, true, OwnRelation, true), CursorItemMode::Weapon},
        {"own unit with Ctrl whose inventory opens", OwnInventory(false), CursorItemMode::None},
        {"the same in the fire-at-cell mode", OwnInventory(true), CursorItemMode::Weapon},
        {"ally without Ctrl", ItemFacts(StuffWeapon, true, Ally, false), CursorItemMode::None},
        {"enemy", ItemFacts(StuffWeapon, true, EnemyRelation, false), CursorItemMode::Weapon},
        {"empty cell", ItemFacts(StuffWeapon, false, EnemyRelation, false), CursorItemMode::None},
        {"Ctrl over an empty cell", ItemFacts(StuffWeapon, false, EnemyRelation, true), CursorItemMode::None},
        {"an object on the cell", ItemFacts(StuffWeapon, false, EnemyRelation, false, true), CursorItemMode::Weapon},
        {"fire at a cell", ItemFacts(StuffWeapon, false, EnemyRelation, false, false, true), CursorItemMode::Weapon},
        {"medikit", ItemFacts(StuffMedkit, false, EnemyRelation, false), CursorItemMode::Medikit},
        {"optic", ItemFacts(StuffOptic, true, OwnRelation, false), CursorItemMode::Optic},
        {"trap", ItemFacts(StuffTrap, true, EnemyRelation, true), CursorItemMode::None},
        {"no item", ItemFacts(-1, true, EnemyRelation, true), CursorItemMode::None},
        {"another player's turn", NotOwnTurn(), CursorItemMode::None},
        {"no own unit selected", NoOwnSelected(), CursorItemMode::None},
    };
    for (const ItemModeCase& test : cases)
        EXPECT_EQ(test.expected, ChooseItemMode(test.facts)) << test.name;
}

TEST(CursorRules, PictureHintAndCostFollowTheModeThenTheCell)
{
    using P = CursorPicture;
    using H = CursorHint;
    using C = CursorCost;
    const CursorFacts medikit = Mode(CursorItemMode::Medikit);
    const CursorFacts optic = Mode(CursorItemMode::Optic);
    const CursorFacts weapon = Mode(CursorItemMode::Weapon);
    const CursorFacts none = Mode(CursorItemMode::None);
    // Medikit and optic decide all three results at once, so a bag under an optic changes nothing.
    // A weapon does so only with a non-empty attack check. Otherwise the three are chosen apart:
    // an enemy in a door gives the door's picture and cost but the unit's hint, and a container
    // under an ally gives Arrow, the unit's hint and the container's cost.
    const CursorCase cases[] = {
        {"medikit over nobody", medikit, P::Arrow, H::MedikitNoTarget, C::ItemUse},
        {"medikit on a near team-mate", WithUnit(medikit, OwnRelation, false, true), P::Cure, H::Medikit, C::ItemUse},
        {"medikit on a near ally", WithUnit(medikit, Ally, false, true), P::Cure, H::Medikit, C::ItemUse},
        {"medikit on a far team-mate", WithUnit(medikit, OwnRelation), P::ArrowDisabled, H::MedikitError,
         C::ItemUse},
        {"medikit on a near enemy", WithUnit(medikit, EnemyRelation, false, true), P::ArrowDisabled,
         H::MedikitError, C::ItemUse},
        {"optic that sees", Seeing(optic, true), P::Arrow, H::Optic, C::ItemUse},
        {"optic that does not", Seeing(optic, false), P::Disabled, H::OpticError, C::ItemUse},
        {"optic over a bag", WithContainer(Seeing(optic, true), true, true), P::Arrow, H::Optic, C::ItemUse},
        {"weapon at an enemy", WithAttack(WithUnit(weapon, EnemyRelation)), P::Target, H::Unit, C::WeaponUse},
        {"weapon with Ctrl at an own unit", WithAttack(WithUnit(weapon, OwnRelation)), P::Target, H::Unit,
         C::WeaponUse},
        {"weapon at an empty cell", WithAttack(weapon), P::Target, H::None, C::WeaponUse},
        {"weapon whose check says nothing", WithContainer(weapon, false, true), P::OpenContainer, H::Container,
         C::Container},
        {"the selected unit", WithUnit(none, OwnRelation, true), P::OpenInventory, H::Unit, C::None},
        {"a team-mate", WithUnit(none, OwnRelation), P::Hand, H::Unit, C::None},
        {"a team-mate whose inventory a click opens", WithInventory(WithUnit(none, OwnRelation)), P::OpenInventory,
         H::Unit, C::None},
        {"an enemy", WithUnit(none, EnemyRelation), P::Arrow, H::Unit, C::None},
        {"a container", WithContainer(none, false, true), P::OpenContainer, H::Container, C::Container},
        {"a container without hint", WithContainer(none, false, true, true), P::Arrow, H::None, C::Container},
        {"a container under a unit", WithContainer(WithUnit(none, Ally), false, true), P::Arrow, H::Unit,
         C::Container},
        {"the selected unit on a bag", WithContainer(WithUnit(none, OwnRelation, true), true, true), P::Pick,
         H::Container, C::Container},
        {"the selected unit on a bag, too few points", WithContainer(WithUnit(none, OwnRelation, true), true, false),
         P::OpenInventory, H::Unit, C::Container},
        {"a team-mate on a bag", WithContainer(WithUnit(none, OwnRelation), true, true), P::Hand, H::Unit,
         C::Container},
        {"a trap", WithObjects(none), P::Arrow, H::Object, C::None},
        {"a trap beside a door", WithDoor(WithObjects(none)), P::Arrow, H::Object, C::None},
        {"a door", WithDoor(none), P::OpenDoor, H::Door, C::Door},
        {"a unit in a door", WithDoor(WithUnit(none, EnemyRelation)), P::OpenDoor, H::Unit, C::Door},
        {"a door under attack", WithAttack(WithDoor(weapon)), P::Target, H::None, C::WeaponUse},
        {"nothing", none, P::Arrow, H::None, C::None},
    };
    for (const CursorCase& test : cases) {
        const CursorChoice choice = ChooseCursor(test.facts);
        EXPECT_EQ(test.picture, choice.picture) << test.name;
        EXPECT_EQ(test.hint, choice.hint) << test.name;
        EXPECT_EQ(test.cost, choice.cost) << test.name;
        // The flag must be set exactly when the cost is that of a door. A weapon aimed at a door
        // costs WeaponUse, so there it must be false.
        EXPECT_EQ(test.cost == C::Door, choice.actionAtDoor) << test.name;
    }
}

TEST(CursorRules, AMedikitReachesDiagonalNeighboursButNotTwoCells)
{
    // Each axis may differ by at most one: {6, 6} is in reach of {5, 5}, but {7, 6} is not, as x
    // differs by 2. In the last row x differs by 65535, which wraps to 1 or -1 in 16 bits and
    // would pass as a neighbour, so the difference needs a wider type.
    const struct {
        Point16 from, to;
        bool reach;
    } cases[] = {
        {{5, 5}, {5, 5}, true},   {{5, 5}, {6, 5}, true},   {{5, 5}, {6, 6}, true},
        {{5, 5}, {4, 4}, true},   {{5, 5}, {7, 5}, false},  {{5, 5}, {5, 3}, false},
        {{5, 5}, {7, 6}, false},  {{0, 0}, {-1, 1}, true},  {{-32768, 0}, {32767, 0}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.reach, IsInMedikitReach(test.from, test.to)) << test.to.x << "," << test.to.y;
}

TEST(CursorRules, NextToIsOneStepInEachAxis)
{
    // A cell counts as next to itself, so a caller that needs two different cells has to check
    // that as well. The last row again guards against a difference wrapped to 16 bits.
    const struct {
        Point16 a, b;
        bool next;
    } cases[] = {
        {{3, 3}, {3, 3}, true},  {{3, 3}, {4, 4}, true},  {{3, 3}, {2, 4}, true},
        {{3, 3}, {5, 3}, false}, {{3, 3}, {3, 1}, false}, {{-32768, 0}, {32767, 0}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.next, IsNextTo(test.a, test.b)) << test.b.x << "," << test.b.y;
}

TEST(CursorRules, EveryPictureButArrowAndHandHasItsNodeFile)
{
    // Arrow and Hand have no file and are told apart by their kind, 0 and 1. The pictures with a
    // file share kind 0 with Arrow, so the kind alone does not identify a picture.
    const struct {
        CursorPicture picture;
        const char* file;
        int32_t kind;
    } cases[] = {
        {CursorPicture::Arrow, nullptr, 0},
        {CursorPicture::Hand, nullptr, 1},
        {CursorPicture::Cure, "/object/cursor/cure.xml", 0},
        {CursorPicture::ArrowDisabled, "/object/cursor/arrowdisabled.xml", 0},
        {CursorPicture::Disabled, "/object/cursor/disabled.xml", 0},
        {CursorPicture::Target, "/object/cursor/target.xml", 0},
        {CursorPicture::OpenInventory, "/object/cursor/openinventory.xml", 0},
        {CursorPicture::OpenContainer, "/object/cursor/opencontainer.xml", 0},
        {CursorPicture::Pick, "/object/cursor/pick.xml", 0},
        {CursorPicture::OpenDoor, "/object/cursor/opendoor.xml", 0},
    };
    for (const auto& test : cases) {
        const char* file = CursorNodeFile(test.picture);
        // A std::string must not be built from a null pointer, so null becomes an empty string on
        // both sides. Comparing strings also compares the text and not the addresses of two
        // literals.
        EXPECT_EQ(std::string(test.file ? test.file : ""), std::string(file ? file : ""));
        EXPECT_EQ(test.kind, CursorKind(test.picture));
        if (file) {
            // A matching path is not enough: the file behind it must have content too, so a
            // renamed or emptied node file shows up here.
            DiskFile node(file, DiskFile::OpenRead);
            EXPECT_GT(node.GetSize(), 0) << file;
        }
    }
}
