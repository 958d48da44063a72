#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"

// The clan of the demo's evening, led by one of the location's players.
constexpr int16_t PeerDemoClanId = 9;
constexpr const char* PeerDemoClanName = "Iron Wolves";
constexpr const char* PeerDemoClanLeader = "Sigvar";
// The other clan of the evening, whose members play in other areas.
constexpr int16_t PeerDemoRivalClanId = 4;
constexpr const char* PeerDemoRivalClanName = "Grey Ravens";
// The profile flag of a clan's leader.
constexpr uint8_t PeerClanLeaderFlag = 0x04;

// The clan of one of the evening's players (id 0 for none) and whether he
// leads it.
struct PeerDemoMembership
{
    uint16_t clanId = 0;
    bool leads = false;
};
PeerDemoMembership PeerDemoMembershipOf(const std::string& name);

// Whether the squad of that id is in the clan: the demo's own squad and the
// first squad made on the evening (the first account's) are.
bool PeerDemoInClan(int64_t squadId);
// The clan's record: level 3 by its experience on the clan curve (level 2
// begins at 20000, 3 at 56000, 4 at 108000), with the base every clan has
// and two perks of the sample clan catalogue: room for five members and
// better aim. Both of its level's perk points are spent.
PeerClanRecord PeerDemoClan();
// The rival clan's record: level 2, its one perk point spent on room for
// five members.
PeerClanRecord PeerDemoRivalClan();
// The clan's members: the leader (marked as such) and the squad.
PeerPlayerList PeerDemoClanMembers(const std::string& squadName);

// What a squad of the clan gets on entering the lobby: its clan (42) and
// the clan's member list (58, kind 3).
std::vector<PeerCommand> PeerDemoClanCommands(const std::string& squadName);
// The rating page's tables: the evening's players and the squad by
// experience and by rank, each at the rank his games give him (46), and the
// clans at their levels (44), all updated an hour before the login's server
// time.
std::vector<PeerCommand> PeerDemoRankCommands(const PeerPlayerStats& squad);
// The answer to "/claninfo <id>" from the squad: the card (45) of the clan
// of that decimal id with its members, the leader first, the squad among
// the demo clan's when it is in it; nothing for an id no clan has or a
// text that is no id.
std::vector<PeerCommand> PeerDemoClanCard(const PeerProfile& squad, const std::string& id);
