/*
 * Checks the Xoshiro256pp generator and the helpers around it. The first test pins exact seeding
 * and output values. Later tests check that integer draws stay in range, reach every value and are
 * unbiased, that doubles stay in the half-open unit interval, and that empty ranges end the
 * program. Most tests use their own seeded generator, but the unit-circle and initRandom tests
 * change the shared tarvok::random::prng, so its value depends on which of those tests ran last.
 */
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

using tarvok::random::Xoshiro256pp;

namespace {

// Returns the generator by value, so each test owns independent state and the same seed always
// replays the same sequence.
Xoshiro256pp seeded(std::uint64_t seed)
{
    Xoshiro256pp generator;
    generator.seed(seed);
    return generator;
}

}  // namespace

TEST(Random, MatchesTheReferenceGenerators)
{
    // SplitMix64 from 0 gives these first outputs (the published test values).
    Xoshiro256pp g = seeded(0);
    EXPECT_EQ(g.s[0], 0xe220a8397b1dcdafULL);
    EXPECT_EQ(g.s[1], 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(g.s[2], 0x06c45d188009454fULL);
    EXPECT_EQ(g.s[3], 0xf88bb8a8724c81ecULL);

    // xoshiro256++ from the state {1, 2, 3, 4}.
    Xoshiro256pp x;
    x.s[0] = 1, x.s[1] = 2, x.s[2] = 3, x.s[3] = 4;
    // Each next() call advances the state, so these three expectations only hold in this order,
    // starting from the state set just above.
    EXPECT_EQ(x.next(), 41943041ULL);
    EXPECT_EQ(x.next(), 58720359ULL);
    EXPECT_EQ(x.next(), 3588806011781223ULL);
}

TEST(Random, ClosedRangesReachBothEnds)
{
    Xoshiro256pp g = seeded(42);
    std::set<int> seen;
    // 20000 draws over 101 values is about 198 per value, so with this fixed seed every value in
    // -50..50 appears, including both ends.
    for (int i = 0; i < 20000; ++i) {
        const int k = g.intRangeAtMost(-50, 50);
        ASSERT_GE(k, -50);
        ASSERT_LE(k, 50);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 101u);
    // A one-value range is legal, unlike the empty 5..4 in the death test, and must return its
    // only value every time.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g.intRangeAtMost(0, 0), 0);
}

TEST(Random, BelowABoundNeverDrawsTheBound)
{
    Xoshiro256pp g = seeded(7);
    std::set<unsigned> seen;
    for (int i = 0; i < 10000; ++i) {
        // The bound is excluded, so 8 draws are possible: 0 through 7.
        const unsigned k = g.intRangeLessThan(0u, 8u);
        ASSERT_LT(k, 8u);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(Random, FullWidthRangesWork)
{
    Xoshiro256pp g = seeded(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // For the full int64 range the span is 2^64 - 1, so span + 1 wraps to 0; drawing both
        // signs shows that case is handled.
        const auto k = g.intRangeAtMost(INT64_MIN, INT64_MAX);
        negative |= k < 0;
        positive |= k > 0;
    }
    EXPECT_TRUE(negative && positive);

    // The whole range of a narrow type: 256 values, where span + 1 no longer fits the type.
    std::set<int> bytes;
    for (int i = 0; i < 5000; ++i) bytes.insert(g.intRangeAtMost<std::uint8_t>(0, 255));
    EXPECT_EQ(bytes.size(), 256u);
}

TEST(Random, IntegerDrawsAreUnbiased)
{
    // With a bound of 3 * 2^62, plain modulo would give 0 twice the weight of 2.
    Xoshiro256pp g = seeded(11);
    // 2^64 equals 4 * 2^62, so raw values in [3 * 2^62, 2^64) would fold back onto the low third
    // under modulo. The low third would then get about 15000 of 30000 draws and the high third
    // about 7500. Both fall outside the 10000 +/- 1000 allowed here.
    const std::uint64_t bound = 3ULL << 62;
    int low_third = 0, high_third = 0;
    constexpr int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const std::uint64_t k = g.intRangeLessThan<std::uint64_t>(0, bound);
        if (k < (1ULL << 62)) ++low_third;
        if (k >= (2ULL << 62)) ++high_third;
    }
    EXPECT_NEAR(low_third, draws / 3, draws / 30);
    EXPECT_NEAR(high_third, draws / 3, draws / 30);
}

TEST(Random, DoublesLieInTheHalfOpenUnitInterval)
{
    Xoshiro256pp g = seeded(5);
    double lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const double u = g.float64();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);

    // Only s[0] is set, so the single float64() call below turns this fixed state into the one
    // output whose mapping is tested.
    Xoshiro256pp ones;  // an output of all ones is the largest double it can give
    ones.s[0] = ~0ULL, ones.s[1] = 0, ones.s[2] = 0, ones.s[3] = 0;
    EXPECT_LT(ones.float64(), 1.0);
}

TEST(Random, InsideUnitCircleDrawsTwoDoublesRadiusFirst)
{
    tarvok::random::prng.seed(99);
    // Copying before the call lets the test replay the same two draws by hand and compare both the
    // point and the state afterwards.
    Xoshiro256pp copy = tarvok::random::prng;
    const tarvok::math::v2 p = tarvok::random::insideUnitCircle();
    // Taking the square root of the radius draw spreads points evenly over the disc's area, since
    // the area inside radius r grows as r^2.
    const double r = std::sqrt(copy.float64());
    const double theta = 2 * copy.float64() * 3.141592653589793;
    EXPECT_DOUBLE_EQ(p.x, r * std::cos(theta));
    EXPECT_DOUBLE_EQ(p.y, r * std::sin(theta));
    // The copy has made exactly two draws, so equal states prove that insideUnitCircle used
    // exactly two draws, in radius-then-angle order.
    EXPECT_EQ(tarvok::random::prng, copy);  // exactly two draws
    // float64() stays below 1, so sqrt of it and the resulting length also stay strictly below 1.
    for (int i = 0; i < 10000; ++i) ASSERT_LT(tarvok::random::insideUnitCircle().length(), 1.0);
}

TEST(Random, InitRandomSeedsFromTheSystem)
{
    // Resetting to a default-constructed state makes any change by initRandom visible.
    tarvok::random::prng = Xoshiro256pp{};
    // initRandom reports success as a false value, so ASSERT_FALSE checks that the call succeeded.
    ASSERT_FALSE(tarvok::random::initRandom());
    EXPECT_NE(tarvok::random::prng, Xoshiro256pp{});
    const Xoshiro256pp first = tarvok::random::prng;
    // A second call must reseed again rather than keep the first system seed.
    ASSERT_FALSE(tarvok::random::initRandom());
    EXPECT_NE(tarvok::random::prng, first);
}

TEST(RandomDeathTest, EmptyRangesStopTheProgram)
{
    Xoshiro256pp g = seeded(1);
    // EXPECT_DEATH matches the given text against what the dying process writes to stderr.
    EXPECT_DEATH(g.intRangeAtMost(5, 4), "empty closed range");
    EXPECT_DEATH(g.intRangeLessThan(0, 0), "bound");
}
