#pragma once

#include "core/Vector.h"

// The parabola through three points with distinct x at x, by Lagrange's
// formula in doubles: a reference for the projectile's path that shares
// nothing with the polynomial fit it checks.
inline float ThreePointParabola(const Vector2& a, const Vector2& b, const Vector2& c, float x)
{
    const double la = (double(x) - b.x) * (double(x) - c.x) / ((double(a.x) - b.x) * (double(a.x) - c.x));
    const double lb = (double(x) - a.x) * (double(x) - c.x) / ((double(b.x) - a.x) * (double(b.x) - c.x));
    const double lc = (double(x) - a.x) * (double(x) - b.x) / ((double(c.x) - a.x) * (double(c.x) - b.x));
    return float(a.y * la + b.y * lb + c.y * lc);
}
