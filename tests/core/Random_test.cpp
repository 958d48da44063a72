/*
 * Pins the generator to known numbers, so that a given seed keeps producing the same sequence.
 * Next and NextFloat both advance the state and the draw count, and GetSeed exposes the state
 * after each draw. The helpers rebuild the scale factor bit by bit and run the state step
 * backwards to reach a chosen draw.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The float nearest 1e-6, built from its bits rather than from a literal.
double Millionth()
{
    const uint32_t bits = 0x358637BD;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The state that precedes a given seed: the inverse of 214013 modulo 2^32.
uint32_t StateBefore(uint32_t seed)
{
    // An odd number is its own inverse modulo 8, so the start value has 3 correct bits. Each round
    // doubles them: 6, 12, 24, 48, more than the 32 needed.
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return (seed - 2531011u) * inverse;
}

TEST(Random, FirstDrawsAfterSeedOne)
{
    Random random;
    random.Seed(1);
    EXPECT_EQ(random.Next(), 2744979u);
    // The new state is 1 * 214013 + 2531011. The draw is a different number: the state XORed with
    // itself shifted right by 15 bits.
    EXPECT_EQ(random.GetSeed(), 2745024u);
    EXPECT_EQ(random.Next(), 3357697732u);
    EXPECT_EQ(random.GetSeed(), 3357800067u);
    EXPECT_EQ(static_cast<int32_t>(3357697732u), -937269564);
}

TEST(Random, NextFloatIsTheExactRemainderProduct)
{
    Random random;
    random.Seed(1);
    const double first = random.NextFloat();
    // The draw 2744979 leaves the remainder 744979 modulo 1000000, which is then scaled by the
    // millionth.
    EXPECT_EQ(first, 744979 * Millionth());
    EXPECT_NE(first, static_cast<double>(static_cast<float>(first)));
    EXPECT_EQ(random.NextFloat(), 269564 * Millionth());
    EXPECT_EQ(random.GetSeed(), 3357800067u);
}

TEST(Random, TheOneNegativeDraw)
{
    Random random;
    random.Seed(StateBefore(2147549186u));
    // A copy taken before the draw, so that Next and NextFloat can both be seen from the same
    // state.
    Random twin = random;
    EXPECT_EQ(random.Next(), 2147483648u);
    EXPECT_EQ(random.GetSeed(), 2147549186u);
    const double value = twin.NextFloat();
    // As a signed 32-bit number this draw is -2147483648, whose magnitude does not fit the type.
    // The remainder therefore keeps its minus sign.
    EXPECT_EQ(value, -483648 * Millionth());
    EXPECT_LT(value, 0.0);
}

TEST(Random, LargestRemainderStaysBelowOne)
{
    EXPECT_LT(999999 * Millionth(), 1.0);
}

TEST(Random, DrawCountSurvivesReseeding)
{
    Random random;
    EXPECT_EQ(random.GetDrawCount(), 0);
    random.Seed(5);
    random.Next();
    random.NextFloat();
    random.Next();
    EXPECT_EQ(random.GetDrawCount(), 3);
    random.Seed(7);
    EXPECT_EQ(random.GetDrawCount(), 3);
    EXPECT_EQ(random.GetSeed(), 7u);
}

TEST(Random, SeedZeroTakesTheRuntimeSequence)
{
    std::srand(42);
    const uint32_t expected = static_cast<uint32_t>(std::rand());
    std::srand(42);
    Random random;
    EXPECT_EQ(random.GetSeed(), expected);
    // Moves the seed away from the expected value, so the last check cannot pass on what the
    // constructor left behind.
    random.Seed(9);
    std::srand(42);
    random.Seed(0);
    EXPECT_EQ(random.GetSeed(), expected);
}

} // namespace
