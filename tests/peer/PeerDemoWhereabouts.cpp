/*
 * Keeps two maps by connection, the area last put and the games added, and builds game lists and
 * entry replies from them. The const readers look up with find or count, so asking about an
 * unknown connection never adds it.
 */
#include "peer/PeerDemoWhereabouts.h"

#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoWorld.h"

int16_t PeerDemoWhereabouts::AreaOf(int connection) const
{
    const auto found = areas.find(connection);
    return found != areas.end() ? found->second : PeerDemoArea;
}

bool PeerDemoWhereabouts::Knows(int connection) const
{
    return areas.count(connection) != 0;
}

void PeerDemoWhereabouts::Put(int connection, int16_t area)
{
    areas[connection] = area;
}

void PeerDemoWhereabouts::AddGame(int connection, int16_t area, const PeerListedGame& game)
{
    made[connection].push_back({area, game});
}

std::vector<PeerListedGame> PeerDemoWhereabouts::GamesIn(int connection, int16_t area) const
{
    // A local copy, so appending the games made for this connection leaves the lists of other
    // connections as they are.
    std::vector<PeerListedGame> games = PeerDemoGamesIn(area);
    const auto found = made.find(connection);
    if (found == made.end())
        return games;
    for (const auto& [where, game] : found->second)
        if (where == area)
            games.push_back(game);
    return games;
}

std::vector<PeerCommand> PeerDemoWhereabouts::Entry(int connection, const std::string& squadName) const
{
    const int16_t area = AreaOf(connection);
    return PeerDemoAreaEntry(squadName, area, GamesIn(connection, area));
}
