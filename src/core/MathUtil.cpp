/*
 * Provides table-driven sine and cosine, tolerant comparisons, a power function defined for every
 * sign of base, and polynomial fitting. FastSin and FastCos share one cosine table of a full turn.
 * InterpolatePolynomial builds its matrix with Power and leaves coefficients in the order
 * EvaluatePolynomial reads them.
 */
#include "core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int CosTableSize = 4096;
constexpr int QuarterTurn = CosTableSize / 4;
constexpr float Pi = 3.14159265358979f;
constexpr float HalfPi = 1.57079632679490f;
// Table steps per radian, formed in single precision from the float nearest pi.
constexpr float CosTableScale = CosTableSize / (Pi + Pi);
constexpr float PivotTolerance = 1e-7f;
constexpr float RectTolerance = 0.0001f;

// cos(pi/2 * r / QuarterTurn) for r in 0..QuarterTurn. Each value is taken from
// the octant where it is well conditioned, so cos(pi/2) is exactly 0 and the
// quadrants mirror each other bit for bit.
long double QuarterCos(int r)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double step = pi / (2 * QuarterTurn);
    if (2 * r <= QuarterTurn)
        return std::cos(step * r);
    return std::sin(step * (QuarterTurn - r));
}

// Fills the four quadrants from the first one. For example, k = 1100 lies in quadrant 1 with r =
// 76 and takes -QuarterCos(948).
std::array<float, CosTableSize> BuildCosTable()
{
    std::array<float, CosTableSize> table{};
    for (int k = 0; k < CosTableSize; ++k) {
        const int r = k % QuarterTurn;
        long double value = 0;
        switch (k / QuarterTurn) {
        case 0: value = QuarterCos(r); break;
        case 1: value = -QuarterCos(QuarterTurn - r); break;
        case 2: value = -QuarterCos(r); break;
        default: value = QuarterCos(QuarterTurn - r); break;
        }
        // Adding +0 turns the -0 of the negated quadrants into +0.
        table[k] = static_cast<float>(value) + 0.0f;
    }
    return table;
}

const std::array<float, CosTableSize>& CosTable()
{
    // Built on the first call, so static initialisers elsewhere can use it too.
    static const std::array<float, CosTableSize> table = BuildCosTable();
    return table;
}

bool IsUsablePivot(float value)
{
    return !FloatEquals(value, 0.0f, PivotTolerance);
}

} // namespace

float FastCos(float angle)
{
    const float steps = angle * CosTableScale;
    // lrint rounds halves to even; two's complement wrap sends negative angles
    // to the end of the table.
    const unsigned long index = static_cast<unsigned long>(std::lrint(steps));
    // The mask works as a modulo because the size is a power of two: -pi/2 gives step -1024, which
    // wraps to entry 3072.
    return CosTable()[index & (CosTableSize - 1)];
}

float FastSin(float angle)
{
    return FastCos(angle - HalfPi);
}

bool FloatEquals(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

void SwapFloat(float& a, float& b)
{
    std::swap(a, b);
}

float Power(float x, float y)
{
    // 0 to the power 0 must be 1, since InterpolatePolynomial needs a first column of ones even
    // where x is 0. A negative exponent gives 0 here, not infinity.
    if (x == 0.0f)
        return y == 0.0f ? 1.0f : 0.0f;
    if (y == 0.0f)
        return 1.0f;
    if (std::floor(y) == y) {
        double result = std::pow(std::fabs(static_cast<double>(x)), static_cast<double>(y));
        const float half = y / 2.0f;
        // Half of an odd exponent has a fraction, so the sign returns: -2 to the power 3 is
        // computed as 8, then negated.
        if (x < 0.0f && std::floor(half) != half)
            result = -result;
        return static_cast<float>(result);
    }
    if (x > 0.0f)
        return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
    // A negative base with a fractional exponent has no real result; 0 is returned instead of NaN.
    return 0.0f;
}

bool IsPointInRect(const Vector2& point, const Vector2& cornerA, const Vector2& cornerB)
{
    // The corners may be any two opposite ones, in either order.
    const float minX = std::min(cornerA.x, cornerB.x);
    const float maxX = std::max(cornerA.x, cornerB.x);
    const float minY = std::min(cornerA.y, cornerB.y);
    const float maxY = std::max(cornerA.y, cornerB.y);
    return minX - RectTolerance <= point.x && point.x <= maxX + RectTolerance && minY - RectTolerance <= point.y &&
           point.y <= maxY + RectTolerance;
}

// Solves for the coefficients by Gauss-Jordan elimination and overwrites ys with them, constant
// term first. xs {1, 2} with ys {3, 5} become {1, 2}, meaning 1 + 2x. Returns 0 on success and 1
// on failure; a failure for want of a pivot, as with a repeated x, can leave ys partly changed.
int InterpolatePolynomial(const std::vector<float>& xs, std::vector<float>& ys)
{
    const size_t n = xs.size();
    if (n > MaxPolynomialPoints || ys.size() != n)
        return 1;

    float v[MaxPolynomialPoints][MaxPolynomialPoints];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            v[i][j] = Power(xs[i], static_cast<float>(j));

    for (size_t p = 0; p < n; ++p) {
        if (!IsUsablePivot(v[p][p])) {
            // Only rows below are candidates, as those above already hold solved columns.
            size_t r = p + 1;
            while (r < n && !IsUsablePivot(v[r][p]))
                ++r;
            if (r == n)
                return 1;
            std::swap(v[p], v[r]);
            std::swap(ys[p], ys[r]);
        }
        const float pivot = v[p][p];
        for (size_t i = 0; i < n; ++i) {
            if (i == p)
                continue;
            // Read before the inner loop, whose first step overwrites v[i][p].
            const float factor = v[i][p] / pivot;
            for (size_t j = p; j < n; ++j)
                v[i][j] -= factor * v[p][j];
            ys[i] -= factor * ys[p];
        }
        for (size_t j = p; j < n; ++j)
            v[p][j] /= pivot;
        ys[p] /= pivot;
    }
    return 0;
}

// An empty list yields 0. The sum is rounded to float after each term.
float EvaluatePolynomial(const std::vector<float>& coefficients, float x)
{
    float sum = 0.0f;
    for (size_t i = 0; i < coefficients.size(); ++i)
        sum = static_cast<float>(sum + coefficients[i] * std::pow(static_cast<double>(x), static_cast<double>(i)));
    return sum;
}
