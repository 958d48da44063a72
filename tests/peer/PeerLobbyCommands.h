#pragma once

#include "peer/PeerLobbyRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lobby's commands of clans, chat, the world map, approvals, the game
// list and the game room, as the game server sends them. Each builder gives
// the whole command; a bad-input test appends bytes to its payload, drops
// bytes from its end or sets a count that the entries do not match.
//
//     PeerGameList list;
//     list.games.push_back({PeerGameInfo{}, 1});
//     list.games.back().game.gameId = 7;
//     peer.Send(0, PeerGameListCommand(list));

// 42: the own clan.
PeerCommand PeerClanRecordCommand(const PeerClanRecord& clan);
// 45: another clan and its members.
PeerCommand PeerClanInfoCommand(const PeerClanRecord& clan, const PeerPlayerList& members);
// 54: a chat line.
PeerCommand PeerChatMessageCommand(const std::string& sender, const std::string& recipient, const std::string& text);

// One area of the world map.
struct PeerWorldArea
{
    uint16_t areaId = 0;
    int16_t online = 0;
    uint16_t clanId = 0;
};

// 55: int16 count (the number of areas unless set), then the areas.
struct PeerWorldInfo
{
    std::vector<PeerWorldArea> areas;
    std::optional<int16_t> count;
};
PeerCommand PeerWorldInfoCommand(const PeerWorldInfo& world);

// 59: a request waiting for the player's answer.
PeerCommand PeerApprovalRequestCommand(const PeerApprovalRequest& request);

// A game of the game list: its base form, then its password byte.
struct PeerListedGame
{
    PeerGameInfo game;
    uint8_t hasPassword = 0;
};

// 102: uint8 replace flag, uint16 count (the number of games unless set),
// then the games.
struct PeerGameList
{
    uint8_t replace = 0;
    std::vector<PeerListedGame> games;
    std::optional<uint16_t> count;
};
PeerCommand PeerGameListCommand(const PeerGameList& list);

// 103: the game room's game in its base form and its slot table.
PeerCommand PeerPreGameSettingsCommand(const PeerGameInfo& game, const PeerTeamSlotTable& slots);
