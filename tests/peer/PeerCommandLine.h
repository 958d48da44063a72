#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoHeavy.h"

// What the words of talvik-testpeer's command line ask for.
struct PeerCommandLine {
    enum class Mode { Plain, Demo, Battle };

    bool help = false;
    Mode mode = Mode::Plain;
    // --battle --whole: the whole battle to its end.
    bool whole = false;
    int32_t checkWord = DemoBattleCheckWord;
    // --demo --heavy KIND [--hold MS].
    bool heavyLists = false;
    PeerHeavyLists heavy = PeerHeavyLists::Ranks;
    int64_t heavyHoldMs = 5000;
    // 0: until killed.
    int seconds = 0;
};

// The longest run time, so that its milliseconds fit the peer's clock calls.
constexpr int kPeerLongestSeconds = 2147483;

// Reads the words after the program's name. False, with the reason in
// error, for a word it does not know, one out of place, or a value that is
// missing or out of its range: a mistyped word must not start a peer that
// does something else until it is killed.
bool ReadPeerCommandLine(const std::vector<std::string>& words, PeerCommandLine& line, std::string& error);
