#pragma once

#include <vector>

#include "peer/PeerPayload.h"

class TestPeer;

// The area of the sample locations that the demo's squad stands in, and the
// squad's level there.
constexpr int16_t PeerDemoArea = 12;
constexpr int16_t PeerDemoLevel = 3;

// What the demo's server answers a squad's selection (command 32), in order:
// the squad's record at level 3 (33), the world's online counts (55), the
// location with a few players (51), the games (102: two waiting, one
// started) and a chat line from one of the players (54).
std::vector<PeerCommand> PeerDemoLobbyReplies();

// A rule: every command 32 gets PeerDemoLobbyReplies.
void ScriptDemoLobby(TestPeer& peer);
