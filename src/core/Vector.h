#pragma once

#include <cstdint>

// Nearest whole number, halves upwards: Round(2.5) is 3, Round(-2.5) is -2.
float Round(float value);

// Positions, sizes, scales and directions.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    void Clear() { x = y = 0.0f; }
    float& operator[](int index) { return index == 0 ? x : y; }
    const float& operator[](int index) const { return index == 0 ? x : y; }
    Vector2& operator+=(const Vector2& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    Vector2 operator+(const Vector2& other) const { return Vector2(*this) += other; }
    Vector2& operator-=(const Vector2& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    Vector2 operator-(const Vector2& other) const { return Vector2(*this) -= other; }
    void Scale(float factor)
    {
        x *= factor;
        y *= factor;
    }
    Vector2 Scaled(float factor) const { return Vector2(x * factor, y * factor); }
    float Dot(const Vector2& other) const { return x * other.x + y * other.y; }
    float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    // Shorter than 1e-6.
    bool IsNearlyZero() const { return Length() < 1e-6f; }
    // To unit length; a zero vector stays zero.
    void Normalize() { *this = Normalized(); }
    Vector2 Normalized() const;
    // The direction in radians, measured from (-1, 0): (0, -1) gives pi/2,
    // (1, 0) pi, (0, 1) 3pi/2 and (-1, 0) 2pi; a nearly zero vector 0.
    float GetAngle() const;
    // Turns by the angle in radians; a nearly zero vector stays as it is.
    void Rotate(float angle);
    // The component (0 x, 1 y) rounded by Round, as a whole number.
    int32_t Round(int index) const;
};

// Positions with depth.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void Clear() { x = y = z = 0.0f; }
    Vector3& operator+=(const Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    Vector3 operator+(const Vector3& other) const { return Vector3(*this) += other; }
    Vector3 operator-(const Vector3& other) const { return Vector3(*this) -= other; }
};

// Map cells; arithmetic wraps at 16 bits.
struct Point16 {
    int16_t x = 0;
    int16_t y = 0;

    Point16() = default;
    Point16(int16_t x_, int16_t y_) : x(x_), y(y_) {}

    void Set(int16_t x_, int16_t y_)
    {
        x = x_;
        y = y_;
    }
    bool operator==(const Point16& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point16& other) const { return !(*this == other); }
    int16_t& operator[](int index) { return index == 0 ? x : y; }
    const int16_t& operator[](int index) const { return index == 0 ? x : y; }
    Point16& operator+=(const Point16& other)
    {
        x = int16_t(x + other.x);
        y = int16_t(y + other.y);
        return *this;
    }
    Point16& operator-=(const Point16& other)
    {
        x = int16_t(x - other.x);
        y = int16_t(y - other.y);
        return *this;
    }
    Point16 operator+(const Point16& other) const { return Point16(*this) += other; }
    Point16 operator-(const Point16& other) const { return Point16(*this) -= other; }
    // x*x + y*y kept to its low 16 bits, as the map rules compute it.
    uint16_t LengthSquared() const;
    // The square root of LengthSquared read as a signed 16-bit number: exact
    // while x*x + y*y < 32768 (181 cells); beyond that the square wraps, and
    // a negative one gives NaN, which compares false with every distance.
    float Length() const;
};

// Whole-pixel positions.
struct Point2 {
    int32_t x = 0;
    int32_t y = 0;

    Point2() = default;
    Point2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    bool operator==(const Point2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point2& other) const { return !(*this == other); }
};
