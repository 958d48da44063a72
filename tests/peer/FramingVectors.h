#pragma once

#include "net/DatagramProtocol.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Known-answer frames, built by hand from the wire format rather than by
// either framing implementation, so that the client and the test peer are
// both checked against the same bytes. The scrambled bytes below were worked
// out with the scrambling byte 0x5C; only the deflate step is left to zlib.

static_assert(DatagramScrambleByte == 0x5C, "the vectors below are scrambled with 0x5C");

// Command 7 with the string "abc": 7 bytes, under the compression threshold,
// so options 7 give flags 0x05 (checksum, scrambled).
inline const std::vector<uint8_t> ShortCommandMessage = {0x07, 0x00, 0x03, 0x00, 'a', 'b', 'c'};

// Checksum: (0x5B + 0x5C + 0x5F + 0x5C + 0x3D + 0x3E + 0x3F) * 1999 = 0x1F594 -> 0xF594.
inline const std::vector<uint8_t> ShortCommandFrame = {
    0x12, 0x05, 0x07, 0x00, 0x00, 0x00, 0x94, 0xF5,
    0x5B, 0x5C, 0x5F, 0x5C, 0x3D, 0x3E, 0x3F};

// A keep-alive: flag 0x80 alone, no payload.
inline const std::vector<uint8_t> KeepAliveFrame = {0x12, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Command 54 with a 61-byte string: 65 bytes, so options 7 give flags 0x07.
inline const std::vector<uint8_t> LongCommandMessage = {
    0x36, 0x00, 0x3D, 0x00, 'M', 'e', 'e', 't', ' ', 'a', 't', ' ', 't', 'h', 'e', ' ', 'n', 'o',
    'r', 't', 'h', ' ', 'g', 'a', 't', 'e', ' ', 'a', 'f', 't', 'e', 'r', ' ', 't', 'h', 'e', ' ',
    's', 'e', 'c', 'o', 'n', 'd', ' ', 'b', 'e', 'l', 'l', ',', ' ', 'b', 'r', 'i', 'n', 'g', ' ',
    't', 'h', 'e', ' ', 'm', 'a', 'p', 's', '.'};

// LongCommandMessage with every byte XORed with 0x5C.
inline const std::vector<uint8_t> LongCommandScrambled = {
    0x6A, 0x5C, 0x61, 0x5C, 0x11, 0x39, 0x39, 0x28, 0x7C, 0x3D, 0x28, 0x7C, 0x28, 0x34, 0x39,
    0x7C, 0x32, 0x33, 0x2E, 0x28, 0x34, 0x7C, 0x3B, 0x3D, 0x28, 0x39, 0x7C, 0x3D, 0x3A, 0x28,
    0x39, 0x2E, 0x7C, 0x28, 0x34, 0x39, 0x7C, 0x2F, 0x39, 0x3F, 0x33, 0x32, 0x38, 0x7C, 0x3E,
    0x39, 0x30, 0x30, 0x70, 0x7C, 0x3E, 0x2E, 0x35, 0x32, 0x3B, 0x7C, 0x28, 0x34, 0x39, 0x7C,
    0x31, 0x3D, 0x2C, 0x2F, 0x72};

// The wire bytes of LongCommandMessage sent with options 7: the scrambled
// bytes deflated at level 1 with zlib's defaults, the checksum summed here.
inline std::vector<uint8_t> LongCommandFrame()
{
    std::vector<uint8_t> packed(compressBound(LongCommandScrambled.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, LongCommandScrambled.data(), LongCommandScrambled.size(), 1);
    packed.resize(packedSize);
    unsigned sum = 0;
    for (uint8_t byte : packed)
        sum += byte;
    uint16_t checksum = static_cast<uint16_t>(sum * 1999u);
    std::vector<uint8_t> frame = {0x12, 0x07, static_cast<uint8_t>(packedSize), 0x00, 0x00, 0x00,
                                  static_cast<uint8_t>(checksum & 0xFF), static_cast<uint8_t>(checksum >> 8)};
    frame.resize(frame.size() + packed.size());
    std::copy(packed.begin(), packed.end(), frame.end() - packed.size());
    return frame;
}
