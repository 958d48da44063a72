#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "client/units/GameList.h"

// The games of a list in its order: "id" for a waiting game, "id*" for a
// started one, ids as the server's signed numbers.
inline std::vector<std::string> ShownGames(const GameList& list)
{
    std::vector<std::string> shown;
    for (const IntrusivePtr<GameInfo>& game : list.GetGames())
        shown.push_back(std::to_string(int64_t(game->gameId)) + (game->IsStarted() ? "*" : ""));
    return shown;
}

// Every field of a listed game that the game list keeps, in one line:
// "id started type teams turn extraByte|creator|name|kind extraValue
// hasPassword localByte1".
inline std::string DescribeListedGame(const GameInfo& game)
{
    std::ostringstream text;
    text << int64_t(game.gameId) << ' ' << int(game.entryFlag) << ' ' << game.gameType << ' ' << int(game.teamCount)
         << ' ' << game.turnTime << ' ' << int(game.extraByte) << '|' << game.creator << '|' << game.name << '|'
         << int(game.kind) << ' ' << game.extraValue << ' ' << int(game.hasPassword) << ' ' << int(game.localByte1);
    return text.str();
}
