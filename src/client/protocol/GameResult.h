#pragma once

#include <cstdint>

class BaseFile;

// How a battle ended for the player, as the game-finish screen shows it:
// 29 packed little-endian bytes.
struct GameResult {
    static constexpr long WireSize = 29;
    enum Outcome { Won = 1, Lost = 2 };

    // Field by field; false, logged once, with the result unchanged, when
    // the payload ends early.
    bool Read(BaseFile& file);

    int16_t unitsKilled = 0;
    int16_t unitsLost = 0;
    int32_t damageTaken = 0;
    int32_t damageGiven = 0;
    // Won, Lost, or anything else for a game that was cut off.
    int32_t outcome = 0;
    int32_t experience = 0;
    int64_t elapsedTime = 0;
    // Not shown.
    uint8_t last = 0;
};
