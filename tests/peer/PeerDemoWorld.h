#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyCommands.h"

#include <cstdint>
#include <memory>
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
};

// The areas of the sample locations' two worlds.
std::vector<PeerDemoWorldArea> PeerDemoWorldAreas();
// Command 55's world: every area's online count, no clan holding one.
PeerWorldInfo PeerDemoWorldInfo();
// Whether a squad of that level may enter the area; false for an area the
// world does not hold.
bool PeerDemoMayEnter(int16_t area, int16_t level);

// The player of the demo's location who is on the squad's friend list.
constexpr const char* PeerDemoFriend = "Ann";
// Command 58 of the friend list (kind 1) holding that player, online in
// the demo's area.
PeerCommand PeerDemoFriendListCommand();

// The area each connection's squad stands in, by connection.
using PeerDemoWhereabouts = std::map<int, int16_t>;

// Rules of the demo's server for the world, for the squads each connection
// selected (see ScriptDemoLobby):
// - 32 puts the squad in the demo's area and sends the friend list (58);
// - 51 with area -1 (back from the shop) gets the location of the squad's
//   area; with an area the squad's level opens, the squad moves there and
//   gets its location; any other area gets the system line
//   "$msg.cant_enter_location" and the squad stays.
// Whatever the rules refuse is only recorded, with a line in the trace.
std::shared_ptr<const PeerDemoWhereabouts> ScriptDemoWorld(TestPeer& peer,
                                                           std::shared_ptr<const PeerSelectedSquads> selected);
