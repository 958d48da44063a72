#include "client/units/ClanBrief.h"

#include "net/RecordReader.h"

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
    reader.Read(count);
    std::vector<IntrusivePtr<ClanBrief>> entries;
    if (count > 0 && reader.CheckCount(count, ClanBrief::kMinWireSize)) {
        for (int16_t index = 0; index < count && reader.IsOk(); ++index) {
            IntrusivePtr<ClanBrief> entry(new ClanBrief);
            if (reader.Nested([&](BaseFile& record) { return entry->Read(record); }))
                entries.push_back(entry);
        }
    }
    if (!reader.IsOk())
        return false;
    m_entries.swap(entries);
    return true;
}

IntrusivePtr<ClanBrief> ClanBriefList::Find(int16_t id) const
{
    if (id == 0)
        return nullptr;
    for (const IntrusivePtr<ClanBrief>& entry : m_entries)
        if (entry->id == id)
            return entry;
    return nullptr;
}
