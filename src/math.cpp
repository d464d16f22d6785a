/*
 * Double-precision vector maths, the centre-and-size box overlap test and small scalar easing
 * helpers; the toRaylib methods are where values drop to float for drawing.
 */
#include "math.h"

#include <cmath>
#include <limits>

namespace tarvok::math {

namespace {
constexpr double float64_epsilon = std::numeric_limits<double>::epsilon();  // 2^-52
}

v3 v3::lerp(v3 other, double t) const
{
    return {x + t * (other.x - x), y + t * (other.y - y), z + t * (other.z - z)};
}

Vector3 v3::toRaylib() const
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

double v2::length() const
{
    return std::sqrt(x * x + y * y);
}

v2 v2::normalized() const
{
    const double l = length();
    // Skips divs for a zero vector, which would otherwise give 0/0, that is NaN, on both axes.
    if (l == 0.0) return zero();
    return divs(l);
}

Vector2 v2::toRaylib() const
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

Rectangle rect(float x, float y, float w, float h)
{
    return {x, y, w, h};
}

// Example: two 1-unit boxes with centres 1 apart on x give (1+1)/2 = 1 >= 1, so boxes whose faces
// touch count as overlapping.
bool intersectsBox(v3 pos1, v3 box1, v3 pos2, v3 box2)
{
    // Written as >= so that NaN on any axis gives false.
    const bool overlap_x = (box1.x + box2.x) / 2.0 >= std::fabs(pos1.x - pos2.x);
    const bool overlap_y = (box1.y + box2.y) / 2.0 >= std::fabs(pos1.y - pos2.y);
    const bool overlap_z = (box1.z + box2.z) / 2.0 >= std::fabs(pos1.z - pos2.z);
    return overlap_x && overlap_y && overlap_z;
}

bool isZero(double num)
{
    if (num == 0.0) return true;
    return std::fabs(num) <= float64_epsilon;  // false for NaN and infinities
}

double flip(double x)
{
    return 1.0 - x;
}

double square(double x)
{
    return x * x;
}

double ease_in_out(double x)
{
    // Example: x = 0.5 gives 1 - 0.5^2 = 0.75, and x = 1 gives 1.
    return flip(square(flip(x)));
}

}  // namespace tarvok::math
