/*
 * Computes an MD5 digest in one pass over a string. Compute sets up a context on the stack, feeds
 * it the text, then closes it, which pads the message, appends its length and reads the digest out
 * of the state. Input collects in a 64-byte buffer, and each time it fills, Md5Transform mixes it
 * into the four state words. Md5Init has to come first, and Md5Final ends the context's use
 * because it zeroes it.
 */
#include "core/Md5.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

struct Md5Context
{
    uint32_t state[4];
    // Also gives the buffer's fill, as (bitCount / 8) % 64, so no separate position has to be kept
    // in step.
    uint64_t bitCount;
    uint8_t buffer[64];
};

constexpr uint32_t SineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation amounts, four per round.
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The count must be from 1 to 31, as shifting 32 bits by 32 is undefined; Shifts stays within 4 to
// 23.
uint32_t RotateLeft(uint32_t value, int count)
{
    return (value << count) | (value >> (32 - count));
}

void Md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount = 0;
}

void Md5Transform(uint32_t (&state)[4], const uint8_t* block)
{
    // Put together byte by byte, lowest first, so the words do not depend on the host's byte order
    // or the block's alignment.
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
                   uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int index;
        // Each round reads all 16 words in its own order: round 1 begins at i = 16 with word (5 *
        // 16 + 1) % 16 = 1, then word 6.
        switch (round) {
        case 0: f = (b & c) | (~b & d); index = i; break;
        case 1: f = (b & d) | (c & ~d); index = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; index = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); index = (7 * i) % 16; break;
        }
        const uint32_t rotated = b + RotateLeft(a + f + SineTable[i] + words[index], Shifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Update(Md5Context& context, const uint8_t* data, size_t size)
{
    size_t used = static_cast<size_t>((context.bitCount / 8) % 64);
    context.bitCount += static_cast<uint64_t>(size) * 8;
    while (size > 0) {
        // Fills the buffer at most to its end: with 60 bytes held and 10 coming, 4 complete a
        // block and the next turn stores 6.
        const size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(context.buffer + used, data, take);
        used += take;
        data += take;
        size -= take;
        if (used == 64) {
            Md5Transform(context.state, context.buffer);
            used = 0;
        }
    }
}

// The context may have held a password: wipe it in a way the compiler keeps.
void Wipe(void* memory, size_t size)
{
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(memory);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

void Md5Final(Md5Context& context, uint8_t (&digest)[16])
{
    // Taken before the padding goes in, because Md5Update counts those bytes too.
    const uint64_t bitCount = context.bitCount;
    uint8_t padding[64] = {0x80};
    const size_t used = static_cast<size_t>((bitCount / 8) % 64);
    // Brings the fill to 56, leaving 8 bytes for the length: 3 bytes held need 53 more, while 60
    // need 60, running into another block. The result is 1 to 64, so the padding array suffices.
    const size_t padSize = used < 56 ? 56 - used : 120 - used;
    Md5Update(context, padding, padSize);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bitCount >> (8 * i));
    Md5Update(context, length, sizeof(length));
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<uint8_t>(context.state[i / 4] >> (8 * (i % 4)));
    Wipe(&context, sizeof(context));
}

} // namespace

std::string Md5::GetHash(std::string text)
{
    return Compute(std::move(text));
}

std::string Md5::Compute(std::string text)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint8_t digest[16];
    Md5Final(context, digest);
    std::string hex = ToHex(digest);
    Wipe(digest, sizeof(digest));
    return hex;
}

std::string Md5::ToHex(const uint8_t (&digest)[16])
{
    static const char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}
