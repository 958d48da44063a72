#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/units/GameList.h"
#include "core/IntrusivePtr.h"

class GameClient;

// One row of the lobby's game list: its game and whether the dotted line
// above the started games runs along its top.
struct GameRow {
    IntrusivePtr<GameInfo> game;
    bool separatorLine = false;
};

// The rows in the list's order, waiting games before started ones. With
// hideIgnoredHosts the games of ignored hosts get no row but stay in the
// list. The started games are marked once, by a line above the first of
// them unless it is the list's first row.
std::vector<GameRow> BuildGameRows(const GameList& games, const GameClient& client, bool hideIgnoredHosts);

// The row showing that game, or -1.
int32_t FindGameRow(const std::vector<GameRow>& rows, uint64_t gameId);

// The row's mark-up line: the language's format filled, through the checked
// formatter, with the title (shown as typed, "%" as "?"), the game type, the
// team count against the area's limit, the host text, the turn time's
// minutes and seconds and the list value. Started games are tinted.
std::string BuildGameListLine(const std::string& format, const GameInfo& game, const std::string& hostText,
                              uint8_t maxPlayers);

// The host as the game list shows it: the line of the location's player
// entry when there is one, the rank icon of 0 and the name when the host is
// not in the location, the bare name before the location's list came.
std::string BuildGameHostText(const GameClient& client, const std::string& hostName);

// The chat command by which a moderator enters a started game.
std::string EnterGameCommand(uint64_t gameId);
// The game's id as a moderator's right click puts it into the chat input.
std::string GameIdForInput(uint64_t gameId);
