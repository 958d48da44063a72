/*
 * Reads clan lines, singly or as a counted list. The one-call list read and the sliced one share
 * BeginRead and ReadMore; m_reading carries the progress between calls, so BeginRead has to
 * succeed first.
 */
#include "client/units/ClanBrief.h"

#include <algorithm>

#include "net/RecordEntries.h"

ClanBrief::ClanBrief(BaseFile& file)
{
    Read(file);
}

bool ClanBrief::Read(BaseFile& file)
{
    ClanBrief next(*this);
    // The wire holds one byte where the field has 16 bits, so it is read apart and widened
    // afterwards.
    uint8_t valueByte = 0;
    RecordReader reader(file, "ClanBrief");
    reader.Read(next.id);
    reader.Read(valueByte);
    reader.ReadText(next.name);
    if (!reader.IsOk())
        return false;
    next.value = valueByte;
    *this = next;
    return true;
}

ClanBriefList::ClanBriefList(BaseFile& file)
{
    Read(file);
}

bool ClanBriefList::Read(BaseFile& file)
{
    // With a budget no 16-bit count can use up, one ReadMore call goes through the whole list.
    int64_t budget = INT64_MAX;
    return BeginRead(file) && ReadMore(file, budget);
}

bool ClanBriefList::BeginRead(BaseFile& file)
{
    RecordReader reader(file, "ClanBriefList");
    int16_t count = 0;
    return reader.Read(count) && m_reading.Begin(reader, std::max<int16_t>(count, 0), ClanBrief::kMinWireSize);
}

bool ClanBriefList::ReadMore(BaseFile& file, int64_t& budget)
{
    RecordReader reader(file, "ClanBriefList");
    return m_reading.ReadMore(
        reader, budget, [] { return new ClanBrief; }, [](ClanBrief& entry, BaseFile& nested) { return entry.Read(nested); },
        m_entries);
}
