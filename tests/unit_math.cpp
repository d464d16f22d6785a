/*
 * Unit tests fix the numeric behaviour of the math helpers. They cover the ease curve outside [0,
 * 1], lerp extrapolation, the value semantics of vector arithmetic, inclusive box overlap, the
 * tolerance of isZero, normalizing zero and NaN vectors, and float rounding on conversion to
 * raylib vectors. Each test calls free functions or vector methods directly and shares no state.
 */
#include "math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tarvok::math::v2;
using tarvok::math::v3;
namespace math = tarvok::math;

TEST(Math, EaseInOutEasesOutAndIsNotClamped)
{
    // All five pairs fit 1 - (1 - x)^2, so inputs past 1 fall back down (2 gives 0) and inputs
    // below 0 go negative (-1 gives -3).
    const struct { double x, expected; } cases[] = {{0, 0}, {0.5, 0.75}, {1, 1}, {2, 0}, {-1, -3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(math::ease_in_out(c.x), c.expected) << "x = " << c.x;
}

TEST(Math, LerpExtrapolatesAndStartsExactly)
{
    const v3 a{0, 0, 0}, b{1, 2, 3};
    // With a at the origin, t = 2 gives twice b and t = -1 lands behind a.
    EXPECT_EQ(a.lerp(b, 2), (v3{2, 4, 6}));
    EXPECT_EQ(a.lerp(b, -1), (v3{-1, -2, -3}));
    const v3 c{0.1, -7.3, 1e9};
    // At t = 0 the result must equal the start bit for bit, even with a component of 1e9 and
    // values that have no exact binary form.
    EXPECT_EQ(c.lerp(b, 0), c);
}

TEST(Math, VectorsAreValues)
{
    const v3 a{1, 2, 3};
    // Each call returns a new vector: (1,2,3) + 1 = (2,3,4), minus 0.5 = (1.5,2.5,3.5), times 2 =
    // (3,5,7). The next line checks that a itself is untouched.
    const v3 sum = a.addv({1, 1, 1}).subv({0.5, 0.5, 0.5}).muls(2);
    EXPECT_EQ(sum, (v3{3, 5, 7}));
    EXPECT_EQ(a, (v3{1, 2, 3}));
    EXPECT_EQ(v3::xyz(4), (v3{4, 4, 4}));
}

TEST(Math, IntersectsBoxCountsTouchingAndRejectsNaN)
{
    const v3 unit{1, 1, 1};
    // Boxes that only share a face count as intersecting; moving the second one by 1e-7 leaves a
    // gap and the result turns false.
    EXPECT_TRUE(math::intersectsBox({0, 0, 0}, unit, {1, 0, 0}, unit));
    EXPECT_FALSE(math::intersectsBox({0, 0, 0}, unit, {1.0000001, 0, 0}, unit));
    EXPECT_TRUE(math::intersectsBox({0, 0, 0}, unit, {0.5, 0.2, -0.3}, {0, 0, 0}));  // a point on a face
    EXPECT_TRUE(math::intersectsBox({0, 0, 0}, unit, {1, 1, 1}, unit));  // corners touch
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Any comparison with NaN is false, so a NaN coordinate gives no overlap.
    EXPECT_FALSE(math::intersectsBox({0, nan, 0}, unit, {0, 0, 0}, unit));
}

TEST(Math, IsZeroUsesTheFloat64Epsilon)
{
    // 2^-52 is the double epsilon and still counts as zero, so the bound is inclusive; 2^-51 is
    // just past it.
    EXPECT_TRUE(math::isZero(std::ldexp(1.0, -52)));
    EXPECT_FALSE(math::isZero(std::ldexp(1.0, -51)));
    EXPECT_TRUE(math::isZero(-1e-17));
    EXPECT_TRUE(math::isZero(-0.0));
    // Neither NaN nor infinity counts as zero.
    EXPECT_FALSE(math::isZero(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(math::isZero(std::numeric_limits<double>::infinity()));
}

TEST(Math, NormalizedAndLength)
{
    EXPECT_EQ(v2(0, 0).normalized(), v2(0, 0));
    // -0.0 compares equal to 0.0 under ==, so a negative-zero vector must also normalize to the
    // zero vector.
    EXPECT_EQ(v2(-0.0, 0).normalized(), v2(0, 0));
    // A 3-4-5 triangle gives exact components 0.6 and 0.8.
    const v2 n = v2{3, 4}.normalized();
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, 0.8);
    EXPECT_DOUBLE_EQ((v2{3, 4}).length(), 5.0);
    // A NaN component passes through normalization.
    EXPECT_TRUE(std::isnan(v2(std::numeric_limits<double>::quiet_NaN(), 0).normalized().x));
}

TEST(Math, ToRaylibRoundsToSinglePrecision)
{
    const Vector3 v = v3{28.5, 16.6, -22.14}.toRaylib();
    EXPECT_EQ(v.x, 28.5f);
    // 16.6 has no exact float form; the nearest float, widened back to double, is
    // 16.600000381469727.
    EXPECT_EQ(static_cast<double>(v.y), 16.600000381469727);
    EXPECT_EQ(static_cast<double>(v.z), -22.139999389648438);
}
