// Vector value types of the game logic (64-bit), scalar helpers and the box
// test shared by buttons and lasers. Single precision appears only where a
// value is handed to raylib.
#pragma once

#include "raylib.h"

namespace tarvok::math {

struct v3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static constexpr v3 init(double x, double y, double z) { return {x, y, z}; }
    static constexpr v3 xyz(double value) { return {value, value, value}; }
    static constexpr v3 zero() { return {0.0, 0.0, 0.0}; }
    static constexpr v3 one() { return {1.0, 1.0, 1.0}; }

    constexpr v3 addv(v3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr v3 subv(v3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr v3 muls(double s) const { return {x * s, y * s, z * s}; }
    // a + t * (b - a) per component; t is not clamped.
    v3 lerp(v3 other, double t) const;
    Vector3 toRaylib() const;

    friend constexpr bool operator==(v3, v3) = default;
};

struct v2 {
    double x = 0.0;
    double y = 0.0;

    static constexpr v2 init(double x, double y) { return {x, y}; }
    static constexpr v2 zero() { return {0.0, 0.0}; }

    double length() const;
    // Unit vector, or (0, 0) for a vector of length 0.
    v2 normalized() const;
    constexpr v2 muls(double s) const { return {x * s, y * s}; }
    constexpr v2 divs(double s) const { return {x / s, y / s}; }
    Vector2 toRaylib() const;

    friend constexpr bool operator==(v2, v2) = default;
};

Rectangle rect(float x, float y, float w, float h);

// Two axis-aligned boxes, given by centre and full size, overlap or touch.
bool intersectsBox(v3 pos1, v3 box1, v3 pos2, v3 box2);

// num is 0 or within the 64-bit float epsilon of it.
bool isZero(double num);
double flip(double x);
double square(double x);
// 1 - (1 - x)^2: eases out only, input not clamped.
double ease_in_out(double x);

}  // namespace tarvok::math
