/*
 * Checks the math helpers against results worked out by hand or computed in double precision with
 * std::cos and std::sin. The cosine tests share TableAngle, which turns an entry number into the
 * angle that selects it, so they can address the 4096 table entries one by one. Several other
 * tests run a small case table through one function. InterpolatePolynomial and EvaluatePolynomial
 * are tested as a pair: the first replaces the y values with coefficients in place, and the second
 * reads that same vector.
 */
#include "core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double TwoPi = 6.283185307179586476925286766559;
constexpr int TableSize = 4096;

float TableAngle(int k)
{
    // The arithmetic stays in double and is rounded to float once, which leaves an error far
    // smaller than half a step (about 0.00077 rad), so the angle still selects entry k.
    return static_cast<float>(TwoPi * k / TableSize);
}

TEST(FastCos, FullTurnsGiveOne)
{
    for (float angle : {0.0f, 6.2831855f, -6.2831855f, 4 * 3.14159265f})
        EXPECT_EQ(FastCos(angle), 1.0f) << angle;
}

TEST(FastCos, HalfAndQuarterTurnsAreExact)
{
    EXPECT_EQ(FastCos(3.14159265f), -1.0f);
    EXPECT_EQ(FastCos(-3.14159265f), -1.0f);
    EXPECT_EQ(FastCos(1.57079632f), 0.0f);
    // 0.0f and -0.0f compare equal, so the check above cannot tell them apart; the sign bit shows
    // that the zero is positive.
    EXPECT_FALSE(std::signbit(FastCos(1.57079632f)));
}

TEST(FastCos, TinyNegativeAnglesWrapToTheTableEnds)
{
    // -0.0001 rad is a fraction of a step below entry 0; -0.001 rounds to -1,
    // which wraps to the last entry.
    EXPECT_EQ(FastCos(-0.0001f), 1.0f);
    EXPECT_EQ(FastCos(-0.001f), static_cast<float>(std::cos(TwoPi / TableSize)));
    // One step below a full turn the cosine is about 1 - 1.2e-6, which a float can still tell from
    // 1. This keeps the check above from passing on entry 0.
    EXPECT_LT(FastCos(-0.001f), 1.0f);
}

TEST(FastCos, EveryEntryIsTheNearestFloat)
{
    for (int k = 0; k < TableSize; ++k) {
        const double exact = std::cos(TwoPi * k / TableSize);
        const float entry = FastCos(TableAngle(k));
        const double error = std::fabs(entry - exact);
        // The targets 2 and -2 lie outside the cosine's range, so even the entries 1 and -1 have a
        // neighbour on both sides. An entry is the nearest float when neither neighbour is closer
        // to the exact value.
        const float up = std::nextafter(entry, 2.0f);
        const float down = std::nextafter(entry, -2.0f);
        EXPECT_LE(error, std::fabs(up - exact)) << k;
        EXPECT_LE(error, std::fabs(down - exact)) << k;
    }
}

TEST(FastCos, QuantisesToTheNearestStep)
{
    // Between two steps the nearer entry wins.
    const float near2 = TableAngle(2) * 0.9f + TableAngle(3) * 0.1f;
    const float near3 = TableAngle(2) * 0.1f + TableAngle(3) * 0.9f;
    EXPECT_EQ(FastCos(near2), FastCos(TableAngle(2)));
    EXPECT_EQ(FastCos(near3), FastCos(TableAngle(3)));
    // Without this the two checks above would prove nothing: equal entries would hide a wrong
    // choice. Position 2.9 must round up to 3, where plain truncation would give 2.
    EXPECT_NE(FastCos(TableAngle(2)), FastCos(TableAngle(3)));
}

TEST(FastSin, ShiftsTheCosineByAQuarterTurn)
{
    EXPECT_EQ(FastSin(1.57079632f), 1.0f);
    EXPECT_EQ(FastSin(-1.57079632f), -1.0f);
    EXPECT_LE(std::fabs(FastSin(0.0f)), std::sin(TwoPi / TableSize));
    // The stride 97 spreads 43 samples over the whole turn. Near a zero crossing one step changes
    // the sine by about 0.0015, so landing on a neighbouring entry there would miss the 1e-6
    // tolerance.
    for (int k = 0; k < TableSize; k += 97)
        EXPECT_NEAR(FastSin(TableAngle(k)), std::sin(TwoPi * k / TableSize), 1e-6) << k;
}

TEST(FloatEquals, ComparesWithinTolerance)
{
    struct Case { float a, b, tolerance; bool equal; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tolerance is inclusive: 1.0 and 1.5 differ by exactly 0.5 and count as equal, in either
    // order. A NaN equals nothing, not even itself, however wide the tolerance.
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, true},
        {1.0f, 1.5f, 0.5f, true},
        {1.5f, 1.0f, 0.5f, true},
        {1.0f, 1.5f, 0.4f, false},
        {-1.0f, 1.0f, 1.0f, false},
        {nan, nan, 1.0f, false},
        {nan, 1.0f, 1e30f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatEquals(c.a, c.b, c.tolerance), c.equal) << c.a << " " << c.b << " " << c.tolerance;
}

TEST(SwapFloat, ExchangesTheValues)
{
    float a = 1.5f;
    float b = -2.0f;
    SwapFloat(a, b);
    EXPECT_EQ(a, -2.0f);
    EXPECT_EQ(b, 1.5f);
}

TEST(Power, FollowsTheSignRules)
{
    struct Case { float x, y, result; };
    // Zero to a negative power gives 0 instead of infinity, and a negative base with a fractional
    // exponent gives 0 instead of NaN, so the cube root of -8 is 0 here and not -2.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},
        {0.0f, -1.0f, 0.0f},
        {0.0f, 2.5f, 0.0f},
        {-2.0f, 3.0f, -8.0f},
        {-2.0f, 2.0f, 4.0f},
        {-2.0f, -1.0f, -0.5f},
        {-8.0f, 1.0f / 3.0f, 0.0f},
        {4.0f, 0.5f, 2.0f},
        {5.0f, 0.0f, 1.0f},
        {2.0f, -2.0f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Power(c.x, c.y), c.result) << c.x << " ^ " << c.y;
}

TEST(IsPointInRect, WidensTheBorderByATenThousandth)
{
    struct Case { Vector2 point; bool inside; };
    const Case cases[] = {
        {{1.0f, 1.0f}, true},
        {{2.0f, 2.0f}, true},
        {{0.0f, 0.0f}, true},
        {{2.00005f, 1.0f}, true},
        {{-0.00005f, 1.0f}, true},
        {{1.0f, 2.00009f}, true},
        {{2.001f, 1.0f}, false},
        {{1.0f, -0.001f}, false},
        {{3.0f, 3.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointInRect(c.point, Vector2(2.0f, 2.0f), Vector2(0.0f, 0.0f)), c.inside)
            << c.point.x << ", " << c.point.y;
        // The same square with the x coordinates of its corners exchanged: the corners may come in
        // either order, and the widened border must hold for both.
        EXPECT_EQ(IsPointInRect(c.point, Vector2(0.0f, 2.0f), Vector2(2.0f, 0.0f)), c.inside)
            << c.point.x << ", " << c.point.y;
    }
}

TEST(InterpolatePolynomial, FitsAParabola)
{
    // The points lie on y = x * x. After the call ys holds the coefficients from the constant term
    // upwards, so {0, 1, 4} becomes {0, 0, 1}.
    std::vector<float> ys = {0.0f, 1.0f, 4.0f};
    ASSERT_EQ(InterpolatePolynomial({0.0f, 1.0f, 2.0f}, ys), 0);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_EQ(ys[0], 0.0f);
    EXPECT_EQ(ys[1], 0.0f);
    EXPECT_EQ(ys[2], 1.0f);
    EXPECT_EQ(EvaluatePolynomial(ys, 3.0f), 9.0f);
}

TEST(InterpolatePolynomial, FitsAThrowArc)
{
    // Start, top and end of an arc in screen pixels, as the thrown-object
    // preview passes them.
    const std::vector<float> xs = {100.0f, 250.0f, 400.0f};
    std::vector<float> ys = {300.0f, 150.0f, 300.0f};
    ASSERT_EQ(InterpolatePolynomial(xs, ys), 0);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(EvaluatePolynomial(ys, xs[i]), i == 1 ? 150.0f : 300.0f, 0.05f) << i;
    // Halfway between start and top: the parabola is 150 + (x - 250)^2 / 150, so x = 175 gives 150
    // + 5625 / 150 = 187.5. The tolerance is needed because terms above 1000 cancel each other in
    // float.
    EXPECT_NEAR(EvaluatePolynomial(ys, 175.0f), 187.5f, 0.05f);
}

TEST(InterpolatePolynomial, RejectsUnsolvableInput)
{
    struct Case { const char* what; std::vector<float> xs, ys; };
    const Case cases[] = {
        {"two equal xs", {1.0f, 1.0f, 2.0f}, {1.0f, 2.0f, 3.0f}},
        {"all xs equal, full store", std::vector<float>(MaxPolynomialPoints, 0.5f), std::vector<float>(MaxPolynomialPoints, 1.0f)},
        {"more points than the store holds", std::vector<float>(MaxPolynomialPoints + 1, 0.5f), std::vector<float>(MaxPolynomialPoints + 1, 1.0f)},
        {"fewer ys than xs", {0.0f, 1.0f}, {0.0f}},
    };
    for (const Case& c : cases) {
        // The function writes into its second argument, so each case works on a copy. A rejected
        // call must leave the number of values as it was.
        std::vector<float> ys = c.ys;
        EXPECT_EQ(InterpolatePolynomial(c.xs, ys), 1) << c.what;
        EXPECT_EQ(ys.size(), c.ys.size()) << c.what;
    }
}

TEST(InterpolatePolynomial, NoPointsIsTheEmptyPolynomial)
{
    std::vector<float> ys;
    // Zero points count as success, and a polynomial without coefficients evaluates to 0
    // everywhere.
    EXPECT_EQ(InterpolatePolynomial({}, ys), 0);
    EXPECT_EQ(EvaluatePolynomial(ys, 2.0f), 0.0f);
}

TEST(EvaluatePolynomial, SumsAscendingPowers)
{
    // The first coefficient is the constant term: 1 + 2 * 2 + 3 * 4 = 17.
    EXPECT_EQ(EvaluatePolynomial({1.0f, 2.0f, 3.0f}, 2.0f), 17.0f);
    EXPECT_EQ(EvaluatePolynomial({5.0f}, 100.0f), 5.0f);
    EXPECT_EQ(EvaluatePolynomial({0.0f, 0.0f, 0.0f, 1.0f}, -2.0f), -8.0f);
}

} // namespace
