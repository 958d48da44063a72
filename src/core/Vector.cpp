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

float Vector2::Length() const
{
    return std::sqrt(LengthSquared());
}

Vector2 Vector2::Normalized() const
{
    const float length = Length();
    return length > 0.0f ? Vector2(x / length, y / length) : Vector2();
}

float Vector2::GetAngle() const
{
    if (IsNearlyZero()) {
        return 0.0f;
    }
    const Vector2 unit = Normalized();
    const float angle = std::acos(-unit.x);
    return unit.y < 0.0f ? angle : 6.2831855f - angle;
}

void Vector2::Rotate(float angle)
{
    if (IsNearlyZero()) {
        return;
    }
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    *this = Vector2(cosine * x - sine * y, sine * x + cosine * y);
}

uint16_t Point16::LengthSquared() const
{
    // Unsigned arithmetic: the low 16 bits of the square do not depend on
    // whether a coordinate is read signed or unsigned.
    const uint32_t ux = uint16_t(x);
    const uint32_t uy = uint16_t(y);
    return uint16_t(ux * ux + uy * uy);
}

float Point16::Length() const
{
    const int16_t square = int16_t(LengthSquared());
    return square == 0 ? 0.0f : std::sqrt(float(square));
}
