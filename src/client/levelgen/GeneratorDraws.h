#pragma once

#include <cstdint>

#include "core/Random.h"

// The two kinds of draw the level generator makes. Their number and order
// decide the check word that the server compares, so every one counts.

// One draw F: passes when F is at most the chance. F stays the exact double
// the source gives; the single-precision chance is widened to meet it.
bool ChanceTest(Random& random, float chance);

// One draw N, taken modulo m as unsigned 32-bit numbers. m must not be 0:
// callers check their divisors first.
uint32_t DrawModulo(Random& random, int32_t m);
