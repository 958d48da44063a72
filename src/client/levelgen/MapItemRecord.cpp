#include "client/levelgen/MapItemRecord.h"

namespace {

template <class Value>
Value ReadValue(BaseFile& file)
{
    Value value{};
    file.Read(&value, long(sizeof value));
    return value;
}

} // namespace

MapItemRecord::MapItemRecord(int32_t kind_, int8_t state_, const Point16& cell_, uint32_t idLow, uint32_t idHigh)
    : kind(kind_), state(state_), cell(cell_), id(int64_t((uint64_t(idHigh) << 32) | idLow))
{
}

bool MapItemRecord::Read(BaseFile& file)
{
    kind = ReadValue<int8_t>(file);
    state = int8_t(ReadValue<uint8_t>(file));
    cell.x = ReadValue<int16_t>(file);
    cell.y = ReadValue<int16_t>(file);
    if (kind != 0) {
        id = ReadValue<int64_t>(file);
    }
    if (kind == 3 || kind == 4) {
        team = ReadValue<uint8_t>(file);
        radius = ReadValue<float>(file);
        viewValue = ReadValue<uint8_t>(file);
        visibilityThreshold = ReadValue<uint8_t>(file);
        extra = ReadValue<int8_t>(file);
    }
    return !file.IsReadPastEnd();
}

bool MapItemRecord::Equals(const MapItemRecord& other) const
{
    return cell == other.cell && state == other.state && radius == other.radius && extra == other.extra;
}
