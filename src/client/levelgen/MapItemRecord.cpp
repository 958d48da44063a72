/*
 * Builds a map item's record from values or from a byte stream, where the kind read first decides
 * which fields follow, and compares two records by what changes on the map.
 */
#include "client/levelgen/MapItemRecord.h"

#include "net/RecordReader.h"

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32; halves low
// 2 and high 1 give 4294967298.
MapItemRecord::MapItemRecord(int32_t kind_, int8_t state_, const Point16& cell_, uint32_t idLow, uint32_t idHigh)
    : kind(kind_), state(state_), cell(cell_), id(int64_t((uint64_t(idHigh) << 32) | idLow))
{
}

bool MapItemRecord::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "MapItemRecord", [](RecordReader& reader, MapItemRecord& record) {
        int8_t kind = 0;
        uint8_t state = 0;
        reader.Read(kind);
        reader.Read(state);
        reader.Read(record.cell.x);
        reader.Read(record.cell.y);
        record.kind = kind;
        // The byte 255 becomes -1 here, which is RemovedState.
        record.state = int8_t(state);
        if (kind != 0)
            reader.Read(record.id);
        if (kind == 3 || kind == 4) {
            int8_t extra = 0;
            reader.Read(record.team);
            reader.Read(record.radius);
            reader.Read(record.viewValue);
            reader.Read(record.visibilityThreshold);
            reader.Read(extra);
            record.extra = extra;
        }
    });
}

bool MapItemRecord::Equals(const MapItemRecord& other) const
{
    return cell == other.cell && state == other.state && radius == other.radius && extra == other.extra;
}
