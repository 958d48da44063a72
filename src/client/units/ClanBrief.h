#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "net/RecordEntries.h"

class BaseFile;

// The first entry with that id among clans or clan lines; none for 0, the
// id of no clan. Each list type finds its own entries.
template <class Entry>
IntrusivePtr<Entry> FindClanEntry(const std::vector<IntrusivePtr<Entry>>& entries, int16_t id)
{
    if (id == 0)
        return nullptr;
    for (const IntrusivePtr<Entry>& entry : entries)
        if (entry->id == id)
            return entry;
    return nullptr;
}

// A clan's line in the clan rank table.
struct ClanBrief : public RefCounted {
    // The id, the value byte and an empty name.
    static constexpr long kMinWireSize = 2 + 1 + 2;

    ClanBrief() = default;
    explicit ClanBrief(BaseFile& file);

    // int16 id, uint8 value, string name. False, logged once, with the entry
    // unchanged, when the message is cut short.
    bool Read(BaseFile& file);

    int16_t id = 0;
    uint16_t value = 1;
    std::string name;
};

// A page of the clan rank table; the game client keeps one as its table of
// clans, replaced in place by each later page.
class ClanBriefList : public RefCounted {
public:
    ClanBriefList() = default;
    explicit ClanBriefList(BaseFile& file);

    // int16 count (0 or below, so 32768 and more too: no entries), then the
    // entries. The list is replaced only when every entry arrived: false,
    // logged once, with the list unchanged, otherwise.
    bool Read(BaseFile& file);
    // The same read a slice at a time, for the longest lists: BeginRead
    // reads the count and checks it, each ReadMore reads entries while the
    // budget lasts, one taken per entry, and the list takes them after the
    // last (IsReading false again).
    bool BeginRead(BaseFile& file);
    bool ReadMore(BaseFile& file, int64_t& budget);
    bool IsReading() const { return m_reading.IsBusy(); }
    // The first entry with that id; none for 0, the id of no clan.
    IntrusivePtr<ClanBrief> Find(int16_t id) const { return FindClanEntry(m_entries, id); }
    // A line made here rather than read (canned tables).
    void Append(const IntrusivePtr<ClanBrief>& entry) { m_entries.push_back(entry); }

    const std::vector<IntrusivePtr<ClanBrief>>& GetEntries() const { return m_entries; }

private:
    std::vector<IntrusivePtr<ClanBrief>> m_entries;
    ListReading<ClanBrief> m_reading;
};
