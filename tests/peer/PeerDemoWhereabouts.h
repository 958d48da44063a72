#pragma once

#include "peer/PeerFraming.h"
#include "peer/PeerLobbyCommands.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Where each connection's squad stands, and the games the evening's players
// made for it on its way: a game announced to the squad stays in its area's
// list for it, whatever brings it back there.
class PeerDemoWhereabouts
{
public:
    // The area the connection's squad stands in; the demo's area before any.
    int16_t AreaOf(int connection) const;
    // Whether the connection's squad stands anywhere yet.
    bool Knows(int connection) const;
    void Put(int connection, int16_t area);
    // A game made in the area that the connection's squad was told of.
    void AddGame(int connection, int16_t area, const PeerListedGame& game);
    // The area's games as the connection's squad is shown them: the area's
    // own (PeerDemoGamesIn), then those made there for it.
    std::vector<PeerListedGame> GamesIn(int connection, int16_t area) const;
    // What the squad of that name gets on coming to the area it stands in
    // (PeerDemoAreaEntry with the games above).
    std::vector<PeerCommand> Entry(int connection, const std::string& squadName) const;

private:
    std::map<int, int16_t> areas;
    std::map<int, std::vector<std::pair<int16_t, PeerListedGame>>> made;
};
