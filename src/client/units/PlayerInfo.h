#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/file/BaseFile.h"

class PlayerProfile;

// Where a player is: the index into LocationKindNames.
enum LocationStatus : int32_t {
    StatusInLocation = 0,
    StatusInCombat = 1,
    StatusInShop = 2,
    StatusInTrade = 3,
    StatusOffline = 4,
};

// What the client knows of another player, from the server's player lists
// and single entries.
class PlayerInfo : public RefCounted {
public:
    // The smallest entries on the wire: an empty name and, in the long form,
    // no game name.
    static constexpr long kShortWireSize = 2 + 1 + 1 + 2 + 1;
    static constexpr long kLongWireSize = kShortWireSize + 1 + 1 + 1 + 8 + 2;

    PlayerInfo() = default;
    // The entry of a rating page: the profile's fields, its rank and the status.
    PlayerInfo(const PlayerProfile& profile, int32_t status);

    // The short form: name, level, rank, clan id, flags. The long form goes
    // on with male, afk, status (one byte), silenced until, area id and,
    // for an area of 0 or more, the game name. The short form leaves the
    // other fields as they are. False, logged once, with the entry
    // unchanged, when the message is cut short.
    bool Read(BaseFile& file, bool shortForm);
    void Reset();
    bool IsModerator() const;
    bool IsClanLeader() const;

    std::string name;
    uint8_t level = 0;
    uint16_t clanId = 0; // 0: none
    int8_t rank = 0;     // below 0: no rank
    uint8_t afk = 0;
    uint8_t male = 1;
    uint8_t flags = 0;
    int32_t status = StatusInLocation;
    int64_t silencedUntil = 0; // server time in 100-ns steps
    int16_t areaId = -1;       // -1: none
    std::string gameName;
};

using PlayerEntries = std::vector<IntrusivePtr<PlayerInfo>>;

// The bytes of the shortest entry of that form, for checking a count.
long PlayerEntryWireSize(bool shortForm);
// The entry at the index, or none outside the list.
IntrusivePtr<PlayerInfo> EntryAt(const PlayerEntries& entries, int32_t index);
// The first clan leader of the list, or none; null entries (gaps) are passed.
IntrusivePtr<PlayerInfo> FindClanLeader(const PlayerEntries& entries);
