#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/items/PlayerProfile.h"
#include "core/IntrusivePtr.h"

class BaseFile;

// A player of a running battle: team, colour, turn and flag counts, and the
// player's profile.
struct GamePlayer : public RefCounted {
    // The game result record the server may add.
    static constexpr size_t kResultSize = 29;
    // The fields around the profile, the least profile (no name, no
    // abilities: 122 bytes) and the result flag.
    static constexpr long kMinWireSize = 1 + 1 + 1 + 4 + 4 + 1 + 122 + 1;

    GamePlayer(const IntrusivePtr<PlayerProfile>& profile, uint8_t team);

    // byte 1, team, colour index, int32 turn time left, int32 status, byte
    // 3, the profile, a result flag and, when it is set, the result record.
    // False, logged once, with the player unchanged, when the message is cut
    // short.
    bool Read(BaseFile& file);

    uint8_t byte1 = 0;
    uint8_t team;
    uint8_t colourIndex = 0;
    int32_t turnTimeLeft = 0; // milliseconds
    int32_t status = 0; // 2 disconnected, 3 left out of the battle's player list
    uint8_t byte3 = 0;
    IntrusivePtr<PlayerProfile> profile;
    std::array<uint8_t, kResultSize> result{};
    // Below 0: no flag count is shown.
    int16_t flagsHeld = -1;
    int16_t flagsNeeded = 12;
    // Kept for the battle screens; never on the wire.
    int16_t localValue = 0;
    uint8_t localByte = 0;
    float localFactor = 1.0f;
};

using GamePlayers = std::vector<IntrusivePtr<GamePlayer>>;

// The players of a running battle, in the order the server sent them.
class GamePlayerList : public RefCounted {
public:
    GamePlayerList() = default;
    // Reads the list from the file.
    explicit GamePlayerList(BaseFile& file);

    // int16 count (none for 0 or below), then the players. The list is
    // replaced only when every player arrived: false, logged once, with the
    // list unchanged, otherwise.
    bool Read(BaseFile& file);

    // The first player with that player id, or null.
    IntrusivePtr<GamePlayer> FindPlayer(int64_t playerId) const;
    // The first player whose team holds the unit, or null.
    IntrusivePtr<GamePlayer> FindByTeamUnit(int64_t unitId) const;
    // True for at most one player, or when all are of one team.
    bool IsSingleTeam() const;
    // The server ended that player's turn; false when there is no such player.
    bool ResetPlayerValue(int64_t playerId);
    bool Remove(int64_t playerId);
    // Appends the players of the team, or all players for team 0.
    void CollectTeam(GamePlayers& out, uint8_t team) const;

    const GamePlayers& GetPlayers() const { return m_players; }
    void Add(const IntrusivePtr<GamePlayer>& player) { m_players.push_back(player); }

private:
    GamePlayers m_players;
};
