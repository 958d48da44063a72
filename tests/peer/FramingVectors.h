#pragma once

#include "net/DatagramProtocol.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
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

// zlib's stream of bytes at level 1 with its defaults, as the sender makes it.
inline std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> packed(compressBound(bytes.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, bytes.data(), bytes.size(), 1);
    packed.resize(packedSize);
    return packed;
}

// A datagram put together field by field.
inline std::vector<uint8_t> HandFrame(uint8_t flags, const std::vector<uint8_t>& payload, uint16_t checksum = 0)
{
    uint32_t length = uint32_t(payload.size());
    std::vector<uint8_t> frame = {0x12,
                                  flags,
                                  uint8_t(length),
                                  uint8_t(length >> 8),
                                  uint8_t(length >> 16),
                                  uint8_t(length >> 24),
                                  uint8_t(checksum & 0xFF),
                                  uint8_t(checksum >> 8)};
    frame.resize(frame.size() + payload.size());
    std::copy(payload.begin(), payload.end(), frame.end() - payload.size());
    return frame;
}

// The wire bytes of LongCommandMessage sent with options 7: the scrambled
// bytes deflated, the checksum summed here.
inline std::vector<uint8_t> LongCommandFrame()
{
    std::vector<uint8_t> packed = Deflated(LongCommandScrambled);
    unsigned sum = 0;
    for (uint8_t byte : packed)
        sum += byte;
    return HandFrame(0x07, packed, uint16_t(sum * 1999u));
}

// Frames that every receiver must refuse, with what the test peer and the
// client each say about them. The zlib cases carry no checksum, so that the
// inflate step is what fails.
struct MalformedFrame {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string peerProblem;
    std::string clientWarning;
};

inline std::vector<MalformedFrame> MalformedFrames()
{
    const std::string format = "GetDatagramFromRawData: incorrect datagram format detected!";
    const std::string unpack = "GetDatagramFromRawData: cannot unpack datagram.";
    std::vector<uint8_t> badMagic = ShortCommandFrame;
    badMagic[0] = 0x13;
    std::vector<uint8_t> badChecksum = ShortCommandFrame;
    badChecksum[6] = 0x95;
    std::vector<uint8_t> corrupt = Deflated(std::vector<uint8_t>(100, 'q'));
    corrupt[1] = 0xFF; // fails the zlib header check
    std::vector<uint8_t> truncated = Deflated(std::vector<uint8_t>(300, 'q'));
    truncated.resize(truncated.size() - 4);
    // Deflate reaches ratios near 1000:1: this stays under the length limit.
    std::vector<uint8_t> bomb = Deflated(std::vector<uint8_t>(DatagramMaxInflatedLength + 1, 0));
    return {
        {"bad magic", badMagic, "bad magic", format},
        {"length 20001", {0x12, 0x05, 0x21, 0x4E, 0x00, 0x00, 0x00, 0x00}, "bad length 20001", format},
        {"negative length", {0x12, 0x05, 0xF0, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, "bad length -16", format},
        {"wrong checksum", badChecksum, "wrong checksum", "GetDatagramFromRawData: invalid datagram CRC detected."},
        {"corrupt zlib", HandFrame(0x02, corrupt), "corrupt compressed payload", unpack},
        {"truncated zlib", HandFrame(0x02, truncated), "compressed payload ends early", unpack},
        {"inflates beyond the cap", HandFrame(0x02, bomb), "inflated payload too large", unpack},
    };
}
