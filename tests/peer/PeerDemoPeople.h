#pragma once

#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A player of the demo's evening besides the squad, the same wherever he
// shows: his area's list, a game room, the rank tables and his card.
struct PeerDemoPerson
{
    const char* name;
    uint8_t level;
    bool male;
    int16_t area;
    // Within his level on the player curve.
    int64_t experience;
    int32_t gamesWon;
    int32_t gamesLost;
    int32_t gamesQuit;
    std::array<const char*, 3> units;
};

// Everybody of the evening, area by area.
const std::vector<PeerDemoPerson>& PeerDemoPeople();
// The player of that name; null for anybody else.
const PeerDemoPerson* PeerDemoFindPerson(const std::string& name);

// The rating rank the server gives those counts: the highest row of the
// rank table whose games and share of games won they reach, less the
// penalty for games quit; below 0 when the penalty outweighs the rank.
int8_t PeerDemoRatingRank(int32_t gamesWon, int32_t gamesLost, int32_t gamesQuit);
// The person's rank by his counts.
int8_t PeerDemoRankOf(const PeerDemoPerson& person);

// The person's entry in the lists: his level, rank and clan (its leader
// marked as such), in his area.
PeerPlayerInfo PeerDemoEntry(const PeerDemoPerson& person);
// The person's card: his profile with his counts, his own units dressed in
// looks and stuff of his own, and what they carry.
PeerCard PeerDemoPersonCard(const PeerDemoPerson& person);
// The card of a squad as the server keeps it: its own profile and units,
// with what each unit has in its hands and on its back.
PeerCard PeerDemoSquadCard(const PeerPlayerStats& squad);
