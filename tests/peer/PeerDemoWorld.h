#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWhereabouts.h"
#include "peer/PeerLobbyCommands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PeerDemoSocial;
class PeerSquadStore;
class TestPeer;

// An area of the demo's worlds as its server knows it: who may enter, and
// the name its players call it by.
struct PeerDemoWorldArea
{
    int16_t id = 0;
    int16_t minLevel = 1;
    int16_t maxLevel = 1;
    const char* name = "";
};

// The areas of the sample locations' three worlds.
std::vector<PeerDemoWorldArea> PeerDemoWorldAreas();
// Command 55's world with the squad in that area: each area's online count
// is the number of the evening's players there (see PeerDemoPeople), the
// squad counted where it stands; no clan holds an area.
PeerWorldInfo PeerDemoWorldInfo(int16_t squadArea = PeerDemoArea);
// Whether a squad of that level may enter the area; false for an area the
// world does not hold.
bool PeerDemoMayEnter(int16_t area, int16_t level);

// The game list (102) an entry into the area brings: its games, replacing
// the list before.
PeerCommand PeerDemoGameListCommand(int16_t area);
PeerCommand PeerDemoGameListCommand(const std::vector<PeerListedGame>& games);
// What a squad gets on coming back to its area from the shop, a room, a
// trade or a battle, or on entering another: the world's counts with the
// squad there (55), the location (51) and its games (102), the area's own
// unless given.
std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area);
std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area,
                                           const std::vector<PeerListedGame>& games);

// The area where the evening's players meet a squad that comes the first
// time: a new game is made there, one player asks the squad onto his
// friend list and another invites it to trade.
constexpr int16_t PeerDemoMeetingArea = 11;
// The new game made there on the squad's arrival.
PeerListedGame PeerDemoArrivalGame();
// What the squad gets on its first arrival there, after the area's entry:
// the new game (102, adding to the list, so the client announces it), the
// friend request (59, kind 0) and the trade invitation (59, kind 2).
std::vector<PeerCommand> PeerDemoArrival();

// Rules of the demo's server for the world, for the squads each connection
// selected (see ScriptDemoLobby):
// - 32 puts the squad in the demo's area;
// - the squad's record in the store (its profile's area, which its next
//   record 33 carries) follows every move;
// - 51 with area -1 (back from the shop) gets the entry of the squad's
//   area; with an area the squad's level opens, the squad moves there and
//   gets its entry (PeerDemoAreaEntry); any other area gets the system line
//   "$msg.cant_enter_location" and the squad stays;
// - the first entry into PeerDemoMeetingArea on a connection is followed by
//   PeerDemoArrival; its game stays in the area's list for the squad from
//   then on (see PeerDemoWhereabouts);
// - 59, the answer to one of those requests (its number, then 0 yes, 1 no,
//   2 later): a yes to the friend request puts its player on the squad's
//   friend list (58, see PeerDemoSocial); a yes to the trade invitation
//   opens a trade with its player (openTrade, once set; see
//   ScriptDemoTrade); any other answer only writes a line in the trace. An
//   answer to no request of the connection, or one that is not exactly the
//   two numbers, is refused.
// Whatever the rules refuse is only recorded, with a line in the trace.
std::shared_ptr<const PeerDemoWhereabouts>
ScriptDemoWorld(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected,
                std::shared_ptr<PeerSquadStore> store, std::shared_ptr<PeerDemoSocial> social,
                std::shared_ptr<const PeerDemoTradeOpener> openTrade = nullptr);
