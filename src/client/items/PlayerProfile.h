#pragma once

#include <cstdint>
#include <string>

#include "client/items/PlayerAbilitySet.h"
#include "core/IntrusivePtr.h"

// The game server's record of one player: the team, level and experience,
// game statistics and abilities. The lobby shows it; the battle keeps the own
// player's.
class PlayerProfile : public RefCounted {
public:
    // Flag bits and values of flags.
    static constexpr uint8_t ClanLeaderFlag = 4;
    static constexpr uint8_t ModeratorFlags = 64;
    static constexpr uint8_t PrivilegedFlag = 0x80;

    // Every other field as a profile before its first read.
    PlayerProfile(int64_t extraValue, const std::string& name, uint8_t male);

    // Reads the whole record in its wire order: player id, abilities, team,
    // flags, area, clan, name, male, level, experience, the three times, the
    // unit counts, the damage, the game counts, statistic D, and after the
    // last flag either the extra value (flag set) or the donation mark. The
    // away flag stays. False, logged once, with the profile unchanged, when
    // the message is cut short.
    bool Read(BaseFile& file);
    // Takes every field of other; the ability set is refilled in place, so
    // whoever holds it sees the new abilities.
    void Assign(const PlayerProfile& other);

    // Whether the unit is one of the team's three, and its slot (the first).
    bool FindTeamUnit(int64_t unitId, int32_t& slot) const;
    // Adds a positive amount and sets the level it reaches; true when the
    // level changed. Amounts below 1 change nothing.
    bool AddExperience(int32_t amount);
    // Either moderator bit (0x40, 0x80) is set.
    bool IsModerator() const { return flags >= ModeratorFlags; }

    int64_t extraValue;
    int64_t playerId = 0;
    int64_t teamUnitIds[3] = {0, 0, 0};
    uint8_t flags = 0;
    int16_t areaId = 0;
    int16_t clanId = 0; // 0: none
    uint8_t male;
    std::string name;
    int64_t experience = 0;
    int16_t level = 1;
    // Server times in 100-ns steps; bannedUntil -1 is for ever, 0 none.
    int64_t bannedUntil = 0;
    int64_t silencedUntil = 0;
    int64_t tillTime = 0;
    int32_t unitsKilled = 0;
    int32_t unitsLost = 0;
    int32_t gamesWon = 0;
    int32_t gamesLost = 0;
    int32_t gamesQuit = 0;
    int64_t damageGiven = 0;
    int64_t damageTaken = 0;
    int64_t statisticD = 0;
    // A copy of a profile shares this set.
    IntrusivePtr<PlayerAbilitySet> abilities;
    uint8_t donationMark = 0;
    // Not on the wire: the player is away.
    uint8_t away = 0;
};
