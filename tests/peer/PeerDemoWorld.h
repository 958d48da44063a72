#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyCommands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestPeer;

// An area of the demo's world as its server knows it: who may enter and how
// many play there.
struct PeerDemoWorldArea
{
    int16_t id = 0;
    int16_t minLevel = 1;
    int16_t maxLevel = 1;
    int16_t online = 0;
    // The game types played there.
    std::vector<int8_t> gameTypes;
};

// The areas of the sample locations' two worlds.
std::vector<PeerDemoWorldArea> PeerDemoWorldAreas();
// Command 55's world: every area's online count, no clan holding one.
PeerWorldInfo PeerDemoWorldInfo();
// Whether a squad of that level may enter the area; false for an area the
// world does not hold.
bool PeerDemoMayEnter(int16_t area, int16_t level);

// The demo's games of the types the area offers; none for an area the
// world does not hold.
std::vector<PeerListedGame> PeerDemoGamesIn(int16_t area);
// The game list (102) an entry into the area brings: those games, replacing
// the list before.
PeerCommand PeerDemoGameListCommand(int16_t area);
// The area the connection's squad stands in; the demo's area before any.
int16_t PeerDemoAreaOf(const PeerDemoWhereabouts& whereabouts, int connection);
// What a squad gets on coming back to its area from the shop, a room, a
// trade or a battle, or on entering another: the location (51) and its games
// (102).
std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area);

// The player of the demo's location who is on the squad's friend list.
constexpr const char* PeerDemoFriend = "Ann";
// Command 58 of the friend list (kind 1) holding that player, online in
// the demo's area.
PeerCommand PeerDemoFriendListCommand();

// Rules of the demo's server for the world, for the squads each connection
// selected (see ScriptDemoLobby):
// - 32 puts the squad in the demo's area;
// - 51 with area -1 (back from the shop) gets the location of the squad's
//   area; with an area the squad's level opens, the squad moves there and
//   gets its location; both then get the area's games; any other area gets
//   the system line
//   "$msg.cant_enter_location" and the squad stays.
// Whatever the rules refuse is only recorded, with a line in the trace.
std::shared_ptr<const PeerDemoWhereabouts> ScriptDemoWorld(TestPeer& peer,
                                                           std::shared_ptr<const PeerSelectedSquads> selected);
