#pragma once

#include <cstdint>

// The level generator's seeded source. The server replays the same draws and
// checks the final seed, so every operation here is part of the protocol.
class Random
{
public:
    Random();

    // A seed of 0 takes the next value of the runtime's rand() instead.
    void Seed(uint32_t seed);
    uint32_t Next();
    // In [0, 1), except -483648e-6 for the one draw that returns 2^31. The
    // product is exact in double precision and is never rounded to float.
    double NextFloat();

    uint32_t GetSeed() const { return m_seed; }
    int32_t GetDrawCount() const { return m_drawCount; }

private:
    int32_t m_drawCount = 0;
    uint32_t m_seed = 0;
};
