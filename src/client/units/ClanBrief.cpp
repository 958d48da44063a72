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
    RecordReader reader(file, "ClanBriefList");
    int16_t count = 0;
    std::vector<IntrusivePtr<ClanBrief>> entries;
    if (!reader.Read(count) ||
        !ReadEntries(reader, std::max<int16_t>(count, 0), ClanBrief::kMinWireSize, [] { return new ClanBrief; }, entries))
        return false;
    m_entries.swap(entries);
    return true;
}
