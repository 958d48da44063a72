#include <gtest/gtest.h>

#include "client/levelgen/GeneratorDraws.h"

namespace {

// Seeds whose first draw N is chosen, found by running the source backwards
// by hand: state = N ^ (N >> 15) ^ (N >> 30) undoes the output shift, and
// seed = (state - 2531011) * 214013^-1 mod 2^32 undoes the step
// (214013^-1 = 3115528533 mod 2^32).
const uint32_t DrawsThreeMillion = 1426625208u; // N = 3000000: F = 0
const uint32_t DrawsMinusTwoPow31 = 3324795115u; // N = 2^31: F = -483648 * c
const uint32_t DrawsNines = 2822585398u;        // N = 999999: F = 999999 * c, just below 1

TEST(GeneratorDraws, ChanceTestsCompareTheExactDraw)
{
    const struct {
        uint32_t seed;
        float chance;
        bool passes;
    } cases[] = {
        {DrawsThreeMillion, 0.0f, true},    // chance 0 passes on F = 0
        {DrawsMinusTwoPow31, 0.0f, true},   // and on the one negative draw
        {DrawsMinusTwoPow31, -0.48f, true},
        {DrawsMinusTwoPow31, -0.49f, false},
        {DrawsNines, 1.0f, true},
        {DrawsNines, 0.999f, false},
        {12345u, 0.0f, false},
    };
    for (const auto& c : cases) {
        Random random;
        random.Seed(c.seed);
        EXPECT_EQ(ChanceTest(random, c.chance), c.passes) << c.seed << " " << c.chance;
        EXPECT_EQ(random.GetDrawCount(), 1) << "every test draws once";
    }
}

TEST(GeneratorDraws, ModuloIsUnsigned)
{
    Random random;
    random.Seed(DrawsThreeMillion);
    EXPECT_EQ(DrawModulo(random, 7), 3000000u % 7u);
    random.Seed(DrawsMinusTwoPow31);
    // -1 as an unsigned divisor is 2^32 - 1, so the draw comes back whole.
    EXPECT_EQ(DrawModulo(random, -1), 2147483648u);
}

} // namespace
