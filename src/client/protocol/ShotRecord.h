#pragma once

#include <cstdint>

#include "core/Vector.h"

class BaseFile;

// One shot as the server reports it: 30 packed little-endian bytes.
struct ShotRecord {
    static constexpr long WireSize = 30;
    // Bits of flags.
    static constexpr uint8_t Silenced = 0x01;
    static constexpr uint8_t KnockOut = 0x02;
    static constexpr uint8_t Kamikaze = 0x04;
    static constexpr uint8_t WeaponBroken = 0x08;

    // Field by field; false, logged once, with the record unchanged, when the
    // payload ends early.
    bool Read(BaseFile& file);

    // A unit, or a map object such as a trap.
    int64_t shooterId = 0;
    Point16 from;
    Point16 target;
    uint16_t weaponId = 0;
    uint8_t flags = 0;
    // Not 0 when the shot killed.
    uint8_t killer = 0;
    int16_t unused = 0;
    // The ammunition item the shot used; 0 for none.
    int64_t ammoId = 0;
};
