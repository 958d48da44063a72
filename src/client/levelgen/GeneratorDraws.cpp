/*
 * Holds the generator's draws, each taking exactly one number from the source.
 */
#include "client/levelgen/GeneratorDraws.h"

bool ChanceTest(Random& random, float chance)
{
    return random.NextFloat() <= double(chance);
}

uint32_t DrawModulo(Random& random, int32_t m)
{
    return random.Next() % uint32_t(m);
}
