#pragma once

#include "core/Vector.h"

// Vector operations of moving nodes, with the exact sine and cosine.
float Length(const Vector3& v);
// Shorter than 0.000001.
bool IsZero(const Vector3& v);
// Scales to the length; a vector of length 0 stays.
Vector3 WithLength(const Vector3& v, float length);
// Turns x and y by the angle; z stays.
Vector3 Turned(const Vector3& v, float angle);
// 0 for a zero vector; otherwise measured from the -x axis through -y, from 0 to 2 pi.
float DirectionAngle(const Vector3& v);
