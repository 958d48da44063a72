#pragma once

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
