#pragma once

#include <string>

#include "client/units/PlayerInfo.h"
#include "net/RecordEntries.h"

// Whether a goes before b in a location list: players who are not offline
// first, then those in the location, then moderators, then by upper-cased name.
bool ComparePlayerEntries(const PlayerInfo& a, const PlayerInfo& b);

// A player list kept in order (the location, friends, ignored players, clan
// members): entries come and go one by one.
class LocationPlayerList : public RefCounted {
public:
    LocationPlayerList() = default;
    // Reads the list; a message cut short leaves it empty.
    explicit LocationPlayerList(BaseFile& file);

    // uint16 count, then that many long-form entries, each put in its place.
    // False, logged once, with the list unchanged, when the message is cut
    // short or its count cannot fit in its bytes.
    bool Read(BaseFile& file);
    // The same read a slice at a time, for the longest lists: BeginRead
    // reads the count and checks it, each ReadMore reads entries while the
    // budget lasts, one taken per entry, and the list takes them, in their
    // places, after the last (IsReading false again).
    bool BeginRead(BaseFile& file);
    bool ReadMore(BaseFile& file, int64_t& budget);
    bool IsReading() const { return m_reading.IsBusy(); }
    // Replaces the entry of the same name, if any, and puts the new one in
    // its place.
    void Add(const IntrusivePtr<PlayerInfo>& entry);
    // Removes the first entry of exactly that name; false when there is none.
    bool RemoveByName(const std::string& name);
    // Removes that very entry, found by its place in the order (by a walk
    // when it changed since); false when it is not listed.
    bool Remove(const IntrusivePtr<PlayerInfo>& entry);
    // Puts the entry in its place without looking for its name: for a name
    // known not to be listed.
    void Insert(const IntrusivePtr<PlayerInfo>& entry);
    IntrusivePtr<PlayerInfo> FindByName(const std::string& name) const;
    IntrusivePtr<PlayerInfo> GetAt(int32_t index) const;
    IntrusivePtr<PlayerInfo> FindClanLeader() const;
    void Clear() { m_entries.clear(); }

    int32_t GetCount() const { return int32_t(m_entries.size()); }

private:
    PlayerEntries m_entries;
    ListReading<PlayerInfo> m_reading;
};
