#pragma once

#include <cstdint>

#include "client/levelgen/LevelMap.h"
#include "client/levelgen/MapItemRecord.h"
#include "core/IntrusivePtr.h"

// For one battle: the item records the local side knows, and which records
// of the other sides its lights let it see.
class MapVisibility : public RefCounted {
public:
    // team 0 stands for all sides. The records are copied.
    MapVisibility(uint8_t team, const IntrusivePtr<LevelMap>& level, const PtrList<MapItemRecord>& records);

    IntrusivePtr<MapItemRecord> FindRecord(int64_t id) const;
    void AddRecord(const MapItemRecord& record);
    // Removes every entry of the record with that id; false when none.
    bool RemoveRecord(int64_t id);
    // Lights the level from the known records and computes the view grid.
    void Recompute();
    // Takes the server's records: the own side's as they come, the others'
    // when seen; hides what is no longer seen. Every record added, replaced
    // or hidden also goes to out when given.
    void ApplyUpdate(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out);
    // The record's cell lies in the view grid with at least its threshold.
    bool IsVisible(const MapItemRecord& record) const;

    const PtrList<MapItemRecord>& GetRecords() const { return m_records; }
    // Null until computed.
    const Matrix* GetViewGrid() const { return m_viewGrid.Get(); }

private:
    // Replaces the known entry (if any) by a copy of the record.
    void Replace(const IntrusivePtr<MapItemRecord>& known, const MapItemRecord& record, PtrList<MapItemRecord>* out);
    void AcceptOwnSide(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out);
    void AcceptSeenChanges(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out);
    void AcceptSeenNewcomers(const PtrList<MapItemRecord>& updates, PtrList<MapItemRecord>* out);
    void HideUnseen(PtrList<MapItemRecord>* out);
    bool IsTemporaryContainer(const MapItemRecord& record) const;
    bool IsOtherSide(const MapItemRecord& record) const { return record.team != m_team; }

    bool m_dirty = true;
    PtrList<MapItemRecord> m_records;
    IntrusivePtr<LevelMap> m_level;
    uint8_t m_team;
    IntrusivePtr<Matrix> m_viewGrid;
};
