#include "core/Random.h"

#include <cstdlib>

namespace {

// The single-precision float nearest 0.000001 (bits 0x358637BD), widened
// exactly: m * Millionth below is then exact for every remainder m.
constexpr double Millionth = 1e-6f;

} // namespace

Random::Random()
{
    Seed(0);
}

void Random::Seed(uint32_t seed)
{
    if (seed == 0)
        seed = static_cast<uint32_t>(std::rand());
    m_seed = seed;
}

uint32_t Random::Next()
{
    ++m_drawCount;
    m_seed = m_seed * 214013u + 2531011u;
    return m_seed ^ (m_seed >> 15);
}

double Random::NextFloat()
{
    const int32_t r = static_cast<int32_t>(Next());
    // Two's complement absolute value: -2^31 stays -2^31, and its remainder
    // keeps the sign, as the server computes it.
    const int32_t a = static_cast<int32_t>(r < 0 ? 0u - static_cast<uint32_t>(r) : static_cast<uint32_t>(r));
    return (a % 1000000) * Millionth;
}
