#pragma once

#include <cstdint>
#include <string>

class PlayerProfile;

// The language key of an action hint's index (what a unit has just done);
// empty for 0, 6 and every index outside the table.
std::string ActionHintKey(int32_t index);

// A newcomer, who has won no game and either lost none or played little,
// is told what the battle is about at every change of turn.
bool WantsObjectiveLine(const PlayerProfile& profile);

// The newcomer's line at a change of turn: the objective, the turn's
// announcement and, on another player's turn, the word to wait.
std::string BuildObjectiveLine(const std::string& turnText, bool ownTurn);

// A turn time lowered by that many milliseconds, held within 32 bits.
int32_t LowerTurnTime(int32_t timeLeft, int32_t milliseconds);
