/*
 * Compares Md5 digests with published test vectors and with the output of the system's md5sum.
 * SystemMd5 writes the bytes to a temporary file, runs the tool on it and returns the digest it
 * prints, so those tests need md5sum on the machine. The inputs cover padding limits, all byte
 * values and a long buffer.
 */
#include "core/Md5.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The digest of the same bytes by the system's md5sum, as a second opinion.
std::string SystemMd5(const std::string& bytes)
{
    // Stays in scope until the pipe has been read to the digest's end, because md5sum opens the
    // file while this function waits.
    TempFolder folder;
    const std::string path = folder.WriteFile("bytes", bytes);
    FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
    if (!pipe)
        return "popen failed";
    char hex[33] = {};
    // The digest is the first 32 characters of the output, and the file name after it is left
    // unread. If the command prints nothing, the result is an empty string and the comparison
    // fails.
    const size_t got = std::fread(hex, 1, 32, pipe);
    pclose(pipe);
    return std::string(hex, got);
}

TEST(Md5, RfcTestSuite)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One object serves all the cases and both calls, so state left over from an earlier text
    // would show up as a wrong digest.
    Md5 md5;
    for (const Case& c : cases) {
        EXPECT_EQ(md5.Compute(c.text), c.digest) << '"' << c.text << '"';
        EXPECT_EQ(md5.GetHash(c.text), c.digest) << '"' << c.text << '"';
    }
}

TEST(Md5, BlockBoundariesMatchMd5sum)
{
    // 55 bytes close in one block; 56 and 64 need a second one.
    Md5 md5;
    // Padding adds at least 9 bytes, one marker and an 8-byte length. So 119 bytes still fill
    // exactly two blocks, while 120 spill into a third.
    for (size_t size : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        std::string text(size, 'x');
        for (size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(md5.Compute(text), SystemMd5(text)) << size;
    }
}

TEST(Md5, HashesEveryByteValue)
{
    // Zero bytes count, and bytes above 127 (code page 1251 text) are taken as they are.
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += static_cast<char>(i);
    Md5 md5;
    EXPECT_EQ(md5.Compute(text), SystemMd5(text));
    EXPECT_EQ(md5.Compute(std::string("\xcf\xe0\xf0\xee\xeb\xfc")), SystemMd5("\xcf\xe0\xf0\xee\xeb\xfc"));
}

TEST(Md5, OneMegabyteMatchesMd5sum)
{
    std::string buffer(1 << 20, '\0');
    uint32_t state = 12345;
    for (char& c : buffer) {
        // Unsigned overflow wraps, and the fixed start value gives the same buffer on every run.
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    Md5 md5;
    const std::string digest = md5.Compute(buffer);
    EXPECT_EQ(digest, SystemMd5(buffer));
    EXPECT_EQ(digest.size(), 32u);
}

TEST(Md5, ToHexWritesLowerCaseInDigestOrder)
{
    // Values below 0x10 must keep their leading zero, and values from 0x80 up must not be
    // sign-extended into extra digits.
    const uint8_t digest[16] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff,
                                0x10, 0x20, 0x30, 0x40, 0x5a, 0xa5, 0x0f, 0xf0};
    EXPECT_EQ(Md5::ToHex(digest), "00017f80abcdefff102030405aa50ff0");
}

} // namespace
