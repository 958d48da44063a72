#pragma once

#include <cstdint>
#include <string>

#include "client/items/StatBlock.h"
#include "client/items/StuffItem.h"

class GameContainer;

// The hint texts of items: the name and requirement lines every item shows,
// then a block by kind. Texts come from the language, whose formats receive
// their numbers and texts through the checked formatter; block is the
// viewing unit's (or null), state its state in battle (or null), container
// the one whose items count as its ammunition (or null).

// The whole hint; details adds requirements, use cost, count, weight and
// wear.
std::string BuildStuffHint(const StuffItem& item, const StatBlock* block, const ShooterState* state, int16_t level,
                           const GameContainer* container, bool details, bool grenade);
// The item's unmet requirements under a heading, or the empty text.
std::string BuildRequirementError(const StuffItem& item, const StatBlock* block, int16_t level,
                                  const GameContainer* container, bool grenade);

// The blocks by kind; an item of another kind gives the empty text.
std::string BuildArmorHint(const StuffItem& item);
std::string BuildWeaponHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                            const GameContainer* container);
std::string BuildMedikitHint(const StuffItem& item, const StatBlock* block);
std::string BuildTrapHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                          const GameContainer* container);
std::string BuildSupplyHint(const StuffItem& item, const GameContainer* container);
std::string BuildOpticHint(const StuffItem& item, const StatBlock* block);
std::string BuildImplantantHint(const StuffItem& item);
std::string BuildUpgradeHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                             const GameContainer* container);
std::string BuildNoteHint(const StuffItem& item);

// The text of two numbers as hints show a range: "4-6", or "5" when both
// read the same.
std::string RangeText(int32_t low, int32_t high);
