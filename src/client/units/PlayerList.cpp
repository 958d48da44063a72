#include "client/units/PlayerList.h"

#include <algorithm>

#include "net/RecordReader.h"

PlayerList::PlayerList(BaseFile& file)
{
    Read(file);
}

bool PlayerList::Read(BaseFile& file)
{
    RecordReader reader(file, "PlayerList");
    uint8_t shortForm = 0;
    int16_t count = 0;
    reader.Read(shortForm);
    reader.Read(count);
    // A negative count is an empty list.
    return reader.IsOk() && ReadPlayerEntries(file, "PlayerList", std::max<int16_t>(count, 0), shortForm != 0, m_entries);
}

IntrusivePtr<PlayerInfo> PlayerList::GetAt(int32_t index) const
{
    return EntryAt(m_entries, index);
}

IntrusivePtr<PlayerInfo> PlayerList::FindClanLeader() const
{
    return ::FindClanLeader(m_entries);
}
