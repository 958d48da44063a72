/*
 * Fixed arrays go through PeerWriter and PeerReader without a count, so both sides must agree on T
 * and N.
 */
#pragma once

#include "peer/PeerPayload.h"

#include <array>
#include <cstddef>

// Runs of fixed fields, each element in turn, little-endian.

template <class T, size_t N>
void PeerWriteAll(PeerWriter& writer, const std::array<T, N>& values)
{
    for (const T& value : values)
        writer.Int(value);
}

template <class T, size_t N>
bool PeerReadAll(PeerReader& reader, std::array<T, N>& values)
{
    for (T& value : values)
    {
        // Elements read before the failure stay overwritten.
        if (!reader.Int(value))
            return false;
    }
    return true;
}
