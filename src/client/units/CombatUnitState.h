#pragma once

#include <cstdint>

class BaseFile;

// The server's view of a combat unit's condition: 18 packed little-endian
// bytes, sent whole with every damage and kept by the unit.
struct CombatUnitState {
    static constexpr long WireSize = 18;

    // Field by field; false, logged once, with the state unchanged, when the
    // payload ends early.
    bool Read(BaseFile& file);

    int16_t hitPoints = 0;
    // Kept as received; nothing reads it.
    int32_t value = 0;
    int8_t movePoints = 0;
    int8_t commonPoints = 0;
    // Fractions, shown as percentages.
    float shock = 0.0f;
    int16_t poison = 0;
    float blindness = 0.0f;
};
