#pragma once

#include <array>
#include <cstdint>

#include "client/units/PlayerInfo.h"
#include "core/IntrusivePtr.h"

// The ten player slots of a game room. Teams take the slots in order: the
// slots of team 1 first, then those of team 2, and so on.
constexpr int32_t kGameSlots = 10;
constexpr int32_t kGameTeams = 10;

// The sizes of teams 1 to 10. They come from the server, so every function
// that takes them treats a negative size as 0 and never gives a slot outside
// 0 to 9.
using TeamSizes = std::array<int8_t, kGameTeams>;

// Deals count players one by one to teams 1, 2, ... in turn; teams is held
// to 0..10, and with 0 teams everything goes to team 1.
void DistributeCount(int32_t count, int32_t teams, TeamSizes& sizes);
// The slots of team 1 to 10: false when the team is outside that range or
// holds no slot.
bool GetTeamSlotRange(int32_t team, const TeamSizes& sizes, int32_t& first, int32_t& last);
// The team 1 to 10 of a slot; 0 for a slot beyond all teams.
int8_t FindTeamOfSlot(int32_t slot, const TeamSizes& sizes);

struct TeamSlotTable {
    static constexpr int64_t kEmpty = 0;
    static constexpr int64_t kClosed = -1;

    TeamSlotTable();

    // Ten times an int8 state, followed by the occupant's long form when the
    // state is 1; then the ten slots' ready flags. False, logged once, with the
    // table unchanged, when the payload is cut.
    bool Read(BaseFile& file);

    // -1 for a slot outside 0..9 or closed, 1 occupied, 0 empty.
    int32_t GetSlotState(int32_t slot) const;
    // True when more than one team has a slot other than the excluded one
    // that is not closed: a slot may then be closed or a player moved.
    bool CountOpenTeams(int32_t excludedSlot, const TeamSizes& sizes) const;
    // The teams holding an occupied slot; occupied slots beyond all teams
    // count together as one more.
    uint8_t CountOccupiedTeams(const TeamSizes& sizes) const;

    std::array<int64_t, kGameSlots> slots;
    std::array<IntrusivePtr<PlayerInfo>, kGameSlots> occupants;
    // Not 0 while the player of that slot is ready.
    std::array<int8_t, kGameSlots> readyFlags;
};
