#include "core/Vector.h"

#include <cmath>

float Round(float value)
{
    // The sum is taken in single precision, the floor in double.
    float shifted = value + 0.5f;
    return float(std::floor(double(shifted)));
}

int32_t Vector2::Round(int index) const
{
    return int32_t(::Round((*this)[index]));
}
