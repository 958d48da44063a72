#pragma once

#include <cstdint>

// The datagram wire format, shared by the client and the scripted test peer
// (which frames on its own, so that a fault on one side is not mirrored on
// the other). The servers use the same values.
//
// One datagram on the TCP stream, little-endian, no padding:
//   offset 0  uint8   magic
//   offset 1  uint8   flags
//   offset 2  int32   length of the payload that follows
//   offset 6  uint16  checksum of the payload as it travels
//   offset 8  payload
// Sending scrambles, then compresses; the checksum covers the result.
// Receiving checks, inflates, then unscrambles.

constexpr uint8_t DatagramMagic = 0x12;

constexpr uint8_t DatagramFlagChecksum = 0x01;
constexpr uint8_t DatagramFlagCompressed = 0x02;
constexpr uint8_t DatagramFlagScrambled = 0x04;
constexpr uint8_t DatagramFlagKeepAlive = 0x80;

// What both clients ask for on every message.
constexpr uint8_t DatagramOptionsMessage =
    DatagramFlagChecksum | DatagramFlagCompressed | DatagramFlagScrambled;

constexpr int DatagramMagicOffset = 0;
constexpr int DatagramFlagsOffset = 1;
constexpr int DatagramLengthOffset = 2;
constexpr int DatagramChecksumOffset = 6;
constexpr int DatagramHeaderSize = 8;

// Every payload byte is XORed with this value; XOR is its own inverse.
constexpr uint8_t DatagramScrambleByte = 0x5C;

// Checksum: the sum of the payload bytes times this factor, modulo 65536.
constexpr uint16_t DatagramChecksumFactor = 1999;

// Payloads from this size on are compressed, at this zlib level.
constexpr int DatagramCompressThreshold = 60;
constexpr int DatagramCompressLevel = 1;

// Limits on what a peer can make the receiver hold. A received length outside
// 0..DatagramMaxLength is malformed. A compressed payload may not inflate
// beyond DatagramMaxInflatedLength: deflate reaches ratios near 1000:1, so
// 20000 bytes could otherwise become some 20 MB. The received datagrams not
// yet taken are capped in count and in payload bytes, so a flood of tiny
// datagrams cannot grow the queue without end.
constexpr int DatagramMaxLength = 20000;
constexpr int DatagramMaxInflatedLength = 1 << 20;
constexpr int DatagramMaxQueuedCount = 4096;
constexpr int DatagramMaxQueuedBytes = 16 << 20;

// A command inside a datagram payload starts with its int16 id.
constexpr int CommandIdSize = 2;
