#pragma once

#include <cstdint>
#include <string>

// The texts of the battle screen, apart from the screen so that they are
// checked alone: the action-point row, the player list's lines, the turn
// timer and its countdown.

// The row of action-point icons: common points, then move points, then one
// void icon per point used this turn. A preview of cost lights up the points
// it would spend: mode 1 spends move points first (nothing when the cost
// exceeds both kinds), mode 0 common points only, other modes nothing.
std::string ActionPointRow(int32_t common, int32_t move, int32_t used, int32_t mode, int32_t cost);

// What a player's line of the player list shows.
struct PlayerLineFacts {
    std::string name;
    int32_t level = 1;
    int32_t colourIndex = 0;
    int32_t team = 0;
    // The own player or one of the own team.
    bool friendly = false;
    // No two players share a team: no team colours.
    bool soloTeams = true;
    // Below 0: no flag count.
    int32_t flagsHeld = -1;
    int32_t flagsNeeded = 0;
    int32_t gameType = 0;
    // 2: disconnected.
    int32_t status = 0;
    // It is this player's turn, and the turn is the own.
    bool turn = false;
    bool myTurn = false;
};
// The line: the name in the player's colour with the level, the friend mark,
// the team colour, the flag count, the disconnected note and the highlight
// of the own turn's line. The name is shown as written, never as mark-up.
std::string PlayerListLine(const PlayerLineFacts& facts);
// White, yellow from a third of the flags, red from two thirds; in game type
// 1 only, elsewhere white.
uint32_t FlagCountColour(int32_t held, int32_t needed, int32_t gameType);
// "mm:ss " of the time left; time below 0 shows an orange question mark and
// 00:00.
std::string TurnTimerText(int32_t remainingMs);
// The colour tag that shows the rest of a line in that colour.
std::string ColourTag(uint32_t colour);
