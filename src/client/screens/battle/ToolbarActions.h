#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/combat/ClickRules.h"
#include "client/combat/CombatUnitList.h"
#include "client/items/GameContainer.h"
#include "client/items/StatBlock.h"
#include "client/items/StuffItem.h"
#include "core/IntrusivePtr.h"

// What the battle's action panel offers a unit besides walking and its main
// weapon, apart from the panel so that it is checked alone: the built-in
// sub-weapons and optic of the first weapon, the optics, grenades, traps and
// medikits it carries, and the suicide with a grenade.

constexpr int32_t kToolbarButtonCount = 20;

// What a button keeps for its click: the item's prototype (the upgrade
// slot's for a built-in one, 0 for a special action), kind 1 for a medikit that may treat a team-mate beside the unit,
// and -1 in value for an item, else the special action's index.
struct ToolbarActionRecord {
    uint16_t prototypeId = 0;
    uint8_t kind = 0;
    int32_t value = -1;
};

// One button as the panel shows it.
struct ToolbarAction {
    ToolbarActionRecord record;
    // The item whose view and hint the button shows; null for a special
    // action.
    IntrusivePtr<StuffItem> item;
    bool upgrade = false;
    // Shown when above 1.
    int32_t count = -1;
    // Action points the use costs; shown when not 0. A special action of no
    // known cost has none.
    int32_t cost = 0;
    bool enabled = false;
    // The node file of the icon; empty for a plain item (its own view) or
    // for none.
    std::string icon;
    // The medikit may treat a team-mate: its icon carries the mark.
    bool treatsMate = false;
    std::string hint;
};

// The unit the panel is filled for.
struct ToolbarUnit {
    const StuffItem* firstWeapon = nullptr;
    const StuffItem* secondWeapon = nullptr;
    const GameContainer* inventory = nullptr;
    const StatBlock* stats = nullptr;
    // The own player's level.
    int16_t level = 0;
    int32_t commonPoints = 0;
    // A living unit of the own team stands beside this one.
    bool mateBeside = false;
};

// The buttons in their order, at most kToolbarButtonCount; none without a
// first weapon.
std::vector<ToolbarAction> BuildToolbarActions(const ToolbarUnit& unit);

// The button of a special action for a unit with that many common points:
// one of no known cost stays disabled, without a cost.
ToolbarAction SpecialAction(int32_t index, int32_t commonPoints);
// The cost the pointer shows over a button of the record: the special
// action's (0 when unknown), 0 without a prototype, else the use cost of the
// item, or of the weapon an upgrade slot of the first weapon stands for.
int32_t ToolbarActionCost(const ToolbarActionRecord& record, const StatBlock* stats, const StuffItem* firstWeapon);
// The hot key of button index: F1 to F10, then the keys beside the number
// pad; 0 past the last button.
int32_t ToolbarHotkey(int32_t index);
// The labels over a button's icon: the count when above 1, the cost when not
// 0; else empty.
std::string ToolbarCountLabel(int32_t count);
std::string ToolbarCostLabel(int32_t cost);

// A living unit of the team, other than this one and still in the battle,
// stands nearer than 1.6 cells.
bool HasMateBeside(const CombatUnit& unit, const CombatUnitList::Units& units, uint8_t team);
// The one-time hint at the inventory button, for a newcomer whose unit
// carries a few things and has the points to use them.
bool WantsInventoryHint(bool shownBefore, int64_t experience, int32_t itemCount, int32_t commonPoints);
