/*
 * Pins down the conventions of the vector types: where angle zero lies, which way a rotation turns
 * and how a 16-bit squared length wraps. Inputs and expected results stand in tables run through
 * one loop, which prints the input of a failing row. Vectors too short to have a direction are
 * covered as well, as they need a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Vector.h"

namespace {

const float Pi = 3.14159265f;

TEST(Vector2, AnglesAreMeasuredFromMinusX)
{
    // The angle grows from minus x through minus y. Minus x itself gives the full turn, not zero;
    // zero is the answer for a vector of nearly no length.
    const struct {
        Vector2 vector;
        float angle;
    } cases[] = {
        {Vector2(0.0f, -1.0f), Pi / 2},
        {Vector2(1.0f, 0.0f), Pi},
        {Vector2(0.0f, 2.0f), 3 * Pi / 2},
        {Vector2(-3.0f, 0.0f), 6.2831855f},
        {Vector2(-1.0f, -1.0f), Pi / 4},
        {Vector2(-1.0f, 1.0f), 2 * Pi - Pi / 4},
        {Vector2(1e-7f, 0.0f), 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.vector.GetAngle(), c.angle, 1e-5f) << c.vector.x << "," << c.vector.y;
    }
}

TEST(Vector2, RotationTurnsCounterClockwiseInMathematicalAxes)
{
    Vector2 v(2.0f, 0.0f);
    v.Rotate(Pi / 2);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 2.0f, 1e-6f);
    // A vector this short is left as it is; a real half turn would make x -1e-7.
    Vector2 tiny(1e-7f, 0.0f);
    tiny.Rotate(Pi);
    EXPECT_FLOAT_EQ(tiny.x, 1e-7f);
}

TEST(Vector2, LengthsAndUnitVectors)
{
    Vector2 v(3.0f, -4.0f);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    EXPECT_FLOAT_EQ(v.Dot(Vector2(1.0f, 1.0f)), -1.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, -0.8f);
    Vector2 zero;
    zero.Normalize();
    EXPECT_TRUE(zero.IsNearlyZero());
    EXPECT_EQ(zero.x, 0.0f);
    Vector2 w(1.0f, 2.0f);
    w -= Vector2(0.5f, 0.5f);
    w.Scale(2.0f);
    EXPECT_FLOAT_EQ(w.x, 1.0f);
    EXPECT_FLOAT_EQ(w.y, 3.0f);
}

TEST(Point16Length, SquaresKeepSixteenBits)
{
    const struct {
        Point16 point;
        uint16_t square;
        float length;
    } cases[] = {
        {Point16(3, 4), 25, 5.0f},
        {Point16(-3, -4), 25, 5.0f},
        {Point16(0, 0), 0, 0.0f},
        {Point16(181, 0), 32761, std::sqrt(32761.0f)},
        {Point16(256, 0), 0, 0.0f},       // 65536 wraps to 0
        {Point16(256, 2), 4, 2.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point.LengthSquared(), c.square) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(c.point.Length(), c.length) << c.point.x << "," << c.point.y;
    }
    // 182 * 182 = 33124 reads as a negative 16-bit number: no distance at all.
    EXPECT_TRUE(std::isnan(Point16(182, 0).Length()));
    // NaN compares false with every number, so such a point fails a range check instead of passing
    // as near.
    EXPECT_FALSE(Point16(182, 0).Length() < 1000.0f);
}

} // namespace
