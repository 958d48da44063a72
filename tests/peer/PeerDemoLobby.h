#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"

class PeerDemoSocial;
class PeerSquadStore;
class TestPeer;

// The area of the sample locations that the demo's squad stands in, and the
// squad's level there.
constexpr int16_t PeerDemoArea = 12;
constexpr int16_t PeerDemoLevel = 3;
// The squad a selection of an id the peer never made gets.
constexpr int64_t PeerDemoSquadId = 1;
constexpr const char* PeerDemoSquadName = "Haldor";

// The level of one of the evening's players, the same in the location's
// list, a game room and a card; the squad's own, PeerDemoLevel, for any
// other name.
uint8_t PeerDemoLevelOf(const std::string& name);

// The squad of that id and name as the demo's server keeps it: the shop's
// squad (see PeerDemoShopSquad) with some experience and the medkits of
// PeerDemoTradeStock in its storage.
PeerPlayerStats PeerDemoSquadStats(int64_t id, const std::string& name);
// The same for a squad as team creation made it: the units' names and looks
// are the ones chosen there, where the team gives them.
PeerPlayerStats PeerDemoSquadStats(int64_t id, const PeerGameTeam& team);

// A player of the demo's location, in its area.
PeerPlayerInfo PeerDemoPlayer(const std::string& name, uint8_t level, uint8_t status = 0);
// All the games of the demo's evening, each made by a player of its area in
// a game type the area offers; the demo's area lists two waiting team
// fights ("Ann"'s 7, "Tove"'s 9) and one started.
std::vector<PeerListedGame> PeerDemoGames();
// The games of the area; none for an area nobody plays in.
std::vector<PeerListedGame> PeerDemoGamesIn(int16_t area);
// The location (command 51): the squad and the evening's players of that
// area, all in it.
PeerCommand PeerDemoLocationCommand(const std::string& squadName, int16_t area = PeerDemoArea);

// What the demo's server answers a squad's selection (command 32), in order:
// the squad's record at level 3 (33), the world's online counts (55), the
// friend and ignore lists the social lists keep for it (58, 58), for a squad
// of the clan its clan and members (42, 58), the location with the area's
// players (51), the area's games (102), the rating page's tables (46, 44)
// and a chat line from one of the players (54). The squad, also listed
// among the location's players, is the one of that id and name. A squad new
// to the server has never been welcomed: its record's welcome count is 0.
std::vector<PeerCommand> PeerDemoLobbyReplies(const PeerPlayerStats& squad, const PeerDemoSocial& social);

// The name of the squad each connection selected, by connection.
using PeerSelectedSquads = std::map<int, std::string>;

// A rule: every command 32 gets PeerDemoLobbyReplies for the squad it
// selects, as the connection's account made it (see ScriptMakeTeam), or
// PeerDemoSquadName for an id no account made; the squad is welcomed once,
// its welcome count rising with each selection. A command 32 without its
// whole id, or naming a squad of another account, is only recorded. The
// returned map follows the selections.
std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts);
// The same, the squads as the store keeps them (a squad selected again
// comes back as it was left) and their lists as the social lists keep them.
std::shared_ptr<const PeerSelectedSquads> ScriptDemoLobby(TestPeer& peer, std::shared_ptr<const PeerAccounts> accounts,
                                                          std::shared_ptr<PeerSquadStore> store,
                                                          std::shared_ptr<const PeerDemoSocial> social);
