/*
 * Keeps one side's view of the item records in a battle. Recompute feeds the lights of the known
 * records into the level and stores the resulting view grid, which IsVisible compares with a
 * record's threshold. ApplyUpdate merges new records in four steps that share m_records,
 * m_viewGrid and m_dirty: own changes come first because they move the lights, then changes and
 * newcomers of other sides are judged by the new view, and at last what is out of sight is hidden.
 * The m_dirty flag says that the grid no longer fits the records.
 */
#include "client/levelgen/MapVisibility.h"

#include <vector>

#include "client/items/NameTables.h"
#include "core/Log.h"

namespace {

// What a light of a record counts for when one view covers all sides.
const int16_t AllSidesViewValue = 1000;
// Records of kind 4 hide by leaving the map.
const Point16 HiddenCell(-1, -1);

IntrusivePtr<MapItemRecord> Copy(const MapItemRecord& record)
{
    return IntrusivePtr<MapItemRecord>(new MapItemRecord(record));
}

} // namespace

MapVisibility::MapVisibility(uint8_t team, const IntrusivePtr<LevelMap>& level, const PtrList<MapItemRecord>& records)
    : m_level(level), m_team(team)
{
    for (const IntrusivePtr<MapItemRecord>& record : records) {
        AddRecord(*record);
    }
}

IntrusivePtr<MapItemRecord> MapVisibility::FindRecord(int64_t id) const
{
    for (const IntrusivePtr<MapItemRecord>& record : m_records) {
        if (record->id == id) {
            return record;
        }
    }
    return nullptr;
}

void MapVisibility::AddRecord(const MapItemRecord& record)
{
    // Neither this nor RemoveRecord touches the view grid or m_dirty; a caller who needs the new
    // view at once calls Recompute.
    m_records.push_back(Copy(record));
}

bool MapVisibility::RemoveRecord(int64_t id)
{
    IntrusivePtr<MapItemRecord> found = FindRecord(id);
    if (!found) {
        return false;
    }
    m_records.remove(found);
    return true;
}

void MapVisibility::Recompute()
{
    // Cleared even without a level, or the loop in AcceptSeenChanges would keep finding the view
    // out of date.
    m_dirty = false;
    if (!m_level) {
        return;
    }
    // The level keeps its view sources between calls, so the old ones must go before the current
    // lights are set.
    m_level->ClearViewSources();
    for (const IntrusivePtr<MapItemRecord>& record : m_records) {
        if (!(record->radius > 0.1f) || record->state < 0) {
            continue;
        }
        int16_t value = AllSidesViewValue;
        // For team 0 the lights of all teams count, each with the same fixed value. Otherwise only
        // the own team's lights count, with the value from their record.
        if (m_team != 0) {
            if (IsOtherSide(*record)) {
                continue;
            }
            value = record->viewValue;
        }
        m_level->SetViewSource(record->cell, record->radius, value);
    }
    // Nobody but the lights of the records sees in a battle.
    m_viewGrid = m_level->BuildViewGrid({});
}

bool MapVisibility::IsVisible(const MapItemRecord& record) const
{
    // The bounds test comes first because AtPoint logs a warning outside the grid and returns 0,
    // which a threshold of 0 would accept.
    return m_viewGrid && m_viewGrid->IsValidPoint(record.cell) &&
           m_viewGrid->AtPoint(record.cell) >= record.visibilityThreshold;
}

void MapVisibility::Replace(const IntrusivePtr<MapItemRecord>& known, const MapItemRecord& record,
                            PtrList<MapItemRecord>* out)
{
    if (known) {
        m_records.remove(known);
    }
    // A copy is stored because HideUnseen later writes into kept records, and the caller's updates
    // must not change with them. The same copy goes to out, so a later hiding shows in that entry
    // too.
    IntrusivePtr<MapItemRecord> copy = Copy(record);
    m_records.push_back(copy);
    if (out != nullptr) {
        out->push_back(copy);
    }
}

void MapVisibility::ApplyUpdate(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out)
{
    AcceptOwnSide(updates, out);
    AcceptSeenChanges(updates, out);
    AcceptSeenNewcomers(updates, out);
    HideUnseen(out);
}

void MapVisibility::AcceptOwnSide(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out)
{
    for (const IntrusivePtr<MapItemRecord>& update : updates) {
        if (m_team != 0 && IsOtherSide(*update)) {
            continue;
        }
        IntrusivePtr<MapItemRecord> known = FindRecord(update->id);
        // Equal records are passed over, which keeps them out of the out list and spares a new
        // view computation.
        if (!known || !known->Equals(*update)) {
            Replace(known, *update, out);
            m_dirty = true;
        }
    }
}

void MapVisibility::AcceptSeenChanges(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out)
{
    // A door that opens or closes changes what is seen, so the pass runs
    // again on the new view. Without two updates for one id each update
    // changes a record at most once, so this many passes always settle.
    const size_t maxPasses = updates.size() + 1;
    // With two door updates the limit is 3: the first pass may open one door, the second may take
    // another that this revealed, and the third finds nothing new and ends the loop.
    size_t passes = 0;
    do {
        if (m_dirty) {
            Recompute();
        }
        if (m_records.empty()) {
            return;
        }
        for (const IntrusivePtr<MapItemRecord>& update : updates) {
            if (!IsOtherSide(*update)) {
                continue;
            }
            IntrusivePtr<MapItemRecord> known = FindRecord(update->id);
            // Visibility is judged at the update's cell, not at the known one. Kind 4 is taken
            // even when unseen, so that a record moving into the dark gets its new cell and
            // HideUnseen can then remove it.
            if (!known || known->Equals(*update) || !(IsVisible(*update) || update->kind == 4)) {
                continue;
            }
            Replace(known, *update, out);
            if (update->kind == MapItemDoor) {
                m_dirty = true;
            }
        }
    } while (m_dirty && ++passes < maxPasses);
    if (m_dirty) {
        LogLine(LogLevel::Warning) << "MapVisibility: door updates do not settle, " << int64_t(updates.size())
                                   << " updates";
    }
}

void MapVisibility::AcceptSeenNewcomers(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out)
{
    for (const IntrusivePtr<MapItemRecord>& update : updates) {
        // Once a newcomer is added FindRecord finds it, so of two updates with the same new id the
        // first visible one is kept.
        if (IsOtherSide(*update) && !FindRecord(update->id) && IsVisible(*update)) {
            Replace(nullptr, *update, out);
        }
    }
}

bool MapVisibility::IsTemporaryContainer(const MapItemRecord& record) const
{
    if (record.kind != MapItemContainer || !m_level) {
        return false;
    }
    IntrusivePtr<MapItem> item = m_level->FindItemById(record.id);
    return item && item->IsPlaced() && item->GetPrototype() && item->GetPrototype()->GetName() == BagObjectName;
}

void MapVisibility::HideUnseen(PtrList<MapItemRecord>* out)
{
    // The loop removes entries from m_records, so it walks a copy of the list, whose pointers also
    // keep each record alive until it has been handled.
    const std::vector<IntrusivePtr<MapItemRecord>> snapshot(m_records.begin(), m_records.end());
    for (const IntrusivePtr<MapItemRecord>& record : snapshot) {
        if (record->kind != 4 && record->kind != 3 && !IsTemporaryContainer(*record)) {
            continue;
        }
        const bool outside = !m_viewGrid || !m_viewGrid->IsValidPoint(record->cell);
        // Inside the grid, own records stay whatever the light. Outside it, or without a grid,
        // records of the own side are hidden as well.
        if (!outside && (m_viewGrid->AtPoint(record->cell) >= record->visibilityThreshold || !IsOtherSide(*record))) {
            continue;
        }
        // The record is changed before it goes to out, so the receiver can tell the hiding from
        // the record itself: by its cell for kind 4, by its state for the others.
        if (record->kind == 4) {
            record->cell = HiddenCell;
        } else {
            record->state = MapItemRecord::RemovedState;
        }
        if (out != nullptr) {
            out->push_back(record);
        }
        m_records.remove(record);
    }
}
