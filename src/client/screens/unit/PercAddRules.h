#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "client/items/Perk.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"

// One offered perk of the perk addition screen before the list is filled.
struct PerkEntry {
    IntrusivePtr<Perk> perk;
    // The record may take it now and, unless it is an implant perk, has a
    // perk point for it.
    bool selectable = false;
};

// The list's order: implant perks first, then by category, within a
// category the selectable ones first, then by id.
bool PerkEntryLess(const PerkEntry& a, const PerkEntry& b);

// Whether the record may take the perk now: its requirements at the level,
// and a free point unless an implant gives it.
bool IsPerkSelectable(const UnitStats& stats, const Perk& perk, int16_t level, int16_t freePerkPoints);

// The offered perks in list order: what the record may aim for at the
// candidate level (1000 for a privileged player) and the given implant
// perks, each once; selectable is judged at the record's own level.
std::vector<PerkEntry> BuildPerkEntries(const UnitStats& stats, int16_t level, int16_t candidateLevel,
                                        int16_t freePerkPoints, const std::set<uint16_t>& implantPerks);

// Text colour of an entry: grey when it cannot be taken, light orange for
// an implant perk, orange for another.
uint32_t PerkEntryColour(const PerkEntry& entry);
// Whether each row starts a new category after the first row.
std::vector<bool> CategorySeparators(const std::vector<PerkEntry>& entries);

// The list's selection and top row after a step up (-1) or down (+1):
// clamped to the items, the view following by one row.
struct ListPosition {
    int32_t selection = 0;
    int32_t top = 0;
};
ListPosition StepListSelection(int32_t count, int32_t selection, int32_t top, int32_t visible, int32_t direction);
