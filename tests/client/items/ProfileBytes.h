/*
 * Builds the bytes of a profile record for tests: a caller fills a ProfileWire, changing just the
 * fields its case is about, and ProfileBytes writes these among fixed numbers.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/WireBytes.h"

struct ProfileWire {
    int64_t playerId = 77;
    // Appended as ready-made bytes, so a replacement must bring its own count; the default is a
    // 16-bit zero.
    std::vector<uint8_t> abilities = WireBytes().Int(uint16_t(0)).Bytes();
    std::string name;
    uint8_t lastFlag = 0;
    int64_t extraValue = 0;
    uint8_t donationMark = 0;
};

// A profile record with a distinct value in every field, in the wire's order.
inline std::vector<uint8_t> ProfileBytes(const ProfileWire& wire)
{
    WireBytes bytes;
    bytes.Int(wire.playerId).Append(wire.abilities);
    bytes.Int(int64_t(101)).Int(int64_t(102)).Int(int64_t(103));
    bytes.Int(uint8_t(4)).Int(int16_t(12)).Int(int16_t(13)).Text(wire.name).Int(uint8_t(0));
    bytes.Int(int16_t(3)).Int(int64_t(3300));
    bytes.Int(int64_t(-1)).Int(int64_t(500)).Int(int64_t(600));
    bytes.Int(int32_t(21)).Int(int32_t(22));
    bytes.Int(int64_t(23)).Int(int64_t(24));
    bytes.Int(int32_t(25)).Int(int32_t(26)).Int(int32_t(27));
    // The flag decides the tail: nonzero is followed by eight bytes, zero by one.
    bytes.Int(int64_t(28)).Int(wire.lastFlag);
    if (wire.lastFlag != 0)
        bytes.Int(wire.extraValue);
    else
        bytes.Int(wire.donationMark);
    return bytes.Bytes();
}
