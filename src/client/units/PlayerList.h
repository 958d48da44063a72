#pragma once

#include "client/units/PlayerInfo.h"
#include "net/RecordEntries.h"

// A player list read once and kept in the order read (the rating pages, a
// clan's members).
class PlayerList : public RefCounted {
public:
    PlayerList() = default;
    // Reads the list; a message cut short leaves it empty.
    explicit PlayerList(BaseFile& file);

    // uint8 short-form flag (not 0: every entry in the short form), uint16
    // count, then the entries. False, logged once, with the list unchanged,
    // when the message is cut short or its count cannot fit in its bytes.
    bool Read(BaseFile& file);
    // The same read a slice at a time, for the longest lists: BeginRead
    // reads the header and checks the count, each ReadMore reads entries
    // while the budget lasts, one taken per entry, and the list takes them
    // after the last (IsReading false again).
    bool BeginRead(BaseFile& file);
    bool ReadMore(BaseFile& file, int64_t& budget);
    bool IsReading() const { return m_reading.IsBusy(); }
    // A null entry stands for a gap in a ranking.
    void Append(const IntrusivePtr<PlayerInfo>& entry) { m_entries.push_back(entry); }
    // Null for a gap, as for an index outside the list.
    IntrusivePtr<PlayerInfo> GetAt(int32_t index) const;
    IntrusivePtr<PlayerInfo> FindClanLeader() const;

    int32_t GetCount() const { return int32_t(m_entries.size()); }

private:
    PlayerEntries m_entries;
    ListReading<PlayerInfo> m_reading;
    bool m_shortForm = false;
};
