#pragma once

#include <string>
#include <vector>

#include "peer/PeerPayload.h"

class TestPeer;

// The largest lists a game server may send, well-framed and legal by their
// layouts, for measuring what a client takes to receive and show them.
enum class PeerHeavyLists {
    // 46 with two rank tables of 32,767 players, 44 with 32,767 clans.
    Ranks,
    // Several 102s of about 60 KB, thousands of games in all.
    Games,
    // 58s of about 54 KB: a friend list, then the same friends changed.
    Friends,
    // None at all: what the same road takes without them, for comparison.
    None,
};

// The kind named "ranks", "games", "friends" or "none"; false for any other
// name.
bool PeerHeavyListsNamed(const std::string& name, PeerHeavyLists& kind);

// The commands of that kind, in the order a server sends them.
std::vector<PeerCommand> PeerHeavyCommands(PeerHeavyLists kind);

// A rule besides the demo's lobby: each squad's selection (command 32) is
// followed by a note of the monotonic counter in microseconds ("heavy lists
// sent at N us") and the heavy commands, and holdMs after them by a forced exit
// without a message (35, reason 0), which the client handles only after the
// lists, ending its run in order.
void ScriptHeavyLists(TestPeer& peer, PeerHeavyLists kind, int64_t holdMs);
