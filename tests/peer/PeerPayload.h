#pragma once

#include "peer/PeerFraming.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// Command fields as the servers write and read them: little-endian integers
// without padding, strings as an int16 length and the bytes. Written from the
// protocol description, apart from the client's own field code.

class PeerWriter
{
public:
    template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
    PeerWriter& Int(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
        return *this;
    }
    PeerWriter& String(const std::string& text);
    PeerWriter& Bytes(const PeerBytes& more);

    const PeerBytes& Get() const { return bytes; }

private:
    PeerBytes bytes;
};

// Every read fails once the bytes run out; strings with a negative length
// fail too.
class PeerReader
{
public:
    explicit PeerReader(const PeerBytes& bytes) : bytes(bytes) {}

    template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
    bool Int(T& value)
    {
        if (Left() < sizeof(T))
            return false;
        uint64_t word = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            word |= static_cast<uint64_t>(bytes[position++]) << (8 * i);
        value = static_cast<T>(word);
        return true;
    }
    bool String(std::string& text);
    bool Bytes(size_t count, PeerBytes& out);

    size_t Left() const { return bytes.size() - position; }

private:
    const PeerBytes& bytes;
    size_t position = 0;
};
