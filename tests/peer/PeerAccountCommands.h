#pragma once

#include "peer/PeerLobbyRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game server's commands of the account, profiles, rankings and player
// lists, each built whole from the peer's record encoders. A bad-input test
// takes a built command and cuts or pads its payload.

// One squad of command 9.
struct PeerProfileEntry
{
    int64_t id = 1;
    std::string name = "Squad";
    int16_t level = 1;
};

// Command 9: int16 count (the entries' number unless count is set), then
// per entry the int64 id, the name and the int16 level.
PeerCommand PeerProfileListCommand(const std::vector<PeerProfileEntry>& profiles,
                                   std::optional<int16_t> count = std::nullopt);
// Command 15: int64 cash, uint8 shop access.
PeerCommand PeerCashCommand(int64_t cash, uint8_t shopAccess);

// The own player's whole data.
struct PeerPlayerStats
{
    PeerProfile profile;
    PeerContainer storage;
    std::array<PeerUnit, 3> units;
    std::array<PeerContainer, 3> containers;
};
// Command 33: the profile, the storage, then each unit and its container.
PeerCommand PeerPlayerStatsCommand(const PeerPlayerStats& stats);

// Command 35: the reason alone.
PeerCommand PeerForcedExitCommand(uint8_t reason);
// Command 35 with reason 2 and the ban's end on the server's clock.
PeerCommand PeerBanCommand(int64_t banEnd);

// Another player's card.
struct PeerCard
{
    PeerProfile profile;
    std::array<PeerUnit, 3> units;
    std::array<PeerEquippedStuff, 3> equipped{};
    uint8_t online = 1;
};
// Command 36: the profile, each unit and what it carries, the online byte.
PeerCommand PeerPlayerCardCommand(const PeerCard& card);
// Command 37: one unit.
PeerCommand PeerPlayerUnitCommand(const PeerUnit& unit);

// A page of the two player rankings.
struct PeerRankPages
{
    PeerPlayerList byExperience;
    PeerPlayerList byRank;
    int64_t updateTime = 0;
    int32_t ownByExperience = 0;
    int32_t ownByRank = 0;
};
// Command 46: both lists, the time on the server's clock, the two positions.
PeerCommand PeerPlayerRankPageCommand(const PeerRankPages& pages);
// Command 44: the clans' ranking and the time on the server's clock.
PeerCommand PeerClanRankPageCommand(const PeerClanBriefList& clans, int64_t updateTime);

// Command 51: int16 area id, the location's players.
PeerCommand PeerLocationInfoCommand(int16_t areaId, const PeerLocationPlayerList& players);
// Command 52: one long-form entry.
PeerCommand PeerPlayerEnteredCommand(const PeerPlayerInfo& player);
// Command 53: the name.
PeerCommand PeerPlayerLeftCommand(const std::string& name);
// Command 58: uint8 list kind, the batch of that list's players.
PeerCommand PeerSocialEventCommand(uint8_t kind, const PeerLocationPlayerList& players);
