#pragma once

#include <vector>

#include "core/Vector.h"

// An eighth of a turn: the isometric map's tilt.
constexpr float QuarterPi = 0.785398163f;

// Table-driven trigonometry for node rotation: the angle is quantised to 4096
// steps per turn, so results repeat exactly on every machine.
float FastCos(float angle);
float FastSin(float angle);

// |a - b| <= tolerance; false when either value is not a number.
bool FloatEquals(float a, float b, float tolerance);
void SwapFloat(float& a, float& b);

// x^y with the engine's sign rules: 0^0 = 1, 0^y = 0, a negative base keeps
// its sign for odd whole exponents and gives 0 for fractional ones.
float Power(float x, float y);

// Inside the rectangle spanned by two opposite corners, in either order; the
// border and 0.0001 beyond it count as inside.
bool IsPointInRect(const Vector2& point, const Vector2& cornerA, const Vector2& cornerB);

// Fits the polynomial of degree below n through the n points (xs[i], ys[i]).
// Returns 0 and leaves the coefficients, lowest power first, in ys; returns 1
// when the points admit no solution, when xs and ys differ in length or when
// there are more than MaxPolynomialPoints points (ys is then unspecified).
constexpr int MaxPolynomialPoints = 30;
int InterpolatePolynomial(const std::vector<float>& xs, std::vector<float>& ys);
float EvaluatePolynomial(const std::vector<float>& coefficients, float x);
