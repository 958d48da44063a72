#include "client/units/LocationPlayerList.h"

#include <algorithm>

#include "net/RecordReader.h"

namespace {

// As ToUpper: only a to z change; bytes compare unsigned, as strings do.
unsigned char UpperByte(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : static_cast<unsigned char>(c);
}

// ToUpper (a) < ToUpper (b) without building either text: lists compare
// names for every insert.
bool UpperNameBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return UpperByte(x) < UpperByte(y); });
}

// The list's order, for its searches.
bool EntryBefore(const IntrusivePtr<PlayerInfo>& a, const IntrusivePtr<PlayerInfo>& b)
{
    return ComparePlayerEntries(*a, *b);
}

} // namespace

bool ComparePlayerEntries(const PlayerInfo& a, const PlayerInfo& b)
{
    bool aOffline = a.status == StatusOffline;
    if (aOffline != (b.status == StatusOffline))
        return !aOffline;
    bool aHere = a.status == StatusInLocation;
    if (aHere != (b.status == StatusInLocation))
        return aHere;
    if (a.IsModerator() != b.IsModerator())
        return a.IsModerator();
    return UpperNameBefore(a.name, b.name);
}

LocationPlayerList::LocationPlayerList(BaseFile& file)
{
    Read(file);
}

bool LocationPlayerList::Read(BaseFile& file)
{
    int64_t budget = INT64_MAX;
    return BeginRead(file) && ReadMore(file, budget);
}

bool LocationPlayerList::BeginRead(BaseFile& file)
{
    RecordReader reader(file, "LocationPlayerList");
    int16_t count = 0;
    // A negative count is an empty list.
    return reader.Read(count) && m_reading.Begin(reader, std::max<int16_t>(count, 0), PlayerEntryWireSize(false));
}

bool LocationPlayerList::ReadMore(BaseFile& file, int64_t& budget)
{
    RecordReader reader(file, "LocationPlayerList");
    if (!m_reading.ReadMore(
            reader, budget, [] { return new PlayerInfo; },
            [](PlayerInfo& entry, BaseFile& nested) { return entry.Read(nested, false); }, m_entries))
        return false;
    // Sorted once, not inserted one by one: the longest lists would move
    // the whole list for every entry. Stable, so that entries that compare
    // the same keep their arrival order, as Insert keeps it.
    if (!m_reading.IsBusy())
        std::stable_sort(m_entries.begin(), m_entries.end(), EntryBefore);
    return true;
}

void LocationPlayerList::Add(const IntrusivePtr<PlayerInfo>& entry)
{
    RemoveByName(entry->name);
    Insert(entry);
}

bool LocationPlayerList::RemoveByName(const std::string& name)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&name](const IntrusivePtr<PlayerInfo>& entry) { return entry->name == name; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

bool LocationPlayerList::Remove(const IntrusivePtr<PlayerInfo>& entry)
{
    const auto range = std::equal_range(m_entries.begin(), m_entries.end(), entry, EntryBefore);
    auto found = std::find(range.first, range.second, entry);
    if (found == range.second)
        found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

IntrusivePtr<PlayerInfo> LocationPlayerList::FindByName(const std::string& name) const
{
    for (const IntrusivePtr<PlayerInfo>& entry : m_entries)
        if (entry->name == name)
            return entry;
    return nullptr;
}

IntrusivePtr<PlayerInfo> LocationPlayerList::GetAt(int32_t index) const
{
    return EntryAt(m_entries, index);
}

IntrusivePtr<PlayerInfo> LocationPlayerList::FindClanLeader() const
{
    return ::FindClanLeader(m_entries);
}

void LocationPlayerList::Insert(const IntrusivePtr<PlayerInfo>& entry)
{
    // After its equals, so entries that compare the same keep their arrival order.
    auto place = std::upper_bound(m_entries.begin(), m_entries.end(), entry, EntryBefore);
    m_entries.insert(place, entry);
}
