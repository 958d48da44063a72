/*
 * Decodes ability values per type from a message and answers lookups with a fixed base added on
 * top. Read fills a local map and swaps it in only after the whole message held, while Consume
 * lowers the stored part and leaves the base alone.
 */
#include "client/items/PlayerAbilitySet.h"

#include <algorithm>

#include "net/RecordReader.h"

namespace {

int16_t ClampToInt16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

bool PlayerAbilitySet::Read(BaseFile& file)
{
    RecordReader reader(file, "PlayerAbilitySet");
    uint16_t count = 0;
    if (!reader.Read(count) || !reader.CheckCount(count, kEntrySize))
        return false;
    std::map<int32_t, int16_t> values;
    for (uint16_t i = 0; i < count; ++i) {
        int8_t type = 0;
        int16_t value = 0;
        reader.Read(type);
        reader.Read(value);
        values[type] = value;
    }
    if (!reader.IsOk())
        return false;
    m_values.swap(values);
    return true;
}

int16_t PlayerAbilitySet::GetValue(int32_t type) const
{
    // Summed in 32 bits and then clamped: a stored 10 for StorageSize gives 60, and a stored 32767
    // stays 32767 instead of wrapping.
    int32_t base = 0;
    if (type == StorageSize)
        base = 50;
    else if (type == Friend)
        base = 5;
    else if (type == Ignore)
        base = 20;
    auto found = m_values.find(type);
    return ClampToInt16(base + (found != m_values.end() ? found->second : 0));
}

void PlayerAbilitySet::Consume(int32_t type, int16_t amount)
{
    auto found = m_values.find(type);
    if (found == m_values.end())
        return;
    found->second = ClampToInt16(std::max(0, int32_t(found->second) - amount));
}
