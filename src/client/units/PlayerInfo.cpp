/*
 * Fills and inspects one player's entry, taken either from a profile or from a message. Read
 * passes ReadWhole a step that fills an entry from a reader; the order of the calls in it is the
 * wire order, so it must match the sender. The free functions at the end work on lists that may
 * hold null entries.
 */
#include "client/units/PlayerInfo.h"

#include "client/items/PlayerProfile.h"
#include "client/units/PlayerRank.h"
#include "net/RecordReader.h"

// The area and the game name are not set here, so they keep their defaults, -1 and empty.
PlayerInfo::PlayerInfo(const PlayerProfile& profile, int32_t status_)
    : name(profile.name), level(uint8_t(profile.level)), clanId(uint16_t(profile.clanId)),
      rank(ComputeRatingRank(profile, nullptr)), afk(profile.away), male(profile.male), flags(profile.flags),
      status(status_), silencedUntil(profile.silencedUntil)
{
}

bool PlayerInfo::Read(BaseFile& file, bool shortForm)
{
    return ReadWhole(*this, file, "PlayerInfo", [shortForm](RecordReader& reader, PlayerInfo& next) {
        reader.ReadText(next.name);
        reader.Read(next.level);
        reader.Read(next.rank);
        reader.Read(next.clanId);
        reader.Read(next.flags);
        if (shortForm)
            return;
        // The wire has one byte for the wider field; going through uint8_t keeps the status within
        // 0 to 255, never negative.
        uint8_t status = 0;
        reader.Read(next.male);
        reader.Read(next.afk);
        reader.Read(status);
        reader.Read(next.silencedUntil);
        reader.Read(next.areaId);
        next.status = status;
        // Without an area there is no game either.
        next.gameName.clear();
        if (next.areaId >= 0)
            reader.ReadText(next.gameName);
    });
}

void PlayerInfo::Reset()
{
    *this = PlayerInfo();
}

bool PlayerInfo::IsModerator() const
{
    // True when either of the two highest bits is set: 64 and 128 pass, 63 does not.
    return flags >= 64;
}

bool PlayerInfo::IsClanLeader() const
{
    return (flags & 4) != 0;
}

long PlayerEntryWireSize(bool shortForm)
{
    return shortForm ? PlayerInfo::kShortWireSize : PlayerInfo::kLongWireSize;
}

IntrusivePtr<PlayerInfo> EntryAt(const PlayerEntries& entries, int32_t index)
{
    if (index < 0 || size_t(index) >= entries.size())
        return nullptr;
    return entries[size_t(index)];
}

IntrusivePtr<PlayerInfo> FindClanLeader(const PlayerEntries& entries)
{
    for (const IntrusivePtr<PlayerInfo>& entry : entries)
        if (entry && entry->IsClanLeader())
            return entry;
    return nullptr;
}
