#pragma once

#include <cstdint>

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
    // of the kept list: it looks its name up there and moves entries of it.
    static constexpr int32_t kListedPerBudget = 64;

    SocialEventMerge(GameClient& client, int32_t kind, IntrusivePtr<LocationPlayerList> received);

    // Marks the list changed and takes the own entry's flags and clan; the
    // first list of a kind is taken as it is, silently, with nothing left to
    // merge. False, touching nothing, for a kind outside 0 to 3.
    bool Begin();
    // Merges entries while the budget lasts; true once the last is merged.
    bool MergeMore(int64_t& budget);

private:
    GameClient& m_client;
    int32_t m_kind;
    IntrusivePtr<LocationPlayerList> m_received;
    IntrusivePtr<LocationPlayerList> m_list; // null: nothing (more) to merge
    int32_t m_next = 0;
    bool m_ownLeftClan = false;
};
