/*
 * Keeps player entries in order and fills them from a message, in one go or in slices. BeginRead
 * parses the header and starts m_reading; ReadMore goes on with the entries that follow in the
 * same file, so it must come after a successful BeginRead.
 */
#include "client/units/PlayerList.h"

#include <algorithm>
#include <cstdint>

#include "net/RecordReader.h"

PlayerList::PlayerList(BaseFile& file)
{
    Read(file);
}

bool PlayerList::Read(BaseFile& file)
{
    // The count is at most 32767, so this budget cannot run out and one ReadMore call is enough
    // for the list.
    int64_t budget = INT64_MAX;
    return BeginRead(file) && ReadMore(file, budget);
}

bool PlayerList::BeginRead(BaseFile& file)
{
    RecordReader reader(file, "PlayerList");
    uint8_t shortForm = 0;
    int16_t count = 0;
    reader.Read(shortForm);
    reader.Read(count);
    // Kept in a member because later ReadMore calls no longer see the header.
    m_shortForm = shortForm != 0;
    // A negative count is an empty list.
    return reader.IsOk() &&
           m_reading.Begin(reader, std::max<int16_t>(count, 0), PlayerEntryWireSize(m_shortForm));
}

bool PlayerList::ReadMore(BaseFile& file, int64_t& budget)
{
    RecordReader reader(file, "PlayerList");
    const bool shortForm = m_shortForm;
    return m_reading.ReadMore(
        reader, budget, [] { return new PlayerInfo; },
        [shortForm](PlayerInfo& entry, BaseFile& nested) { return entry.Read(nested, shortForm); }, m_entries);
}

IntrusivePtr<PlayerInfo> PlayerList::GetAt(int32_t index) const
{
    return EntryAt(m_entries, index);
}

IntrusivePtr<PlayerInfo> PlayerList::FindClanLeader() const
{
    return ::FindClanLeader(m_entries);
}
