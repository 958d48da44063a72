#pragma once

#include <cstdint>
#include <string>

// MD5 (RFC 1321) over the bytes of a string, as 32 lower-case hex digits.
class Md5
{
public:
    Md5() = default;

    std::string GetHash(std::string text);
    std::string Compute(std::string text);

    static std::string ToHex(const uint8_t (&digest)[16]);
};
