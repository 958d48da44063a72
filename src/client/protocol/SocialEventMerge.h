#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "client/units/LocationPlayerList.h"
#include "core/IntrusivePtr.h"

class GameClient;

// A received player list merged into the game client's list of its kind an
// entry at a time, so that the longest lists can be merged over several
// steps. What changed for friends, ignored players and the clan goes into
// the chat log as system lines, in the order of the received entries.
class SocialEventMerge {
public:
    // Each merged entry takes one of a slice's budget for this many entries
    // of the kept list: it finds its place there and moves the entries after
    // it.
    static constexpr int32_t kListedPerBudget = 512;

    SocialEventMerge(GameClient& client, int32_t kind, IntrusivePtr<LocationPlayerList> received);

    // Marks the list changed and takes the own entry's flags and clan; the
    // first list of a kind is taken as it is, silently, with nothing left to
    // merge. False, touching nothing, for a kind outside 0 to 3.
    bool Begin();
    // Merges entries while the budget lasts; true once the last is merged.
    bool MergeMore(int64_t& budget);

private:
    // The kept list's entry of that name, as LocationPlayerList::FindByName
    // gives it.
    IntrusivePtr<PlayerInfo> FindListed(const std::string& name) const;

    GameClient& m_client;
    int32_t m_kind;
    IntrusivePtr<LocationPlayerList> m_received;
    IntrusivePtr<LocationPlayerList> m_list; // null: nothing (more) to merge
    int32_t m_next = 0;
    bool m_ownLeftClan = false;
    // The kept list's entries by name while each name is listed once, which
    // merging keeps so; with a name listed twice, names are looked up in the
    // list (its first entry of the name counts).
    std::unordered_map<std::string, IntrusivePtr<PlayerInfo>> m_listed;
    bool m_namesOnce = false;
};
