/*
 * Free functions for lengths, turns and directions, which treat very short vectors apart so that
 * none is divided by a zero length.
 */
#include "scene/VectorMath.h"

#include <cmath>

namespace {
const float kTwoPi = 6.28318530718f;
}

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool IsZero(const Vector3& v)
{
    return Length(v) < 0.000001f;
}

Vector3 WithLength(const Vector3& v, float length)
{
    float current = Length(v);
    if (current == 0.0f) {
        return v;
    }
    float factor = length / current;
    return Vector3(v.x * factor, v.y * factor, v.z * factor);
}

Vector3 Turned(const Vector3& v, float angle)
{
    if (IsZero(v)) {
        return v;
    }
    Vector2 flat(v.x, v.y);
    flat.Rotate(angle);
    return Vector3(flat.x, flat.y, v.z);
}

float DirectionAngle(const Vector3& v)
{
    if (IsZero(v)) {
        return 0.0f;
    }
    Vector3 unit = WithLength(v, 1.0f);
    // Rounding can take the component a hair beyond 1, outside acos's domain.
    float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, -unit.x)));
    // acos covers only half a turn, so y picks the half: (0, -1) gives a quarter turn, (0, 1)
    // three quarters and (-1, 0) the full 2 pi, not 0.
    return unit.y >= 0.0f ? kTwoPi - a : a;
}
