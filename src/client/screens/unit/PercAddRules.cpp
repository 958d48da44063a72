/*
 * Decides which perks are offered, whether each can be taken now, and in what order, colour and
 * grouping a list shows them. BuildPerkEntries gathers the candidates, has IsPerkSelectable judge
 * each one and sorts them with PerkEntryLess; PerkEntryColour and CategorySeparators then work on
 * finished entries. StepListSelection stands apart and works on bare row numbers. None of the
 * functions keeps state between calls.
 */
#include "client/screens/unit/PercAddRules.h"

#include <algorithm>

#include "client/items/StuffRepository.h"

namespace {

// Below any category the data can give.
const int32_t kNoCategory = -1000;

} // namespace

bool PerkEntryLess(const PerkEntry& a, const PerkEntry& b)
{
    if (a.perk->IsImplantant() != b.perk->IsImplantant())
        return a.perk->IsImplantant();
    if (a.perk->GetCategory() != b.perk->GetCategory())
        return a.perk->GetCategory() < b.perk->GetCategory();
    if (a.selectable != b.selectable)
        return a.selectable;
    return a.perk->GetId() < b.perk->GetId();
}

bool IsPerkSelectable(const UnitStats& stats, const Perk& perk, int16_t level, int16_t freePerkPoints)
{
    return stats.CanTakePerk(perk.GetId(), level, false) && (perk.IsImplantant() || freePerkPoints >= 1);
}

std::vector<PerkEntry> BuildPerkEntries(const UnitStats& stats, int16_t level, int16_t candidateLevel,
                                        int16_t freePerkPoints, const std::set<uint16_t>& implantPerks)
{
    std::set<uint16_t> candidates = stats.GetAvailablePerks(candidateLevel);
    candidates.insert(implantPerks.begin(), implantPerks.end());
    std::vector<PerkEntry> entries;
    StuffRepository& repository = *StuffRepository::Instance();
    for (uint16_t id : candidates) {
        PerkEntry entry;
        // An id the repository does not know for this kind is left out, so every entry built here
        // has a perk; sorting and colouring dereference it unchecked.
        entry.perk = repository.FindPerk(stats.GetKind(), int16_t(id));
        if (!entry.perk)
            continue;
        entry.selectable = IsPerkSelectable(stats, *entry.perk, level, freePerkPoints);
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), PerkEntryLess);
    return entries;
}

uint32_t PerkEntryColour(const PerkEntry& entry)
{
    if (!entry.selectable)
        return 0xFFAAAAAA;
    return entry.perk->IsImplantant() ? 0xFFFFAA77 : 0xFFFF8822;
}

std::vector<bool> CategorySeparators(const std::vector<PerkEntry>& entries)
{
    std::vector<bool> separators;
    int32_t previous = kNoCategory;
    for (const PerkEntry& entry : entries) {
        const int32_t category = entry.perk->GetCategory();
        // Categories 2, 2, 5 give false, false, true. Only neighbours are compared, so the entries
        // must already be sorted.
        separators.push_back(category != previous && previous != kNoCategory);
        previous = category;
    }
    return separators;
}

ListPosition StepListSelection(int32_t count, int32_t selection, int32_t top, int32_t visible, int32_t direction)
{
    ListPosition position;
    // The outer max makes an empty list give 0 rather than -1.
    position.selection = std::max(0, std::min(selection + direction, count - 1));
    position.top = std::min(top, position.selection);
    // With 7 visible rows from top 0, a step from row 6 to row 7 moves top to 1.
    if (position.selection >= position.top + visible)
        position.top = position.selection - visible + 1;
    return position;
}
